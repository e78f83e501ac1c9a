// Lines per second of building and reading point lines.
#include "pointbook/point_line.h"

#include <benchmark/benchmark.h>

static void MakePointLineRate(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pointbook::MakePointLine("PT1234", "TREE", "4321987.123", "512345.678", "123.456"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MakePointLineRate);

static void ReadPointLineRate(benchmark::State& state) {
    const std::string line =
        pointbook::MakePointLine("PT1234", "TREE", "4321987.123", "512345.678", "123.456");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointbook::GetPointName(line));
        benchmark::DoNotOptimize(pointbook::GetPointCode(line));
        benchmark::DoNotOptimize(pointbook::GetPointN(line));
        benchmark::DoNotOptimize(pointbook::GetPointE(line));
        benchmark::DoNotOptimize(pointbook::GetPointZ(line));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadPointLineRate);
