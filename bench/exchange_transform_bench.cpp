// Fitting seven parameters from 100 common points (with the residuals through PROJ) and applying
// them to a million points through the PROJ pipeline, one thread.
#include "exchange/common_points.h"
#include "exchange/point_transform.h"

#include <benchmark/benchmark.h>

namespace {

exchange::TransformParams Tie() {
    exchange::TransformParams params;
    params.model = exchange::TransformModel::tmSeven;
    params.seven = {-15.4321, 140.2468, 60.8642, -2.1357, 1.3579, -3.7531, 4.2468};
    params.from_epsg = 2431; // Beijing 1954 3° CM 117E
    params.to_epsg = 4548;   // CGCS2000 3° CM 117E
    return params;
}

std::vector<exchange::CommonPoint> CommonPoints(int count) {
    const auto made = exchange::PointTransform::FromParams(Tie());
    std::vector<exchange::CommonPoint> points;
    for (int i = 0; i < count; ++i) {
        const double n = 3380000 + 20000.0 * ((i * 37) % count) / count;
        const double e = 490000 + 20000.0 * ((i * 53) % count) / count;
        const double z = 20 + (i * 13) % 60;
        const auto moved = made.transform->Apply(e, n, z);
        points.push_back(
            {"P" + std::to_string(i), {n, e, z}, {(*moved)[1], (*moved)[0], (*moved)[2]}});
    }
    return points;
}

void BM_FitSevenParametersFrom100Points(benchmark::State& state) {
    const auto points = CommonPoints(100);
    const exchange::FitRequest request{exchange::TransformModel::tmSeven, 2431, 4548};
    for (auto _ : state) {
        const auto report = exchange::FitCommonPoints(points, request);
        benchmark::DoNotOptimize(report.rms);
    }
}
BENCHMARK(BM_FitSevenParametersFrom100Points)->Unit(benchmark::kMillisecond);

void BM_ApplySevenParametersToAMillionPoints(benchmark::State& state) {
    const auto made = exchange::PointTransform::FromParams(Tie());
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 1000000; ++i) {
            const auto moved =
                made.transform->Apply(490000 + (i % 1000) * 20.0, 3380000 + (i / 1000) * 20.0, 50);
            sum += (*moved)[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ApplySevenParametersToAMillionPoints)->Unit(benchmark::kMillisecond);

} // namespace
