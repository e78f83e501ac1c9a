// The compiled catalog read by ourselves, as the Windows command line does at every start: the
// shipped catalog's bytes taken into a catalog (every string checked, every translation's
// arguments compared), and one message looked up.
#include "common/message_catalog.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ShippedCatalog() {
    std::ifstream stream(STATIONLINK_CATALOG, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void BM_ReadShippedCatalog(benchmark::State& state) {
    const std::string bytes = ShippedCatalog();
    for (auto _ : state) {
        auto catalog = common::ReadMessageCatalog(bytes);
        benchmark::DoNotOptimize(catalog);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadShippedCatalog);

void BM_FindAMessage(benchmark::State& state) {
    const auto catalog = common::ReadMessageCatalog(ShippedCatalog());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            catalog->Find("stationlink-cli: --list-formats takes input or output\n"));
}
BENCHMARK(BM_FindAMessage);

} // namespace
