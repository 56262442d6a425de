// The FFT against FFTW's single-precision transform (FFTW_ESTIMATE, planned once), both over the
// same random input in the same iterations: the counter "ratio" is ours over FFTW's (target at most
// 3 at every size). Then a sliding FFT over 60 s of a 60 Hz waveform sampled at 15,360 Hz with the
// default record (one 256-point window every 1/600 s, the 5th harmonic): its time over that of
// as many single FFTs (the single mode with the default record: one window of every line) run back
// to back (target at most 1.5), and, for information, over as many bare 256-point transforms.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "stack/Fft.h"
#include "stack/TransformParams.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_FftVsFftw(benchmark::State& state) {
    const int p = int(state.range(0));
    const std::size_t m = std::size_t(1) << p;
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> inRe(m), inIm(m);
    for (std::size_t i = 0; i < m; ++i) {
        inRe[i] = value(random);
        inIm[i] = value(random);
    }
    std::vector<float> re(m), im(m);
    fftwf_complex* data = fftwf_alloc_complex(m);
    fftwf_plan plan = fftwf_plan_dft_1d(int(m), data, data, FFTW_FORWARD, FFTW_ESTIMATE);

    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        std::copy(inRe.begin(), inRe.end(), re.begin());
        std::copy(inIm.begin(), inIm.end(), im.begin());
        for (std::size_t i = 0; i < m; ++i) {
            data[i][0] = inRe[i];
            data[i][1] = inIm[i];
        }
        const auto t0 = Clock::now();
        Fft(re.data(), im.data(), long(m), p);
        const auto t1 = Clock::now();
        fftwf_execute(plan);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(data);
        ours += Seconds(t0, t1);
        theirs += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    const double n = double(state.iterations());
    state.counters["fft_us"] = benchmark::Counter(ours * 1e6 / n);
    state.counters["fftw_us"] = benchmark::Counter(theirs * 1e6 / n);
    state.counters["ratio"] = benchmark::Counter(theirs > 0.0 ? ours / theirs : 0.0);
}
BENCHMARK(BM_FftVsFftw)->Arg(10)->Arg(14)->Arg(18)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SlidingFftVsSingleFfts(benchmark::State& state) {
    constexpr double kRate = 15360.0;
    constexpr auto kPoints = std::uint32_t(60 * kRate);
    WaveStackObject wave(kPoints, UNIT_VOLTS);
    float* x = wave.x.Mutable().Values();
    float* y = wave.y.Mutable().Values();
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        const double t = double(i) / kRate;
        x[i] = float(t);
        y[i] = float(100.0 * std::sin(2 * std::numbers::pi * 60 * t) + 5.0 * std::sin(2 * std::numbers::pi * 300 * t));
    }
    wave.UpdateRanges();

    FftParams params;
    params.type = 1;
    double dtNew, df;
    long lines, windows;
    int exponent;
    wave.PrepareFft(params, dtNew, df, lines, exponent, windows);
    const std::size_t m = std::size_t(1) << exponent;
    std::vector<float> re(m), im(m);

    FftParams single;  // the default record: one cycle from 0

    double sliding = 0.0, singles = 0.0, transforms = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<StackObject> trend = wave.Fft(params);
        const auto t1 = Clock::now();
        for (long w = 0; w < windows; ++w) {
            std::unique_ptr<StackObject> spectrum = wave.Fft(single);
            benchmark::DoNotOptimize(spectrum.get());
        }
        const auto t2 = Clock::now();
        for (long w = 0; w < windows; ++w) {
            std::copy(y + std::size_t(w) * 25, y + std::size_t(w) * 25 + m, re.begin());
            std::fill(im.begin(), im.end(), 0.0f);
            Fft(re.data(), im.data(), long(m), exponent);
            benchmark::DoNotOptimize(re.data());
        }
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(trend.get());
        sliding += Seconds(t0, t1);
        singles += Seconds(t1, t2);
        transforms += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double n = double(state.iterations());
    state.counters["windows"] = benchmark::Counter(double(windows));
    state.counters["points"] = benchmark::Counter(double(m));
    state.counters["singles_ms"] = benchmark::Counter(singles * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(singles > 0.0 ? sliding / singles : 0.0);
    // Information: over the bare transforms of as many windows (copied, not resampled).
    state.counters["transforms_ms"] = benchmark::Counter(transforms * 1e3 / n);
    state.counters["ratio_to_transforms"] = benchmark::Counter(transforms > 0.0 ? sliding / transforms : 0.0);
}
BENCHMARK(BM_SlidingFftVsSingleFfts)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
