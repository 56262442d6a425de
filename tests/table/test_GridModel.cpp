/*
 * Checks a grid of text cells held in memory: its sizes, per-cell formats, selection copy, change
 * notices and fallback to an outside cell source. Most tests start from the same small grid, then
 * write through explicit row and column indexes or through a current cell that has to be set
 * first. Reads go through the matching getters, so each test compares what was stored with what
 * the grid reports. The last test attaches a source that computes texts on demand, and shows how
 * stored texts take precedence over it.
 */
#include <gtest/gtest.h>

#include "table/GridModel.h"

namespace {

// Rows run 0 to 4 and columns 0 to 3, fixed ones included, so row 0 and column 0 are headers and
// the data cells start at (1, 1).
GridModel MakeGrid() {
    GridModel g;
    g.SetRows(5);
    g.SetCols(4);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    return g;
}

TEST(GridModel, SizesCountTheFixedRowAndColumn) {
    GridModel g = MakeGrid();
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.Cols(), 4);
    g.SetTextMatrix(0, 2, "B");
    g.SetTextMatrix(3, 0, "3");
    EXPECT_EQ(g.TextMatrix(0, 2), "B");
    EXPECT_EQ(g.TextMatrix(3, 0), "3");
    // Row 3 goes away with its text and comes back blank when the grid grows again, while row 0
    // lies inside both sizes and keeps its "B".
    g.SetRows(2);  // shrinking drops the rows below
    g.SetRows(5);
    EXPECT_EQ(g.TextMatrix(3, 0), "");
    EXPECT_EQ(g.TextMatrix(0, 2), "B");
}

TEST(GridModel, OutsideTheGridReadsEmptyAndWritesNothing) {
    GridModel g = MakeGrid();
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {99999, 99999}}) {
        g.SetTextMatrix(r, c, "x");
        EXPECT_EQ(g.TextMatrix(r, c), "");
        // The width is asked only for columns outside 0 to 3: a pair whose column is valid, such
        // as (5, 0), asks for column 4 instead, the first one past the end.
        EXPECT_EQ(g.ColWidth(c < 0 || c >= 4 ? c : 4), 0);
    }
    g.SetRow(1);
    g.SetCol(1);
    g.SetRow(7);  // ignored: stays on row 1
    g.SetText("here");
    EXPECT_EQ(g.TextMatrix(1, 1), "here");
}

TEST(GridModel, CellOperationsActOnTheCurrentCellOnly) {
    GridModel g = MakeGrid();
    g.SetRow(2);
    g.SetCol(3);
    g.SetCellFontBold(true);
    g.SetCellForeColor(192);
    g.SetCellAlignment(GridModel::kAlignRightCentre);
    g.SetTextMatrix(1, 1, "elsewhere");  // does not move the current cell
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_TRUE(g.Bold(2, 3));
    EXPECT_FALSE(g.Bold(2, 2));
    EXPECT_EQ(g.ForeColor(2, 3), 192u);
    EXPECT_EQ(g.CellAlignment(), GridModel::kAlignRightCentre);
    for (int code : {GridModel::kAlignLeftCentre, GridModel::kAlignCentreCentre}) {
        g.SetCellAlignment(code);
        EXPECT_EQ(g.CellAlignment(), code);
    }
    // A cell never aligned must not read back as right-aligned: printing relies on it.
    EXPECT_NE(g.Alignment(1, 1), GridModel::kAlignRightCentre);
}

// A general cell stands right when its text is one number as the program reads numbers (decimal
// forms only, whatever the locale), left otherwise; an aligned cell stands as aligned.
TEST(GridModel, GeneralCellsStandRightOnlyForNumbers) {
    // "inf", "nan" and "0x10" are forms that strtod would accept, so they pin down the narrower
    // decimal rule; " -3e4 " shows that blanks around a number do not matter.
    GridModel g = MakeGrid();
    const struct {
        const char* text;
        int shown;
    } cases[] = {
        {"12.5", GridModel::kAlignRightCentre},   {" -3e4 ", GridModel::kAlignRightCentre},
        {".5", GridModel::kAlignRightCentre},     {"1,5", GridModel::kAlignLeftCentre},
        {"12 V", GridModel::kAlignLeftCentre},    {"inf", GridModel::kAlignLeftCentre},
        {"nan", GridModel::kAlignLeftCentre},     {"0x10", GridModel::kAlignLeftCentre},
        {"", GridModel::kAlignLeftCentre},        {"Va", GridModel::kAlignLeftCentre},
    };
    for (const auto& c : cases) {
        g.SetTextMatrix(2, 2, c.text);
        EXPECT_EQ(g.ShownAlignment(2, 2), c.shown) << '"' << c.text << '"';
    }
    g.SetRow(2);
    g.SetCol(2);
    g.SetCellAlignment(GridModel::kAlignCentreCentre);
    EXPECT_EQ(g.ShownAlignment(2, 2), GridModel::kAlignCentreCentre);
}

