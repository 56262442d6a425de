// The files a fuzz target writes for a reader to open: one folder for the run, memory-backed when
// the machine has it, since the target writes its files on every input.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/kelm-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) ::abort();
        return std::string(made);
    }();
    return folder;
}

// The bytes as the file of that name in the run's folder; its path.
inline std::string WriteFuzzFile(const std::string& name, std::string_view bytes) {
    const std::string path = FuzzFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) ::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}
