// Loading the text formats of simulation and instrument exports, written here first: an EMTDC run
// of 20 channels x 1,000,000 rows in two ".out" files, and a DADisp file of 4 signals x 2,000,000
// samples. Each iteration loads every channel as a load does (items built, filled, ranged and
// summarised); in the same iterations the same files are also read plainly into memory.
// Counters: "MB/s" of the load (target at least 100), "plain_MB/s" of the plain read and "ratio",
// the load's time over the plain read's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "readers/DADispDataFile.h"
#include "readers/DataFile.h"
#include "readers/EMTDCDataFile.h"
#include "readers/LoadDialog.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

constexpr int kEmtdcChannels = 20;
constexpr int kEmtdcRows = 1'000'000;
constexpr int kDadispSignals = 4;
constexpr int kDadispSamples = 2'000'000;

BenchFolder& Folder() {
    static BenchFolder folder("text");
    return folder;
}

// A file written through a buffer of lines.
class Writer {
public:
    explicit Writer(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
    ~Writer() {
        Flush();
        if (f_) std::fclose(f_);
    }
    void Put(const char* text, int n) {
        buffer_.append(text, std::size_t(n));
        if (buffer_.size() > (1u << 20)) Flush();
    }
    void Put(const std::string& text) { Put(text.data(), int(text.size())); }

private:
    void Flush() {
        if (f_) std::fwrite(buffer_.data(), 1, buffer_.size(), f_);
        buffer_.clear();
    }
    std::FILE* f_;
    std::string buffer_;
};

// The ".inf" of 20 channels and its two ".out" files, times in steps of 10 us, values as the
// program writes them.
const std::string& EmtdcInf() {
    static const std::string path = [] {
        const std::string inf = Folder().Path("run.inf");
        {
            Writer w(inf);
            for (int c = 1; c <= kEmtdcChannels; ++c)
                w.Put("PGB(" + std::to_string(c) + ") Output Desc=\"V" + std::to_string(c) +
                      "\" Group=\"Main\"  Max=2.0 Min=-2.0 Units=\"kV\"\n");
        }
        for (int g = 1; g <= kEmtdcChannels / 10; ++g) {
            Writer w(Folder().Path("run_0" + std::to_string(g) + ".out"));
            w.Put(" Time V1 V2 V3 V4 V5 V6 V7 V8 V9 V10\n");
            char text[32];
            for (int r = 0; r < kEmtdcRows; ++r) {
                const double t = r * 1e-5;
                w.Put(text, std::snprintf(text, sizeof text, "  %.10E", t));
                for (int c = 0; c < 10; ++c)
                    w.Put(text, std::snprintf(text, sizeof text, "  %.10E", std::sin(377.0 * t + c) * (g * 10 + c)));
                w.Put("\n", 1);
            }
        }
        return inf;
    }();
    return path;
}

const std::string& DadispFile() {
    static const std::string path = [] {
        const std::string file = Folder().Path("signals.dat");
        Writer w(file);
        w.Put("FILE_TYPE ASCII\nDATASET BENCH\nVERSION Nxt\nDATE 01-02-24\nTIME 12:00:00\nNUM_SIGS " +
              std::to_string(kDadispSignals) + "\nSTORAGE_MODE SEQUENTIAL\nNUM_SAMPS " + std::to_string(kDadispSamples) +
              "\nSIGNAL VA,VB,IA,IB\nVERT_UNITS VOLTS,VOLTS,AMPS,AMPS\nHORZ_UNITS Sec\nINTERVAL 0.0001\n"
              "COMMENT written by the benchmark\nDATA\n");
        char text[32];
        for (int s = 0; s < kDadispSignals; ++s)
            for (int i = 0; i < kDadispSamples; ++i)
                w.Put(text, std::snprintf(text, sizeof text, "%.6f\n", 1000.0 * std::sin(0.0377 * i + s)));
        return file;
    }();
    return path;
}

std::size_t PlainRead(const std::string& path) {
    FilePtr f = OpenReadStream(path);
    if (!f) return 0;
    std::fseek(f.get(), 0, SEEK_END);
    std::vector<char> into(static_cast<std::size_t>(std::ftell(f.get())));
    std::fseek(f.get(), 0, SEEK_SET);
    const std::size_t got = std::fread(into.data(), 1, into.size(), f.get());
    benchmark::DoNotOptimize(into.data());
    return got;
}

// Every channel of the run onto a stack.
std::uint32_t LoadEmtdc(Stack& stack) {
    EMTDCDataFile reader;
    {
        FilePtr inf = OpenReadStream(EmtdcInf());
        if (!inf || reader.Validate(inf.get()) != 0 || !reader.ReadHeader(inf.get())) return 0;
    }
    reader.SetPath(EmtdcInf());
    for (const EMTDCChannel& ch : reader.channels) reader.chosen.insert(int(ch.number));
    return std::uint32_t(reader.ReadChannels(&stack));
}

// Every signal into an item, summarised.
std::uint32_t LoadDadisp() {
    DADispDataFile reader;
    FilePtr file = OpenReadStream(DadispFile());
    if (!file || !reader.ReadHeader(file.get())) return 0;
    reader.SetPath(DadispFile());
    std::vector<std::unique_ptr<WaveStackObject>> items;
    std::vector<WaveStackObject*> raw;
    for (std::size_t s = 0; s < reader.signals.size(); ++s) {
        items.push_back(reader.CreateWaveItem(s));
        raw.push_back(items.back().get());
    }
    reader.ReadSignalSamples(file.get(), raw);
    for (WaveStackObject* item : raw) item->BuildSummaryData();
    benchmark::DoNotOptimize(raw.back()->y->Values());
    return std::uint32_t(items.size());
}

// `reset` runs before each timed load.
template <class Load, class Reset>
void LoadVsPlainRead(benchmark::State& state, const std::vector<std::string>& files, Load load, Reset reset) {
    // A load's progress window never comes up here.
    LoadProgress::SetClockForTests([] { return std::chrono::steady_clock::time_point{}; });
    double bytes = 0.0;
    for (const std::string& f : files) bytes += double(std::filesystem::file_size(f));
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, plainSeconds = 0.0;
    std::uint32_t channels = 0;
    for (auto _ : state) {
        reset();
        auto t0 = Clock::now();
        channels = load();
        auto t1 = Clock::now();
        for (const std::string& f : files) benchmark::DoNotOptimize(PlainRead(f));
        auto t2 = Clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    LoadProgress::SetClockForTests(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["channels"] = channels;
    state.counters["MB/s"] = bytes / 1e6 / (loadSeconds / n);
    state.counters["plain_MB/s"] = bytes / 1e6 / (plainSeconds / n);
    state.counters["ratio"] = loadSeconds / plainSeconds;
}

void BM_EmtdcLoad(benchmark::State& state) {
    ScriptedEnvironment env;
    EmtdcInf();
    const std::vector<std::string> files = {Folder().Path("run_01.out"), Folder().Path("run_02.out")};
    Stack stack;
    LoadVsPlainRead(state, files, [&] { return LoadEmtdc(stack); }, [&] { stack.DeleteAll(); });
}

void BM_DadispLoad(benchmark::State& state) {
    ScriptedEnvironment env;
    LoadVsPlainRead(state, {DadispFile()}, LoadDadisp, [] {});
}

BENCHMARK(BM_EmtdcLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DadispLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
