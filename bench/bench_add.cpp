// Add of two 10,000,000-point waveforms on the same X grid against a plain float loop adding the
// same arrays, timed in the same iterations. "ratio": Add's time over the loop's into a destination
// allocated beforehand; "ratio_new": over the loop's into a new array, allocated in the timing as
// a result's vectors are.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "stack/WaveStackObject.h"

namespace {

constexpr std::uint32_t kPoints = 10'000'000;

std::unique_ptr<WaveStackObject> MakeWave(float scale) {
    auto w = std::make_unique<WaveStackObject>(kPoints, UNIT_VOLTS);
    float* x = w->x.Mutable().Values();
    float* y = w->y.Mutable().Values();
    for (std::uint32_t i = 0; i < kPoints; ++i) {
        x[i] = float(i) * 1e-4f;
        y[i] = scale * float(i % 1000) - 3.0f;
    }
    w->UpdateRanges();
    return w;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The plain loop's time, into a destination allocated before the clock starts.
double PlainLoop(const WaveStackObject& a, const WaveStackObject& b, std::vector<float>& out) {
    const float* ya = a.y->Values();
    const float* yb = b.y->Values();
    float* c = out.data();
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < kPoints; ++i) c[i] = ya[i] + yb[i];
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
    return Seconds(start);
}

// The same loop writing a new array, whose pages are first touched by the loop.
double PlainLoopIntoNewArray(const WaveStackObject& a, const WaveStackObject& b) {
    const float* ya = a.y->Values();
    const float* yb = b.y->Values();
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<float[]> c(new float[kPoints]);
    for (std::uint32_t i = 0; i < kPoints; ++i) c[i] = ya[i] + yb[i];
    benchmark::DoNotOptimize(c.get());
    benchmark::ClobberMemory();
    const double t = Seconds(start);
    c.reset();
    return t;
}

template <class Operation>
void RunAgainstPlainLoop(benchmark::State& state, Operation operation) {
    static const auto a = MakeWave(1.0f);
    static const auto b = MakeWave(0.5f);
    std::vector<float> out(kPoints);
    // One operation first, untimed: memory the system hands out for the first time costs more
    // than the operation (the loops' destination is ready too).
    benchmark::DoNotOptimize(operation(*a, *b).get());
    double operationTime = 0.0, loopTime = 0.0, newLoopTime = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = operation(*a, *b);
        const double t = Seconds(start);
        benchmark::DoNotOptimize(result.get());
        result.reset();  // freeing is not timed
        state.SetIterationTime(t);
        operationTime += t;
        loopTime += PlainLoop(*a, *b, out);
        newLoopTime += PlainLoopIntoNewArray(*a, *b);
    }
    state.counters["loop_ms"] = benchmark::Counter(1e3 * loopTime / double(state.iterations()));
    state.counters["new_loop_ms"] = benchmark::Counter(1e3 * newLoopTime / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(loopTime > 0 ? operationTime / loopTime : 0.0);
    state.counters["ratio_new"] = benchmark::Counter(newLoopTime > 0 ? operationTime / newLoopTime : 0.0);
}

// The slot as the calculator calls it (its result's ranges and summary included).
void BM_StackObjectAdd(benchmark::State& state) {
    RunAgainstPlainLoop(state, [](const WaveStackObject& a, const WaveStackObject& b) {
        return a.Add(&b, 1, 0.0f);
    });
}
BENCHMARK(BM_StackObjectAdd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The kernel and its alignment without the summary: a plain plotted result, which builds none.
void BM_ApplyAddWithoutSummary(benchmark::State& state) {
    RunAgainstPlainLoop(state, [](const WaveStackObject& a, const WaveStackObject& b) {
        auto result = std::make_unique<PlotableStackObject>();
        a.ApplyAdd(*result, &b, 0.0f);
        return result;
    });
}
BENCHMARK(BM_ApplyAddWithoutSummary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
