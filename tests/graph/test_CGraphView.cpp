// The chart view on a recording chart: what each hint sets, layouts, titles, legends, trigger
// lines, crosshairs, axes of every kind, grids, zoom snapping, the data sent, pictures and
// printing, and that nothing of an earlier state lingers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GraphTestSupport.h"
#include "chart/RecordingChart.h"
#include "graph/AxisScale.h"
#include "graph/CGraphView.h"
#include "res/StringIds.h"
#include "stack/SummaryData.h"
#include "support/TestFrameServices.h"

using namespace graphtest;

namespace {

// The two markers for a missing point, one for float data and one for double data. The tests
// compare them with exact equality, because the view must send the marker itself and not a value
// near it.
constexpr float M = kChartMissingFloat;
constexpr double MX = kChartMissingValue;
using Items = std::vector<StackObject*>;

// Notes the flags passed to SetGraphActive in the order they come, so a test can compare a whole
// run of clicks and focus changes with one list.
struct ActiveFrame : TestFrameServices {
    std::vector<std::uint32_t> active;
    void SetGraphActive(std::uint32_t flag) override { active.push_back(flag); }
};

// Stands in for the window around the view. It counts focus requests, keeps the preview flag of
// each print request and notes when the view lets go of it. PrintView reports success, so a print
// command that reaches it counts as handled.
struct FakeHost : GraphViewHost {
    int focus = 0;
    std::vector<bool> prints;
    bool gone = false;
    void FocusChart() override { ++focus; }
    bool PrintView(bool preview) override {
        prints.push_back(preview);
        return true;
    }
    void ViewGone() override { gone = true; }
};

// Has no behaviour of its own; it is just something to hand to OnPrint. What printing did is read
// from the chart's log instead.
struct FakeSurface : ChartPrintSurface {};

// A document, a recording chart and the view between them.
struct Graph {
    // The order of these three members matters. The view is given the addresses of the document
    // and the chart, so both must be built before it, and since members are destroyed in reverse,
    // the view goes while both still exist.
    CGraphDoc doc;
    RecordingChart chart;
    CGraphView view{&doc, &chart};

    // Mind the order of the flags: this helper takes probability, polar, log X, log Y, while the
    // document takes log X, probability, log Y, polar. A call such as Setup(items, layout, false,
    // false, true) therefore asks for a log X axis.
    void Setup(const Items& items, std::uint32_t layout = LAYOUT_SUPERIMPOSE, bool xProbability = false,
               bool polar = false, bool xLog = false, bool yLog = false) {
        doc.Setup(layout, CHOICE_BASELINE, CHOICE_MAGNITUDE, xLog, xProbability, yLog, polar, items);
    }
    ChartPropertyStore& Store() { return chart.Store(); }
    // Keeps the calls that make, rebuild, redraw or command the chart and drops property writes
    // and data, so a test can compare the order of the big steps without listing everything
    // between them.
    std::vector<ChartOp> Actions() const {
        std::vector<ChartOp> ops;
        for (const ChartCall& c : chart.Calls())
            if (c.op == ChartOp::Create || c.op == ChartOp::Reinitialize || c.op == ChartOp::ReinitializeLayout ||
                c.op == ChartOp::Redraw || c.op == ChartOp::ShowPropertyDialog || c.op == ChartOp::SendCommand)
                ops.push_back(c.op);
        return ops;
    }
    // Looks at the recorded calls, not at the stored value. A test that asks whether one step
    // wrote a property clears the calls first; otherwise the writes made during Setup would count
    // too.
    bool Wrote(int id) const { return chart.LastWrite(id) != nullptr; }
    // Returns a copy, so a test can keep the values of one state while the chart goes on to the
    // next.
    std::vector<float> YData(int subset) {
        auto s = Store().SubsetFloats(CHART_YDATA, subset);
        return {s.begin(), s.end()};
    }
    std::vector<float> XData(int subset) {
        auto s = Store().SubsetFloats(CHART_XDATA, subset);
        return {s.begin(), s.end()};
    }
};

class GraphViewTest : public GraphFixture {
protected:
    ActiveFrame active;
    // Keeps the items alive for the whole test, since the documents are handed bare pointers. The
    // graphs are locals of the test bodies, so they are gone before this vector is destroyed.
    std::vector<std::unique_ptr<PlotableStackObject>> owned;

    // The base fixture is set up first, because the frame borrows its preferences. As frame and
    // tests share one preferences object, a test that changes prefs changes what the view reads
    // through the frame.
    void SetUp() override {
        GraphFixture::SetUp();
        active.preferences = prefs.get();
        SetFrameServices(&active);
    }

    // The returned pointer is borrowed; the fixture owns the item. The second Y vector matters for
    // the 3D histograms, which take their duration edges from it.
    PlotableStackObject* Item(const std::string& name, std::uint32_t kind, const std::vector<float>& x,
                              const std::vector<float>& y, const std::vector<float>& y2 = {}) {
        owned.push_back(MakeItem(name, kind, x, y, y2));
        return owned.back().get();
    }
    // A straight ramp: X runs evenly from 0 to 1 and Y from 0 to yMax. With the default 11 points
    // X goes in steps of 0.1 and the last X is exactly 1. Do not pass n = 1, which would divide 0
    // by 0. Since X begins at 0, a wave cannot go on a log X axis.
    PlotableStackObject* Wave(const std::string& name, float yMax = 10, std::size_t n = 11) {
        std::vector<float> x(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = float(i) / float(n - 1);
            y[i] = yMax * float(i) / float(n - 1);
        }
        return Item(name, KIND_WAVE, x, y);
    }
    // The graph lives on the heap so that a test can destroy it early and watch the view go, while
    // the addresses held inside it stay put.
    std::unique_ptr<Graph> MakeGraph() { return std::make_unique<Graph>(); }
};

// ---- Creation and hints ----

TEST_F(GraphViewTest, ChartCreationSetsTheInitialPropertiesInOrder) {
    // Runs with line styles on and off, as the preference changes the values written but must not
    // change the order or the number of the writes.
    for (int lineStyles : {1, 0}) {
        SCOPED_TRACE(lineStyles);
        prefs->LineStyles = lineStyles;
        prefs->Colors.desktop = RGB(1, 2, 3);
        auto g = MakeGraph();
        // The size is given before there is a chart; the view has to remember it and use it when
        // Setup leads to the creation.
        g->view.OnSize(640, 480);
        g->Setup({Wave("Va")});
        const auto& calls = g->chart.Calls();
        ASSERT_EQ(calls.front().op, ChartOp::Create);
        EXPECT_EQ(calls.front().id, CHART_OBJECT_CARTESIAN);
        EXPECT_EQ(calls.front().width, 640);
        EXPECT_EQ(calls.front().height, 480);
        std::vector<int> written;
        // Gathers the ids of the first 38 property writes after the creation: 10, then 16 times
        // the same id, then 12. Stopping there keeps the writes that depend on the items out of
        // the comparison.
        for (std::size_t i = 1; i < calls.size() && written.size() < 38; ++i)
            if (calls[i].op == ChartOp::SetInt || calls[i].op == ChartOp::SetArray || calls[i].op == ChartOp::SetElement ||
                calls[i].op == ChartOp::SetText)
                written.push_back(calls[i].id);
        std::vector<int> expected{2155, 3282, 2919, 3092, 3063, 3057, 3268, 3656, 3066, 3271};
        expected.insert(expected.end(), 16, 2190);
        expected.insert(expected.end(), {2320, 2340, 2335, 2325, 3038, 3036, 3037, 2330, 2240, 2445, 2485, 2525});
        EXPECT_EQ(written, expected);

        ChartPropertyStore& s = g->Store();
        for (int i = 0; i < 16; ++i) {
            // There are twelve line styles for sixteen subsets, so they start over: subset 11 gets
            // style 11, subset 12 gets style 0 and subset 15 gets style 3. With the preference off
            // they are all solid.
            EXPECT_EQ(s.Ints(CHART_SUBSET_LINE_STYLES)[i], lineStyles ? i % 12 : 0);
            EXPECT_EQ(s.Ints(CHART_SUBSET_COLORS)[i], std::int32_t(prefs->Colors.curve[i]));
        }
        EXPECT_EQ(s.IntAt(CHART_SURROUND_COLOR, 0), std::int32_t(RGB(1, 2, 3)));
        EXPECT_EQ(s.NumberAt(CHART_NULL_X, 0), MX);
        EXPECT_EQ(s.NumberAt(CHART_NULL_Y, 0), MX);
        EXPECT_EQ(s.TextAt(CHART_LABEL_FONT, 0), "Arial");
        EXPECT_EQ(s.IntAt(CHART_ZOOM_STYLE, 0), CHART_ZOOM_BOTH);
    }
}

TEST_F(GraphViewTest, EachHintFinishesAsItShould) {
    using O = ChartOp;
    // One row for each hint: the big steps it must cause, in order, and whether it sends data,
    // writes the X limits and writes the grid style. The last three catch a hint that does too
    // much as well as one that does too little.
    struct Row {
        int hint;
        std::vector<ChartOp> actions;
        bool data, scales, grid;
    } rows[] = {
        {GRAPH_HINT_TEXTS, {O::ReinitializeLayout, O::Redraw}, false, false, false},
        {GRAPH_HINT_CROSSHAIRS, {O::ReinitializeLayout, O::Redraw}, false, false, false},
        {GRAPH_HINT_GRID, {O::ReinitializeLayout, O::Redraw}, false, false, true},
        {GRAPH_HINT_CHART_PROPERTIES, {O::ReinitializeLayout, O::Redraw, O::ShowPropertyDialog}, false, false, true},
        {GRAPH_HINT_SCALES, {O::Reinitialize, O::Redraw, O::SendCommand}, false, true, false},
        {GRAPH_HINT_ITEMS, {O::SendCommand, O::Reinitialize, O::Redraw}, true, true, true},
        {GRAPH_HINT_RANGES, {O::Reinitialize, O::Redraw}, true, false, false},
        {GRAPH_HINT_NEW_CHART, {O::Create, O::Reinitialize, O::Redraw}, true, true, true},
    };
    // One graph serves all the rows, so each hint meets the state the one before it left. The
    // calls are cleared before each hint, to keep the traces of the last one out of the check.
    auto g = MakeGraph();
    g->Setup({Wave("Va"), Wave("Vb")});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hint);
        g->chart.ClearCalls();
        g->doc.UpdateAllViews(r.hint);
        EXPECT_EQ(g->Actions(), r.actions);
        EXPECT_EQ(g->chart.Count(ChartOp::SetData) > 0, r.data);
        EXPECT_EQ(g->Wrote(CHART_X_MIN), r.scales);
        EXPECT_EQ(g->Wrote(CHART_GRID_LINE_STYLE), r.grid);
        // New scales would make no sense inside an old zoom, so the command sent with this hint
        // must be the one that leaves the zoom.
        if (r.hint == GRAPH_HINT_SCALES) {
            EXPECT_EQ(g->chart.CallsOf(ChartOp::SendCommand).at(0).id, CHART_CMD_LEAVE_ZOOM);
        }
    }
}

