// The seven table types, each known by the string id of its name, and which item kinds each may
// show: TableTypeCompat has one row per type (2200 to 2206) and one column per kind (0x5000 to
// 0x500A); an entry is 0 (not shown), 1 (shown) or 2 (shown, and this type is the kind's
// default).
#pragma once

#include <cstdint>

enum : std::uint32_t {
    TABLE_CURVE_MIN_MAX = 2200,    // "Curve Minimum and Maximum"
    TABLE_WAVEFORM_SUMMARY = 2201, // "Waveform Summary"
    TABLE_TIME_POINTS = 2202,      // "Time Domain Data Points"
    TABLE_FREQUENCY_POINTS = 2203, // "Frequency Data Points"
    TABLE_HARMONIC_SUMMARY = 2204, // "Harmonic Summary Data"
    TABLE_SWITCH_STATISTICS = 2205,// "Magnitude vs Switch Operation"
    TABLE_IEEE519_LIMITS = 2206,   // "IEEE 519 Current Limits"
    TABLE_FIRST = TABLE_CURVE_MIN_MAX,
};
inline constexpr int kTableTypeCount = 7;

enum : std::uint16_t { TABLE_KIND_NO = 0, TABLE_KIND_YES = 1, TABLE_KIND_DEFAULT = 2 };

extern const std::uint16_t TableTypeCompat[kTableTypeCount][11];

// The entry of a type row (0 to 6) and a kind column (0 to 10); 0 outside the table.
std::uint16_t GetTableKindRule(int row, int column);
// 2200 plus the first row whose entry for the kind is 2; 0 for none, and for a kind outside the
// table.
std::uint32_t GetDefaultTableType(std::uint32_t kind);
