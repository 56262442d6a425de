#include "export/ExportFile.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>

namespace {

constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

}  // namespace

std::string FormatG(double value, int precision) {
    // to_chars with a precision is printf's %g in the C locale.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    if (ec != std::errc()) return {};
    return std::string(text, end);
}

ExportFile::~ExportFile() {
    if (file_) Abandon();
}

bool ExportFile::Create(const std::string& path) {
    if (file_) Abandon();
    failed_ = false;
    used_ = 0;
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    struct stat info {};
    regular_ = ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode);
    buffer_.resize(kBufferBytes);
    return true;
}

void ExportFile::Drain(std::size_t room) {
    if (failed_ || !file_) {
        failed_ = true;
        return;
    }
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
        failed_ = true;
        return;
    }
    used_ = 0;
    if (buffer_.size() < room) buffer_.resize(room);
}

void ExportFile::PutInt(std::int64_t value) {
    if (buffer_.size() - used_ < 24) Drain(24);
    if (failed_) return;
    auto result = std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), value);
    used_ = std::size_t(result.ptr - buffer_.data());
}

void ExportFile::PutG(double value, int precision) {
    // The longest %.17g text of a double is 24 characters.
    if (buffer_.size() - used_ < 32) Drain(32);
    if (failed_) return;
    auto result = std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), value,
                                std::chars_format::general, precision);
    if (result.ec != std::errc()) {
        failed_ = true;
        return;
    }
    used_ = std::size_t(result.ptr - buffer_.data());
}

bool ExportFile::Finish() {
    if (!file_) return false;
    if (!failed_) Drain(0);
    // fclose flushes the stream's own buffer: its failure is a write error too.
    const bool flushed = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    buffer_ = {};
    if (flushed && closed) return true;
    failed_ = true;
    if (regular_) std::remove(path_.c_str());
    return false;
}

void ExportFile::Abandon() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    buffer_ = {};
    failed_ = true;
    if (regular_) std::remove(path_.c_str());
}