TEST_F(GraphViewTest, PolarGraphsGetAPolarChartAndLines) {
    auto g = MakeGraph();
    // The angles cover just 50 to 150, yet the axis below must show the full circle: 360 in grid
    // steps of 30 gives twelve sectors, with a tick every 10.
    g->Setup({Item("Sa", KIND_SPEC, {50, 100, 150}, {1, 2, 3})}, LAYOUT_SUPERIMPOSE, false, true);
    EXPECT_EQ(g->chart.ObjectType(), CHART_OBJECT_POLAR);
    EXPECT_EQ(g->Store().IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_LINE);
    // Autoscaled angles.
    EXPECT_EQ(g->Store().NumberAt(CHART_X_MIN, 0), 0);
    EXPECT_EQ(g->Store().NumberAt(CHART_X_MAX, 0), 360);
    EXPECT_EQ(g->Store().NumberAt(CHART_X_GRID_UNIT, 0), 30);
    EXPECT_EQ(g->Store().NumberAt(CHART_X_TICK_UNIT, 0), 10);
}

TEST_F(GraphViewTest, WithoutAChartTheViewStaysBlank) {
    auto g = MakeGraph();
    // From here on the creation fails. The view must then make no further call on the chart and
    // must not try the creation again for hints 1 to 7.
    g->chart.createSucceeds = false;
    g->Setup({Wave("Va")});
    EXPECT_EQ(g->chart.Count(ChartOp::Create), 1u);
    g->chart.ClearCalls();
    for (int hint : {1, 2, 3, 4, 5, 6, 7}) g->doc.UpdateAllViews(hint);
    EXPECT_TRUE(g->chart.Calls().empty());  // a call without a chart would also fail the test
    EXPECT_EQ(g->view.ExportPicture("/tmp/none.wmf"), 0);
    // The answer false means that the command belongs to the view but is disabled for now. That
    // differs from an empty optional, which says that the command is not the view's, as for
    // ID_FILE_OPEN further down.
    EXPECT_EQ(g->view.OnUpdateViewCommand(ID_EDIT_COPY), std::optional<bool>(false));
    FakeSurface surface;
    EXPECT_FALSE(g->view.OnPrint(surface, 100, 100));
    EXPECT_TRUE(g->chart.Calls().empty());
}

// ---- Layouts ----

