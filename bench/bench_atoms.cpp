// Interning is on the path of every loaded name.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/AtomTable.h"

static void BM_AtomAddDelete(benchmark::State& state) {
    std::string base = "Voltage phase A node ";
    int i = 0;
    for (auto _ : state) {
        std::string text = base + std::to_string(i++ % 4096);
        ATOM a = AtomAdd(text);
        benchmark::DoNotOptimize(a);
        AtomDelete(a);
    }
}
BENCHMARK(BM_AtomAddDelete);
