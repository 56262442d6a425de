// Loading a transient-output file: 100 channels (50 node voltages, 50 branch currents) x 250,000
// time steps of 64-bit values (about 200 MB of records), written here first. Each iteration opens
// the file as the factory does, loads every channel through the dialog's &All over the whole run,
// and summarises them; in the same iterations the file is also read plainly into memory. Counters:
// "MB/s" of the load, "plain_MB/s" of the plain read and "ratio", the load's time over the plain
// read's (target at most 3).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/LoadBench.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"

namespace {

constexpr int kVoltages = 50;
constexpr int kCurrents = 50;
constexpr int kSteps = 250'000;
constexpr std::uint16_t kNameWidth = 16;

load_bench::BenchFiles& Files() {
    static load_bench::BenchFiles files("ostrel");
    return files;
}

template <class T>
void Put(std::string& out, T v) {
    load_bench::Append(out, &v, sizeof v);
}

std::string Name(const char* format, int i) {
    char name[kNameWidth + 1] = {};
    std::snprintf(name, sizeof name, format, i, i + 1);
    return std::string(name, kNameWidth);
}

const std::string& OstrelFile() {
    static const std::string path = [] {
        const std::string p = Files().Path("run.oso");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return p;
        std::string header;
        Put<std::uint16_t>(header, 498);
        header.append(60, '\0');
        Put<double>(header, 1e-6);
        Put<std::uint32_t>(header, kSteps);
        for (int v : {kVoltages, kCurrents, int(kNameWidth), int(kNameWidth)}) Put<std::uint16_t>(header, std::uint16_t(v));
        header.append(16 + 5 * 80, '\0');
        for (int v = 0; v < kVoltages; ++v) header += Name("N%05d", v);
        for (int c = 0; c < kCurrents; ++c) header += Name("N%05d .N%05d", c);
        std::fwrite(header.data(), 1, header.size(), f);
        std::vector<double> record(1 + kVoltages + kCurrents);
        for (int k = 0; k < kSteps; ++k) {
            record[0] = double(k) * 1e-6;
            for (std::size_t v = 1; v < record.size(); ++v) record[v] = double((k * int(v + 2)) % 20000 - 10000) * 0.5;
            std::fwrite(record.data(), sizeof(double), record.size(), f);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_OstrelLoad(benchmark::State& state) {
    const std::string& path = OstrelFile();
    load_bench::LoadVsPlainRead(state, path, "points", [&] {
        return load_bench::OpenAndLoadAll(
            path, 1005, 1, Files().Path("KELM.INI"), [](DataFile&) { return "CLoadOstrelDialog"; },
            [](Stack& stack) {
                const std::vector<StackObject*> items = stack.GetAllItems();
                benchmark::DoNotOptimize(items.data());
                return items.size() == kVoltages + kCurrents
                           ? dynamic_cast<PlotableStackObject&>(*items.front()).pointCount
                           : 0u;
            });
    });
}

BENCHMARK(BM_OstrelLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