TEST_F(GraphViewTest, LayoutsOfSeveralItems) {
    // Each row gives a layout and the chart properties it must lead to. An empty vector means that
    // the property must hold no elements, not that it goes unchecked. The last row shows that
    // stacking a single item comes out as an ordinary graph with one axis.
    struct Row {
        const char* name;
        std::uint32_t layout;
        int items;
        int yAxes;
        std::vector<std::int32_t> perAxis;  // 3001
        int style;                          // 3046
        std::vector<std::int32_t> groups;   // 3059
        int placement;                      // 2435
        int right;                          // 3225
    } rows[] = {
        {"superimpose", LAYOUT_SUPERIMPOSE, 3, 1, {}, 0, {}, 0, 0},
        {"auto-create windows", LAYOUT_AUTO_WINDOWS, 2, 1, {}, 0, {}, 0, 0},
        {"stacked graphs", LAYOUT_STACKED_GRAPHS, 3, 3, {1, 1, 1}, 4, {}, 0, 0},
        {"stacked axes", LAYOUT_STACKED_AXES, 3, 3, {1, 1, 1}, 0, {3}, 2, 0},
        {"left-right", LAYOUT_LEFT_RIGHT, 2, 2, {}, 0, {}, 0, 1},
        {"stacked graphs of one item", LAYOUT_STACKED_GRAPHS, 1, 1, {}, 0, {}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Items items;
        // The items get the ranges 10, 100 and 1000. As no two are alike, an axis scaled from the
        // wrong item shows up at once.
        for (int i = 0; i < r.items; ++i) items.push_back(Wave("V" + std::to_string(i), 10.0f * float(std::pow(10, i))));
        auto g = MakeGraph();
        g->Setup(items, r.layout);
        ChartPropertyStore& s = g->Store();
        EXPECT_EQ(g->view.YAxes(), r.yAxes);
        auto ints = [&](int id) { auto v = s.Ints(id); return std::vector<std::int32_t>(v.begin(), v.end()); };
        EXPECT_EQ(ints(CHART_SUBSETS_PER_AXIS), r.perAxis);
        EXPECT_EQ(s.IntAt(CHART_MULTI_AXIS_STYLE, 0), r.style);
        EXPECT_EQ(ints(CHART_AXES_PER_GROUP), r.groups);
        EXPECT_EQ(s.IntAt(CHART_GROUP_AXIS_PLACEMENT, 0), r.placement);
        EXPECT_EQ(s.IntAt(CHART_RIGHT_AXIS_SUBSETS, 0), r.right);
        EXPECT_EQ(s.IntAt(CHART_SUBSETS, 0), r.items);
        // Properties of several axes are written by moving the work axis. It must be back at 0
        // afterwards, or later writes meant for the first axis would land on another one.
        EXPECT_EQ(s.IntAt(CHART_WORK_AXIS, 0), 0);

        const CGraphDoc& doc = g->doc;
        // With one axis the title comes from the document. With more axes each one carries the
        // legend name of its own item, so a reader can tell which curve it belongs to.
        if (r.yAxes == 1) {
            EXPECT_EQ(s.TextAt(CHART_Y_TITLE, 0), doc.yAxisTitle);
            // One axis is scaled from the document's whole Y range.
            EXPECT_EQ(s.NumberAt(CHART_Y_MAX, 0), r.items == 1 ? 10 : r.items == 2 ? 100 : 1000);
        } else if (r.layout == LAYOUT_LEFT_RIGHT) {
            EXPECT_EQ(s.TextAt(CHART_Y_TITLE, 0), doc.legendNames[0]);
            EXPECT_EQ(s.TextAt(CHART_RIGHT_Y_TITLE, 0), doc.legendNames[1]);
            // With two scales in one picture the colour links each curve to its axis: left takes
            // the first curve colour, right the second.
            EXPECT_EQ(s.IntAt(CHART_Y_AXIS_COLOR, 0), std::int32_t(prefs->Colors.curve[0]));
            EXPECT_EQ(s.IntAt(CHART_RIGHT_Y_AXIS_COLOR, 0), std::int32_t(prefs->Colors.curve[1]));
            // Item 0 on the left axis, item 1 on the right one.
            EXPECT_EQ(s.NumberAt(CHART_Y_MAX, 0), 10);
            EXPECT_EQ(s.NumberAt(CHART_RIGHT_Y_MAX, 0), 100);
            EXPECT_EQ(s.IntAt(CHART_RIGHT_Y_SCALE_CONTROL, 0), CHART_SCALE_MANUAL);
        } else {
            for (int i = 0; i < r.yAxes; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(s.TextAt(CHART_Y_TITLE, i), doc.legendNames[std::size_t(i)]);
                // Traced through: axis 0 ends at 10, axis 1 at 100 and axis 2 at 1000, the yMax
                // values given to the waves above.
                EXPECT_EQ(s.NumberAt(CHART_Y_MAX, i), 10.0 * std::pow(10, i));  // item i's own range
                EXPECT_EQ(s.IntAt(CHART_MAJOR_GRID, i), 0);
                if (r.layout == LAYOUT_STACKED_GRAPHS) {
                    // All solid and in the first curve colour; each axis coloured like its curve.
                    EXPECT_EQ(s.Ints(CHART_SUBSET_LINE_STYLES)[i], 0);
                    EXPECT_EQ(s.Ints(CHART_SUBSET_COLORS)[i], std::int32_t(prefs->Colors.curve[0]));
                    EXPECT_EQ(s.IntAt(CHART_Y_AXIS_COLOR, i), std::int32_t(prefs->Colors.curve[0]));
                } else {
                    EXPECT_EQ(s.IntAt(CHART_Y_AXIS_COLOR, i), std::int32_t(prefs->Colors.curve[i]));
                }
            }
        }
    }
}

// Goes from three items to one on the same view and chart. Each property that a multi-axis layout
// sets must be taken back by the next selection, or the single graph would still be drawn split or
// with a right axis.
TEST_F(GraphViewTest, ReselectingOneItemTakesTheLayoutBack) {
    for (std::uint32_t layout : {LAYOUT_STACKED_GRAPHS, LAYOUT_STACKED_AXES, LAYOUT_LEFT_RIGHT}) {
        SCOPED_TRACE(layout);
        // A colour unlike the curve colours, so the check at the end proves that the axis went
        // back to the preference and did not keep the colour of its curve.
        prefs->Colors.yaxis = RGB(9, 9, 9);
        auto g = MakeGraph();
        g->Setup({Wave("Va"), Wave("Vb"), Wave("Vc")}, layout);
        g->doc.OnReselect(Items{Wave("Vd")});
        ChartPropertyStore& s = g->Store();
        EXPECT_EQ(g->view.YAxes(), 1);
        EXPECT_TRUE(s.Ints(CHART_SUBSETS_PER_AXIS).empty());
        EXPECT_TRUE(s.Ints(CHART_AXES_PER_GROUP).empty());
        EXPECT_EQ(s.IntAt(CHART_MULTI_AXIS_STYLE, 0), 0);
        EXPECT_EQ(s.IntAt(CHART_GROUP_AXIS_PLACEMENT, 0), 0);
        EXPECT_EQ(s.IntAt(CHART_RIGHT_AXIS_SUBSETS, 0), 0);
        EXPECT_EQ(s.TextAt(CHART_RIGHT_Y_TITLE, 0), "");
        EXPECT_EQ(s.TextAt(CHART_Y_TITLE, 0), g->doc.yAxisTitle);
        EXPECT_EQ(s.IntAt(CHART_Y_AXIS_COLOR, 0), std::int32_t(RGB(9, 9, 9)));
    }
}

// ---- Titles and legends ----

TEST_F(GraphViewTest, SubtitlesFromCommentsAtTheTopOrTheBottom) {
    auto g = MakeGraph();
    g->Setup({Wave("Va")});
    ChartPropertyStore& s = g->Store();
    EXPECT_EQ(s.TextAt(CHART_MAIN_TITLE, 0), g->doc.title);
    EXPECT_EQ(s.TextAt(CHART_SUBTITLE, 0), "");
    EXPECT_EQ(s.TextAt(CHART_X_TITLE, 0), g->doc.xAxisTitle);
    // Copies the text array, because the expected lists include element 0. The lines start at
    // element 1 and element 0 stays an empty string.
    auto texts = [&](int id) { auto v = s.Texts(id); return std::vector<std::string>(v.begin(), v.end()); };

    // The bars divide a line into a left, a middle and a right cell, so "|first|" puts the text in
    // the middle and leaves both sides empty. A carriage return and line feed together count as
    // one line break.
    g->doc.text.useComments = 1;
    g->doc.text.comments = "first\r\nsecond";
    g->doc.OnTextChanged();
    EXPECT_EQ(texts(CHART_TOP_LINES), (std::vector<std::string>{"", "|first|", "|second|"}));
    EXPECT_TRUE(texts(CHART_BOTTOM_LINES).empty());

    // At the bottom the lines go out in reverse order, the last comment line first, and the top
    // lines must be emptied. Otherwise the same text would stand in both places.
    g->doc.text.subtitlesOnTop = 0;
    g->doc.OnTextChanged();
    EXPECT_TRUE(texts(CHART_TOP_LINES).empty());
    EXPECT_EQ(texts(CHART_BOTTOM_LINES), (std::vector<std::string>{"", "|second|", "|first|"}));

    // Fewer lines, then none: nothing of the earlier ones stays.
    g->doc.text.comments = "only";
    g->doc.OnTextChanged();
    EXPECT_EQ(texts(CHART_BOTTOM_LINES), (std::vector<std::string>{"", "|only|"}));
    g->doc.text.useComments = 0;
    g->doc.OnTextChanged();
    EXPECT_TRUE(texts(CHART_BOTTOM_LINES).empty());
    EXPECT_TRUE(texts(CHART_TOP_LINES).empty());
}

// Builds a summary with two neighbouring cells for each row: the label at index 2r and its value
// at 2r + 1. For r = 1 these are cells 2 and 3. The fourth number is 1 for a label and 0 for a
// value.
std::unique_ptr<SummaryData> Summary(const std::vector<std::pair<std::string, std::string>>& rows) {
    auto table = std::make_unique<SummaryTable>(std::uint32_t(rows.size() * 2), std::uint32_t(rows.size()), 8);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        table->cells[2 * r] = {std::uint32_t(r), 0, 0, 1, rows[r].first};
        table->cells[2 * r + 1] = {std::uint32_t(r), 0, 0, 0, rows[r].second};
    }
    auto summary = std::make_unique<SummaryData>();
    summary->table = std::move(table);
    return summary;
}

