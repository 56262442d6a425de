// What the benchmarks of loading a file share: a folder of their own for the files they write, a
// writer of Fortran records, the plain read of a file into memory that a load is measured against,
// and the loop that times both in the same iterations.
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
#include "common/FrameServices.h"
#include "readers/CLoadListsDialog.h"
#include "readers/DataFile.h"
#include "readers/DataFileFactory.h"
#include "stack/Stack.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace load_bench {

using BenchFiles = ::BenchFolder;

// A value's bytes at the end of a record being built.
inline void Append(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
inline void AppendInt(std::string& out, std::int32_t v) { Append(out, &v, 4); }
inline void AppendWord(std::string& out, std::uint32_t v) { Append(out, &v, 4); }

// A writer of records in one of three forms: a byte stream (no framing), Fortran records framed by
// their lengths, or segmented after a 'K'.
class RecordWriter {
public:
    enum Form { ByteStream, Framed, Segmented };
    RecordWriter(const std::string& path, Form form) : form_(form), file_(std::fopen(path.c_str(), "wb")) {
        if (form_ == Segmented) Put("K", 1);
    }
    ~RecordWriter() {
        if (!file_) return;
        if (form_ == Segmented) Put("\x82", 1);
        std::fclose(file_);
    }
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    // One record (the byte stream has no framing).
    void Record(const std::string& data) {
        if (form_ == ByteStream) {
            Put(data.data(), data.size());
        } else if (form_ == Framed) {
            std::string r;
            AppendWord(r, std::uint32_t(data.size()));
            r += data;
            AppendWord(r, std::uint32_t(data.size()));
            Put(r.data(), r.size());
        } else {
            std::string r;
            std::size_t at = 0;
            for (; data.size() - at > 128; at += 128) {
                r += '\x81';
                r.append(data, at, 128);
                r += '\x81';
            }
            const char last = char(data.size() - at);
            r += last;
            r.append(data, at, std::string::npos);
            r += last;
            Put(r.data(), r.size());
        }
    }

private:
    void Put(const void* p, std::size_t n) {
        if (file_) std::fwrite(p, 1, n, file_);
    }
    Form form_;
    std::FILE* file_;
};

// The whole file read into memory, the yardstick.
inline std::size_t PlainRead(const std::string& path, std::vector<char>& into) {
    FilePtr f = OpenReadStream(path);
    if (!f) return 0;
    std::fseek(f.get(), 0, SEEK_END);
    into.resize(static_cast<std::size_t>(std::ftell(f.get())));
    std::fseek(f.get(), 0, SEEK_SET);
    return std::fread(into.data(), 1, into.size(), f.get());
}

// Opens the file as the program opens it (the Open dialog's type), loads every quantity through
// the dialog's &All (dialogClass names the dialog the reader shows) and gives what `measure` takes
// from the stack then.
inline std::uint32_t OpenAndLoadAll(const std::string& path, std::uint32_t group, std::int32_t subType,
                                    const std::string& iniPath,
                                    const std::function<const char*(DataFile&)>& dialogClass,
                                    const std::function<std::uint32_t(Stack&)>& measure) {
    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
    frame.stack = &stack;
    frame.iniPath = iniPath;
    SetFrameServices(&frame);
    int error = 0;
    std::unique_ptr<DataFile> reader = CreateDataFile(path, group, subType, nullptr, &error);
    std::uint32_t measured = 0;
    if (reader) {
        reader->SetPath(path);
        env.dialogs.Expect(dialogClass(*reader), [](ScriptedDialog& d) {
            d.Click(CLoadListsDialog::IDC_ALL);
            d.OK();
        });
        reader->Load(&frame);
        measured = measure(stack);
    }
    stack.DeleteAll();
    SetFrameServices(nullptr);
    return measured;
}

// Times `load` (which gives the rows or points it read) against a plain read of `data`, in the
// same iterations. Counters: "MB/s" of the load, "plain_MB/s" of the plain read, "ratio" of their
// times, and the count under its name. The memory either of them freed goes back to the system
// before the other starts, so neither runs on pages the other has touched. With several files,
// the plain read reads each of them.
inline void LoadVsPlainRead(benchmark::State& state, const std::vector<std::string>& data, const char* countName,
                            const std::function<std::uint32_t()>& load) {
    double bytes = 0.0;
    for (const std::string& path : data) bytes += static_cast<double>(std::filesystem::file_size(path));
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
        for (const std::string& path : data) {
            std::vector<char> plain;
            benchmark::DoNotOptimize(PlainRead(path, plain));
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

inline void LoadVsPlainRead(benchmark::State& state, const std::string& data, const char* countName,
                            const std::function<std::uint32_t()>& load) {
    LoadVsPlainRead(state, std::vector<std::string>{data}, countName, load);
}

}  // namespace load_bench
