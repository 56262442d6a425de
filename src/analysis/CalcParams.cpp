/*
 * Holds the parameter record that GetCalcParams hands out by reference, and turns dialog text into
 * bounded integers. Both parsers leave blanks, digits and overflow to ParseDigits; the signed one
 * takes the sign off first and then narrows the range.
 */
#include "analysis/CalcParams.h"

namespace {
CalcParams g_params;
}

CalcParams& GetCalcParams() { return g_params; }

void ResetCalcParamsForTests() { g_params = CalcParams(); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digits between optional blanks; false for anything else or past 2^32 - 1.
bool ParseDigits(std::string_view text, std::uint32_t& value) {
    std::size_t i = 0, end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    while (end > i && IsBlank(text[end - 1])) --end;
    if (i == end) return false;
    std::uint64_t v = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + std::uint64_t(text[i] - '0');
        // Tested at each digit, so v is below 2^32 before the next multiplication and 64 bits
        // cannot wrap, however long the text.
        if (v > 0xFFFFFFFFull) return false;
    }
    value = std::uint32_t(v);
    return true;
}

}  // namespace

std::uint32_t ParseDialogUnsigned(std::string_view text, bool* ok) {
    std::uint32_t value = 0;
    const bool good = ParseDigits(text, value);
    if (ok) *ok = good;
    return good ? value : 0;
}

std::int32_t ParseDialogSigned(std::string_view text, bool* ok) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t magnitude = 0;
    // ParseDigits would skip a blank after the sign, so it is refused here: "- 5" reads as 0.
    bool good = i < text.size() && !IsBlank(text[i]) && ParseDigits(text.substr(i), magnitude);
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    if (good && magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) good = false;
    if (ok) *ok = good;
    if (!good) return 0;
    return negative ? std::int32_t(-std::int64_t(magnitude)) : std::int32_t(magnitude);
}

std::int32_t ClampToInt(std::uint32_t value) { return value > 0x7FFFFFFFu ? 0x7FFFFFFF : std::int32_t(value); }

std::int16_t ClampCycles(std::uint32_t value) { return value > 32767u ? std::int16_t(32767) : std::int16_t(value); }
