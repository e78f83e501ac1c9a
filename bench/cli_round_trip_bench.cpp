// Records per second of the converter's own step between import and export: a point line
// through a table row and back.
#include "cli/row_round_trip.h"
#include "pointbook/point_line.h"

#include <benchmark/benchmark.h>

static void RoundTripPointLineRate(benchmark::State& state) {
    const std::string line =
        pointbook::MakePointLine("PT1234", "TREE", "4321987.123", "512345.678", "123.456");
    for (auto _ : state)
        benchmark::DoNotOptimize(cli::RoundTripPointLine(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RoundTripPointLineRate);

static void RoundTripDroppedRowRate(benchmark::State& state) {
    const std::string line = pointbook::MakePointLine("", "TREE", "1", "2", "3");
    for (auto _ : state)
        benchmark::DoNotOptimize(cli::RoundTripPointLine(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RoundTripDroppedRowRate);