TEST(GridModel, ClipJoinsCellsWithTabAndRowsWithCarriageReturn) {
    GridModel g = MakeGrid();
    const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) g.SetTextMatrix(r + 1, c + 1, texts[r][c]);
    g.SetRow(2);
    g.SetCol(2);
    EXPECT_EQ(g.Clip(), "e");  // nothing selected: the current cell
    // The corners are given bottom right first; the copy still runs from (1, 1) to (2, 3), and the
    // selection now takes precedence over the current cell.
    g.SetSelection(2, 3, 1, 1);
    EXPECT_EQ(g.Clip(), "a\tb\tc\rd\te\tf");
}

TEST(GridModel, ClearEmptiesCellsAndFormatsButKeepsSizes) {
    GridModel g = MakeGrid();
    g.SetTextMatrix(1, 1, "x");
    g.SetRow(1);
    g.SetCol(1);
    g.SetCellFontBold(true);
    g.SetColWidth(1, 2400);
    g.Clear();
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_FALSE(g.Bold(1, 1));
    EXPECT_EQ(g.ColWidth(1), 2400);
}

TEST(GridModel, WidthsRoundTripAndWideningKeepsContents) {
    GridModel g = MakeGrid();
    EXPECT_EQ(g.ColWidth(2), GridModel::kDefaultColWidth);
    g.SetTextMatrix(1, 2, "12.5");
    g.SetColWidth(2, 1500);
    EXPECT_EQ(g.ColWidth(2), 1500);
    EXPECT_EQ(g.TextMatrix(1, 2), "12.5");
}

TEST(GridModel, RedrawOffSilencesTheViewUntilItIsOnAgain) {
    GridModel g = MakeGrid();
    std::vector<GridModel::Change> heard;
    // The listener is attached after the grid has been sized, so the list holds only what follows.
    g.SetListener([&](GridModel::Change c, int, int) { heard.push_back(c); });
    g.SetRedraw(false);
    for (int r = 1; r < 5; ++r) g.SetTextMatrix(r, 1, std::to_string(r));
    EXPECT_TRUE(heard.empty());
    // The four muted writes are not replayed one by one: turning redraw on reports a single change
    // covering everything.
    g.SetRedraw(true);
    EXPECT_EQ(heard, std::vector<GridModel::Change>{GridModel::Change::All});
}

TEST(GridModel, OverwrittenTextsDoNotGrowWithoutBound) {
    GridModel g;
    g.SetRows(1000);
    g.SetCols(2);
    // Rows stay below 1000, so a step of 100000 per pass gives every write a different number; row
    // 999 must end as 4900999, from the last pass.
    for (int pass = 0; pass < 50; ++pass)
        for (int r = 0; r < 1000; ++r) g.SetTextMatrix(r, 1, std::to_string(pass * 100000 + r));
    EXPECT_EQ(g.TextMatrix(999, 1), std::to_string(49 * 100000 + 999));
    EXPECT_EQ(g.TextMatrix(0, 1), std::to_string(49 * 100000));
}

// Cells without a text of their own come from the source, with its alignment; a text set by hand
// wins over it; Clear lets go of the source. Rows never written keep nothing.
TEST(GridModel, ACellSourceServesCellsWithoutText) {
    struct Numbers : GridCellSource {
        std::string Text(int row, int col) const override { return std::to_string(row * 10 + col); }
        int Alignment(int, int col) const override {
            return col == 1 ? GridModel::kAlignLeftCentre : GridModel::kAlignGeneral;
        }
    } numbers;
    // Declared after the source, the grid is destroyed first, so the pointer it is given stays
    // valid for its whole life.
    GridModel g;
    g.SetRows(3000000);
    g.SetCols(3);
    g.SetCellSource(&numbers);
    EXPECT_EQ(g.TextMatrix(2999999, 2), "29999992");
    EXPECT_EQ(g.Alignment(5, 1), GridModel::kAlignLeftCentre);
    EXPECT_EQ(g.ShownAlignment(5, 2), GridModel::kAlignRightCentre);
    // A stored text brings the cell's own alignment with it: (5, 1) turns from the source's left
    // to general, while its neighbour (5, 2) still reads 5 * 10 + 2 = 52.
    g.SetTextMatrix(5, 1, "own");
    EXPECT_EQ(g.TextMatrix(5, 1), "own");
    EXPECT_EQ(g.Alignment(5, 1), GridModel::kAlignGeneral);
    EXPECT_EQ(g.TextMatrix(5, 1 + 1), "52");
    EXPECT_EQ(g.TextMatrix(3000000, 0), "");  // outside
    g.SetSelection(1, 1, 2, 2);
    EXPECT_EQ(g.Clip(), "11\t12\r21\t22");
    g.Clear();
    EXPECT_EQ(g.CellSource(), nullptr);
    EXPECT_EQ(g.TextMatrix(2999999, 2), "");
    EXPECT_EQ(g.TextMatrix(5, 1), "");
}

}  // namespace
