#include "export/ExportFile.h"

#include <charconv>

namespace {

constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

// %G writes what %g does with its letters in upper case ("1E+06", "INF", "NAN").
void ToUpper(char* begin, char* end) {
    for (char* c = begin; c != end; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
}

}  // namespace

std::string FormatG(double value, int precision, bool upper) {
    // to_chars with a precision is printf's %g in the C locale.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    if (ec != std::errc()) return {};
    if (upper) ToUpper(text, end);
    return std::string(text, end);
}

ExportFile::~ExportFile() { Abandon(); }

bool ExportFile::Create(const std::string& path) {
    Abandon();
    failed_ = false;
    used_ = 0;
    open_ = file_.Open(path);
    if (!open_) return false;
    buffer_.resize(kBufferBytes);
    return true;
}

void ExportFile::Drain(std::size_t room) {
    if (failed_ || !open_) {
        failed_ = true;
        return;
    }
    if (used_ > 0 && !file_.Write(buffer_.data(), used_)) {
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

void ExportFile::PutG(double value, int precision, bool upper) {
    // The longest %.17g text of a double is 24 characters.
    if (buffer_.size() - used_ < 32) Drain(32);
    if (failed_) return;
    char* begin = buffer_.data() + used_;
    auto result = std::to_chars(begin, buffer_.data() + buffer_.size(), value, std::chars_format::general, precision);
    if (result.ec != std::errc()) {
        failed_ = true;
        return;
    }
    if (upper) ToUpper(begin, result.ptr);
    used_ = std::size_t(result.ptr - buffer_.data());
}

bool ExportFile::Close() {
    if (!open_) return false;
    if (!failed_) Drain(0);
    open_ = false;
    buffer_ = {};
    if (!failed_ && file_.Close()) return true;
    failed_ = true;
    file_.Discard();
    return false;
}

bool ExportFile::Finish() {
    ExportFile* self = this;
    return FinishAll(std::span<ExportFile* const>(&self, 1));
}

bool ExportFile::FinishAll(std::span<ExportFile* const> files) {
    bool closed = true;
    for (ExportFile* f : files) closed = f->Close() && closed;
    std::vector<ReplacementFile*> written;
    for (ExportFile* f : files) written.push_back(&f->file_);
    if (closed && ReplacementFile::CommitAll(written)) return true;
    for (ExportFile* f : files) f->Abandon();
    return false;
}

void ExportFile::Abandon() {
    open_ = false;
    buffer_ = {};
    failed_ = true;
    used_ = 0;
    file_.Discard();
}
