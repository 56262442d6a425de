/*
 * Checks GUID parsing and ordering, the PQDIF row tables and the lookups over them. Text or raw
 * bytes become a key, and g_TagDictionary turns the key into a row or a name: tags and GUID
 * identifiers are found by one GUID, integer identifiers by group tag and value together. Expected
 * names are first spelled out for chosen constants, then the tables themselves are walked to show
 * that each key leads back to its own row. The lookups share one global dictionary, so the test
 * that clears a dictionary makes a local one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFGuid.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTagTables.h"

namespace {

// The text a failed name lookup returns. Being a std::string, it makes comparisons go by content,
// while the test of misses also compares the returned pointers.
const std::string kUnrecognized = "< Unrecognized >";

// Builds a GUID from bytes in file order, filling from the front. The values are ints so that
// literals such as 0x80 need no cast in the list. The index is not checked, so a list must not be
// longer than the GUID.
PQDIFGuid Raw(std::initializer_list<int> bytes) {
    PQDIFGuid g;
    int i = 0;
    for (int b : bytes) g.bytes[std::size_t(i++)] = std::uint8_t(b);
    return g;
}

// File order stores the first three fields little-endian and the last eight bytes as written:
// 00010203 becomes 03 02 01 00, 0405 becomes 05 04, 0607 becomes 07 06, then 08 to 0F follow
// unchanged.
TEST(PQDIFGuidTest, TextParsesIntoFileOrder) {
    // Checked at compile time, so a change of the member's type stops the build instead of failing
    // a run.
    static_assert(std::is_same_v<decltype(PQDIFGuid::bytes), PQDIFGuidBytes>);
    const PQDIFGuid expected = Raw({0x03, 0x02, 0x01, 0x00, 0x05, 0x04, 0x07, 0x06, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                    0x0D, 0x0E, 0x0F});
    // The parse result is an optional and is compared without being unwrapped: an empty one
    // differs from any GUID, so a failed parse fails the check. Braces are optional and hex digits
    // may be of either case.
    EXPECT_EQ(PQDIFGuid::FromText("{00010203-0405-0607-0809-0A0B0C0D0E0F}"), expected);
    EXPECT_EQ(PQDIFGuid::FromText("00010203-0405-0607-0809-0a0b0c0d0e0f"), expected);
    EXPECT_EQ(PQDIFGuid::FromBytes(expected.bytes.data()), expected);

    // One defect each: empty text, an unclosed brace, parentheses for braces, a digit short, a
    // plus for a dash, a G among the hex digits, and text after the closing brace. The parser must
    // take the whole text or nothing.
    for (const char* bad : {"", "{00010203-0405-0607-0809-0A0B0C0D0E0F", "(00010203-0405-0607-0809-0A0B0C0D0E0F)",
                            "00010203-0405-0607-0809-0A0B0C0D0E0", "00010203+0405-0607-0809-0A0B0C0D0E0F",
                            "0001020G-0405-0607-0809-0A0B0C0D0E0F", "{00010203-0405-0607-0809-0A0B0C0D0E0F}x"})
        EXPECT_FALSE(PQDIFGuid::FromText(bad).has_value()) << bad;
}

TEST(PQDIFGuidTest, OrderIsByUnsignedBytesNotByText) {
    // In text order the first would sort after the second; in file order its first byte is 00.
    const PQDIFGuid a = *PQDIFGuid::FromText("{00000100-0000-0000-0000-000000000000}");
    // Stored as 01 00 00 00, while the GUID above starts 00 01 00 00, so the first byte already
    // decides the order.
    const PQDIFGuid b = *PQDIFGuid::FromText("{00000001-0000-0000-0000-000000000000}");
    EXPECT_LT(a, b);
    EXPECT_LT(Raw({0x7F}), Raw({0x80}));  // unsigned: 0x80 is not negative
}

TEST(TagDictionaryTest, RecordTypesFromHeaderBytesResolve) {
    // The record-type GUIDs as a record header holds them.
    struct Case {
        PQDIFGuid raw;
        const char* name;
    };
    // Four of these differ in their first byte alone (18, 06, 19, 1A), so a lookup that swapped or
    // skipped that byte would mix them up. The first row's bytes read as
    // {89738618-F1C3-11CF-9D89-0080C72E70A3}. Its name is not the spelling of its constant, which
    // is why it is tested here and not in the ROW list below.
    const Case cases[] = {
        {Raw({0x18, 0x86, 0x73, 0x89, 0xC3, 0xF1, 0xCF, 0x11, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3}), "< Blank >"},
        {Raw({0x06, 0x86, 0x73, 0x89, 0xC3, 0xF1, 0xCF, 0x11, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3}), "tagContainer"},
        {Raw({0x19, 0x86, 0x73, 0x89, 0xC3, 0xF1, 0xCF, 0x11, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3}),
         "tagRecDataSource"},
        {Raw({0x8C, 0x85, 0x8D, 0xB4, 0xF5, 0xF5, 0xCF, 0x11, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3}),
         "tagRecMonitorSettings"},
        {Raw({0x1A, 0x86, 0x73, 0x89, 0xC3, 0xF1, 0xCF, 0x11, 0x9D, 0x89, 0x00, 0x80, 0xC7, 0x2E, 0x70, 0xA3}),
         "tagRecObservation"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(g_TagDictionary.GetTagName(c.raw)), c.name);
    // Ties the bytes to the named constants. The indexes 0 and 4 depend on the order of the cases
    // above.
    EXPECT_EQ(cases[0].raw, tagBlank);
    EXPECT_EQ(cases[4].raw, tagRecObservation);
}

TEST(TagDictionaryTest, MissesGiveOneSharedText) {
    // Differs from the record-type GUIDs beginning 897386 only in the byte 99, so a match on part
    // of the key would show up as a false hit.
    const PQDIFGuid unknown = *PQDIFGuid::FromText("{89738699-F1C3-11CF-9D89-0080C72E70A3}");
    PQDIFGuid allFF;
    // In unsigned byte order no key is greater, so a search through sorted rows ends past the last
    // one and must not read there.
    allFF.bytes.fill(0xFF);
    // Kept as a pointer on purpose: EXPECT_EQ on two const char* compares addresses, so the checks
    // in the loop demand the very same string, not just equal text. Callers can then detect a miss
    // by comparing pointers.
    const char* miss = g_TagDictionary.GetTagName(unknown);
    EXPECT_EQ(std::string(miss), kUnrecognized);
    for (const PQDIFGuid& g : {unknown, allFF, PQDIFGuid{}}) {
        EXPECT_EQ(g_TagDictionary.FindTag(g), nullptr);
        EXPECT_EQ(g_TagDictionary.FindGuidId(g), nullptr);
        EXPECT_EQ(g_TagDictionary.GetTagName(g), miss);
        EXPECT_EQ(g_TagDictionary.GetGuidIdName(g), miss);
        EXPECT_EQ(g_TagDictionary.GetIntIdName(g, 0), miss);
    }
    // A tag GUID is not an identifier value, and the other way round.
    EXPECT_EQ(g_TagDictionary.GetGuidIdName(tagContainer), miss);
    EXPECT_EQ(g_TagDictionary.GetTagName(ID_QT_WAVEFORM), miss);
}

TEST(TagDictionaryTest, GuidIdentifiersAreFoundByValueAlone) {
    // As a file gives it: the value GUID, whatever tag it was read under.
    const PQDIFGuid frequency = *PQDIFGuid::FromText("{07EF68AF-9FF5-11D2-B30B-006008B37183}");
    EXPECT_EQ(std::string(g_TagDictionary.GetGuidIdName(frequency)), "ID_QC_FREQUENCY");
    const PQDIFGuidIdRow* row = g_TagDictionary.FindGuidId(frequency);
    // An ASSERT, not an EXPECT, because the next checks dereference the row and a null one has to
    // end the test here.
    ASSERT_NE(row, nullptr);
    // The row carries its group, so a lookup by value alone still tells which tag the identifier
    // belongs to.
    EXPECT_EQ(row->tag, tagQuantityCharacteristicID);
    EXPECT_EQ(row->value, ID_QC_FREQUENCY);
}

TEST(TagDictionaryTest, IntegerIdentifiersNeedTheirGroup) {
    struct Case {
        PQDIFGuid group;
        std::int32_t value;
        std::string name;
    };
    // The same value means different things in different groups: 0 is a phase but not a storage
    // method. Negative values must miss as well, down to INT32_MIN.
    const Case cases[] = {
        {tagPhaseID, 0, "ID_PHASE_NONE"},
        {tagPhaseID, 9, "ID_PHASE_NET"},
        {tagStorageMethodID, 0, kUnrecognized},  // the group has 1, 2 and 4 only
        {tagStorageMethodID, 4, "ID_SERIES_METHOD_INCREMENT"},
        {tagPhaseID, -1, kUnrecognized},
        {tagPhaseID, INT32_MIN, kUnrecognized},
        {tagChannelName, 0, kUnrecognized},  // a tag with no identifiers
    };
    // The std::string on one side makes this a comparison of text, so hits and misses can share
    // one table.
    for (const Case& c : cases) EXPECT_EQ(g_TagDictionary.GetIntIdName(c.group, c.value), c.name) << c.value;
}

TEST(TagDictionaryTest, IntegerRowsSortByGroupThenSignedValue) {
    // Name and description stay empty because only the group and the value are under test.
    const PQDIFIntIdRow minus{"", "", tagPhaseID, -1};
    const PQDIFIntIdRow zero{"", "", tagPhaseID, 0};
    const PQDIFIntIdRow big{"", "", tagPhaseID, INT32_MAX};
    // Read as unsigned, -1 would be 4294967295 and sort after 0, so this fails if the comparison
    // loses the sign.
    EXPECT_TRUE(CompareIntIdRows(minus, zero));
    EXPECT_FALSE(CompareIntIdRows(zero, minus));
    // A row must not come before itself; std::sort and the binary searches require such a strict
    // order.
    EXPECT_FALSE(CompareIntIdRows(zero, zero));
    EXPECT_TRUE(CompareIntIdRows(zero, big));
    // The group decides first, whatever the values.
    const PQDIFGuid low = std::min(tagPhaseID, tagQuantityUnitsID);
    // Taking min and max spares the test from knowing which of the two GUIDs is lower.
    const PQDIFGuid high = std::max(tagPhaseID, tagQuantityUnitsID);
    EXPECT_TRUE(CompareIntIdRows({"", "", low, INT32_MAX}, {"", "", high, INT32_MIN}));
}

// Each name the program looks up or writes, by its constant.
#define ROW(name) {name, #name}

// ROW takes the expected name from the constant's own spelling, so the two cannot drift apart and
// a mistyped constant does not compile.
TEST(TagDictionaryTest, EveryTagTheProgramUsesResolves) {
    struct Case {
        PQDIFGuid tag;
        const char* name;
    };
    const Case cases[] = {
        ROW(tagContainer), ROW(tagRecDataSource), ROW(tagRecMonitorSettings), ROW(tagRecObservation),
        ROW(tagVersionInfo), ROW(tagFileName), ROW(tagCreation), ROW(tagLastSaved), ROW(tagTimesSaved),
        ROW(tagLanguage), ROW(tagTitle), ROW(tagSubject), ROW(tagAuthor), ROW(tagKeywords), ROW(tagComments),
        ROW(tagLastSavedBy), ROW(tagApplication), ROW(tagSecurity), ROW(tagOwner), ROW(tagCopyright),
        ROW(tagTrademarks), ROW(tagNotes), ROW(tagCompressionStyleID), ROW(tagCompressionAlgorithmID),
        ROW(tagDataSourceTypeID), ROW(tagVendorID), ROW(tagEquipmentID), ROW(tagSerialNumberDS), ROW(tagVersionDS),
        ROW(tagNameDS), ROW(tagOwnerDS), ROW(tagLocationDS), ROW(tagTimeZoneDS), ROW(tagChannelDefns),
        ROW(tagOneChannelDefn), ROW(tagChannelName), ROW(tagPhaseID), ROW(tagQuantityTypeID),
        ROW(tagQuantityMeasuredID), ROW(tagPrimarySeriesIdx), ROW(tagSeriesDefns), ROW(tagOneSeriesDefn),
        ROW(tagValueTypeID), ROW(tagQuantityUnitsID), ROW(tagQuantityCharacteristicID), ROW(tagStorageMethodID),
        ROW(tagHintGreekPrefixID), ROW(tagSeriesNominalQuantity), ROW(tagEffective), ROW(tagTimeInstalled),
        ROW(tagTimeRemoved), ROW(tagUseCalibration), ROW(tagUseTransducer), ROW(tagChannelSettingsArray),
        ROW(tagNominalFrequency), ROW(tagOneChannelSetting), ROW(tagChannelDefnIdx), ROW(tagTriggerTypeID),
        ROW(tagTriggerHigh), ROW(tagTriggerLow), ROW(tagXDTransformerTypeID), ROW(tagXDSystemSideRatio),
        ROW(tagXDMonitorSideRatio), ROW(tagXDFrequencyResponse), ROW(tagCalTimeSkew), ROW(tagCalOffset),
        ROW(tagCalRatio), ROW(tagCalMustUseARCal), ROW(tagCalApplied), ROW(tagCalRecorded), ROW(tagObservationName),
        ROW(tagTimeCreate), ROW(tagTimeStart), ROW(tagTriggerMethodID), ROW(tagTimeTriggered),
        ROW(tagChannelTriggerIdx), ROW(tagDisturbanceCategoryID), ROW(tagChannelInstances), ROW(tagOneChannelInst),
        ROW(tagSeriesInstances), ROW(tagChannelFrequency), ROW(tagChannelGroupID), ROW(tagOneSeriesInstance),
        ROW(tagSeriesBaseQuantity), ROW(tagSeriesScale), ROW(tagSeriesOffset), ROW(tagSeriesShareChannelIdx),
        ROW(tagSeriesShareSeriesIdx), ROW(tagSeriesValues),
        // Groups shown by no code but named with their rows.
        ROW(tagInstrumentTypeID), ROW(tagHintPreferredUnitsID), ROW(tagHintDefaultDisplayID),
        ROW(tagChanTriggerTypeID), ROW(tagSettingPhysicalConnection),
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all names that fail to
    // resolve.
    for (const Case& c : cases) EXPECT_EQ(std::string(g_TagDictionary.GetTagName(c.tag)), c.name);
}

TEST(TagDictionaryTest, EveryIdentifierTheProgramUsesResolvesInItsGroup) {
    struct GuidCase {
        PQDIFGuid value;
        const char* name;
        PQDIFGuid group;
    };
// These three macros add the group to the value and its spelled name, and are undefined again
// right after the table.
#define QT(name) {name, #name, tagQuantityTypeID}
#define QC(name) {name, #name, tagQuantityCharacteristicID}
#define VT(name) {name, #name, tagValueTypeID}
    const GuidCase guids[] = {
        QT(ID_QT_WAVEFORM), QT(ID_QT_VALUELOG), QT(ID_QT_PHASOR), QT(ID_QT_RESPONSE), QT(ID_QT_FLASH),
        QT(ID_QT_HISTOGRAM), QT(ID_QT_HISTOGRAM3D), QT(ID_QT_CPF), QT(ID_QT_XY), QT(ID_QT_MAGDUR), QT(ID_QT_XYZ),
        QT(ID_QT_MAGDURTIME), QT(ID_QT_MAGDURCOUNT),
        {ID_DS_TYPE_MANUAL, "ID_DS_TYPE_MANUAL", tagDataSourceTypeID},
        QC(ID_QC_NONE), QC(ID_QC_INSTANTANEOUS), QC(ID_QC_FREQUENCY), QC(ID_QC_TRANSFERFUNC), QC(ID_QC_SPECTRA),
        QC(ID_QC_SPECTRA_HGROUP), QC(ID_QC_SPECTRA_IGROUP),
        VT(ID_SERIES_VALUE_TYPE_VAL), VT(ID_SERIES_VALUE_TYPE_TIME), VT(ID_SERIES_VALUE_TYPE_MIN),
        VT(ID_SERIES_VALUE_TYPE_MAX), VT(ID_SERIES_VALUE_TYPE_AVG), VT(ID_SERIES_VALUE_TYPE_PHASEANGLE),
        VT(ID_SERIES_VALUE_TYPE_DURATION), VT(ID_SERIES_VALUE_TYPE_COUNT), VT(ID_SERIES_VALUE_TYPE_BINLOW),
        VT(ID_SERIES_VALUE_TYPE_XBINLOW), VT(ID_SERIES_VALUE_TYPE_YBINLOW), VT(ID_SERIES_VALUE_TYPE_PROB),
        // This program's own, for the files it writes.
        {ID_VENDOR_BRANNOCK, "ID_VENDOR_BRANNOCK", tagVendorID},
        {ID_EQUIP_BRANNOCK_KELM, "ID_EQUIP_BRANNOCK_KELM", tagEquipmentID},
    };
#undef QT
#undef QC
#undef VT
    for (const GuidCase& c : guids) {
        const PQDIFGuidIdRow* row = g_TagDictionary.FindGuidId(c.value);
        // Ends the test at the first missing identifier, since the row is dereferenced below; the
        // message gives its name.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(std::string(row->name), c.name);
        EXPECT_EQ(row->tag, c.group) << c.name;
    }

    // The codes the program writes and tests, with their values.
    struct IntCase {
        PQDIFGuid group;
        std::int32_t value;
        const char* name;
    };
    // The values are written as numbers, not as constants, so that a wrong code in the rows cannot
    // be hidden by the same wrong constant. The codes need not be consecutive: the compression
    // algorithms run 0, 1, 64.
    const IntCase ints[] = {
        {tagCompressionStyleID, 0, "ID_COMP_STYLE_NONE"},
        {tagCompressionStyleID, 1, "ID_COMP_STYLE_TOTALFILE"},
        {tagCompressionStyleID, 2, "ID_COMP_STYLE_RECORDLEVEL"},
        {tagCompressionAlgorithmID, 0, "ID_COMP_ALG_NONE"},
        {tagCompressionAlgorithmID, 1, "ID_COMP_ALG_ZLIB"},
        {tagCompressionAlgorithmID, 64, "ID_COMP_ALG_PKZIPCL"},
        {tagStorageMethodID, 1, "ID_SERIES_METHOD_VALUES"},
        {tagStorageMethodID, 2, "ID_SERIES_METHOD_SCALED"},
        {tagStorageMethodID, 4, "ID_SERIES_METHOD_INCREMENT"},
        {tagTriggerMethodID, 0, "ID_TRIGGER_METH_NONE"},
        {tagTriggerMethodID, 1, "ID_TRIGGER_METH_CHANNEL"},
        {tagTriggerMethodID, 2, "ID_TRIGGER_METH_PERIODIC"},
        {tagTriggerMethodID, 3, "ID_TRIGGER_METH_EXTERNAL"},
        {tagTriggerMethodID, 4, "ID_TRIGGER_METH_PERIODIC_STATS"},
    };
    for (const IntCase& c : ints) EXPECT_EQ(std::string(g_TagDictionary.GetIntIdName(c.group, c.value)), c.name);
    // Holds the constants to the numbers used above, so that constant and row agree.
    EXPECT_EQ(ID_COMP_ALG_PKZIPCL, 64);
    EXPECT_EQ(ID_SERIES_METHOD_INCREMENT, 4);
    EXPECT_EQ(ID_TRIGGER_METH_PERIODIC_STATS, 4);
}

#undef ROW

TEST(TagDictionaryTest, EveryRowIsFoundByItsOwnKey) {
    // Each key finds its own row, so no two rows of a table share a key; every group is a tag.
    for (std::size_t i = 0; i < kPQDIFTagRowCount; ++i) {
        const PQDIFTagRow& row = kPQDIFTagRows[i];
        // If two rows shared a key, the lookup could return only one of them, and the other's name
        // would not match. A key that is not found gives the miss text and fails too.
        EXPECT_EQ(std::string(g_TagDictionary.GetTagName(row.tag)), row.name);
    }
    for (std::size_t i = 0; i < kPQDIFGuidIdRowCount; ++i) {
        const PQDIFGuidIdRow& row = kPQDIFGuidIdRows[i];
        EXPECT_EQ(std::string(g_TagDictionary.GetGuidIdName(row.value)), row.name);
        // A group that is missing from the tag table would leave its identifiers without a named
        // tag.
        EXPECT_NE(g_TagDictionary.FindTag(row.tag), nullptr) << row.name;
        EXPECT_EQ(std::string(row.description), "");
    }
    for (std::size_t i = 0; i < kPQDIFIntIdRowCount; ++i) {
        const PQDIFIntIdRow& row = kPQDIFIntIdRows[i];
        // The key is the pair: a value may recur in several groups, but only once within a group.
        EXPECT_EQ(std::string(g_TagDictionary.GetIntIdName(row.tag, row.value)), row.name);
        EXPECT_NE(g_TagDictionary.FindTag(row.tag), nullptr) << row.name;
    }
}

TEST(TagDictionaryTest, ClearedDictionaryBuildsAgainOnTheNextLookup) {
    // A local dictionary, so that clearing it does not touch the global one the other tests read.
    CPQDIF_TagDictionary dictionary;
    EXPECT_EQ(std::string(dictionary.GetTagName(tagSeriesValues)), "tagSeriesValues");
    dictionary.Clear();
    // Nothing asks for a rebuild after Clear, so the lookup has to do it. It is of another kind
    // than the first one, so the integer identifiers must come back, not only the tags.
    EXPECT_EQ(std::string(dictionary.GetIntIdName(tagPhaseID, 1)), "ID_PHASE_AN");
}

TEST(TagDictionaryTest, PhysicalTypeSizes) {
    struct Case {
        // 64 bits wide, so that 4294967295 stays distinct from -1, whose low 32 bits are the same;
        // both must give 1.
        std::int64_t code;
        int size;
    };
    const Case cases[] = {
        {ID_PHYS_TYPE_BOOLEAN1, 1},  {ID_PHYS_TYPE_BOOLEAN2, 2},       {ID_PHYS_TYPE_BOOLEAN4, 4},
        {ID_PHYS_TYPE_CHAR1, 1},     {ID_PHYS_TYPE_CHAR2, 2},          {ID_PHYS_TYPE_INTEGER1, 1},
        {ID_PHYS_TYPE_INTEGER2, 2},  {ID_PHYS_TYPE_INTEGER4, 4},       {ID_PHYS_TYPE_UNS_INTEGER1, 1},
        {ID_PHYS_TYPE_UNS_INTEGER2, 2}, {ID_PHYS_TYPE_UNS_INTEGER4, 4}, {ID_PHYS_TYPE_REAL4, 4},
        {ID_PHYS_TYPE_REAL8, 8},     {ID_PHYS_TYPE_COMPLEX8, 8},       {ID_PHYS_TYPE_COMPLEX16, 16},
        {ID_PHYS_TYPE_TIMESTAMPPQDIF, 12}, {ID_PHYS_TYPE_GUID, 16},
        // Codes without a type take one byte, never 0.
        {0, 1}, {4, 1}, {69, 1}, {70, 1}, {255, 1}, {-1, 1}, {INT32_MIN, 1}, {4294967295LL, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPhysicalTypeSize(c.code), c.size) << c.code;
}

}  // namespace
