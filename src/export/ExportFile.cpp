#include "export/ExportFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = std::size_t(1) << 20;
// Room for any %.*g text up to 17 digits.
constexpr std::size_t kNumberRoom = 32;

// The powers of ten a double holds exactly.
constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// %G writes what %g does with its letters in upper case ("1E+06", "INF", "NAN").
void ToUpper(char* begin, char* end) {
    for (char* c = begin; c != end; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
}

// printf's %.*g of a value whose rounding to that many digits is certain from one multiplication
// (or division) by an exact power of ten: the scaled value's error is far below the margin kept
// from a tie. Null, having written nothing, for every other value (zero, non-finite, far
// exponents, near-ties), which go to the exact conversion.
char* FastG(char* out, double value, int precision, bool upper) {
    if (precision < 1 || precision > 9 || !std::isfinite(value)) return nullptr;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0) return nullptr;  // zero and subnormals
    const double a = std::fabs(value);
    const double low = kPow10[precision - 1], high = kPow10[precision];
    // floor(log10(2) * binary exponent): the decimal exponent or one below it.
    int e = ((biased - 1023) * 78913) >> 18;
    double m = 0.0;
    auto scale = [&](int exponent) {
        const int k = precision - 1 - exponent;
        if (k > 22 || k < -22) return false;
        m = k >= 0 ? a * kPow10[k] : a / kPow10[-k];
        return true;
    };
    if (!scale(e)) return nullptr;
    if (m >= high && !scale(++e)) return nullptr;
    if (m < low || m >= high) return nullptr;
    // m is below 10^9: its whole part fits and the subtraction is exact.
    const std::uint64_t whole = std::uint64_t(m);
    const double fraction = m - double(whole);
    if (std::fabs(fraction - 0.5) <= m * 1e-12) return nullptr;
    std::uint64_t r = whole + (fraction > 0.5 ? 1 : 0);
    if (r == std::uint64_t(high)) {
        r = std::uint64_t(low);
        ++e;
    }
    char digits[9];
    for (int i = precision - 1; i >= 0; --i, r /= 10) digits[i] = char('0' + r % 10);
    int used = precision;  // without trailing zeros
    while (used > 1 && digits[used - 1] == '0') --used;

    char* p = out;
    if (value < 0) *p++ = '-';
    if (e < -4 || e >= precision) {
        *p++ = digits[0];
        if (used > 1) {
            *p++ = '.';
            for (int i = 1; i < used; ++i) *p++ = digits[i];
        }
        *p++ = upper ? 'E' : 'e';
        *p++ = e < 0 ? '-' : '+';
        const int x = e < 0 ? -e : e;
        if (x >= 100) *p++ = char('0' + x / 100);
        *p++ = char('0' + x / 10 % 10);
        *p++ = char('0' + x % 10);
    } else if (e >= 0) {
        for (int i = 0; i <= e; ++i) *p++ = digits[i];
        if (used > e + 1) {
            *p++ = '.';
            for (int i = e + 1; i < used; ++i) *p++ = digits[i];
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -e - 1; ++i) *p++ = '0';
        for (int i = 0; i < used; ++i) *p++ = digits[i];
    }
    return p;
}

// printf's %.*g (%.*G when upper) in the C locale; null when it does not fit.
char* WriteG(char* out, char* end, double value, int precision, bool upper) {
    if (end - out >= std::ptrdiff_t(kNumberRoom))
        if (char* p = FastG(out, value, precision, upper)) return p;
    // to_chars with a precision is printf's %g in the C locale.
    auto [p, ec] = std::to_chars(out, end, value, std::chars_format::general, precision);
    if (ec != std::errc()) return nullptr;
    if (upper) ToUpper(out, p);
    return p;
}

}  // namespace

std::string FormatG(double value, int precision, bool upper) {
    char text[64];
    char* end = WriteG(text, text + sizeof text, value, precision, upper);
    return end ? std::string(text, end) : std::string();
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

bool ExportFile::Seek(std::uint64_t offset) {
    Drain(0);
    if (failed_) return false;
    if (offset > std::uint64_t(INT64_MAX) || ::lseek(file_.Descriptor(), off_t(offset), SEEK_SET) != off_t(offset))
        failed_ = true;
    return !failed_;
}

void ExportFile::PutInt(std::int64_t value) {
    if (buffer_.size() - used_ < 24) Drain(24);
    if (failed_) return;
    auto result = std::to_chars(buffer_.data() + used_, buffer_.data() + buffer_.size(), value);
    used_ = std::size_t(result.ptr - buffer_.data());
}

void ExportFile::PutG(double value, int precision, bool upper) {
    // The longest %.17g text of a double is 24 characters.
    if (buffer_.size() - used_ < kNumberRoom) Drain(kNumberRoom);
    if (failed_) return;
    char* end = WriteG(buffer_.data() + used_, buffer_.data() + buffer_.size(), value, precision, upper);
    if (!end) {
        failed_ = true;
        return;
    }
    used_ = std::size_t(end - buffer_.data());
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
