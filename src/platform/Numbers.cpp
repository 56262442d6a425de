/*
 * Turns number text into values by scanning the longest valid prefix first and converting only
 * that, and formats printf-style text into strings. Both parsers skip white space, take one sign
 * and apply it to the result at the end. They report through used how far they got, which stays 0
 * when no digit was found.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <system_error>

namespace {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

// strtod in the C locale, for the rare out-of-range text (from_chars leaves the value alone).
double StrtodC(const std::string& text) {
    // Made once, on the first call, and kept for the life of the process.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, c);
}

}  // namespace

double ParseLeadingDouble(std::string_view text, std::size_t* used) {
    if (used) *used = 0;
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead so that i moves only for a complete exponent: "2e+" gives 2 with used 1.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // from_chars takes no '+' and reads only what was checked above; it is locale-free.
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data() + mantissa, text.data() + i, value,
                                     std::chars_format::general);
    if (ec == std::errc::result_out_of_range || end != text.data() + i)
        value = StrtodC(std::string(text.substr(mantissa, i - mantissa)));
    if (used) *used = i;
    return negative ? -value : value;
}

std::int32_t ParseLeadingLong(std::string_view text, std::size_t* used) {
    if (used) *used = 0;
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) return 0;
    // Saturates just past the 32-bit range; the remaining digits are still consumed.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // The test comes before the multiplication, so value is at most 2147483647 * 10 + 9 and
        // cannot overflow 64 bits.
        if (value < kLimit) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (value > kLimit) value = kLimit;
    if (used) *used = i;
    // The smallest value, -2147483648, has kLimit itself as its magnitude, so it is returned here
    // without a cast of the negated number.
    if (negative) return value >= kLimit ? std::numeric_limits<std::int32_t>::min() : std::int32_t(-value);
    return value >= kLimit ? std::numeric_limits<std::int32_t>::max() : std::int32_t(value);
}

std::string VStrPrintf(const char* fmt, va_list args) {
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, and a long text needs args for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminator: 255 bytes still fit in small, 256 do not.
    if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
    std::string out(std::size_t(n), '\0');
    // The extra byte is the string's own terminator, so no resize has to follow.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::string StrPrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = VStrPrintf(fmt, args);
    va_end(args);
    return out;
}
