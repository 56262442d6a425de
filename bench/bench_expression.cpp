// A typed expression evaluated at 10,000,000 points as the expression dialog evaluates it (parsed
// once, then x set and the value taken at each point, stored as floats) against the same formula
// compiled in C++ over the same x, timed in the same iterations. "ratio": the engine's time over
// the compiled loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "analysis/ExprEngine.h"

namespace {

constexpr std::size_t kPoints = 10'000'000;
constexpr const char* kFormula = "sin(377*x)*exp(-x/0.05)+0.1*sin(5*377*x)";

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ExpressionAgainstCompiled(benchmark::State& state) {
    std::vector<float> xs(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) xs[i] = float(i) * 1e-8f;
    std::vector<float> out(kPoints);
    ExprEngine engine;
    const int x = engine.DefineVariable("x");
    const int e = engine.Parse(kFormula);
    if (!x || !e) {
        state.SkipWithError("the formula does not parse");
        return;
    }
    double engineTime = 0.0, compiledTime = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kPoints; ++i) {
            engine.SetVariableValue(x, xs[i]);
            out[i] = float(engine.Evaluate(e));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const double t = Seconds(start);
        state.SetIterationTime(t);
        engineTime += t;

        start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double v = xs[i];
            out[i] = float(std::sin(377 * v) * std::exp(-v / 0.05) + 0.1 * std::sin(5 * 377 * v));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        compiledTime += Seconds(start);
    }
    state.counters["compiled_ms"] = benchmark::Counter(1e3 * compiledTime / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(compiledTime > 0 ? engineTime / compiledTime : 0.0);
}
BENCHMARK(BM_ExpressionAgainstCompiled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
