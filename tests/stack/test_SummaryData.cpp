/*
 * Checks how summary cells are formatted and joined into text rows, and how Rms and MeanAbs treat
 * short, empty and badly scaled input. The table is given its size first, then filled cell by cell
 * with printf-style arguments, and finally read row by row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stack/SummaryData.h"
#include "stack/Statistics.h"

namespace {

TEST(SummaryTableTest, RowsJoinTheirLabelAndValueTexts) {
    SummaryTable table(5, 3, 9);
    // After the table come the cell index, its row, two layout numbers, the label flag and the
    // format.
    SetSummaryCell(table, 0, 0, 4, 4, 1, "%s", "Samples:");
    SetSummaryCell(table, 1, 1, 4, 4, 1, "%s", "Min    :");
    SetSummaryCell(table, 2, 0, 4, 6, 0, " %u", 12u);
    SetSummaryCell(table, 3, 1, 4, 6, 0, " %lg", 1.5);
    SetSummaryCell(table, 4, 1, 4, 6, 0, " %lg", 2.5);  // a second value cell: the last wins
    SetSummaryCell(table, 5, 2, 4, 6, 0, " %lg", 9.0);  // beyond the table: ignored

    EXPECT_EQ(table.CellCount(), 5u);
    EXPECT_EQ(table.RowCount(), 3u);
    // A row is the label, one blank and the value; the value's own format starts with another
    // blank, hence two.
    EXPECT_EQ(table.FormatRow(0), "Samples:  12");
    EXPECT_EQ(table.FormatRow(1), "Min    :  2.5");
    EXPECT_EQ(table.FormatRow(2), " ");  // no cells in this row
    EXPECT_EQ(table.FormatRow(99), " ");
    EXPECT_EQ(table.cells[2].layout2, 6u);
    EXPECT_EQ(table.cells[2].isLabel, 0u);
}

TEST(SummaryTableTest, CellTextsStopAt79Characters) {
    SummaryTable table(1, 1, 8);
    const std::string longText(200, 'z');
    SetSummaryCell(table, 0, 0, 3, 3, 1, "%s", longText.c_str());
    EXPECT_EQ(table.cells[0].text, std::string(79, 'z'));
}

TEST(StatisticsTest, RmsAndMeanAbsInDoubleAndZeroForNothing) {
    const float values[] = {3.0f, -4.0f, 0.0f, 1.0f};
    // The squares are 9 + 16 + 0 + 1 = 26, and the absolute values add up to 8, so their mean is
    // 2.
    EXPECT_DOUBLE_EQ(Rms(values, 4), std::sqrt(26.0 / 4.0));
    EXPECT_DOUBLE_EQ(MeanAbs(values, 4), 2.0);
    EXPECT_DOUBLE_EQ(Rms(values, 1), 3.0);
    EXPECT_DOUBLE_EQ(MeanAbs(values + 1, 1), 4.0);
    EXPECT_EQ(Rms(values, 0), 0.0);
    EXPECT_EQ(MeanAbs(values, 0), 0.0);
    EXPECT_EQ(Rms(nullptr, 0), 0.0);

    // Float sums would lose the small values beside the large one.
    std::vector<float> big(1 + 1000000, 1.0f);
    // Floats near 1e8 lie 8 apart, so adding 1.0f to a float sum would change nothing and give a
    // mean near 100 instead of 101.
    big[0] = 1e8f;
    EXPECT_DOUBLE_EQ(MeanAbs(big.data(), big.size()), (1e8 + 1e6) / 1000001.0);
}

}  // namespace
