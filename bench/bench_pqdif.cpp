// A PQDIF series is read as doubles from its vector's raw bytes, so reading must stay a small
// multiple of a plain typed loop over the same bytes. Per type (REAL4, INT2, REAL8) and 10^7
// values, the counter "ratio" is the time of CPQDIF_E_Vector::GetValuesAsDouble over that of the
// plain loop, measured in the same iterations (target at most 2); "ratio_per_value" is the same
// for GetValueAsDouble called once per value.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_TagDictionary.h"

namespace {

constexpr int kValues = 10'000'000;

template <typename T, std::uint32_t Type>
void BM_VectorAsDoubles(benchmark::State& state) {
    CPQDIF_E_Vector vector({}, Type);
    vector.SetCount(kValues);
    std::uint32_t noise = 12345;
    for (int i = 0; i < kValues; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const T v = T(double(noise >> 8) * 1e-3 - 8000.0);
        std::memcpy(vector.GetBuffer() + std::size_t(i) * sizeof(T), &v, sizeof v);
    }
    std::vector<double> out(kValues), plain(kValues);

    using Clock = std::chrono::steady_clock;
    double bulkSeconds = 0.0, plainSeconds = 0.0, perValueSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        vector.GetValuesAsDouble(0, out);
        benchmark::DoNotOptimize(out.data());
        const auto t1 = Clock::now();

        const std::uint8_t* bytes = vector.GetBuffer();
        for (int i = 0; i < kValues; ++i) {
            T v;
            std::memcpy(&v, bytes + std::size_t(i) * sizeof(T), sizeof v);
            plain[std::size_t(i)] = double(v);
        }
        benchmark::DoNotOptimize(plain.data());
        const auto t2 = Clock::now();

        for (int i = 0; i < kValues; ++i) vector.GetValueAsDouble(i, out[std::size_t(i)]);
        benchmark::DoNotOptimize(out.data());
        const auto t3 = Clock::now();

        const double bulk = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(bulk);
        bulkSeconds += bulk;
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        perValueSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    if (out != plain) state.SkipWithError("the vector and the plain loop disagree");
    const double n = double(state.iterations());
    state.counters["plain_loop_ms"] = benchmark::Counter(plainSeconds * 1e3 / n);
    state.counters["per_value_ms"] = benchmark::Counter(perValueSeconds * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0.0 ? bulkSeconds / plainSeconds : 0.0);
    state.counters["ratio_per_value"] = benchmark::Counter(plainSeconds > 0.0 ? perValueSeconds / plainSeconds : 0.0);
}
BENCHMARK(BM_VectorAsDoubles<float, ID_PHYS_TYPE_REAL4>)->Name("BM_VectorAsDoubles/REAL4")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAsDoubles<std::int16_t, ID_PHYS_TYPE_INTEGER2>)->Name("BM_VectorAsDoubles/INT2")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAsDoubles<double, ID_PHYS_TYPE_REAL8>)->Name("BM_VectorAsDoubles/REAL8")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
