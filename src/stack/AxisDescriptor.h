// The unit and per-unit base of one axis of a stack item, the item kinds with their tags, and the
// ids of the unit texts in the string table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/StringTable.h"
#include "res/StringIds.h"

// Item kinds. Tables indexed by kind have KIND_COLUMNS columns, kind minus KIND_FIRST.
constexpr std::uint32_t KIND_WAVE = 0x5000;
constexpr std::uint32_t KIND_SPEC = 0x5001;
constexpr std::uint32_t KIND_SCAN = 0x5002;
constexpr std::uint32_t KIND_STAT = 0x5004;  // 0x5003 is not used
constexpr std::uint32_t KIND_TRND = 0x5005;
constexpr std::uint32_t KIND_PROB = 0x5006;
constexpr std::uint32_t KIND_HIST = 0x5007;
constexpr std::uint32_t KIND_XY = 0x5008;
constexpr std::uint32_t KIND_MGDR = 0x5009;
constexpr std::uint32_t KIND_HST3 = 0x500A;
constexpr std::uint32_t KIND_FIRST = KIND_WAVE;
constexpr int KIND_COLUMNS = 11;

// The tags creators pass to StackObject::SetIdentity. A stored tag is the creator's text and need
// not match the kind (a coherence result is a trend tagged "SCAN").
inline constexpr const char* TAG_WAVE = "WAVE";
inline constexpr const char* TAG_SPEC = "SPEC";
inline constexpr const char* TAG_SCAN = "SCAN";
inline constexpr const char* TAG_STAT = "STAT";
inline constexpr const char* TAG_TRND = "TRND";
inline constexpr const char* TAG_PROB = "PROB";
inline constexpr const char* TAG_HIST = "HIST";
inline constexpr const char* TAG_XY = "XY";
inline constexpr const char* TAG_MGDR = "MGDR";
inline constexpr const char* TAG_HST3 = "HST3";
inline constexpr const char* TAG_UNKNOWN = "UNKN";

// Column of a kind in tables indexed by kind; -1 outside the eleven.
constexpr int KindColumn(std::uint32_t kind) {
    return (kind >= KIND_FIRST && kind < KIND_FIRST + KIND_COLUMNS) ? int(kind - KIND_FIRST) : -1;
}

// The tag derived from a kind code; "UNKN" for codes outside the table (0x5003 included).
constexpr const char* KindTagOf(std::uint32_t kind) {
    constexpr const char* tags[KIND_COLUMNS] = {TAG_WAVE, TAG_SPEC, TAG_SCAN, nullptr, TAG_STAT, TAG_TRND,
                                                TAG_PROB, TAG_HIST, TAG_XY,   TAG_MGDR, TAG_HST3};
    int column = KindColumn(kind);
    return (column >= 0 && tags[column]) ? tags[column] : TAG_UNKNOWN;
}

// Unit text ids: "quantity,unit name,abbreviation" in the string table.
constexpr std::uint16_t UNIT_MAGNITUDE = 2121;            // Magnitude,Mag,Mag
constexpr std::uint16_t UNIT_VOLTS = 2122;                // Voltage,Volts,V
constexpr std::uint16_t UNIT_AMPS = 2123;                 // Current,Amps,A
constexpr std::uint16_t UNIT_VOLT_AMPERES = 2124;         // Apparent Power,Volt Amperes,VA
constexpr std::uint16_t UNIT_WATTS = 2125;                // Real Power,Watts,W
constexpr std::uint16_t UNIT_VARS = 2126;                 // Reactive Power,Vars,VAr
constexpr std::uint16_t UNIT_INSTANTANEOUS_WATTS = 2127;  // Instantaneous Power,Watts,W
constexpr std::uint16_t UNIT_OHMS = 2128;                 // Impedance,Ohms,Z
constexpr std::uint16_t UNIT_JOULES = 2129;               // Energy,Joules,J
constexpr std::uint16_t UNIT_SECONDS = 2130;              // Time,Seconds,s
constexpr std::uint16_t UNIT_MINUTES = 2131;              // Time,Minutes,Min
constexpr std::uint16_t UNIT_HOURS = 2132;                // Time,Hours,Hr
constexpr std::uint16_t UNIT_DAYS = 2133;                 // Time,Days,Day
constexpr std::uint16_t UNIT_DATE = 2134;                 // Date,Date,Date
constexpr std::uint16_t UNIT_TIME = 2135;                 // Time,Time,Time
constexpr std::uint16_t UNIT_HERTZ = 2136;                // Frequency,Hertz,Hz
constexpr std::uint16_t UNIT_HARMONIC = 2137;             // Frequency,Harmonic,H
constexpr std::uint16_t UNIT_DEGREES = 2138;              // Phase,Degrees (no abbreviation)
constexpr std::uint16_t UNIT_DECIBELS = 2139;             // dB Relative,Decibels,dB
constexpr std::uint16_t UNIT_PROBABILITY_PERCENT = 2140;  // Probability,Percent,%
constexpr std::uint16_t UNIT_EFFICIENCY_PERCENT = 2141;   // Efficiency,Percent,%
constexpr std::uint16_t UNIT_POWER_FACTOR_PERCENT = 2142; // Power Factor,Percent,%
constexpr std::uint16_t UNIT_OCCURRENCES = 2143;          // Occurences,N,N
constexpr std::uint16_t UNIT_MAGNITUDE_PERCENT = 2144;    // Magnitude,Percent,%
constexpr std::uint16_t UNIT_DURATION_SECONDS = 2145;     // Duration,Seconds,s
constexpr std::uint16_t UNIT_FIRST = UNIT_MAGNITUDE;
constexpr std::uint16_t UNIT_LAST = UNIT_DURATION_SECONDS;

