// Lines per second of the delimited line readers over typical and padded lines.
#include "exchange/line_readers.h"

#include <benchmark/benchmark.h>

namespace {

using Reader = std::string (*)(std::string_view);

void ReadLines(benchmark::State& state, Reader reader, const char* line) {
    for (auto _ : state)
        benchmark::DoNotOptimize(reader(line));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(ReadLines, pts, exchange::ParsePtsLine,
                  "PT1234,512345.678,4321987.123,123.456,TREE");
BENCHMARK_CAPTURE(ReadLines, sv300, exchange::ParseSv300Line,
                  "1234,PT1234,TREE,4321987.123,512345.678,123.456");
BENCHMARK_CAPTURE(ReadLines, cass, exchange::ParseCassLine,
                  "PT1234,TREE,512345.678,4321987.123,123.456");
BENCHMARK_CAPTURE(ReadLines, comma, exchange::ParseCommaLine,
                  "PT1234,TREE,4321987.123,512345.678,123.456");
BENCHMARK_CAPTURE(ReadLines, comma_padded, exchange::ParseCommaLine,
                  "PT1234  ,TREE    ,4321987.123,512345.678 ,123.456    ");

} // namespace
