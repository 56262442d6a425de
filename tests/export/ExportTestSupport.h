// What the writer tests share: items built from values, files read back whole, the time zone and
// file-size limit under test control.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "stack/WaveStackObject.h"
#include "tests/readers/ComtradeTestSupport.h"

namespace export_test {

using comtrade_test::TempFolder;

struct Names {
    Names(std::string n1, std::string n2 = "", std::string n3 = "", std::string n4 = "", std::string f = "fault1",
          std::string t = "WAVE")
        : name1(std::move(n1)), name2(std::move(n2)), name3(std::move(n3)), name4(std::move(n4)), file(std::move(f)),
          tag(std::move(t)) {}
    std::string name1, name2, name3, name4, file, tag;
};

// A waveform of the given points with its ranges and display scales current.
inline std::unique_ptr<WaveStackObject> MakeWave(const Names& names, const std::vector<float>& xs,
                                                 const std::vector<float>& ys) {
    auto item = std::make_unique<WaveStackObject>(std::uint32_t(ys.size()), UNIT_MAGNITUDE);
    item->SetIdentity("/data/" + names.file + ".cfg", names.file, names.name1, names.name2, names.name3, names.name4,
                      names.tag);
    float* x = item->x.Mutable().Values();
    float* y = item->y.Mutable().Values();
    for (std::size_t i = 0; i < ys.size(); ++i) {
        x[i] = i < xs.size() ? xs[i] : 0.0f;
        y[i] = ys[i];
    }
    item->UpdateRanges();
    return item;
}

// X = k * dt for k = 0 .. n-1.
inline std::vector<float> Ramp(std::size_t n, double dt, double start = 0.0) {
    std::vector<float> xs(n);
    for (std::size_t k = 0; k < n; ++k) xs[k] = float(start + double(k) * dt);
    return xs;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a text whose lines all end in CR LF; a line without one fails the test.
inline std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF: " << text.substr(begin);
            break;
        }
        const std::string line = text.substr(begin, end - begin);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in " << line;
        lines.push_back(line);
        begin = end + 2;
    }
    return lines;
}

// The entries of the folder whose names begin with the prefix (temporary files beside a target
// begin with its name).
inline std::size_t Entries(const TempFolder& folder, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        n += entry.path().filename().string().starts_with(prefix);
    return n;
}

// Sets TZ for the test's lifetime.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// Regular files of this process cannot grow past `bytes` while it lives: writes beyond fail as on a
// full disk (root included), with SIGXFSZ ignored.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    sighandler_t old_handler_ = SIG_DFL;
};

}  // namespace export_test
