// Loading PL4 plot files: 100 node voltages x 500,000 time steps (about 200 MB of records) as a
// byte stream, and the same values as Fortran records, length-framed and segmented, all written
// here first. Each iteration opens the file as the factory does (the header, the scan or the
// record count), then loads every variable through the dialog's &All, as a user would, and
// summarises them; in the same iterations the file is also read plainly into memory. Counters:
// "MB/s" of the load, "plain_MB/s" of the plain read and "ratio", the load's time over the plain
// read's (target at most 3 for each layout).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/LoadBench.h"
#include "readers/ATPPL4DataFile.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"

namespace {

constexpr int kVariables = 100;
constexpr int kSteps = 500'000;

load_bench::BenchFiles& Files() {
    static load_bench::BenchFiles files("pl4");
    return files;
}

using load_bench::AppendInt;
using load_bench::RecordWriter;

// The values of one time step: the time, then a sine-like ramp per variable.
void Step(int k, std::vector<float>& record) {
    record[0] = float(k) * 1e-6f;
    for (int v = 0; v < kVariables; ++v) record[1 + v] = float((k * (v + 3)) % 20000 - 10000) * 0.5f;
}

void WriteSteps(RecordWriter& out) {
    std::vector<float> record(kVariables + 1);
    std::string data;
    for (int k = 0; k < kSteps; ++k) {
        Step(k, record);
        data.assign(reinterpret_cast<const char*>(record.data()), record.size() * sizeof(float));
        out.Record(data);
    }
}

std::string NodeName(int v) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05d", v);
    return name;
}

const std::string& ByteStreamFile() {
    static const std::string path = [] {
        const std::string p = Files().Path("stream.pl4");
        RecordWriter out(p, RecordWriter::ByteStream);
        std::string header = "BENCH ATP  PL4 FILE";  // bytes 9 and 10 blank
        for (std::int32_t c : {kVariables, 2 * kVariables, 2 * kVariables, 0, 0}) AppendInt(header, c);
        header.append(8, '\0');
        for (int v = 0; v < kVariables; ++v) header += NodeName(v);
        for (int v = 0; v < kVariables; ++v) {
            AppendInt(header, v + 1);
            AppendInt(header, 0);
        }
        out.Record(header);
        WriteSteps(out);
        return p;
    }();
    return path;
}

const std::string& FortranFile(bool segmented) {
    static std::string paths[2];
    std::string& path = paths[segmented];
    if (path.empty()) {
        path = Files().Path(segmented ? "segmented.pl4" : "framed.pl4");
        RecordWriter out(path, segmented ? RecordWriter::Segmented : RecordWriter::Framed);
        std::string counts = "BENCH NAVO PL4  ";
        for (std::int32_t c : {kVariables + 1, kVariables, 0, 0}) AppendInt(counts, c);
        out.Record(counts);
        std::string names(8, ' ');
        for (int v = 0; v < kVariables; ++v) names += NodeName(v) + "  ";
        out.Record(names);
        std::string indexes;
        for (int v = 0; v < kVariables; ++v) AppendInt(indexes, v + 2);
        out.Record(indexes);
        WriteSteps(out);
    }
    return path;
}

// Open as the program opens it, then load every variable; the points of the first item.
std::uint32_t OpenAndLoad(const std::string& path) {
    const auto dialog = [](DataFile& reader) {
        return dynamic_cast<ATPPL4DataFile*>(&reader) ? "CLoadATPPL4Dialog" : "CLoadNAVOPL4Dialog";
    };
    return load_bench::OpenAndLoadAll(path, 1004, 2005, Files().Path("KELM.INI"), dialog, [](Stack& stack) {
        const std::vector<StackObject*> items = stack.GetAllItems();
        benchmark::DoNotOptimize(items.data());
        return items.empty() ? 0u : dynamic_cast<PlotableStackObject&>(*items.front()).pointCount;
    });
}

void LoadVsPlainRead(benchmark::State& state, const std::string& path) {
    load_bench::LoadVsPlainRead(state, path, "points", [&] { return OpenAndLoad(path); });
}

void BM_Pl4ByteStreamLoad(benchmark::State& state) { LoadVsPlainRead(state, ByteStreamFile()); }
void BM_Pl4LengthFramedLoad(benchmark::State& state) { LoadVsPlainRead(state, FortranFile(false)); }
void BM_Pl4SegmentedLoad(benchmark::State& state) { LoadVsPlainRead(state, FortranFile(true)); }

BENCHMARK(BM_Pl4ByteStreamLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Pl4LengthFramedLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Pl4SegmentedLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
