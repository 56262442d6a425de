// A Dranetz 65X ASCII export of 20,000 channel blocks of 128 data lines (about 40 MB), written
// here first: events of four channels, every tenth an INITIAL_RMS event. BM_DranetzOpen reads its
// events as the factory does (the counting pass, then every block's header); in the same
// iterations the file is also read plainly into memory. Counters: "MB/s" of the open (target at
// least 100), "plain_MB/s" and "ratio", the open's time over the plain read's. BM_DranetzLoad then
// builds the RMS trends and every event's waveforms from the open reader.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "readers/DataFile.h"
#include "readers/Dranetz65XASCIIDataFile.h"
#include "readers/LineInput.h"
#include "readers/LoadDialog.h"
#include "stack/StackObject.h"

namespace {

constexpr int kBlocks = 20'000;
constexpr int kLines = 128;
constexpr int kChannelsPerEvent = 4;

class BenchFile {
public:
    BenchFile() {
        char pattern[] = "/tmp/kelm-bench-dranetz-XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
        path_ = folder_ + "/bench.drz";
        Write();
    }
    ~BenchFile() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    void Write() const {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) return;
        std::string block;
        std::uint32_t noise = 1;
        for (int b = 0; b < kBlocks; ++b) {
            const int event = b / kChannelsPerEvent + 1;
            const char channel = char('A' + b % kChannelsPerEvent);
            const char* type = event % 10 == 0 ? "INITIAL_RMS" : "WAVE";
            block = "EVENT#," + std::to_string(event) + "\r\n";
            block += "\"DATE\",\"071524\"\r\n\"TIME\",\"" + std::to_string(10000000 + event) + "\"\r\n";
            block += std::string("\"TYPE\",\"") + type + "\"\r\n\"CHANNEL\",\"" + channel + "\"\r\n";
            block += "\"UNITS\",\"VOLTS\"\r\n\"SITE ID\",\"SUBSTATION 12 FEEDER 3\"\r\n";
            block += "\"RMS_MIN\",\"118.25\"\r\n\"RMS_MAX\",\"121.75\"\r\n";
            for (int k = 0; k < kLines; ++k) {
                noise = noise * 1664525u + 1013904223u;
                block += std::to_string(k * 130) + "," + std::to_string(int(noise >> 20) - 2048) + ".25\r\n";
            }
            block += "END_OF_DATA\r\n\"END_OF_BLOCK\",\"\"\r\n";
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fclose(f);
    }

    std::string folder_, path_;
};

const BenchFile& File() {
    static const BenchFile file;
    return file;
}

std::size_t PlainRead(const std::string& path, std::vector<char>& into) {
    FilePtr f = OpenReadStream(path);
    if (!f) return 0;
    into.resize(std::filesystem::file_size(path));
    return std::fread(into.data(), 1, into.size(), f.get());
}

bool Open(const std::string& path, Dranetz65XASCIIDataFile& reader) {
    FilePtr file = OpenReadStream(path);
    if (!file || !reader.ReadHeader(file.get())) return false;
    reader.SetPath(path);
    return true;
}

void BM_DranetzOpen(benchmark::State& state) {
    const std::string& path = File().Path();
    const auto bytes = double(std::filesystem::file_size(path));
    using Clock = std::chrono::steady_clock;
    double openSeconds = 0.0, plainSeconds = 0.0;
    std::uint32_t events = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Dranetz65XASCIIDataFile reader;
        if (!Open(path, reader)) state.SkipWithError("the export does not open");
        events = reader.EventCount();
        auto t1 = Clock::now();
        std::vector<char> plain;
        benchmark::DoNotOptimize(PlainRead(path, plain));
        auto t2 = Clock::now();
        openSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["MB"] = bytes / 1e6;
    state.counters["events"] = events;
    state.counters["MB/s"] = bytes / 1e6 / (openSeconds / n);
    state.counters["plain_MB/s"] = bytes / 1e6 / (plainSeconds / n);
    state.counters["ratio"] = openSeconds / plainSeconds;
}

// What the load does with "RMS Trends" and every event chosen, up to adding the items.
void BM_DranetzLoad(benchmark::State& state) {
    Dranetz65XASCIIDataFile reader;
    if (!Open(File().Path(), reader)) {
        state.SkipWithError("the export does not open");
        return;
    }
    std::size_t items = 0;
    for (auto _ : state) {
        FilePtr file = OpenReadStream(reader.GetPath());
        LineInput input(file.get());
        LoadBatch batch;
        reader.BuildRmsTrends(batch, nullptr);
        for (std::size_t e = 0; e < reader.events.size(); ++e) reader.LoadWaveEvent(input, batch, e);
        for (std::size_t i = 0; i < batch.Count(); ++i) batch.At(i)->BuildSummaryData();
        items = batch.Count();
    }
    state.counters["items"] = double(items);
    state.counters["MB/s"] = benchmark::Counter(double(std::filesystem::file_size(reader.GetPath())) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_DranetzOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DranetzLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