TEST_F(GraphViewTest, DataBlockLines) {
    // Rows go three to a line, label and value joined by a space and the cells parted by bars.
    // Five rows thus fill one line and two cells of the next, whose third cell stays empty: "Avg:
    // 4|CF: 5|".
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;
        std::vector<std::string> lines;  // 2630 from element 1
    } rows[] = {
        {"five rows",
         {{"Max:", "1"}, {"Min:", "2"}, {"Rms:", "3"}, {"Avg:", "4"}, {"CF:", "5"}},
         {"Max: 1|Min: 2|Rms: 3", "Avg: 4|CF: 5|"}},
        {"four rows", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, {"a 1|b 2|c 3", "d 4||"}},
        // An empty row keeps its place.
        {"an empty middle row", {{"a", "1"}, {"", ""}, {"c", "3"}}, {"a 1||c 3"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlotableStackObject* item = Wave("Va");
        // The item takes ownership of the summary, and gets it before the document sees the item,
        // so the text change below finds it in place.
        item->SetSummaryData(Summary(r.rows));
        auto g = MakeGraph();
        g->Setup({item});
        g->doc.text.useDataBlock = 1;
        g->doc.OnTextChanged();
        // The expected list starts with the empty element 0, as in the subtitle test.
        std::vector<std::string> expected{""};
        expected.insert(expected.end(), r.lines.begin(), r.lines.end());
        auto v = g->Store().Texts(CHART_TOP_LINES);
        EXPECT_EQ(std::vector<std::string>(v.begin(), v.end()), expected);
    }
}

TEST_F(GraphViewTest, TenLinesAtMost) {
    PlotableStackObject* item = Wave("Va");
    item->SetSummaryData(Summary({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
    auto g = MakeGraph();
    g->Setup({item});
    // Nine comment lines and two data lines make eleven, one too many. The comments come first, so
    // it is the second data line, "d 4||", that is dropped. The size is 11 because the empty
    // element 0 counts as well.
    g->doc.text.useComments = 1;
    g->doc.text.useDataBlock = 1;
    g->doc.text.comments = "1\n2\n3\n4\n5\n6\n7\n8\n9";
    g->doc.OnTextChanged();
    auto v = g->Store().Texts(CHART_TOP_LINES);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[9], "|9|");
    EXPECT_EQ(v[10], "a 1|b 2|c 3");
}

// The single value -1 in the list of subsets means that no legend is shown, while an empty list
// leaves it showing every subset. Hiding the legend is therefore done with the list and not with
// the location, which is 0 both for the top and for no legend.
TEST_F(GraphViewTest, Legends) {
    struct Row {
        int items;
        std::uint32_t position;
        int location;
        std::vector<std::int32_t> shown;
    } rows[] = {
        {1, LEGEND_TOP, 0, {-1}},  // a single item never shows a legend
        {2, LEGEND_TOP, 0, {}},
        {2, LEGEND_BOTTOM, 1, {}},
        {2, LEGEND_RIGHT, 3, {}},
        {2, LEGEND_NONE, 0, {-1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        Items items;
        for (int i = 0; i < r.items; ++i) items.push_back(Wave("V" + std::to_string(i)));
        auto g = MakeGraph();
        g->Setup(items);
        g->doc.text.legendPosition = r.position;
        g->doc.OnTextChanged();
        ChartPropertyStore& s = g->Store();
        EXPECT_EQ(s.IntAt(CHART_LEGEND_LOCATION, 0), r.location);
        auto shown = s.Ints(CHART_LEGEND_SUBSETS);
        EXPECT_EQ(std::vector<std::int32_t>(shown.begin(), shown.end()), r.shown);
        // The labels are sent even where the legend is hidden, so they are checked in all the
        // rows.
        for (int i = 0; i < r.items; ++i) EXPECT_EQ(s.Texts(CHART_SUBSET_LABELS)[i], g->doc.legendTexts[i]);
    }
}

// ---- Trigger lines and crosshairs ----

TEST_F(GraphViewTest, TriggerLines) {
    auto g = MakeGraph();
    PlotableStackObject* a = Wave("Va");
    PlotableStackObject* b = Wave("Vb", 100);
    // Two items with triggers and, below, a third without one. The X of the second item has a
    // display scale of 1000, so its trigger at 0.2 must be drawn at 0.2 x 1000 = 200, in the units
    // its axis shows.
    a->triggerFlag = 1;
    a->triggerOffset = 0.1;
    b->triggerFlag = 1;
    b->triggerOffset = 0.2;
    b->x.Mutable().displayScale = 1000;
    g->Setup({a, b, Wave("Vc")}, LAYOUT_STACKED_GRAPHS);
    ChartPropertyStore& s = g->Store();
    auto doubles = [&](int id) { auto v = s.Doubles(id); return std::vector<double>(v.begin(), v.end()); };
    auto ints = [&](int id) { auto v = s.Ints(id); return std::vector<std::int32_t>(v.begin(), v.end()); };
    // A line takes two annotations, one at the lower and one at the upper limit of its axis. Two
    // triggered items give four entries, and the third item adds none.
    EXPECT_EQ(s.IntAt(CHART_SHOW_ANNOTATIONS, 0), 1);
    // Each line at its own item's trigger, spanning its own axis.
    EXPECT_EQ(doubles(CHART_ANNOTATION_X), (std::vector<double>{0.1, 0.1, 200, 200}));
    EXPECT_EQ(ints(CHART_ANNOTATION_TYPES), (std::vector<std::int32_t>{42, 45, 42, 45}));
    EXPECT_EQ(ints(CHART_ANNOTATION_AXES), (std::vector<std::int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(doubles(CHART_ANNOTATION_Y), (std::vector<double>{s.NumberAt(CHART_Y_MIN, 0), s.NumberAt(CHART_Y_MAX, 0),
                                                                  s.NumberAt(CHART_Y_MIN, 1), s.NumberAt(CHART_Y_MAX, 1)}));

    // Superimposed: the first triggered item only, on axis 0.
    auto h = MakeGraph();
    // The items come in the order Vd, b, a. Vd has no trigger, so b is the first that has one and
    // its line at 200 is drawn; the line of a at 0.1 is left out. With one axis no list of axes is
    // needed, so it stays empty.
    h->Setup({Wave("Vd"), b, a});
    auto v = h->Store().Doubles(CHART_ANNOTATION_X);
    EXPECT_EQ(std::vector<double>(v.begin(), v.end()), (std::vector<double>{200, 200}));
    EXPECT_TRUE(h->Store().Ints(CHART_ANNOTATION_AXES).empty());

    // Items without triggers take the lines away.
    h->doc.OnReselect(Items{Wave("Ve")});
    EXPECT_EQ(h->Store().IntAt(CHART_SHOW_ANNOTATIONS, 0), 0);
    EXPECT_TRUE(h->Store().Doubles(CHART_ANNOTATION_X).empty());
    EXPECT_TRUE(h->Store().Ints(CHART_ANNOTATION_TYPES).empty());
}

TEST_F(GraphViewTest, CrosshairsOnAndOff) {
    auto g = MakeGraph();
    FakeHost host;
    g->view.SetHost(&host);
    g->Setup({Wave("Va")});
    ChartPropertyStore& s = g->Store();
    // The document toggles the mode, so the first call turns the crosshairs on and the second
    // turns them off. Property 3282 moves the other way: 0 while they are on and 3 again
    // afterwards.
    g->doc.OnCrosshairMode();
    const std::pair<int, int> on[] = {{2617, 2}, {2622, 1}, {3210, 1}, {2621, 1}, {2620, 3}, {3282, 0}, {2618, 0}, {2619, 0}};
    for (auto [id, value] : on) EXPECT_EQ(s.IntAt(id, 0), value) << id;
    // Turning the crosshairs on gives the chart the focus once. Turning them off must not take the
    // focus again, hence the same count below.
    EXPECT_EQ(host.focus, 1);
    g->doc.OnCrosshairMode();
    const std::pair<int, int> off[] = {{2617, 0}, {2622, 0}, {3210, 0}, {2621, 0}, {2620, 0}, {3282, 3}};
    for (auto [id, value] : off) EXPECT_EQ(s.IntAt(id, 0), value) << id;
    EXPECT_EQ(host.focus, 1);
    // The host was declared after the graph and is destroyed before it. Without this line the view
    // would tell a dead host that it is going.
    g->view.SetHost(nullptr);
}

// ---- Axes ----

TEST_F(GraphViewTest, AxisScaleTable) {
    // Each row holds the arguments for one call and the axis it must give. Manual rows take the
    // settings and ignore the data, with ticks of grid / tics, so 2 / 5 = 0.4, or the grid unit
    // itself when tics is 0. The log row widens 0.5 to 200 to the decades 0.1 to 1000, plus a hair
    // at both ends so the end lines stay inside.
    struct Row {
        const char* name;
        bool autoScale, log, polar;
        double settingMin, settingMax, gridUnit;
        int tics;
        double dataMin, dataMax;
        int logProperty;
        double min, max, grid, tick;
    } rows[] = {
        {"manual", false, false, false, -5, 5, 2, 5, 0, 1, 1, -5, 5, 2, 0.4},
        {"manual, no tics", false, false, false, -5, 5, 2, 0, 0, 1, 1, -5, 5, 2, 2},
        {"polar", true, false, true, 0, 0, 10, 10, 3, 7, 1, 0, 360, 30, 10},
        {"linear", true, false, false, 0, 0, 10, 10, 0, 10, 1, 0, 10, 2, 1},
        {"log", true, true, false, 0, 0, 10, 10, 0.5, 200, 2, 0.1 * 0.99999, 1000 * 1.00001, 0.1, 0.01},
        // Data reaching 0 cannot go on a log axis: drawn and scaled linear.
        {"log from 0", true, true, false, 0, 0, 10, 10, 0, 100, 1, 0, 100, 20, 10},
        {"empty range", true, false, false, 0, 0, 10, 10, kEmptyRangeMin, kEmptyRangeMax, 1, 0, 1, 0.2, 0.1},
    };
    // SetAxisScale is called directly, without a document, so the chart has to be created by hand
    // first. The rows share this chart, so a value left over from the row before would also be
    // caught.
    auto g = MakeGraph();
    ASSERT_TRUE(g->view.CreateChart(CHART_OBJECT_CARTESIAN));
    ChartPropertyStore& s = g->Store();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The flags go by position: the first is autoscale, the fourth log, the sixth date and the
        // seventh polar. The last argument names the set of property ids to write, here those of
        // the X axis.
        g->view.SetAxisScale(r.autoScale, false, false, r.log, false, false, r.polar, r.settingMin, r.settingMax,
                             r.gridUnit, r.tics, r.dataMin, r.dataMax, kChartXAxisIds);
        EXPECT_EQ(s.IntAt(CHART_X_LOG, 0), r.logProperty);
        EXPECT_EQ(s.IntAt(CHART_X_SCALE_CONTROL, 0), CHART_SCALE_MANUAL);
        EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_MIN, 0), r.min);
        EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_MAX, 0), r.max);
        EXPECT_EQ(s.IntAt(CHART_X_GRID_SWITCH, 0), 1);
        EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_GRID_UNIT, 0), r.grid);
        EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_TICK_UNIT, 0), r.tick);
        EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 0);
    }
}

