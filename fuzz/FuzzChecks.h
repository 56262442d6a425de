// What every fuzz target checks after a load beyond the sanitizers: no item holds far more memory
// than its points, so a count a file lies about shows up as a finding, not as a slow input. And
// where the targets that read files write them.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/FrameServices.h"
#include "readers/DataFile.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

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

// A folder of the target's own, made once; memory-backed when the machine has it, since the
// target writes its files on every input.
inline std::string FuzzFolder(const char* name) {
    std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/kelm-fuzz-" + name + "-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (!made) std::abort();
    return std::string(made);
}

inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The scripted desktop and a frame with a stack of its own, for one input.
struct FuzzFrame {
    FuzzFrame() {
        frame.stack = &stack;
        SetFrameServices(&frame);
    }
    ~FuzzFrame() {
        stack.DeleteAll();
        SetFrameServices(nullptr);
    }
    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
};

// Opens the file as the factory would (Validate, then ReadHeader) and, when that succeeds, hands
// it its path; false when the file does not read.
inline bool OpenAsTheFactoryWould(DataFile& reader, const std::string& path) {
    FilePtr file = OpenReadStream(path);
    if (!file || reader.Validate(file.get()) != 0 || !reader.ReadHeader(file.get())) return false;
    reader.SetPath(path);
    return true;
}
