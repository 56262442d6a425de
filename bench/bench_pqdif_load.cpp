// Loading a PQDIF recording must stay a small multiple of inflating its bodies with zlib alone. The
// benchmark writes, through the library, a file of one zlib-compressed observation of 16 waveform
// channels of 10^6 scaled INT2 samples (the first channel's time axis stored as increments, the
// others sharing it), then opens it and loads every channel through the load dialog, which presses
// OK by itself. Counters: "MB_per_s" of samples loaded (as INT2) per second, "ratio" the time of the
// open and load over that of inflating the stored bodies into one buffer in the same iterations
// (target at most 4).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "support/PQDIFRecordBuilders.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/PQDIFDataFile.h"
#include "pqdif/PQDIFElementReads.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "PQDIFBenchSupport.h"

namespace {

constexpr int kChannels = 16;
constexpr int kSamples = 1'000'000;
constexpr double kStep = 1.0 / 15360.0;

using namespace pqdif_records;

// The file, written once into a folder removed at exit, with its stored bodies.
struct Fixture {
    BenchFolder folder{"pqdif-load"};
    std::string path = folder.Path("load.pqd");
    pqdif_bench::StoredBodies stored;
    bool ok = false;

    Fixture() {

        SeriesDefn time = Series(ID_SERIES_VALUE_TYPE_TIME);
        time.storageMethod = 4;  // increments
        time.units = ID_QU_SECONDS;
        SeriesDefn volts = Series(ID_SERIES_VALUE_TYPE_VAL);
        volts.storageMethod = 3;  // values, scaled
        volts.units = ID_QU_VOLTS;
        std::vector<ChannelDefn> channels;
        std::vector<Node> instances;
        for (int c = 0; c < kChannels; ++c) {
            std::string name = "V";
            name += std::to_string(c);
            channels.push_back(Channel(ID_QT_WAVEFORM, {time, volts}, name));
            const Node x = c == 0 ? SeriesInstance({Real8s(tagSeriesValues, {1, double(kSamples), kStep})})
                                  : SeriesInstance({pqdif_bytes::UInt4(tagSeriesShareChannelIdx, 0),
                                                    pqdif_bytes::UInt4(tagSeriesShareSeriesIdx, 0)});
            const Node y = SeriesInstance({Real8(tagSeriesScale, 0.01),
                                           pqdif_bytes::Vec(tagSeriesValues, ID_PHYS_TYPE_INTEGER2, 0, {})});
            instances.push_back(ChannelInstance(std::uint32_t(c), {x, y}));
        }
        auto observation = pqdif_trees::RecordOf(
            tagRecObservation, Observation(instances, {pqdif_bytes::Text(tagObservationName, "bench"),
                                                       Time(tagTimeStart, 45000, 0.0)}));
        // The samples written in place: a sine of each phase with a little noise.
        std::uint32_t noise = 12345;
        CPQDIF_E_Collection* all = FindCollection(observation->GetCollection(), tagChannelInstances);
        for (int c = 0; c < kChannels; ++c) {
            CPQDIF_E_Collection* y = ArrayItem(FindCollection(ArrayItem(all, c, tagOneChannelInst), tagSeriesInstances), 1,
                                               tagOneSeriesInstance);
            CPQDIF_E_Vector* values = FindVector(y, tagSeriesValues);
            if (!values || !values->SetCount(kSamples)) return;
            for (int i = 0; i < kSamples; ++i) {
                noise = noise * 1664525u + 1013904223u;
                const double wave = 20000.0 * std::sin(0.0245 * i + c * 2.0944) + double(noise >> 29) - 4.0;
                const std::int16_t v = std::int16_t(wave);
                std::memcpy(values->GetValuePtr(i), &v, sizeof v);
            }
        }
        auto container = pqdif_trees::RecordOf(tagContainer, Container(true));
        auto source = pqdif_trees::RecordOf(tagRecDataSource, DataSource(channels));
        // The flat file writes into a file that exists.
        std::FILE* made = std::fopen(path.c_str(), "wb");
        if (!made) return;
        std::fclose(made);
        CPQDIF_S_FlatFile file;
        if (!file.Open(path, false)) return;
        CPQDIF_SP_ZLIB zlib;
        if (!pqdif_trees::WriteFile(file, {container.get(), source.get(), observation.get()}, zlib)) return;
        ok = stored.Read(path);
    }
};

void BM_LoadEveryChannel(benchmark::State& state) {
    static const Fixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("the file could not be written");
        return;
    }
    std::vector<std::uint8_t> out(fixture.stored.largest);
    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
    frame.stack = &stack;
    SetFrameServices(&frame);

    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, zlibSeconds = 0.0;
    for (auto _ : state) {
        env.dialogs.Expect("CPQDIFDialogT", [](ScriptedDialog& d) { d.Cancel(); });
        const auto t0 = Clock::now();
        {
            PQDIFDataFile reader;
            if (!reader.ReadHeaders(fixture.path) || reader.Load(&frame) != IDOK) state.SkipWithError("the load failed");
        }
        const auto t1 = Clock::now();
        if (stack.Count() != kChannels) state.SkipWithError("a channel did not load");
        stack.DeleteAll();
        StackObject::ResetNameMemoryForTests();
        const auto t2 = Clock::now();
        fixture.stored.InflateAll(out);
        benchmark::DoNotOptimize(out.data());
        const auto t3 = Clock::now();
        const double load = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(load);
        loadSeconds += load;
        zlibSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    SetFrameServices(nullptr);
    const double n = double(state.iterations());
    const double sampleMB = double(kChannels) * kSamples * sizeof(std::int16_t) / 1e6;
    state.counters["decoded_MB"] = benchmark::Counter(double(fixture.stored.decodedTotal) / 1e6);
    state.counters["MB_per_s"] = benchmark::Counter(loadSeconds > 0 ? sampleMB * n / loadSeconds : 0.0);
    state.counters["zlib_ms"] = benchmark::Counter(zlibSeconds * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(zlibSeconds > 0 ? loadSeconds / zlibSeconds : 0.0);
}
BENCHMARK(BM_LoadEveryChannel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