TEST_F(GraphViewTest, DateAxisAndItsFlag) {
    auto g = MakeGraph();
    ASSERT_TRUE(g->view.CreateChart(CHART_OBJECT_CARTESIAN));
    ChartPropertyStore& s = g->Store();
    // 10:07:30 for 20 minutes on a day in 2040: the 30-minute row, 10:05 to 10:35.
    const double start = 2217056400.0 + 7 * 60 + 30;
    g->chart.ClearCalls();
    g->view.SetAxisScale(true, false, false, false, false, true, false, 0, 0, 10, 10, start, start + 1200,
                         kChartXAxisIds);
    // On a date axis the grid switch is 0 and no grid or tick unit is written, so the spacing is
    // left to the chart.
    EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 1);
    EXPECT_EQ(s.IntAt(CHART_X_GRID_SWITCH, 0), 0);
    EXPECT_EQ(s.NumberAt(CHART_X_MIN, 0), SecondsToOleDate(2217056400.0 + 5 * 60));
    EXPECT_EQ(s.NumberAt(CHART_X_MAX, 0), SecondsToOleDate(2217056400.0 + 35 * 60));
    EXPECT_FALSE(g->Wrote(CHART_X_GRID_UNIT));
    EXPECT_FALSE(g->Wrote(CHART_X_TICK_UNIT));
    // A Y axis leaves the date flag alone; the next X axis that is no date takes it back.
    g->view.SetAxisScale(true, false, false, false, false, false, false, 0, 0, 10, 10, 0, 5, kChartYAxisIds);
    EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 1);
    g->view.SetAxisScale(true, false, false, false, false, false, false, 0, 0, 10, 10, 0, 5, kChartXAxisIds);
    EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 0);
}

TEST_F(GraphViewTest, ProbabilityAxis) {
    // A cumulative probability curve in percent, from 0 % to 100 %.
    auto g = MakeGraph();
    // The X values are percentages, while the quantile function wants fractions, so each value has
    // to be divided by 100 on the way. The ends 0 and 100 are there because their quantiles are
    // infinite.
    PlotableStackObject* item = Item("Pa", KIND_PROB, {0, 10, 50, 90, 100}, {1, 2, 3, 4, 5});
    g->Setup({item}, LAYOUT_SUPERIMPOSE, true);
    ChartPropertyStore& s = g->Store();
    // The limits must be finite although the data reach 0 % and 100 %, and must lie beyond the
    // outermost ticks, 0.1 % and 99.99 %, so that these are still drawn.
    const double low = s.NumberAt(CHART_X_MIN, 0), high = s.NumberAt(CHART_X_MAX, 0);
    EXPECT_TRUE(std::isfinite(low) && std::isfinite(high));
    EXPECT_LT(low, InverseNormalCdf(0.001));
    EXPECT_GT(high, InverseNormalCdf(0.9999));
    EXPECT_EQ(s.IntAt(CHART_X_LOG, 0), 1);
    EXPECT_EQ(s.IntAt(CHART_X_SCALE_CONTROL, 0), 3);
    EXPECT_EQ(s.IntAt(CHART_X_AUTO_TICKS, 0), 4);
    EXPECT_EQ(s.IntAt(CHART_SHOW_CUSTOM_X_TICKS, 0), 1);
    EXPECT_EQ(s.TextAt(CHART_X_LABEL_FORMAT, 0), "Q");
    EXPECT_EQ(s.IntAt(CHART_CUSTOM_TICK_LABEL_SIZE, 0), 100);
    auto labels = s.Texts(CHART_CUSTOM_X_TICK_LABELS);
    // Fourteen ticks and the empty element 0. The positions count in the same way, so element 7 is
    // the tick at 50 %.
    ASSERT_EQ(labels.size(), 15u);  // every listed probability, from element 1
    EXPECT_EQ(labels[0], "");
    EXPECT_EQ(labels[1], "|h0.1");
    EXPECT_EQ(labels[13], "|h99.8");
    EXPECT_EQ(labels[14], "|h99.99");
    EXPECT_DOUBLE_EQ(s.Doubles(CHART_CUSTOM_X_TICK_POSITIONS)[7], InverseNormalCdf(0.5));
    EXPECT_EQ(s.Ints(CHART_CUSTOM_X_TICK_TYPES)[14], 8);
    // 0 % and 100 % are left out; the rest are quantiles of the fractions.
    const std::vector<float> x = g->XData(0);
    EXPECT_EQ(x[0], M);
    EXPECT_FLOAT_EQ(x[1], float(InverseNormalCdf(0.1)));
    EXPECT_NEAR(x[2], 0.0f, 1e-3);  // the quantile of 50 %
    EXPECT_EQ(x[4], M);

    // A narrower manual range keeps only the ticks inside it, and none beyond.
    g->doc.scale.bAutoX = 0;
    g->doc.scale.fXMin = 10;
    g->doc.scale.fXMax = 90;
    g->doc.OnScaleChanged();
    labels = s.Texts(CHART_CUSTOM_X_TICK_LABELS);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[1], "|h10");
    EXPECT_EQ(labels[5], "|h90");

    // Probability off: the ticks go and the X data are sent again as plain values.
    g->doc.scale.bProbX = 0;
    g->doc.scale.bAutoX = 1;
    g->chart.ClearCalls();
    g->doc.OnScaleChanged();
    EXPECT_GT(g->chart.Count(ChartOp::SetData), 0u);
    // The last point, left out as a marker while the axis was a probability one, is back with its
    // plain value.
    EXPECT_EQ(g->XData(0)[4], 100.0f);
    EXPECT_EQ(s.IntAt(CHART_SHOW_CUSTOM_X_TICKS, 0), 0);
    EXPECT_EQ(s.IntAt(CHART_X_AUTO_TICKS, 0), 0);
    EXPECT_EQ(s.TextAt(CHART_X_LABEL_FORMAT, 0), "");
    EXPECT_TRUE(s.Texts(CHART_CUSTOM_X_TICK_LABELS).empty());
    EXPECT_TRUE(s.Doubles(CHART_CUSTOM_X_TICK_POSITIONS).empty());
    // On again: the data follow once more.
    g->doc.scale.bProbX = 1;
    g->doc.OnScaleChanged();
    EXPECT_EQ(g->XData(0)[4], M);
}

