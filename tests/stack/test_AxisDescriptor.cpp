/*
 * Pins down the fixed tables and defaults that describe an axis: unit prefixes, per-unit factors,
 * kind codes and the texts behind unit and base ids. The tests share no state; most walk a table
 * whose rows pair an input with its expected results, and stream the input so that a failure names
 * its row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stack/AxisDescriptor.h"

namespace {

TEST(AxisDescriptorTest, PrefixIndexGivesLetterAndFactorOrNone) {
    struct Case {
        int index;
        int stored;
        const char* letter;
        double multiplier;
    };
    // Indexes outside 2 to 9 are stored as 6 with factor 1.0, but their letter is empty while a
    // requested 6 gives a blank, so the stored index alone cannot tell the two apart.
    const Case cases[] = {
        {2, 2, "p", 1e-12}, {3, 3, "n", 1e-9}, {4, 4, "u", 1e-6}, {5, 5, "m", 1e-3}, {6, 6, " ", 1.0},
        {7, 7, "k", 1e3},   {8, 8, "M", 1e6},  {9, 9, "G", 1e9},  {1, 6, "", 1.0},   {10, 6, "", 1.0},
        {-1, 6, "", 1.0},
    };
    for (const Case& c : cases) {
        AxisDescriptor axis;
        SetUnitPrefix(axis, c.index);
        EXPECT_EQ(axis.prefixIndex, c.stored) << c.index;
        EXPECT_EQ(axis.prefixLetter, c.letter) << c.index;
        // Exact equality holds only while the factors are the same literals; one computed at run
        // time could differ in the last bit.
        EXPECT_EQ(axis.multiplier, c.multiplier) << c.index;
    }
    // The kinds' "no prefix" has an empty letter, not the table's blank.
    AxisDescriptor none;
    // Setting a prefix first makes any field that the clearing leaves behind show up.
    SetUnitPrefix(none, PREFIX_KILO);
    ClearUnitPrefix(none);
    EXPECT_EQ(none.prefixIndex, PREFIX_NONE);
    EXPECT_EQ(none.prefixLetter, "");
    EXPECT_EQ(none.multiplier, 1.0);
    // An untouched descriptor has multiplier 0.0, not 1.0, so scaling by it before a prefix is set
    // or cleared gives zero.
    AxisDescriptor fresh;
    EXPECT_EQ(fresh.prefixIndex, 0);
    EXPECT_EQ(fresh.multiplier, 0.0);
    EXPECT_EQ(fresh.unitId, 0);
}

TEST(AxisDescriptorTest, PerUnitFactorIsBaseTimesChoiceWhenSet) {
    struct Case {
        std::uint32_t flag;
        double base;
        std::uint16_t choice;
        double factor;
    };
    // With the flag at 0 the factor is 1.0 whatever the base. Otherwise 7.0 with the root-two
    // choice gives about 9.899, an unknown choice leaves 7.0, and a zero base passes through as 0.
    const Case cases[] = {
        {0, 7.0, 2, 1.0},
        {1, 7.0, PU_MULT_ONE, 7.0},
        {1, 7.0, PU_MULT_SQRT2, 7.0 * 1.41421356237},
        {1, 7.0, PU_MULT_SQRT2_3, 7.0 * 0.816496580925},
        {1, 7.0, 9, 7.0},  // no such choice
        {1, 0.0, PU_MULT_ONE, 0.0},
    };
    for (const Case& c : cases) {
        PerUnitBase b;
        b.perUnitize = c.flag;
        b.base = c.base;
        b.multiplierChoice = c.choice;
        EXPECT_DOUBLE_EQ(b.Factor(), c.factor) << c.flag << " " << c.choice;
    }
    PerUnitBase fresh;
    EXPECT_EQ(fresh.base, 1.0);
    EXPECT_EQ(fresh.perUnitize, 0u);
}

TEST(AxisDescriptorTest, KindCodesMapToTagsAndColumns) {
    struct Case {
        std::uint32_t kind;
        const char* tag;
        int column;
    };
    // 0x5003 has no tag of its own yet keeps column 3, so the later columns do not shift; codes
    // just outside the range, 0x4FFF and 0x500B, give -1.
    const Case cases[] = {
        {KIND_WAVE, "WAVE", 0}, {KIND_SPEC, "SPEC", 1}, {KIND_SCAN, "SCAN", 2}, {0x5003, "UNKN", 3},
        {KIND_STAT, "STAT", 4}, {KIND_TRND, "TRND", 5}, {KIND_PROB, "PROB", 6}, {KIND_HIST, "HIST", 7},
        {KIND_XY, "XY", 8},     {KIND_MGDR, "MGDR", 9}, {KIND_HST3, "HST3", 10}, {0x500B, "UNKN", -1},
        {0x4FFF, "UNKN", -1},   {0, "UNKN", -1},
    };
    for (const Case& c : cases) {
        // Compares characters; EXPECT_EQ on two C strings would compare addresses.
        EXPECT_STREQ(KindTagOf(c.kind), c.tag) << std::hex << c.kind;
        EXPECT_EQ(KindColumn(c.kind), c.column) << std::hex << c.kind;
    }
}

TEST(AxisDescriptorTest, UnitTextsAndBaseLabelsAreInTheStringTable) {
    EXPECT_EQ(LoadString(UNIT_MAGNITUDE), "Magnitude,Mag,Mag");
    EXPECT_EQ(LoadString(UNIT_SECONDS), "Time,Seconds,s");
    EXPECT_EQ(LoadString(UNIT_OCCURRENCES), "Occurences,N,N");
    EXPECT_EQ(LoadString(UNIT_DURATION_SECONDS), "Duration,Seconds,s");
    for (int id = UNIT_FIRST; id <= UNIT_LAST; ++id) EXPECT_TRUE(HasString(id)) << id;

    // Parts are the comma-separated pieces counted from 0; a missing piece or an unknown id gives
    // an empty string.
    EXPECT_EQ(UnitTextPart(UNIT_VOLT_AMPERES, 0), "Apparent Power");
    EXPECT_EQ(UnitTextPart(UNIT_VOLT_AMPERES, 1), "Volt Amperes");
    EXPECT_EQ(UnitTextPart(UNIT_VOLT_AMPERES, 2), "VA");
    EXPECT_EQ(UnitTextPart(UNIT_DEGREES, 1), "Degrees");
    EXPECT_EQ(UnitTextPart(UNIT_DEGREES, 2), "");  // two parts only
    EXPECT_EQ(UnitTextPart(9999, 0), "");

    const char* labels[] = {"X Axis",       "Y Axis Mag", "Y Axis Ang",   "Voltage Base",
                            "Current Base", "MVA Base",   "Quantity Base"};
    // Labels are reached by offset from the first id, so their order matters: 2300 + 6 is the
    // quantity base.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(LoadString(IDS_BASE_X_AXIS + i), labels[i]);
    EXPECT_EQ(IDS_BASE_X_AXIS, 2300);
    EXPECT_EQ(IDS_BASE_QUANTITY, 2306);
}

}  // namespace
