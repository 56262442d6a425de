// The statistics table: a node row and a row per switch for each variable, the highest values in
// display units, closing times as they are, indexes the variable does not have left empty, and
// the exported text byte for byte.
#include <gtest/gtest.h>

#include "table/CTableStatDoc.h"
#include "table/TableTypes.h"
#include "tests/table/TableTestSupport.h"

using namespace table_test;

namespace {

class StatTableTest : public ::testing::Test {
protected:
    void TearDown() override {
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }
};

TEST_F(StatTableTest, HeaderTexts) {
    const char* expected[2][5] = {{"Node Name", "", "Highest", "Second Highest", "Third Highest"},
                                  {"", "Switch", "Time Closed 1", "Time Closed 2", "Time Closed 3"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(CTableStatDoc::GetHeaderText(r, c), expected[r][c]);
    EXPECT_EQ(CTableStatDoc::GetHeaderText(2, 0), "");
    EXPECT_EQ(CTableStatDoc::GetHeaderText(0, 5), "");
}

// Two switches give three rows. The highest values are divided by the per-unit factor (base
// times sqrt 2 here) and the prefix multiplier (kilo); the closing times are those of the same
// shots, unscaled.
TEST_F(StatTableTest, NodeAndSwitchRows) {
    auto v = Statistic("BUS1", {100, -300, 200, 50}, {"SW1", "SW2"},
                       {{0.01, 0.02}, {0.011, 0.021}, {0.012, 0.022}, {0.013, 0.023}}, 1, 2, 0);
    v->bases[0].perUnitize = 1;
    v->bases[0].base = 10.0;
    v->bases[0].multiplierChoice = PU_MULT_SQRT2;
    SetUnitPrefix(v->axes[0], PREFIX_KILO);
    auto w = Statistic("BUS2", {7}, {}, {}, 0, 0, 0);
    CTableStatDoc doc;
    std::vector<StackObject*> items{v.get(), w.get()};
    ASSERT_EQ(doc.SetTableItems(TABLE_SWITCH_STATISTICS, items), 1);
    EXPECT_EQ(doc.CountRows(), 4u);
    const TableGrid& g = doc.Grid();
    ASSERT_EQ(g.RowCount(), 4u);
    const double factor = 10.0 * 1.41421356237;
    const char* nodes[4] = {"BUS1", "", "", "BUS2"};
    const char* switches[4] = {"", "SW1", "SW2", ""};
    const double values[4][3] = {{-300 / factor / 1000.0, 200 / factor / 1000.0, 100 / factor / 1000.0},
                                 {0.011, 0.012, 0.01},
                                 {0.021, 0.022, 0.02},
                                 {7, 7, 7}};
    for (std::uint32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(g.RowName(r, 0), nodes[r]);
        EXPECT_EQ(g.RowName(r, 1), switches[r]);
        for (std::uint32_t c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(g.Value(r, c), values[r][c]) << r << "," << c;
    }
    EXPECT_EQ(doc.SetTableItems(TABLE_CURVE_MIN_MAX, items), 0);
}

// Shot indexes past the shots (a short or damaged file) leave the cells empty, in the grid's
// numbers and in the export.
TEST_F(StatTableTest, IndexesPastTheShotsLeaveCellsEmpty) {
    auto v = Statistic("N,1", {2.5, 1e7}, {"S\"1"}, {{0.5}, {0.25}}, 1, 5, 0);
    CTableStatDoc doc;
    std::vector<StackObject*> items{v.get()};
    doc.SetTableItems(TABLE_SWITCH_STATISTICS, items);
    const TableGrid& g = doc.Grid();
    EXPECT_FALSE(g.IsEmpty(0, 0));
    EXPECT_TRUE(g.IsEmpty(0, 1));
    EXPECT_TRUE(g.IsEmpty(1, 1));
    EXPECT_EQ(g.Value(1, 2), 0.5);

    TempFolder folder;
    ASSERT_EQ(doc.ExportTabbed(folder / "s.txt"), 1);
    EXPECT_EQ(ReadFile(folder / "s.txt"),
              "Node Name\t\tHighest\tSecond Highest\tThird Highest\r\n"
              "\tSwitch\tTime Closed 1\tTime Closed 2\tTime Closed 3\r\n"
              "N,1\t\t1E+07\t\t2.5\r\n"
              "\tS\"1\t0.25\t\t0.5\r\n");
    ASSERT_EQ(doc.ExportComma(folder / "s.csv"), 1);
    EXPECT_EQ(ReadFile(folder / "s.csv"),
              "Node Name,,Highest,Second Highest,Third Highest\r\n"
              ",Switch,Time Closed 1,Time Closed 2,Time Closed 3\r\n"
              "\"N,1\",,1E+07,,2.5\r\n"
              ",\"S\"\"1\",0.25,,0.5\r\n");
    EXPECT_EQ(doc.ExportTabbed(folder / "no/s.txt"), 0);
}

}  // namespace