TEST_F(GraphViewTest, GridTable) {
    auto g = MakeGraph();
    g->Setup({Wave("Va"), Wave("Vb")}, LAYOUT_STACKED_GRAPHS);
    ChartPropertyStore& s = g->Store();
    // Default eGrid 3, majors on, minors off.
    EXPECT_EQ(s.IntAt(CHART_GRID_LINE_STYLE, 0), 2);
    // Pairs of the document's setting and the chart's line style, which number the styles
    // differently. The value 7 is outside the list and falls back to style 0.
    const int styles[][2] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {7, 0}};
    for (auto [eGrid, style] : styles) {
        g->doc.grid.eGrid = eGrid;
        g->doc.OnGridChanged();
        EXPECT_EQ(s.IntAt(CHART_GRID_LINE_STYLE, 0), style) << eGrid;
    }
    struct Row {
        // The code tells the chart which major lines to draw: 0 for both directions, 1 for Y
        // alone, 2 for X alone and 3 for none. It is easy to read the wrong way round, since 0
        // means everything.
        int majorX, majorY, minorX, minorY, front, code;
    } rows[] = {{1, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 2}, {0, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 1, 3}};
    for (const Row& r : rows) {
        g->doc.grid.bMajorX = r.majorX;
        g->doc.grid.bMajorY = r.majorY;
        g->doc.grid.bMinorX = r.minorX;
        g->doc.grid.bMinorY = r.minorY;
        g->doc.grid.bGridFront = r.front;
        g->doc.OnGridChanged();
        EXPECT_EQ(s.IntAt(CHART_GRID_IN_FRONT, 0), r.front);
        // The settings apply to the whole graph, but the chart keeps them for each axis, so both
        // stacked axes are checked. Writing just the first would leave the second graph with its
        // old grid.
        for (int axis : {0, 1}) {
            EXPECT_EQ(s.IntAt(CHART_MAJOR_GRID, axis), r.code);
            EXPECT_EQ(s.IntAt(CHART_MINOR_X_GRID, axis), r.minorX);
            EXPECT_EQ(s.IntAt(CHART_MINOR_Y_GRID, axis), r.minorY);
        }
    }
    EXPECT_EQ(s.IntAt(CHART_WORK_AXIS, 0), 0);
}

// ---- Zoom ----

TEST_F(GraphViewTest, ZoomSnapsToNiceLimits) {
    auto g = MakeGraph();
    PlotableStackObject* a = Wave("Va");
    // Gives the graph a trigger line, so there is something to write anew after the zoom.
    a->triggerFlag = 1;
    a->triggerOffset = 0.5;
    g->Setup({a});
    // A zoom is a passing state of the chart. The document's own scale settings must stay as they
    // were, so that leaving the zoom brings back the same picture.
    const ScaleSettings before = g->doc.scale;
    ChartPropertyStore& s = g->Store();
    g->chart.ClearCalls();
    // Plays the user dragging a zoom box. The chart sets its zoom limits and notifies the view,
    // which then widens them to whole steps: 0.3 goes down to 0 and 2.2 up to 5 x 0.5 = 2.5.
    g->chart.UserZoom(0.3, 2.2, -1, 7);
    // X: 0 to 2.5 in steps of 0.5, ticks of 0.1; Y: -2 to 8 in steps of 2.
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_ZOOM_X_MIN, 0), 0);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_ZOOM_X_MAX, 0), 2.5);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_GRID_UNIT, 0), 0.5);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_TICK_UNIT, 0), 0.1);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_ZOOM_Y_MIN, 0), -2);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_ZOOM_Y_MAX, 0), 8);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_Y_GRID_UNIT, 0), 2);
    EXPECT_TRUE(g->Wrote(CHART_ANNOTATION_X));  // the trigger lines anew
    EXPECT_EQ(g->doc.scale, before);
}

TEST_F(GraphViewTest, ZoomOnLogAndDateAxes) {
    {
        // Log X: the engine's exponents 0.301..2.199 snap to the decades 0..3.
        auto g = MakeGraph();
        g->Setup({Item("Va", KIND_WAVE, {1, 10, 100}, {1, 2, 3})}, LAYOUT_SUPERIMPOSE, false, false, true);
        ASSERT_EQ(g->Store().IntAt(CHART_X_LOG, 0), CHART_AXIS_LOG);
        // The limits are passed in as values, but the chart keeps the zoom of a log axis as
        // exponents. The view must therefore snap 0.301 and 2.199 to whole numbers and not take
        // their logarithm a second time.
        g->chart.UserZoom(2, 158, 1, 2);
        EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_X_MIN, 0), 0);
        EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_X_MAX, 0), 3);
    }
    {
        // Log asked for, but X reaches 0: the axis is linear, and so are its zoom limits.
        auto g = MakeGraph();
        g->Setup({Wave("Va")}, LAYOUT_SUPERIMPOSE, false, false, true);
        // The view has to go by the axis it really drew and not by the document's wish for a log
        // axis. Otherwise it would treat 0.3 and 2.2 as exponents.
        ASSERT_EQ(g->Store().IntAt(CHART_X_LOG, 0), CHART_AXIS_LINEAR);
        g->chart.UserZoom(0.3, 2.2, 0, 1);
        EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_X_MIN, 0), 0);
        EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_X_MAX, 0), 2.5);
    }
    {
        // Date X is left as zoomed; Y snaps.
        PlotableStackObject* item = Wave("Va", 10, 3);
        item->AllocateTimes();
        // Stamps in seconds make the X axis a date axis. The zoom limits below are in days, the
        // unit of the chart's dates, hence values near 50000.
        item->times.Mutable() = {2.0e9, 2.0e9 + 60, 2.0e9 + 120};
        auto g = MakeGraph();
        g->Setup({item});
        ASSERT_EQ(g->Store().IntAt(CHART_X_DATE, 0), 1);
        g->chart.ClearCalls();
        g->chart.UserZoom(50000.1, 50000.2, -1, 7);
        EXPECT_FALSE(g->Wrote(CHART_X_GRID_UNIT));
        EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_X_MIN, 0), 50000.1);
        EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_Y_MAX, 0), 8);
    }
}

