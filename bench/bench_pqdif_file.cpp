// Opening a PQDIF file with every body read must stay a small multiple of inflating the same
// bodies with zlib alone. The benchmark writes, through the library, a file of about 100 MB of
// zlib-compressed waveform observations (six channels of 16384 INT2 samples each), then opens it
// and reads every record's body. Counters: "MB_per_s" of file opened per second, "ratio" the time
// of the open over that of inflating the stored bodies into one buffer in the same iterations
// (target at most 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_PC_FlatFile.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_SP_ZLIB.h"
#include "pqdif/CPQDIF_S_FlatFile.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "PQDIFBenchSupport.h"

namespace {

// Chains records into a temporary file once, then times reading them back beside inflating the
// same stored bodies. Observation makes one record's element tree, and Fixture's constructor
// writes each record at the link given by the one before it. BM_OpenCompressedFile keeps the
// fixture in a static, so writing stays outside the timed loop and the file lasts until exit. If
// the constructor returns early, ok stays false and the benchmark skips itself.
constexpr std::int64_t kFileBytes = 100 << 20;
constexpr int kChannels = 6;
constexpr int kSamples = 16384;

std::unique_ptr<CPQDIF_E_Scalar> UInt4(const PQDIFGuid& tag, std::uint32_t value) {
    auto s = std::make_unique<CPQDIF_E_Scalar>(tag);
    s->SetValue(ID_PHYS_TYPE_UNS_INTEGER4, reinterpret_cast<const std::uint8_t*>(&value), sizeof value);
    return s;
}

// noise comes by reference and runs on from channel to channel and call to call, so the
// observations differ in their samples while each run of the program makes the same ones.
std::unique_ptr<CPQDIF_E_Collection> Observation(int n, std::uint32_t& noise) {
    auto root = std::make_unique<CPQDIF_E_Collection>(tagRecObservation);
    root->AddString(tagObservationName, ("event " + std::to_string(n)).c_str(), false);
    root->AddTimestamp(tagTimeStart, 45000, 0.01 * n, false);
    auto instances = std::make_unique<CPQDIF_E_Collection>(tagChannelInstances);
    for (int c = 0; c < kChannels; ++c) {
        auto instance = std::make_unique<CPQDIF_E_Collection>(tagOneChannelInst);
        instance->Add(UInt4(tagChannelDefnIdx, std::uint32_t(c)));
        auto series = std::make_unique<CPQDIF_E_Collection>(tagSeriesInstances);
        auto one = std::make_unique<CPQDIF_E_Collection>(tagOneSeriesInstance);
        auto values = std::make_unique<CPQDIF_E_Vector>(tagSeriesValues, ID_PHYS_TYPE_INTEGER2);
        values->SetCount(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits of noise give 0 to 7, so a sample moves by -4 to 3 about the sine
            // and stays within -20004 to 20003, which fits an INT2. A phase step of 2.0944 is a
            // third of a turn: channels 3, 4 and 5 repeat the phases of 0, 1 and 2.
            const double wave = 20000.0 * std::sin(0.0245 * i + c * 2.0944) + double(noise >> 29) - 4.0;
            const std::int16_t v = std::int16_t(wave);
            std::memcpy(values->GetValuePtr(i), &v, sizeof v);
        }
        one->Add(std::move(values));
        series->Add(std::move(one));
        instance->Add(std::move(series));
        instances->Add(std::move(instance));
    }
    root->Add(std::move(instances));
    return root;
}

// The file, written once and removed at exit, with its stored bodies and their decoded sizes.
struct Fixture {
    std::string path;
    std::int64_t size = 0;
    pqdif_bench::StoredBodies stored;
    bool ok = false;

    Fixture() {
        char name[] = "/tmp/kelm-bench-pqdif-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) return;
        ::close(fd);
        // Set only once the file exists: the destructor takes an empty path to mean nothing to
        // remove, and a file left half written by a later return is still removed.
        path = name;
        CPQDIF_S_FlatFile file;
        if (!file.Open(path, false)) return;
        CPQDIF_SP_Nothing copy;
        CPQDIF_SP_ZLIB zlib;

        auto container = std::make_unique<CPQDIF_E_Collection>(tagContainer);
        container->AddString(tagFileName, "bench.pqd", false);
        container->Add(UInt4(tagCompressionStyleID, ID_COMP_STYLE_RECORDLEVEL));
        container->Add(UInt4(tagCompressionAlgorithmID, ID_COMP_ALG_ZLIB));

        std::uint32_t noise = 12345, at = 0;
        for (int n = 0;; ++n) {
            const bool isContainer = n == 0;
            CPQDIF_R_General record;
            record.SetTypeTag(isContainer ? tagContainer : tagRecObservation);
            record.SetCollection(isContainer ? std::move(container) : Observation(n, noise));
            record.SetPosition(at);
            // The container's body is stored as it is, since it tells a reader which compression
            // the other records use; the observations' bodies go through zlib.
            file.SetProcessor(isContainer ? static_cast<CPQDIF_StreamProcessor*>(&copy) : &zlib);
            if (!record.WriteBody(file)) return;
            std::int32_t next = 0;
            record.GetNextLink(next);
            // The link is where the next record would start, so the first record to reach the
            // limit is the last: a link of 104,857,599 brings one more observation, 104,857,600
            // ends the chain.
            const bool last = next >= kFileBytes;
            // A link of 0 ends the chain, and it must be set before WriteHeader for the stored
            // header to carry it.
            if (last) record.SetNextLink(0);
            file.SetProcessor(&copy);
            if (!record.WriteHeader(file)) return;
            // next still holds the link read before it was cleared, so after the last record this
            // is the end of the data, which becomes size.
            at = std::uint32_t(next);
            if (last) break;
        }
        // copy and zlib are declared after file and so are destroyed before it; the file must not
        // keep a pointer to either.
        file.SetProcessor(nullptr);
        size = at;

        ok = stored.Read(path);
    }
    ~Fixture() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

void BM_OpenCompressedFile(benchmark::State& state) {
    static const Fixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("the file could not be written");
        return;
    }
    std::vector<std::uint8_t> out(fixture.stored.largest);

    using Clock = std::chrono::steady_clock;
    double openSeconds = 0.0, zlibSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            // The controller has its own block so that its destruction counts in the time of the
            // open.
            CPQDIF_PC_FlatFile controller;
            controller.SetFileName(fixture.path);
            controller.Open();
            int read = 0;
            for (int i = 0; i < controller.GetRecordCount(); ++i) read += controller.GetRecordWithBody(i) != nullptr;
            // The stored bodies leave out the uncompressed container, hence the one more: with 500
            // of them, 501 records must give a body.
            if (read != int(fixture.stored.bodies.size()) + 1) state.SkipWithError("a body did not read");
        }
        const auto t1 = Clock::now();
        fixture.stored.InflateAll(out);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        const double open = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(open);
        openSeconds += open;
        zlibSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["file_MB"] = benchmark::Counter(double(fixture.size) / 1e6);
    state.counters["decoded_MB"] = benchmark::Counter(double(fixture.stored.decodedTotal) / 1e6);
    state.counters["MB_per_s"] = benchmark::Counter(openSeconds > 0 ? double(fixture.size) / 1e6 * n / openSeconds : 0.0);
    state.counters["zlib_ms"] = benchmark::Counter(zlibSeconds * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(zlibSeconds > 0 ? openSeconds / zlibSeconds : 0.0);
}
BENCHMARK(BM_OpenCompressedFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
