// A GUID as PQDIF files hold it: 16 bytes in file order (the first three fields little-endian, then
// eight single bytes). Tags and identifiers sort by these bytes taken as unsigned, not by the text
// form, so that a table sorted here finds what a file holds.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "stack/PQDIFOrigin.h"

struct PQDIFGuid {
    PQDIFGuidBytes bytes{};

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the braces optional, hex digits in either case.
    static constexpr std::optional<PQDIFGuid> FromText(std::string_view text);

    // The 16 bytes from the first, as a file holds them.
    static PQDIFGuid FromBytes(const std::uint8_t* bytes);

    bool operator==(const PQDIFGuid&) const = default;
    // std::array compares its unsigned bytes from the first, which is the order required.
    std::strong_ordering operator<=>(const PQDIFGuid&) const = default;
};

constexpr std::optional<PQDIFGuid> PQDIFGuid::FromText(std::string_view text) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The text's bytes in the order written: Data1 (4), Data2 (2), Data3 (2), then 8.
    std::uint8_t textOrder[16] = {};
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        const int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        textOrder[n++] = std::uint8_t(hi * 16 + lo);
        ++i;
    }
    constexpr int kFileOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    PQDIFGuid guid;
    for (int i = 0; i < 16; ++i) guid.bytes[i] = textOrder[kFileOrder[i]];
    return guid;
}
