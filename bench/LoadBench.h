// What the benchmarks of loading a file share: a folder of their own for the files they write,
// the plain read of a file into memory that a load is measured against, and the loop that times
// both in the same iterations.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "readers/DataFile.h"

namespace load_bench {

using BenchFiles = ::BenchFolder;

// The whole file read into memory, the yardstick.
inline std::size_t PlainRead(const std::string& path, std::vector<char>& into) {
    FilePtr f = OpenReadStream(path);
    if (!f) return 0;
    std::fseek(f.get(), 0, SEEK_END);
    into.resize(static_cast<std::size_t>(std::ftell(f.get())));
    std::fseek(f.get(), 0, SEEK_SET);
    return std::fread(into.data(), 1, into.size(), f.get());
}

// Times `load` (which gives the rows or points it read) against a plain read of `data`, in the
// same iterations. Counters: "MB/s" of the load, "plain_MB/s" of the plain read, "ratio" of their
// times, and the count under its name. The memory either of them freed goes back to the system
// before the other starts, so neither runs on pages the other has touched.
inline void LoadVsPlainRead(benchmark::State& state, const std::string& data, const char* countName,
                            const std::function<std::uint32_t()>& load) {
    const auto bytes = static_cast<double>(std::filesystem::file_size(data));
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, plainSeconds = 0.0;
    std::uint32_t count = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        auto t0 = Clock::now();
        count = load();
        auto t1 = Clock::now();
        ::malloc_trim(0);
        auto t2 = Clock::now();
        {
            std::vector<char> plain;
            benchmark::DoNotOptimize(PlainRead(data, plain));
        }
        auto t3 = Clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[countName] = count;
    state.counters["MB/s"] = bytes / 1e6 / (loadSeconds / n);
    state.counters["plain_MB/s"] = bytes / 1e6 / (plainSeconds / n);
    state.counters["ratio"] = loadSeconds / plainSeconds;
}

}  // namespace load_bench
