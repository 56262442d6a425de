// A folder of a benchmark's own for the files it writes, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class BenchFolder {
public:
    explicit BenchFolder(const std::string& name) {
        std::string pattern = "/tmp/kelm-bench-" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};
