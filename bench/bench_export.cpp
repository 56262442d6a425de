// Export speed: 16 items of 1,000,000 points as CSV and as COMTRADE; MB/s of what was written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchWaves.h"
#include "export/ComtradeWriter.h"
#include "export/DelimitedTextWriter.h"
#include "support/ScriptedUi.h"

namespace {

// Both benchmarks write the same shared waves to a fixed path in the set's directory, then add up
// the resulting file sizes for the rate counter. The size lookups fall inside the timed loop.
constexpr std::uint32_t kPoints = 1000000;
constexpr int kItems = 16;

using ExportSet = BenchWaves;

// Built on the first call, before that benchmark's timed loop starts; later calls reuse the same
// waves.
ExportSet& Set() {
    static ExportSet set(kItems, kPoints, "kelm-bench-export");
    return set;
}

// A failed lookup counts as 0, because file_size then returns the largest uintmax_t, which would
// corrupt the sum.
std::uintmax_t SizeOf(const std::filesystem::path& p) {
    std::error_code ec;
    auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : n;
}

void BM_ExportCsv(benchmark::State& state) {
    ScriptedEnvironment env;
    ExportSet& set = Set();
    const auto path = set.dir / "out.csv";
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteDelimitedText(path.string(), set.items, 0, kCommaSeparator, nullptr));
        bytes += SizeOf(path);
    }
    // kIsRate divides by elapsed time, wall time under UseRealTime: 250,000,000 bytes over 2 s
    // shows as 125.
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportComtrade(benchmark::State& state) {
    ScriptedEnvironment env;
    ExportSet& set = Set();
    const auto path = set.dir / "out.cfg";
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteComtrade(path.string(), set.items));
        bytes += SizeOf(set.dir / "out.dat") + SizeOf(path) + SizeOf(set.dir / "out.hdr");
    }
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportComtrade)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
