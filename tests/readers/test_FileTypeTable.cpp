/*
 * Checks the table that ties the Open dialog's filters to pairs of group and subtype numbers. A
 * fresh table already holds its groups, but its filter count is 0 and an index look-up gives -1
 * until BuildFilter has run. That call writes one text of NUL-ended strings and fills the pair
 * list in the same order; FindFilterIndex then turns a pair back into its place in that list. The
 * expected rows stand once, in kFilters, and drive the checks of text, pairs and indexes alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/FileTypeTable.h"

namespace {

// One expected row. Its place in kFilters is the index FindFilterIndex must return: COMTRADE,
// (1006, 1), is the thirteenth row and so gives 12.
struct Filter {
    std::string description;
    std::string pattern;
    std::uint32_t group;
    std::uint32_t subType;
};

// The Open dialog's filters in their order; FILTER/SUBTYPE in the INI file depend on it.
const std::vector<Filter> kFilters = {
    {"ASCII Text", "*.*", 1000, 1},
    {"Dranetz 65x", "*.drz", 1011, 1},
    {"EMTDC/PSCAD v3 & v4", "*.inf", 2013, 1},
    {"EMTP / ATP PL4 Files", "*.PL4", 1004, 2005},
    {"EMTP / ATP SOS Files", "*.SOS", 1004, 2007},
    {"NAVO Lightning Transients", "*.NLT", 2011, 1},
    {"FlukeView 41", "*.f41", 1008, 2008},
    {"Fluke Curve", "*.cur", 1008, 2010},
    {"Veldro Waveforms", "*.vdw", 1003, 2001},
    {"Veldro Spectra", "*.vds", 1003, 2002},
    {"Veldro Impedance", "*.vdz", 1003, 2003},
    {"Veldro Text Output", "*.vdo", 1003, 2004},
    {"IEEE COMTRADE", "*.cfg", 1006, 1},
    {"PQDIF", "*.pqd", 2012, 1},
    {"Marlo (RUSK CSV)", "*.csv", 1007, 1},
    {"Square D DADisp", "*.DAT", 1012, 1},
    {"Calvane Output", "*.CVO", 1001, 1},
    {"Ostrel Output", "*.OSO", 1005, 1},
    {"KELM Macro for Calvane", "*.KM", 1013, 1},
    {"VHarm Output", "*.out", 1002, 1},
};

TEST(FileTypeTable, FilterTextAndPairsFollowTheTableOrder) {
    FileTypeTable table;
    EXPECT_EQ(table.GroupCount(), 15u);
    std::vector<std::uint32_t> counts;
    for (std::uint32_t g = 0; g < table.GroupCount(); ++g) counts.push_back(table.Group(g).EntryCount());
    // Entries per group in table order. They add up to 20, the number BuildFilter returns below.
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 1, 1, 2, 1, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(table.FilterCount(), 0u);  // nothing until the filter is built
    EXPECT_EQ(table.FindFilterIndex(1006, 1), -1);

    std::string buffer = "stale";
    ASSERT_EQ(table.BuildFilter(buffer), 20u);
    std::string expected;
    for (const Filter& f : kFilters) {
        expected += f.description;
        // Appended as a char, because the string literal "\0" would count as empty and add
        // nothing.
        expected += '\0';
        expected += f.pattern;
        expected += '\0';
    }
    // This extra NUL follows the last pattern's own and so forms the empty string that ends the
    // whole list.
    expected += '\0';
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(table.FilterText(), expected);
    ASSERT_EQ(table.Pairs().size(), kFilters.size());
    for (std::size_t i = 0; i < kFilters.size(); ++i) {
        EXPECT_EQ(table.Pairs()[i], (FileTypePair{kFilters[i].group, kFilters[i].subType})) << i;
        EXPECT_EQ(table.FindFilterIndex(kFilters[i].group, kFilters[i].subType), int(i));
    }

    // A rebuild gives the same list, not a longer one.
    EXPECT_EQ(table.BuildFilter(buffer), 20u);
    EXPECT_EQ(table.Pairs().size(), 20u);
    EXPECT_EQ(buffer, expected);
}

TEST(FileTypeTable, LookUps) {
    FileTypeTable table;
    std::string buffer;
    table.BuildFilter(buffer);

    EXPECT_EQ(table.FindFilterIndex(1008, 2010), 7);
    EXPECT_EQ(table.FindFilterIndex(1004, 2007), 4);
    EXPECT_EQ(table.FindFilterIndex(1009, 1), -1);
    EXPECT_EQ(table.FindFilterIndex(1004, 2015), -1);  // reachable only by an explicit pair
    // The group is known here but the subtype is not; for 1009 above it is the group that is
    // missing.
    EXPECT_EQ(table.FindFilterIndex(1006, 2), -1);

    // The result is the group's position, not its number: 1003 comes after six other groups and
    // gives 6.
    EXPECT_EQ(table.FindGroup(1000), 0);
    EXPECT_EQ(table.FindGroup(1003), 6);
    EXPECT_EQ(table.FindGroup(1002), 14);
    EXPECT_EQ(table.FindGroup(1009), -1);
    EXPECT_EQ(table.FindGroup(1010), -1);
    EXPECT_EQ(table.FindGroup(65535), -1);

    const FileTypeGroup& veldro = table.Group(6);
    EXPECT_EQ(veldro.FindEntry(2003), 2);
    EXPECT_EQ(veldro.FindEntry(1), -1);

    struct Case {
        std::uint32_t group, subType, flag;
    };
    // Both numbers decide the flag: 1003 gives 1 with subtype 2004 but 0 with 2003.
    for (const Case& c : {Case{1000, 1, 1}, Case{1003, 2004, 1}, Case{1003, 2003, 0}, Case{1006, 1, 0},
                          Case{1000, 2, 0}, Case{1009, 1, 0}, Case{0, 0, 0}})
        EXPECT_EQ(table.IsTextViewType(c.group, c.subType), c.flag) << c.group << "/" << c.subType;
}

TEST(FileTypeTable, SetEntryIgnoresAnIndexBeyondTheCount) {
    FileTypeGroup group(4711, 1);
    // With a count of 1 the only valid index is 0, so subtype 5 must not be found afterwards.
    group.SetEntry(1, "*.x", "X", 5, 0);
    group.SetEntry(0, "*.y", "Y", 6, 1);
    EXPECT_EQ(group.EntryCount(), 1u);
    EXPECT_EQ(group.Entry(0).pattern, "*.y");
    EXPECT_EQ(group.FindEntry(5), -1);
    EXPECT_EQ(group.FindEntry(6), 0);
}

}  // namespace
