// Export speed: 16 items of 1,000,000 points as CSV and as COMTRADE; MB/s of what was written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "export/ComtradeWriter.h"
#include "export/DelimitedTextWriter.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

constexpr std::uint32_t kPoints = 1000000;
constexpr int kItems = 16;

struct ExportSet {
    std::vector<std::unique_ptr<WaveStackObject>> owned;
    std::vector<StackObject*> items;
    std::filesystem::path dir;
    ExportSet() {
        dir = std::filesystem::temp_directory_path() / "kelm-bench-export";
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<WaveStackObject>(kPoints, UNIT_VOLTS);
            item->SetIdentity("/bench/fault.cfg", "fault", "V" + std::to_string(i), "", "", "", "WAVE");
            float* x = item->x.Mutable().Values();
            float* y = item->y.Mutable().Values();
            for (std::uint32_t k = 0; k < kPoints; ++k) {
                x[k] = float(k) * 1e-4f;
                y[k] = float(1000.0 * std::sin(0.0314 * k + i));
            }
            item->UpdateRanges();
            items.push_back(item.get());
            owned.push_back(std::move(item));
        }
    }
    ~ExportSet() { std::filesystem::remove_all(dir); }
};

ExportSet& Set() {
    static ExportSet set;
    return set;
}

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
