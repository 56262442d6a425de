// The output file of a writer: one buffered stream whose every write and close is checked, with the
// number forms the exported files use, always in the C locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();  // an unfinished file is abandoned
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Creates (or truncates) the file; false when it cannot be created.
    bool Create(const std::string& path);
    // Writes what is buffered and closes; false when any write or the close failed, in which case
    // the file is removed. A failed file stays failed: later writes do nothing.
    bool Finish();
    // Closes and removes the file (a device or pipe is only closed).
    void Abandon();
    bool Failed() const { return failed_; }

    void Put(std::string_view text) {
        if (buffer_.size() - used_ < text.size()) Drain(text.size());
        if (failed_) return;
        text.copy(buffer_.data() + used_, text.size());
        used_ += text.size();
    }
    void Put(char c) {
        if (used_ == buffer_.size()) Drain(1);
        if (failed_) return;
        buffer_[used_++] = c;
    }
    void PutCrLf() { Put(std::string_view("\r\n", 2)); }
    // printf's "%lld", "%u".
    void PutInt(std::int64_t value);
    // printf's "%.*g" of the value.
    void PutG(double value, int precision);

private:
    // Flushes the buffer so that at least `room` bytes fit.
    void Drain(std::size_t room);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool regular_ = false;  // only a regular file is removed when it fails
    bool failed_ = false;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// printf's "%.*g" of the value in the C locale, whatever the process's locale.
std::string FormatG(double value, int precision);
