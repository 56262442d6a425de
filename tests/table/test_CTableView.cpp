// The table views' logic on their grid: what each cell shows, sizes and autosized widths, copy,
// and the printed layout over a fixed text metric.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/FrameServices.h"
#include "res/StringIds.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableStatDoc.h"
#include "table/CTableStatView.h"
#include "table/CTableView.h"
#include "table/TableTypes.h"
#include "tests/table/TableTestSupport.h"

using namespace table_test;

namespace {

// Every byte 10 units wide (12 in bold), lines 10 high.
struct FixedMeasure : TableTextMeasure {
    int TextWidth(std::string_view text, bool bold) override { return int(text.size()) * (bold ? 12 : 10); }
    int LineHeight() override { return 10; }
};

struct Drawn {
    int x, y;
    std::string text;
    bool bold, right;
    bool operator==(const Drawn&) const = default;
};
struct RecordingSurface : TablePrintSurface {
    std::vector<Drawn> drawn;
    void DrawText(int x, int y, const std::string& text, bool bold, bool right) override {
        drawn.push_back({x, y, text, bold, right});
    }
};

struct FlagFrame : TestFrameServices {
    std::vector<std::uint32_t> tableActive;
    void SetTableActive(std::uint32_t flag) override { tableActive.push_back(flag); }
};

class TableViewTest : public ::testing::Test {
protected:
    void TearDown() override {
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }
    ScriptedEnvironment env;  // measures every byte 7 pixels wide
};

TEST_F(TableViewTest, ColumnLetters) {
    const std::pair<int, const char*> cases[] = {{1, "A"},  {26, "Z"}, {27, "A1"}, {28, "B1"},
                                                 {52, "Z1"}, {53, "A2"}, {0, ""}};
    for (auto [column, text] : cases) EXPECT_EQ(CTableView::ColumnLetters(column), text) << column;
}

TEST_F(TableViewTest, CellTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        TableCellForm form;
        const char* text;
    } cases[] = {
        {0.004, TableCellForm::TimeOfDay, "00:00:00"},   {3661.9, TableCellForm::TimeOfDay, "01:01:01"},
        {-0.5, TableCellForm::TimeOfDay, "00:00:00"},    {1.7e9, TableCellForm::DateTime, "11/14/23 22:13:20"},
        {nan, TableCellForm::DateTime, "NAN"},           {1e300, TableCellForm::TimeOfDay, "1E+300"},
        {1e17, TableCellForm::DateTime, "1E+17"},        {12.5, TableCellForm::Number, "12.5"},
        {0.0001234567, TableCellForm::Number, "0.000123457"}, {-2e-7, TableCellForm::Number, "-2E-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTableCell(c.value, c.form), c.text) << c.value;
}

// Letters over the columns, numbers down the rows, "Name" and the column names in bold, the row
// names left-aligned and the numbers as "%G"; columns widen to their widest text.
TEST_F(TableViewTest, FillsASimpleTable) {
    auto a = Plot<WaveStackObject>("A_very_long_name", {0, 0.001f}, {-1.5f, 1});
    auto b = Plot<WaveStackObject>("B", {0}, {2});
    CTableSimpleDoc doc;
    CTableView view(&doc);
    std::vector<StackObject*> items{a.get(), b.get()};
    doc.SetTableItems(TABLE_CURVE_MIN_MAX, items);
    const GridModel& g = view.Grid();
    ASSERT_EQ(g.Rows(), 4);
    ASSERT_EQ(g.Cols(), 6);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    const char* expected[4][6] = {{"", "A", "B", "C", "D", "E"},
                                  {"1", "Name", "Min", "Max", "Abs Max", "Avg"},
                                  {"2", "A_very_long_name", "-1.5", "1", "1.5", "1.25"},
                                  {"3", "B", "2", "2", "2", "2"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(g.TextMatrix(r, c), expected[r][c]) << r << "," << c;
    EXPECT_EQ(g.Alignment(0, 3), GridModel::kAlignCentreCentre);
    EXPECT_EQ(g.Alignment(2, 0), GridModel::kAlignCentreCentre);
    EXPECT_TRUE(g.Bold(1, 1));
    EXPECT_EQ(g.Alignment(1, 1), GridModel::kAlignLeftCentre);
    EXPECT_TRUE(g.Bold(1, 4));
    EXPECT_EQ(g.Alignment(1, 4), GridModel::kAlignRightCentre);
    EXPECT_FALSE(g.Bold(2, 1));
    EXPECT_EQ(g.Alignment(2, 1), GridModel::kAlignLeftCentre);
    EXPECT_EQ(g.Alignment(2, 2), GridModel::kAlignGeneral);
    EXPECT_EQ(g.ColWidth(1), 16 * 7 * 20);  // the name, 16 bytes of 7 pixels, as twips
    EXPECT_EQ(g.ColWidth(2), GridModel::kDefaultColWidth);  // never narrowed
    EXPECT_TRUE(g.Redraw());

    // 27 data columns: A to Z, then A1.
    doc.AllocTable(1, 26, true, true);
    view.OnUpdate(doc, TABLE_HINT_ALL);
    EXPECT_EQ(view.Grid().TextMatrix(0, 26), "Z");
    EXPECT_EQ(view.Grid().TextMatrix(0, 27), "A1");

    // No items: a grid too small to fill is left cleared.
    doc.SetTableItems(TABLE_CURVE_MIN_MAX, {});
    EXPECT_EQ(view.Grid().Rows(), 1);
    EXPECT_EQ(view.Grid().Cols(), 1);
    EXPECT_EQ(view.Grid().TextMatrix(0, 0), "");
}

// A "Time" column of a waveform of a few milliseconds shows 00:00:00 on every row; "Date/Time"
// shows the date in UTC. Point tables are not autosized.
TEST_F(TableViewTest, PointTablesShowTimesAndKeepTheirWidths) {
    auto wave = Plot<WaveStackObject>("Very_long_wave_name", {0, 0.002f, 0.004f}, {1, 2, 3});
    ClearUnitPrefix(wave->axes[0]);
    wave->UpdateScaleFactors();
    CTableSimpleDoc doc;
    CTableView view(&doc);
    std::vector<StackObject*> items{wave.get()};
    doc.SetTableItems(TABLE_TIME_POINTS, items);
    const GridModel& g = view.Grid();
    ASSERT_EQ(g.Rows(), 5);
    for (int r = 2; r < 5; ++r) EXPECT_EQ(g.TextMatrix(r, 2), "00:00:00");
    EXPECT_EQ(g.TextMatrix(4, 3), "3");
    EXPECT_EQ(g.ColWidth(1), GridModel::kDefaultColWidth);

    wave->AllocateTimes();
    wave->times.Mutable() = {1.7e9, 1.7e9 + 86400.5, 1.7e9 + 2};
    doc.RebuildAll();
    EXPECT_EQ(g.TextMatrix(1, 2), "Date/Time");
    EXPECT_EQ(g.TextMatrix(3, 2), "11/15/23 22:13:20");
}

TEST_F(TableViewTest, CopiesTheSelection) {
    auto a = Plot<WaveStackObject>("Va", {0}, {-1.5f});
    auto b = Plot<WaveStackObject>("Vb", {0}, {2});
    CTableSimpleDoc doc;
    CTableView view(&doc);
    std::vector<StackObject*> items{a.get(), b.get()};
    doc.SetTableItems(TABLE_CURVE_MIN_MAX, items);
    view.Grid().SetSelection(2, 1, 3, 2);
    EXPECT_EQ(view.OnUpdateViewCommand(ID_EDIT_COPY), std::optional<bool>(true));
    EXPECT_EQ(view.OnUpdateViewCommand(ID_FILE_PRINT), std::optional<bool>(false));  // no window to print from
    EXPECT_EQ(view.OnUpdateViewCommand(ID_GRAPH_AUTOSCALE), std::nullopt);
    EXPECT_TRUE(view.OnViewCommand(ID_EDIT_COPY));
    ASSERT_EQ(env.ui.clipboard.size(), 1u);
    EXPECT_EQ(env.ui.clipboard[0].format, "text/plain");
    EXPECT_EQ(env.ui.clipboard[0].data, "Va\t-1.5\rVb\t2");
}

TEST_F(TableViewTest, FocusMakesTheTableActive) {
    FlagFrame frame;
    SetFrameServices(&frame);
    CTableSimpleDoc doc;
    CTableView view(&doc);
    view.OnSetFocus();
    view.OnKillFocus();
    EXPECT_EQ(frame.tableActive, (std::vector<std::uint32_t>{1, 0}));
    SetFrameServices(nullptr);
}

// Lines per page = 100 / 10 - 3 = 7: seven rows fit one page, eight take two. Columns stand as
// wide as their widest text, two blanks apart; right-aligned ones by their right edge.
TEST_F(TableViewTest, PrintedLayout) {
    CTableSimpleDoc doc;
    doc.SetTitle("Curve Minimum and Maximum");
    CTableView view(&doc);
    FixedMeasure measure;
    for (std::uint32_t rows : {7u, 8u}) {
        doc.AllocTable(rows, 2, true, true);
        doc.Grid().SetColumnName(0, "Min");
        doc.Grid().SetColumnName(1, "Max");
        for (std::uint32_t r = 0; r < rows; ++r) {
            doc.Grid().SetRowName(r, "V" + std::to_string(r));
            doc.Grid().SetValue(r, 0, -double(r) * 1000);
            doc.Grid().SetValue(r, 1, 0.5);
        }
        view.OnUpdate(doc, TABLE_HINT_ALL);
        view.OnBeginPrinting(measure, 100);
        const TablePrintLayout& layout = view.PrintLayout();
        EXPECT_EQ(layout.rowsPerPage, 7);
        EXPECT_EQ(layout.dataRows, int(rows));
        EXPECT_EQ(layout.columns, 3);
        EXPECT_EQ(view.PrintPageCount(), rows == 7 ? 1 : 2);
        // "Name" 40 wide at 0; "-7000" 50 wide, right edge at 60 + 50; "Max" 30 wide at 130 + 30.
        EXPECT_EQ(layout.columnX, (std::vector<int>{0, 110, 160}));
        EXPECT_EQ(layout.rightAligned, (std::vector<bool>{false, true, true}));
    }
    RecordingSurface page2;
    view.OnPrint(page2, 2);
    const std::vector<Drawn> expected = {
        {0, 0, "Name", true, false},      {110, 0, "Min", true, true},  {160, 0, "Max", true, true},
        {0, 10, "V7", false, false},      {110, 10, "-7000", false, true}, {160, 10, "0.5", false, true},
        {0, 90, "Curve Minimum and Maximum   Page 2 of 2", false, false},
    };
    EXPECT_EQ(page2.drawn, expected);
    view.OnEndPrinting();

    // An empty table prints one page: the footer alone.
    doc.SetTableItems(TABLE_CURVE_MIN_MAX, {});
    view.OnBeginPrinting(measure, 100);
    EXPECT_EQ(view.PrintPageCount(), 1);
    RecordingSurface empty;
    view.OnPrint(empty, 1);
    EXPECT_EQ(empty.drawn, (std::vector<Drawn>{{0, 90, "Curve Minimum and Maximum   Page 1 of 1", false, false}}));
}

// Two bold header rows, the node and switch names left, the numbers from column 3 on, every
// column autosized; an empty cell shows nothing.
TEST_F(TableViewTest, FillsTheStatisticsTable) {
    auto v = Statistic("BUS1", {100, -300}, {"SW1"}, {{0.01}, {0.011}}, 1, 0, 7);
    CTableStatDoc doc;
    CTableStatView view(&doc);
    std::vector<StackObject*> items{v.get()};
    doc.SetTableItems(TABLE_SWITCH_STATISTICS, items);
    const GridModel& g = view.Grid();
    ASSERT_EQ(g.Rows(), 5);
    ASSERT_EQ(g.Cols(), 6);
    const char* expected[5][6] = {{"", "A", "B", "C", "D", "E"},
                                  {"1", "Node Name", "", "Highest", "Second Highest", "Third Highest"},
                                  {"2", "", "Switch", "Time Closed 1", "Time Closed 2", "Time Closed 3"},
                                  {"3", "BUS1", "", "-300", "100", ""},
                                  {"4", "", "SW1", "0.011", "0.01", ""}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(g.TextMatrix(r, c), expected[r][c]) << r << "," << c;
    EXPECT_TRUE(g.Bold(2, 3));
    EXPECT_EQ(g.Alignment(1, 2), GridModel::kAlignLeftCentre);
    EXPECT_EQ(g.Alignment(2, 3), GridModel::kAlignRightCentre);
    EXPECT_EQ(g.Alignment(4, 2), GridModel::kAlignLeftCentre);
    EXPECT_EQ(g.ColWidth(4), 14 * 7 * 20);  // "Second Highest"
    // The simple view does not fill a statistics table.
    CTableView simple(&doc);
    doc.RebuildAll();
    EXPECT_EQ(simple.Grid().Rows(), 0);
}

}  // namespace