// One comma-separated part of a unit text: 0 quantity, 1 unit name, 2 abbreviation; "" when the
// text has no such part (2138 has no abbreviation).
inline std::string UnitTextPart(int unitId, int part) {
    std::string text = LoadString(unitId);
    std::size_t begin = 0;
    for (int i = 0; i < part; ++i) {
        std::size_t comma = text.find(',', begin);
        if (comma == std::string::npos) return {};
        begin = comma + 1;
    }
    std::size_t end = text.find(',', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Metric prefixes by index: 2 pico ... 6 none ... 9 giga.
constexpr int PREFIX_PICO = 2;
constexpr int PREFIX_NANO = 3;
constexpr int PREFIX_MICRO = 4;
constexpr int PREFIX_MILLI = 5;
constexpr int PREFIX_NONE = 6;
constexpr int PREFIX_KILO = 7;
constexpr int PREFIX_MEGA = 8;
constexpr int PREFIX_GIGA = 9;

struct AxisDescriptor {
    std::uint16_t prefixIndex = 0;
    std::string prefixLetter;  // one letter; "" for no prefix, " " for the table's "No Prefix"
    double multiplier = 0.0;   // the prefix's factor; displayed = stored / multiplier
    std::uint16_t unitId = 0;  // UNIT_...
};

// No prefix, as the kinds' defaults give it: index 6, an empty letter, 1.0.
inline void ClearUnitPrefix(AxisDescriptor& axis) {
    axis.prefixIndex = PREFIX_NONE;
    axis.prefixLetter.clear();
    axis.multiplier = 1.0;
}

// Sets the prefix of an axis from the prefix table by its index; index 6 (none) has a blank
// letter there, as the units dialog's "No Prefix" gives it. Any index outside 2..9 gives no
// prefix (ClearUnitPrefix).
inline void SetUnitPrefix(AxisDescriptor& axis, int index) {
    constexpr const char letters[] = "pnum kMG";
    constexpr double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9};
    if (index < PREFIX_PICO || index > PREFIX_GIGA) {
        ClearUnitPrefix(axis);
        return;
    }
    axis.prefixIndex = std::uint16_t(index);
    axis.prefixLetter = std::string(1, letters[index - PREFIX_PICO]);
    axis.multiplier = factors[index - PREFIX_PICO];
}

// Per-unit multiplier choices.
constexpr std::uint16_t PU_MULT_ONE = 0;
constexpr std::uint16_t PU_MULT_SQRT2 = 1;
constexpr std::uint16_t PU_MULT_SQRT2_3 = 2;

struct PerUnitBase {
    std::uint32_t perUnitize = 0;  // non-zero: values of this axis show per unit
    double base = 1.0;
    std::uint16_t multiplierChoice = PU_MULT_ONE;
    std::uint16_t labelId = 0;  // IDS_BASE_...

    // The chosen factor: 1, the square root of 2 or of 2/3. A choice outside the three counts as 1.
    double ChoiceFactor() const {
        constexpr double factors[] = {1.0, 1.41421356237, 0.816496580925};
        return multiplierChoice < 3 ? factors[multiplierChoice] : 1.0;
    }
    // Base times the chosen factor when per-unitised, else 1.0.
    double Factor() const { return perUnitize ? base * ChoiceFactor() : 1.0; }
};
