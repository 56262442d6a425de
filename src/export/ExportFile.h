// The output file of a writer: one buffered stream whose every write and close is checked, with the
// number forms the exported files use, always in the C locale. It is written beside the target and
// takes the target's place only when it is finished whole: a failed export leaves the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReplacementFile.h"

class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();  // an unfinished file is abandoned
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Starts the file; false when it cannot be made, or when the path names something other than
    // a regular file (a folder, a device, a pipe).
    bool Create(const std::string& path);
    // Writes what is buffered and puts the file in the target's place; false when any write or the
    // close failed, in which case the target is left as it was. A failed file stays failed: later
    // writes do nothing.
    bool Finish();
    // Finishes files that belong together: every one takes its target's place, or none does.
    static bool FinishAll(std::span<ExportFile* const> files);
    // Drops what was written; the target is left as it was.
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
    void PutBytes(const void* data, std::size_t size) { Put(std::string_view(static_cast<const char*>(data), size)); }
    // Writes what is buffered, then goes on writing at the byte offset (for a header written after
    // its body); false, and the file failed, when that fails.
    bool Seek(std::uint64_t offset);
    // printf's "%lld", "%u".
    void PutInt(std::int64_t value);
    // printf's "%.*g" of the value ("%.*G" when upper).
    void PutG(double value, int precision, bool upper = false);

private:
    // Flushes the buffer so that at least `room` bytes fit.
    void Drain(std::size_t room);

    // Writes what is buffered and closes the file; false when that fails.
    bool Close();

    ReplacementFile file_;
    bool open_ = false;
    bool failed_ = false;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// printf's "%.*g" of the value in the C locale, whatever the process's locale; "%.*G" when upper.
std::string FormatG(double value, int precision, bool upper = false);
