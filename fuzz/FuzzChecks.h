// What every fuzz target checks after a load beyond the sanitizers: no item holds far more memory
// than its points, so a count a file lies about shows up as a finding, not as a slow input. Also
// the folder the targets write their inputs to as files.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"

inline void AbortOnUnusedCapacity(const Stack& stack) {
    for (StackObject* item : stack.GetAllItems()) {
        const auto* plotted = dynamic_cast<const PlotableStackObject*>(item);
        if (!plotted) continue;
        for (const DataVector* v : {plotted->x.get(), plotted->y.get(), plotted->y2.get()}) {
            if (!v || v->values.capacity() <= 2 * std::size_t(plotted->pointCount) + 16) continue;
            std::fprintf(stderr, "%s holds %zu values for %u points\n", item->GetName().c_str(), v->values.capacity(),
                         plotted->pointCount);
            std::abort();
        }
    }
}

// The folder of this run's input files: memory-backed when the machine has it, since a target
// writes its files on every input.
inline const std::string& FuzzInputFolder() {
    static const std::string folder = [] {
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/kelm-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    return folder;
}

// The bytes as a file of that name in the folder; its path.
inline std::string WriteFuzzInput(const std::string& name, std::string_view bytes) {
    const std::string path = FuzzInputFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}
