// PQDIF export of a graph of 16 waveforms of 1,000,000 points: MB/s of the record bodies written
// (before compression), and the time against deflating the same bodies at level 9 with zlib
// alone, one stream each on one thread, in the same run (target: at most 1.5). The export deflates
// a large body in chunks on every core, so the ratio falls well below 1 on a machine of several;
// "size ratio" is what that costs in compressed bytes against the single streams.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "BenchWaves.h"
#include "pqdif/PQDIFWriter.h"
#include "stack/PlotableStackObject.h"

namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The uncompressed bodies of the file's compressed records (all but the first), and the bytes they
// take in the file.
std::vector<std::vector<std::uint8_t>> Bodies(const std::string& path, double& stored) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::uint8_t>> bodies;
    std::size_t at = 0;
    for (bool first = true; at + 64 <= file.size(); first = false) {
        const std::uint32_t size = U32(&file[at + 36]), next = U32(&file[at + 40]);
        if (!first) {
            stored += size;
            std::vector<std::uint8_t> body(std::size_t(1) << 20);
            z_stream z{};
            inflateInit(&z);
            z.next_in = const_cast<Bytef*>(&file[at + 64]);
            z.avail_in = size;
            int r = Z_OK;
            while (r == Z_OK) {
                if (z.total_out == body.size()) body.resize(body.size() * 2);
                z.next_out = body.data() + z.total_out;
                z.avail_out = uInt(body.size() - z.total_out);
                r = inflate(&z, Z_NO_FLUSH);
            }
            body.resize(z.total_out);
            inflateEnd(&z);
            bodies.push_back(std::move(body));
        }
        if (next == 0) break;
        at = next;
    }
    return bodies;
}

double DeflateSeconds(const std::vector<std::vector<std::uint8_t>>& bodies, double& deflated) {
    const auto start = Clock::now();
    for (const auto& body : bodies) {
        uLongf size = compressBound(uLong(body.size()));
        std::vector<std::uint8_t> out(size);
        compress2(out.data(), &size, body.data(), uLong(body.size()), 9);
        benchmark::DoNotOptimize(out.data());
        deflated += double(size);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ExportPQDIF(benchmark::State& state) {
    static BenchWaves set(16, 1000000, "kelm-bench-pqdif-export");
    std::vector<PlotableStackObject*> items;
    for (StackObject* item : set.items) items.push_back(static_cast<PlotableStackObject*>(item));
    const std::string path = (set.dir / "out.pqd").string();
    double exportSeconds = 0, zlibSeconds = 0, bodyBytes = 0, fileBytes = 0, storedBytes = 0, zlibBytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(WritePQDIFFile(path, items, nullptr));
        exportSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        fileBytes += double(std::filesystem::file_size(path));
        const auto bodies = Bodies(path, storedBytes);
        for (const auto& body : bodies) bodyBytes += double(body.size());
        zlibSeconds += DeflateSeconds(bodies, zlibBytes);
        state.ResumeTiming();
    }
    state.counters["MB/s"] = bodyBytes / 1e6 / exportSeconds;
    state.counters["file MB"] = fileBytes / 1e6 / double(state.iterations());
    state.counters["zlib s"] = zlibSeconds / double(state.iterations());
    state.counters["ratio"] = exportSeconds / zlibSeconds;
    state.counters["size ratio"] = storedBytes / zlibBytes;
}
BENCHMARK(BM_ExportPQDIF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
