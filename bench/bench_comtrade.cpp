// Loading a COMTRADE record: every channel of a binary file of 32 analog channels x 1,000,000
// samples (about 72 MB) and of an ASCII file of 8 channels x 200,000 samples, both written here
// first. Each iteration reads the ".cfg", builds one item per channel, reads the ".dat" into them
// and summarises them, as a load does; in the same iterations the ".dat" is also read plainly into
// memory. Counters: "MB/s" of the load, "plain_MB/s" of the plain read and "ratio", the load's
// time over the plain read's. Targets: binary ratio at most 5, ASCII at least 40 MB/s.
//
// A long recording, 32 channels x 4,000,000 samples (KELM_BENCH_LONG_SAMPLES sets the samples,
// 15000000 for about 1 GB), adds "peak_ratio": the load's peak resident memory over the samples'
// bytes as floats (target at most 1.1), beside its "ratio" (target at most 2).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "readers/ComtradeDataFile.h"
#include "readers/DataFile.h"
#include "stack/WaveStackObject.h"

namespace {

BenchFolder& Files() {
    static BenchFolder files("comtrade");
    return files;
}

void Write(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string Cfg(const char* type, int channels, int samples) {
    std::string cfg = "BENCH,1,1999\n" + std::to_string(channels) + "," + std::to_string(channels) + "A,0D\n";
    for (int c = 1; c <= channels; ++c)
        cfg += std::to_string(c) + ",CH" + std::to_string(c) + ",A,BUS,V,0.01,0,0,-32768,32767,1,1,P\n";
    cfg += "60\n1\n10000," + std::to_string(samples) + "\n01/01/2024,00:00:00.000\n01/01/2024,00:00:00.000\n";
    cfg += std::string(type) + "\n1\n";
    return cfg;
}

// A sine per channel with a little noise, so the values are not all alike.
std::int16_t Sample(int channel, int k, std::uint32_t& noise) {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<std::int16_t>(((k * (channel + 3)) % 20000) - 10000 + int(noise >> 28));
}

constexpr int kLongChannels = 32;

int LongSamples() {
    const char* text = std::getenv("KELM_BENCH_LONG_SAMPLES");
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 && n <= 100'000'000 ? int(n) : 4'000'000;
}

// A binary recording of the name, analog channels only.
std::string WriteBinary(const std::string& name, int channels, int samples) {
    const std::string cfg = Files().Path(name + ".cfg");
    Write(cfg, Cfg("BINARY", channels, samples));
    std::FILE* f = std::fopen(Files().Path(name + ".dat").c_str(), "wb");
    std::vector<unsigned char> record(8 + 2 * std::size_t(channels));
    std::uint32_t noise = 1;
    for (int k = 0; k < samples && f; ++k) {
        for (int i = 0; i < 4; ++i) record[i] = static_cast<unsigned char>((k + 1) >> (8 * i));
        for (int i = 4; i < 8; ++i) record[i] = 0;
        for (int c = 0; c < channels; ++c) {
            const auto v = static_cast<std::uint16_t>(Sample(c, k, noise));
            record[8 + 2 * c] = static_cast<unsigned char>(v & 0xFF);
            record[9 + 2 * c] = static_cast<unsigned char>(v >> 8);
        }
        std::fwrite(record.data(), 1, record.size(), f);
    }
    if (f) std::fclose(f);
    return cfg;
}

const std::string& BinaryCfg() {
    static const std::string path = WriteBinary("binary", 32, 1'000'000);
    return path;
}

const std::string& LongBinaryCfg() {
    static const std::string path = WriteBinary("long", kLongChannels, LongSamples());
    return path;
}

// Resident memory of this process from /proc/self/status ("VmRSS" now, "VmHWM" its peak), in
// bytes; -1 when it cannot be read.
long long ResidentBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stoll(line.substr(length + 1)) * 1024;
    return -1;
}

// Starts a new peak of resident memory at the present use; false when the system cannot.
bool ResetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

const std::string& AsciiCfg() {
    static const std::string path = [] {
        constexpr int kChannels = 8, kSamples = 200'000;
        const std::string cfg = Files().Path("ascii.cfg");
        Write(cfg, Cfg("ASCII", kChannels, kSamples));
        std::string dat;
        std::uint32_t noise = 1;
        for (int k = 0; k < kSamples; ++k) {
            dat += std::to_string(k + 1) + "," + std::to_string(k * 100);
            for (int c = 0; c < kChannels; ++c) dat += "," + std::to_string(Sample(c, k, noise));
            dat += "\r\n";
        }
        Write(Files().Path("ascii.dat"), dat);
        return cfg;
    }();
    return path;
}

// The whole ".dat" read into memory, the yardstick.
std::size_t PlainRead(const std::string& path, std::vector<char>& into) {
    FilePtr f = OpenReadStream(path);
    if (!f) return 0;
    std::fseek(f.get(), 0, SEEK_END);
    into.resize(static_cast<std::size_t>(std::ftell(f.get())));
    std::fseek(f.get(), 0, SEEK_SET);
    return std::fread(into.data(), 1, into.size(), f.get());
}

// What Load does once the channels are chosen: every channel into an item.
std::uint32_t LoadEveryChannel(const std::string& cfgPath) {
    ComtradeDataFile reader;
    {
        FilePtr cfg = OpenReadStream(cfgPath);
        if (!cfg || !reader.ReadHeader(cfg.get())) return 0;
    }
    reader.SetPath(cfgPath);
    FilePtr data = OpenReadStream(reader.FindDataFile());
    if (!data) return 0;
    const std::uint32_t samples = reader.SamplesTheDataCanHold(data.get());
    std::vector<std::unique_ptr<WaveStackObject>> items;
    std::vector<WaveStackObject*> raw;
    std::vector<int> channels;
    for (std::size_t c = 0; c < reader.ChannelCount(); ++c) {
        items.push_back(reader.CreateWaveItem(c, samples));
        raw.push_back(items.back().get());
        channels.push_back(static_cast<int>(c));
    }
    const std::uint32_t rows = reader.ReadData(data.get(), raw, channels);
    for (WaveStackObject* item : raw) item->BuildSummaryData();
    benchmark::DoNotOptimize(raw.back()->y->Values());
    return rows;
}

void LoadVsPlainRead(benchmark::State& state, const std::string& cfgPath) {
    const std::string datPath = cfgPath.substr(0, cfgPath.size() - 4) + ".dat";
    const auto bytes = static_cast<double>(std::filesystem::file_size(datPath));
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, plainSeconds = 0.0;
    std::uint32_t rows = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rows = LoadEveryChannel(cfgPath);
        auto t1 = Clock::now();
        std::vector<char> plain;
        benchmark::DoNotOptimize(PlainRead(datPath, plain));
        auto t2 = Clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["MB/s"] = bytes / 1e6 / (loadSeconds / n);
    state.counters["plain_MB/s"] = bytes / 1e6 / (plainSeconds / n);
    state.counters["ratio"] = loadSeconds / plainSeconds;
}

void BM_ComtradeBinaryLoad(benchmark::State& state) { LoadVsPlainRead(state, BinaryCfg()); }
void BM_ComtradeAsciiLoad(benchmark::State& state) { LoadVsPlainRead(state, AsciiCfg()); }

// The long recording: the load's time against the plain read's, and its peak memory, the largest
// rise over the resident memory before it in any iteration.
void BM_ComtradeLongBinaryLoad(benchmark::State& state) {
    const std::string& cfgPath = LongBinaryCfg();
    const std::string datPath = cfgPath.substr(0, cfgPath.size() - 4) + ".dat";
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, plainSeconds = 0.0;
    long long peakRise = -1;
    // One load first, untimed: memory the system hands out for the first time costs more than
    // the load itself.
    std::uint32_t rows = LoadEveryChannel(cfgPath);
    for (auto _ : state) {
        const long long before = ResidentBytes("VmRSS");
        const bool peakReset = ResetResidentPeak();
        auto t0 = Clock::now();
        rows = LoadEveryChannel(cfgPath);
        auto t1 = Clock::now();
        const long long peak = ResidentBytes("VmHWM");
        if (peakReset && before >= 0 && peak >= 0) peakRise = std::max(peakRise, peak - before);
        std::vector<char> plain;
        benchmark::DoNotOptimize(PlainRead(datPath, plain));
        auto t2 = Clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double samplesBytes = double(kLongChannels) * double(rows) * sizeof(float);
    state.counters["channels"] = kLongChannels;
    state.counters["rows"] = rows;
    state.counters["ratio"] = loadSeconds / plainSeconds;
    state.counters["peak_MB"] = double(peakRise) / 1e6;
    if (peakRise >= 0 && samplesBytes > 0) state.counters["peak_ratio"] = double(peakRise) / samplesBytes;
}

BENCHMARK(BM_ComtradeBinaryLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComtradeAsciiLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComtradeLongBinaryLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
