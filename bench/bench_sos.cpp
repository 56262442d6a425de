// Merging and loading EMTP statistics: two runs of 2,000 shots x 1,000 variables (400 node
// voltages, 600 branch outputs) and 3 switches, the first run's files segmented, the second's
// length-framed, a record per shot as a run writes them, all written here first. BM_SosMerge
// builds the merged file from both runs (Build SOS File) against a plain read of the four input
// files; BM_SosLoad opens the merged file as the factory does and loads every variable through the
// dialog's &All against a plain read of the merged file. Counters: "MB/s", "plain_MB/s" and
// "ratio", the step's time over the plain read's (target at most 3 for each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/LoadBench.h"
#include "export/StatisticsMerger.h"
#include "support/ScriptedUi.h"

namespace {

using load_bench::AppendInt;
using load_bench::RecordWriter;

constexpr int kShots = 2000;
constexpr int kNodes = 400;
constexpr int kBranches = 600;
constexpr int kSwitches = 3;

load_bench::BenchFiles& Files() {
    static load_bench::BenchFiles files("sos");
    return files;
}

void AppendDouble(std::string& out, double v) { load_bench::Append(out, &v, 8); }

// Node i is name-table entry i + 2 (entry 1 names nothing); branch output j runs between two nodes.
std::int32_t From(int j) { return 2 + j % kNodes; }
std::int32_t To(int j) { return 2 + (j / kNodes + j + 1) % kNodes; }

void WriteRun(int run, RecordWriter::Form form) {
    const std::string number = "00" + std::to_string(run);
    {
        RecordWriter unit9(Files().Path("st9lg" + number + ".dat"), form);
        std::string header;
        AppendInt(header, kNodes + 1);
        AppendInt(header, kShots);
        AppendDouble(header, 0.0);
        header += "BENCH STAT RUN  ";
        // F, K2, K3 = 1, K4, K5, four not used, N1, N9, NB, NS.
        for (std::int32_t w : {0, 0, 1, 0, 0, 0, 0, 0, 0, kNodes, kBranches / 3, kBranches, kSwitches})
            AppendInt(header, w);
        unit9.Record(header);
        std::string names(8, '\0');
        for (int i = 0; i < kNodes; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "N%05d", i);
            names += std::string(name) + std::string(2, '\0');
        }
        unit9.Record(names);
        std::string nodes, branches;
        for (int i = 0; i < kNodes; ++i) AppendInt(nodes, i + 2);
        for (int j = 0; j < kBranches; ++j) AppendInt(branches, From(j));
        for (int j = 0; j < kBranches; ++j) AppendInt(branches, To(j));
        unit9.Record(nodes);
        unit9.Record(branches);
        std::string shot;
        for (int k = 0; k < kShots; ++k) {
            shot.clear();
            for (int v = 0; v < kNodes + kBranches; ++v)
                AppendDouble(shot, double((run * 7 + k * 13 + v * 3) % 1000 - 500));
            unit9.Record(shot);
        }
    }
    RecordWriter unit3(Files().Path("st3lg" + number + ".dat"), form);
    std::string switches;
    for (int s = 0; s < kSwitches; ++s) {
        AppendInt(switches, 2 + s);
        AppendInt(switches, 3 + s);
        for (double d : {0.0, 0.0, 0.0}) AppendDouble(switches, d);
        AppendInt(switches, 0);
    }
    unit3.Record(switches);
    std::string word;
    AppendInt(word, 0);
    unit3.Record(word);
    std::string shot;
    for (int k = 0; k < kShots; ++k) {
        shot.clear();
        for (int d = 0; d < 2 * kSwitches + 2; ++d) AppendDouble(shot, 0.001 * (k % 17) + d);
        unit3.Record(shot);
    }
}

const std::vector<std::string>& Inputs() {
    static const std::vector<std::string> inputs = [] {
        WriteRun(1, RecordWriter::Segmented);
        WriteRun(2, RecordWriter::Framed);
        std::vector<std::string> paths;
        for (const char* name : {"st9lg001.dat", "st3lg001.dat", "st9lg002.dat", "st3lg002.dat"})
            paths.push_back(Files().Path(name));
        return paths;
    }();
    return inputs;
}

// Build SOS File's merge of both runs; the shots merged.
std::uint32_t Merge() {
    ScriptedEnvironment env;
    const bool ok = BuildSosFile(Files().Path(""), {"st9lg001.dat", "st9lg002.dat"}, "bench.sos");
    return ok ? 2 * kShots : 0;
}

const std::string& Merged() {
    static const std::string path = [] {
        Inputs();
        Merge();
        return Files().Path("bench.sos");
    }();
    return path;
}

// Opened as the program opens it, every variable loaded; the items made.
std::uint32_t OpenAndLoad(const std::string& path) {
    return load_bench::OpenAndLoadAll(
        path, 1004, 2007, Files().Path("KELM.INI"), [](DataFile&) { return "CLoadStatisticDataDialog"; },
        [](Stack& stack) { return stack.Count(); });
}

void BM_SosMerge(benchmark::State& state) { load_bench::LoadVsPlainRead(state, Inputs(), "shots", Merge); }

void BM_SosLoad(benchmark::State& state) {
    const std::string& path = Merged();
    load_bench::LoadVsPlainRead(state, path, "items", [&] { return OpenAndLoad(path); });
}

BENCHMARK(BM_SosMerge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SosLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