TEST_F(GraphViewTest, ZoomIsSnappedOnlyWhereItCanBe) {
    // Snapping is expected where the graph has one X axis with one Y axis, or one left and one
    // right. Stacked and polar graphs keep the zoom as the chart made it.
    struct Row {
        const char* name;
        std::uint32_t layout;
        int items;
        bool polar;
        bool snapped, right;
    } rows[] = {
        {"stacked graphs", LAYOUT_STACKED_GRAPHS, 2, false, false, false},
        {"stacked axes", LAYOUT_STACKED_AXES, 2, false, false, false},
        {"polar", LAYOUT_SUPERIMPOSE, 1, true, false, false},
        {"left-right", LAYOUT_LEFT_RIGHT, 2, false, true, true},
        {"superimpose", LAYOUT_SUPERIMPOSE, 2, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Items items;
        for (int i = 0; i < r.items; ++i) items.push_back(Wave("V" + std::to_string(i)));
        auto g = MakeGraph();
        g->Setup(items, r.layout, false, r.polar);
        g->chart.ClearCalls();
        if (r.polar) g->view.OnCommand(CHART_NOTIFY_ZOOMED, &g->chart);  // the engine never zooms a polar chart
        else g->chart.UserZoom(0.3, 2.2, -1, 7, 10, 70);
        EXPECT_EQ(g->Wrote(CHART_X_GRID_UNIT), r.snapped);
        EXPECT_EQ(g->Wrote(CHART_Y_GRID_UNIT), r.snapped);
        EXPECT_EQ(g->Wrote(CHART_RIGHT_Y_GRID_UNIT), r.right);
        // The right axis was zoomed to 10 to 70, which already falls on steps of 10, so its limits
        // stay and just the grid unit is new.
        if (r.right) {
            EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_RIGHT_Y_MIN, 0), 10);
            EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_ZOOM_RIGHT_Y_MAX, 0), 70);
            EXPECT_DOUBLE_EQ(g->Store().NumberAt(CHART_RIGHT_Y_GRID_UNIT, 0), 10);
        }
    }
}

// ---- Clicks, focus, commands, pictures, printing ----

TEST_F(GraphViewTest, ClicksAndFocusMakeTheGraphActive) {
    auto g = MakeGraph();
    g->Setup({Wave("Va")});
    // The click and the two focus events report 1, 0 and 1 in turn, so the frame learns both when
    // the graph becomes active and when it stops being so.
    g->chart.UserClick();
    g->view.OnKillFocus();
    g->view.OnSetFocus();
    EXPECT_EQ(active.active, (std::vector<std::uint32_t>{1, 0, 1}));
    // A notification from another chart, or with an unknown code, must be refused and must not
    // reach the frame. The count stays at three.
    RecordingChart other;
    EXPECT_FALSE(g->view.OnCommand(CHART_NOTIFY_CLICKED, &other));
    EXPECT_FALSE(g->view.OnCommand(1234, &g->chart));
    EXPECT_EQ(active.active.size(), 3u);
}

TEST_F(GraphViewTest, PicturesAndPrinting) {
    // The picture size comes from the preferences in inches and goes to the chart in hundredths of
    // a millimetre: 4 inches are 4 x 2540 = 10160. Copying uses the same size as writing a file.
    prefs->WmfX = 6;
    prefs->WmfY = 4;
    prefs->WmfInches = 1;
    auto g = MakeGraph();
    FakeHost host;
    g->view.SetHost(&host);
    g->Setup({Wave("Va")});
    g->chart.ClearCalls();

    EXPECT_EQ(g->doc.Export("/tmp/graph.wmf", EXPORT_METAFILE), 1);
    const ChartCall write = g->chart.CallsOf(ChartOp::WritePicture).at(0);
    EXPECT_EQ(write.width, 15239);
    EXPECT_EQ(write.height, 10160);
    EXPECT_EQ(write.text, "/tmp/graph.wmf");
    // The chart's failure has to come through as the return value, so that a caller can tell that
    // no picture was written.
    g->chart.writePictureResult = 0;
    EXPECT_EQ(g->view.ExportPicture("/nowhere/graph.wmf"), 0);

    EXPECT_EQ(g->view.OnUpdateViewCommand(ID_EDIT_COPY), std::optional<bool>(true));
    EXPECT_EQ(g->view.OnUpdateViewCommand(ID_FILE_PRINT), std::optional<bool>(true));
    EXPECT_EQ(g->view.OnUpdateViewCommand(ID_FILE_OPEN), std::nullopt);
    EXPECT_TRUE(g->view.OnViewCommand(ID_EDIT_COPY));
    EXPECT_EQ(g->chart.CallsOf(ChartOp::CopyPicture).at(0).width, 15239);
    // The view does not print by itself. It passes both commands to its host, with false for
    // printing and true for the preview.
    EXPECT_TRUE(g->view.OnViewCommand(ID_FILE_PRINT));
    EXPECT_TRUE(g->view.OnViewCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(host.prints, (std::vector<bool>{false, true}));
    EXPECT_FALSE(g->view.OnViewCommand(ID_FILE_OPEN));

    g->chart.ClearCalls();
    FakeSurface surface;
    EXPECT_TRUE(g->view.OnPrint(surface, 2000, 1500));
    // The chart is laid out for the page, played, and then prepared with a size of 0 by 0, which
    // ends the print state. Without the last step the chart would stay set up for the page.
    EXPECT_EQ(g->chart.Log(false), (std::vector<std::string>{"PreparePrint 2000x1500", "PlayPrint", "PreparePrint 0x0"}));
    EXPECT_FALSE(g->chart.IsPrintPrepared());

    // The window lets go when the view goes.
    g.reset();
    EXPECT_TRUE(host.gone);
}

// ---- The data sent ----

TEST_F(GraphViewTest, LongCurvesAreReducedWithFilterPoints) {
    for (int filter : {1, 0}) {
        SCOPED_TRACE(filter);
        prefs->FilterPoints = filter;
        auto g = MakeGraph();
        // One curve is longer than the limit and one is far below it. The chart has a single point
        // count for all subsets, so the longer one decides it and the shorter one has to be filled
        // up.
        g->Setup({Wave("Va", 10, 10000), Wave("Vb", 5, 500)});
        ChartPropertyStore& s = g->Store();
        const int points = filter ? 3000 : 10000;
        EXPECT_EQ(s.IntAt(CHART_POINTS, 0), points);
        const std::vector<float> y0 = g->YData(0), y1 = g->YData(1);
        ASSERT_EQ(y0.size(), std::size_t(points));
        int kept = 0;
        // Adds 1 for each value that is not the marker. With the filter on, 2998 of the 3000
        // places hold real points and the other two hold markers.
        for (float v : y0) kept += v != M;
        EXPECT_EQ(kept, filter ? 2998 : 10000);
        // The short item keeps its own points, then markers.
        for (std::size_t i = 0; i < 500; ++i) ASSERT_FLOAT_EQ(y1.at(i), 5.0f * float(i) / 499) << i;
        EXPECT_EQ(y1.at(500), M);
        EXPECT_EQ(g->XData(1).at(499), 1.0f);
        EXPECT_EQ(g->XData(1).at(500), M);
        // Each block sent must have the full length, markers included. A shorter one would leave
        // old values at the end of its subset.
        for (const ChartCall& c : g->chart.CallsOf(ChartOp::SetData)) EXPECT_EQ(c.values.size(), std::size_t(points));
    }
}

TEST_F(GraphViewTest, DateXIsSentAsOleDatesWithItsMarkers) {
    // With this preference a gap in time is broken up by a missing point halfway across it, so no
    // line is drawn over it.
    prefs->NullGap = 1;
    PlotableStackObject* a = Wave("Va", 10, 7);
    a->AllocateTimes();
    // After 2038, with a gap between 103 and 110 and a missing stamp.
    const double t0 = 2.3e9;
    // The gap from 103 to 110 gets its extra point at 106.5, which turns the seven stamps into
    // eight points and moves the later ones up by one. The stamp 0 stands for a missing time and
    // ends up at index 6.
    a->times.Mutable() = {t0 + 100, t0 + 101, t0 + 102, t0 + 103, t0 + 110, 0, t0 + 112};
    PlotableStackObject* b = Wave("Vb", 10, 3);
    b->AllocateTimes();
    b->times.Mutable() = {t0 + 100, t0 + 101, t0 + 102};
    auto g = MakeGraph();
    g->Setup({a, b});
    ChartPropertyStore& s = g->Store();
    // Dates need doubles. In 2042 the day number is above 52000, where neighbouring floats lie
    // 1/256 of a day apart, more than five minutes, so stamps one second apart would fall
    // together.
    EXPECT_EQ(s.IntAt(CHART_USE_XDATA_DOUBLE, 0), 1);
    EXPECT_EQ(s.IntAt(CHART_POINTS, 0), 8);
    auto x0 = s.SubsetDoubles(CHART_XDATA_DOUBLE, 0);
    ASSERT_EQ(x0.size(), 8u);
    EXPECT_DOUBLE_EQ(x0[0], SecondsToOleDate(t0 + 100));
    EXPECT_DOUBLE_EQ(x0[4], SecondsToOleDate(t0 + 106.5));
    EXPECT_EQ(g->YData(0)[4], M);
    EXPECT_EQ(x0[6], MX);  // the missing stamp stays missing
    EXPECT_DOUBLE_EQ(x0[7], SecondsToOleDate(t0 + 112));
    auto x1 = s.SubsetDoubles(CHART_XDATA_DOUBLE, 1);
    EXPECT_DOUBLE_EQ(x1[2], SecondsToOleDate(t0 + 102));
    EXPECT_EQ(x1[3], MX);
    EXPECT_EQ(g->chart.CallsOf(ChartOp::SetData).back().index, 8);  // subset 1 at 1 x points
    // Nothing moved by a float's rounding: the limits hold the stamps' minutes exactly.
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_MIN, 0), SecondsToOleDate(std::floor((t0 + 100) / 60) * 60));

    // Items without stamps: the date axis goes and X goes as plain floats.
    g->doc.OnReselect(Items{Wave("Vc")});
    EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 0);
    EXPECT_EQ(s.IntAt(CHART_USE_XDATA_DOUBLE, 0), 0);
    EXPECT_EQ(g->XData(0).at(10), 1.0f);
}

