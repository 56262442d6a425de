// Number text as the original runtime read and wrote it (DESIGN.md section 3): the C locale
// whatever the process's, decimal forms only, "leading number, else 0".
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Skips leading white space, then converts the longest decimal number prefix: optional sign,
// digits with an optional point (at least one digit), an optional exponent (e or E, optional
// sign, at least one digit; else the exponent is not taken). No hex, inf or nan. Out of range:
// +-HUGE_VAL on overflow, 0 or a denormal on underflow, as strtod. *used gets the number of bytes
// consumed, white space included; with no number the result is 0 and *used is 0.
double ParseLeadingDouble(std::string_view text, std::size_t* used = nullptr);

// The same for a base-10 integer (optional sign, digits), clamped to the 32-bit range, as
// Windows' 32-bit strtol did.
std::int32_t ParseLeadingLong(std::string_view text, std::size_t* used = nullptr);

// printf into a string of any length. Formats are the program's own, never outside text.
std::string StrPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VStrPrintf(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
