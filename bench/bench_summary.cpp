// A waveform's summary is rebuilt after every change of data, units or bases and on every load, so
// it must stay a small multiple of one plain pass over the samples. The counter "ratio" is the
// summary's time over that of a pass computing min, max and sum of the same Y floats, measured in
// the same iterations; the target is at most 4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "stack/WaveStackObject.h"

namespace {

constexpr std::uint32_t kPoints = 10'000'000;

void BM_WaveSummaryVsPlainPass(benchmark::State& state) {
    WaveStackObject wave(kPoints, UNIT_VOLTS);
    std::uint32_t noise = 12345;
    float* x = wave.x.Mutable().Values();
    float* y = wave.y.Mutable().Values();
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        noise = noise * 1664525u + 1013904223u;
        x[i] = float(i) * 1e-4f;
        y[i] = float(100.0 * std::sin(i * 0.0314159) + double(noise >> 16) * 1e-4);
    }
    wave.UpdateRanges();

    using Clock = std::chrono::steady_clock;
    double summarySeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        // Y had for writing, as after a change of data: nothing is known of it, so the summary
        // sums it (a rebuild for units or bases alone takes the sums it already knows).
        wave.y.Mutable().Values();
        auto t0 = Clock::now();
        wave.BuildSummaryData();
        auto t1 = Clock::now();

        const float* y = wave.y->Values();
        float lo = y[0], hi = y[0];
        double sum = 0.0;
        for (std::uint32_t i = 0; i < kPoints; ++i) {
            float v = y[i];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            sum += v;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(sum);
        auto t2 = Clock::now();

        double summary = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(summary);
        summarySeconds += summary;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["plain_pass_ms"] = benchmark::Counter(plainSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0.0 ? summarySeconds / plainSeconds : 0.0);
}
BENCHMARK(BM_WaveSummaryVsPlainPass)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