TEST_F(GraphViewTest, BarsAndMagnitudeDurationPoints) {
    {
        auto g = MakeGraph();
        g->Setup({Item("Sa", KIND_SPEC, {50, 100, 150, 200}, {1, 2, 3, 4})});
        ChartPropertyStore& s = g->Store();
        EXPECT_EQ(s.IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_BAR);
        EXPECT_EQ(s.IntAt(CHART_BAR_WIDTH_MODE, 0), 1);
        // The bars stand 50 apart and are three quarters of that wide: 0.75 x 50 = 37.5. This
        // leaves a space between neighbours.
        EXPECT_DOUBLE_EQ(s.NumberAt(CHART_BAR_WIDTH, 0), 37.5);
    }
    {
        prefs->MagDur = 0;
        auto g = MakeGraph();
        // Log X was not asked for in this Setup, yet the axis must be logarithmic, as this kind of
        // item brings it along. The item is drawn as points and the two added curves as lines,
        // hence two line subsets. The bar width mode is back at 0.
        g->Setup({Item("Ma", KIND_MGDR, {0.01f, 1, 5}, {50, 80, 120})});
        ChartPropertyStore& s = g->Store();
        EXPECT_EQ(s.IntAt(CHART_SUBSETS, 0), 3);  // the item and the two CBEMA curves
        EXPECT_EQ(s.IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_POINT);
        EXPECT_EQ(s.IntAt(CHART_BAR_WIDTH_MODE, 0), 0);
        EXPECT_EQ(s.IntAt(CHART_LINE_SUBSETS, 0), 2);
        EXPECT_EQ(s.IntAt(CHART_X_LOG, 0), CHART_AXIS_LOG);
        EXPECT_EQ(s.Texts(CHART_SUBSET_LABELS).size(), 3u);
    }
}

// ---- Three-dimensional histograms ----

TEST_F(GraphViewTest, ThreeDimensionalHistogram) {
    // Two magnitude bins with three durations each, the duration running fastest. The values 1 to
    // 3 belong to magnitude 10 and 4 to 6 to magnitude 20; the first three numbers of the last
    // vector are the duration edges.
    PlotableStackObject* item = Item("Ha", KIND_HST3, {10, 10, 10, 20, 20, 20}, {1, 2, 3, 4, 5, 6}, {0.5f, 2, 5, 0, 0, 0});
    auto g = MakeGraph();
    g->Setup({item});
    ChartPropertyStore& s = g->Store();
    EXPECT_EQ(g->chart.ObjectType(), CHART_OBJECT_3D);
    EXPECT_EQ(s.IntAt(CHART_SUBSETS, 0), 3);
    EXPECT_EQ(s.IntAt(CHART_POINTS, 0), 2);
    // Magnitude bin x, duration bin s at subset s, point rows - 1 - x.
    EXPECT_EQ(s.SubsetFloats(CHART_YDATA, 0)[1], 1.0f);
    EXPECT_EQ(s.SubsetFloats(CHART_YDATA, 2)[0], 6.0f);
    EXPECT_EQ(s.Texts(CHART_POINT_LABELS)[1], "10-20%");
    EXPECT_EQ(s.Texts(CHART_POINT_LABELS)[0], ">20%");
    // Durations from 0.5 to 2 s are given in cycles, at 60 to the second: 30 to 120. The last edge
    // has no upper end, hence the open label for 5 s.
    EXPECT_EQ(s.Texts(CHART_SUBSET_LABELS)[0], "30-120c");
    EXPECT_EQ(s.Texts(CHART_SUBSET_LABELS)[2], ">=5s");
    EXPECT_EQ(s.TextAt(CHART_Z_TITLE, 0), "Duration");
    EXPECT_EQ(s.IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_POINT);
    EXPECT_FLOAT_EQ(float(s.NumberAt(CHART_3D_ZOOM, 0)), -27);

    // Refused requests are told, and the chart is made anew all the same.
    env.ui.QueueAnswer(IDOK);
    g->chart.ClearCalls();
    g->doc.OnCrosshairMode();
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "Not Supported");
    EXPECT_EQ(env.ui.messages[0].text, "Crosshairs not available on 3D histograms.");
    // The chart is created anew after the message, so the 3D zoom has to be set again; a new chart
    // does not carry over the old one's settings.
    EXPECT_EQ(g->chart.Count(ChartOp::Create), 1u);
    EXPECT_FLOAT_EQ(float(s.NumberAt(CHART_3D_ZOOM, 0)), -27);
}

// A histogram without its duration edges labels its subsets "?"; one without magnitudes (or
// with no grid in them) makes no chart.
TEST_F(GraphViewTest, ThreeDimensionalHistogramWithoutAVector) {
    {
        auto g = MakeGraph();
        // The repeated magnitudes alone show the 2 by 2 shape, so the chart can be made without
        // edges. The points run from the highest magnitude down, as in the test above.
        g->Setup({Item("Hb", KIND_HST3, {10, 10, 20, 20}, {1, 2, 3, 4})});
        ChartPropertyStore& s = g->Store();
        ASSERT_EQ(g->chart.ObjectType(), CHART_OBJECT_3D);
        const auto subsets = s.Texts(CHART_SUBSET_LABELS), points = s.Texts(CHART_POINT_LABELS);
        EXPECT_EQ(std::vector<std::string>(subsets.begin(), subsets.end()), (std::vector<std::string>{"?", "?"}));
        EXPECT_EQ(std::vector<std::string>(points.begin(), points.end()), (std::vector<std::string>{">20%", "10-20%"}));
    }
    // Two ways to have no grid: no magnitudes at all, or one value throughout, so that there is no
    // step from one bin to the next.
    for (const std::vector<float>& x : {std::vector<float>{}, std::vector<float>{5, 5, 5}}) {
        PlotableStackObject* item = Item("Hc", KIND_HST3, x, {1, 2, 3}, {0.5f, 2, 5});
        // Takes the X vector itself away and not just its values. The point count is then set by
        // hand, so that the item still claims three points and the missing X alone is what stops
        // the chart.
        if (x.empty()) item->x.reset();
        item->pointCount = 3;
        auto g = MakeGraph();
        g->Setup({item});
        EXPECT_EQ(g->chart.Count(ChartOp::Create), 0u);
    }
}

}  // namespace
