// The statistics of a summary (median, variance, ...) run on every rebuild of a trend's or a
// sampled item's summary, that is after every change of data, units or bases. The median's sort
// keeps them O(n log n): the fitted complexity is reported, and one pass of the insertion sort the
// median once used is timed beside it for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "stack/Statistics.h"

namespace {

std::vector<double> Noise(std::size_t n) {
    std::vector<double> v(n);
    std::uint32_t state = 12345;
    for (double& x : v) {
        state = state * 1664525u + 1013904223u;
        x = double(state >> 8) * 1e-3;
    }
    return v;
}

void BM_StatisticsOf(benchmark::State& state) {
    const std::vector<double> values = Noise(std::size_t(state.range(0)));
    for (auto _ : state) {
        SampleStatistics s = StatisticsOf(values.data(), values.size());
        benchmark::DoNotOptimize(s);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StatisticsOf)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oNLogN);

void BM_InsertionSortForScale(benchmark::State& state) {
    const std::vector<double> values = Noise(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<double> copy = values;
        InsertionSortDoubles(copy.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_InsertionSortForScale)->Arg(1 << 10)->Arg(1 << 15);

}  // namespace
