// The calculator's Filter on 10,000,000 points (4 sections, zero phase: twice through the
// cascade), against one plain pass of a first-order recursion over the same floats: the counter
// "ratio" (target at most 10). Then the DFT of 60 cycles at 256 points a cycle (3001 lines over
// 15,360 samples) against the FFT of the same window, for information.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "stack/Filters.h"
#include "stack/TransformParams.h"
#include "stack/WaveStackObject.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// n samples at the rate of a 60 Hz wave with its 5th harmonic.
std::unique_ptr<WaveStackObject> Waveform(std::uint32_t n, double rate) {
    auto wave = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = wave->x.Mutable().Values();
    float* y = wave->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        x[i] = float(t);
        y[i] = float(100.0 * std::sin(2 * std::numbers::pi * 60 * t) + 5.0 * std::sin(2 * std::numbers::pi * 300 * t));
    }
    wave->UpdateRanges();
    return wave;
}

void BM_FilterVsFirstOrderPass(benchmark::State& state) {
    constexpr std::uint32_t kPoints = 10000000;
    auto wave = Waveform(kPoints, 10000.0);
    const float* in = wave->y->Values();
    std::vector<float> out(kPoints);
    double filter = 0.0, plain = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<StackObject> filtered = wave->Filter(FILTER_LOW_PASS, 500.0f, 0.0f, 4);
        const auto t1 = Clock::now();
        // y[i] = a x[i] + b y[i-1]
        float previous = 0.0f;
        for (std::uint32_t i = 0; i < kPoints; ++i) {
            previous = 0.1f * in[i] + 0.9f * previous;
            out[i] = previous;
        }
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(filtered.get());
        filter += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["first_order_ms"] = benchmark::Counter(plain * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(plain > 0.0 ? filter / plain : 0.0);
}
BENCHMARK(BM_FilterVsFirstOrderPass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DftVsFft(benchmark::State& state) {
    constexpr double kRate = 15360.0;
    auto wave = Waveform(std::uint32_t(60 * 256 + 64), kRate);
    DftParams dft;
    dft.cycles = 60;
    FftParams fft;
    fft.cycles = 60;
    double dftTime = 0.0, fftTime = 0.0;
    for (auto _ : state) {
        DftParams d = dft;
        FftParams f = fft;
        const auto t0 = Clock::now();
        std::unique_ptr<StackObject> fromDft = wave->Dft(d);
        const auto t1 = Clock::now();
        std::unique_ptr<StackObject> fromFft = wave->Fft(f);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(fromDft.get());
        benchmark::DoNotOptimize(fromFft.get());
        dftTime += Seconds(t0, t1);
        fftTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["fft_ms"] = benchmark::Counter(fftTime * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(fftTime > 0.0 ? dftTime / fftTime : 0.0);
}
BENCHMARK(BM_DftVsFft)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
