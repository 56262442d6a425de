/*
 * Exercises the store that keeps a chart's property values by id: typed writes and reads, a
 * separate value per Y axis, arrays that grow or repeat, and data blocks laid out by subset and
 * point. The work axis chooses which axis a per-axis write or read means, while the calls ending
 * in At name the axis themselves. The subset and point counts have to be set before data, because
 * they bound what a data write may touch. Misuse is reported through the test failure handler, so
 * a test that provokes it keeps a ReportedFailures alive meanwhile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "chart/ChartPropertyStore.h"

namespace {

// These three pick the element type of a braced list and with it the overload under test. The span
// points into the caller's vector, which for a temporary lives until the end of the full
// expression, so use the result as a call argument and do not keep it in a variable.
std::span<const double> Doubles(const std::vector<double>& v) { return v; }
std::span<const float> Floats(const std::vector<float>& v) { return v; }
std::span<const std::int32_t> Ints(const std::vector<std::int32_t>& v) { return v; }

}  // namespace

TEST(ChartPropertyStore, AWrongTypeIsReportedAndChangesNothing) {
    // One forbidden call for each case, with a name that is printed when the case fails.
    struct Case {
        const char* what;
        int id;  // the property that must keep its default
        std::function<void(ChartPropertyStore&)> call;
    };
    const Case cases[] = {
        {"SetInt on a double", CHART_BAR_WIDTH, [](auto& s) { s.SetInt(CHART_BAR_WIDTH, 2); }},
        {"doubles on an int array", CHART_SUBSETS_PER_AXIS,
         [](auto& s) { s.SetArray(CHART_SUBSETS_PER_AXIS, Doubles({1.0, 1.0})); }},
        {"floats on a double", CHART_NULL_Y, [](auto& s) { s.SetArray(CHART_NULL_Y, Floats({1.0f})); }},
        {"ints on a float array", CHART_YDATA, [](auto& s) { s.SetArray(CHART_YDATA, Ints({1})); }},
        {"SetText on a text array", CHART_TOP_LINES, [](auto& s) { s.SetText(CHART_TOP_LINES, "a"); }},
        {"text element on a text", CHART_MAIN_TITLE, [](auto& s) { s.SetElement(CHART_MAIN_TITLE, 0, "a"); }},
        {"int element on a double array", CHART_CUSTOM_X_TICK_POSITIONS,
         [](auto& s) { s.SetElement(CHART_CUSTOM_X_TICK_POSITIONS, 1, std::int32_t{2}); }},
        {"double element on an int array", CHART_SUBSET_COLORS,
         [](auto& s) { s.SetElement(CHART_SUBSET_COLORS, 0, 2.0); }},
        {"float data on the double X", CHART_XDATA_DOUBLE,
         [](auto& s) { s.SetData(CHART_XDATA_DOUBLE, 0, Floats({1.0f})); }},
        {"double data on the float Y", CHART_YDATA, [](auto& s) { s.SetData(CHART_YDATA, 0, Doubles({1.0})); }},
        {"SetData on an array that is no data block", CHART_CUSTOM_X_TICK_POSITIONS,
         [](auto& s) { s.SetData(CHART_CUSTOM_X_TICK_POSITIONS, 0, Doubles({1.0})); }},
        {"two values for a one-value property", CHART_BAR_WIDTH,
         [](auto& s) { s.SetArray(CHART_BAR_WIDTH, Doubles({1.0, 2.0})); }},
        {"element 1 of a one-value property", CHART_X_MIN, [](auto& s) { s.SetElement(CHART_X_MIN, 1, 2.0); }},
        {"element -1 of a text array", CHART_TOP_LINES, [](auto& s) { s.SetElement(CHART_TOP_LINES, -1, "a"); }},
        {"element -1 of colours", CHART_SUBSET_COLORS,
         [](auto& s) { s.SetElement(CHART_SUBSET_COLORS, -1, std::int32_t{5}); }},
        {"an element beyond the bound", CHART_SUBSET_LABELS,
         [](auto& s) { s.SetElement(CHART_SUBSET_LABELS, ChartPropertyStore::kMaxElements, "a"); }},
        {"data beyond subsets x points", CHART_YDATA, [](auto& s) { s.SetData(CHART_YDATA, 0, Floats({1, 2})); }},
        {"a point beyond the points", CHART_YDATA, [](auto& s) { s.SetPoint(CHART_YDATA, 0, 1, 1.0f); }},
        {"a negative work axis", CHART_WORK_AXIS, [](auto& s) { s.SetInt(CHART_WORK_AXIS, -1); }},
    };
    for (const Case& c : cases) {
        // A fresh collector and store for each case, so that a count of one belongs to this call.
        // The collector is declared first and therefore outlives the store.
        ReportedFailures failures;
        ChartPropertyStore store;
        // The subset count is left at its default of one. Two floats from index 0, or a value at
        // point 1, are then just one past the end.
        store.SetInt(CHART_POINTS, 1);  // one subset of one point: room for exactly one value
        c.call(store);
        // Exactly one message is wanted: a silent rejection fails, and so does an error reported
        // at two levels.
        EXPECT_EQ(failures.Take().size(), 1u) << c.what;
        // A rejected write must leave no trace, not even the part of it that would have been
        // valid.
        EXPECT_FALSE(store.IsWritten(c.id)) << c.what;
        EXPECT_EQ(store.WorkAxis(), 0) << c.what;
    }
}

TEST(ChartPropertyStore, AWrongTypeReadIsReportedAndGivesNothing) {
    ReportedFailures failures;
    ChartPropertyStore store;
    store.SetText(CHART_X_TITLE, "Time");
    // A read of the wrong type gives 0 and not a conversion of the text.
    EXPECT_EQ(store.GetInt(CHART_X_TITLE), 0);
    // Starts at 1 so that the 0 below proves the failed read overwrote it.
    double d = 1;
    EXPECT_FALSE(store.GetFirst(CHART_3D_ZOOM, d));  // a float read as double
    EXPECT_EQ(d, 0);
    std::string text = "x";
    EXPECT_FALSE(store.GetElement(CHART_MAIN_TITLE, 0, text));
    EXPECT_EQ(store.GetInt(1234), 0);  // outside the contract
    // One message for each of the four wrong reads; the SetText above is valid and adds none.
    EXPECT_EQ(failures.Take().size(), 4u);
}

TEST(ChartPropertyStore, ReadsGiveDefaultsUntilWritten) {
    ChartPropertyStore store;
    EXPECT_EQ(store.GetInt(CHART_X_LOG), CHART_AXIS_LINEAR);
    EXPECT_EQ(store.GetInt(CHART_CUSTOM_TICK_LABEL_SIZE), 100);
    EXPECT_EQ(store.GetText(CHART_MAIN_TITLE), "");

    double marker = 0;
    EXPECT_FALSE(store.GetFirst(CHART_NULL_Y, marker));  // nothing written: absent, with the default
    EXPECT_EQ(marker, kChartMissingValue);
    float zoom = 0;
    EXPECT_FALSE(store.GetFirst(CHART_3D_ZOOM, zoom));
    EXPECT_EQ(zoom, -25.0f);

    // The failed read above still filled in the default, so a caller can step from it: -25 - 2 =
    // -27.
    store.SetArray(CHART_3D_ZOOM, Floats({zoom - 2}));
    EXPECT_TRUE(store.GetFirst(CHART_3D_ZOOM, zoom));
    EXPECT_EQ(zoom, -27.0f);
    store.SetArray(CHART_3D_ZOOM, std::span<const float>());  // count 0: back to the default
    EXPECT_FALSE(store.GetFirst(CHART_3D_ZOOM, zoom));
    EXPECT_EQ(zoom, -25.0f);

    store.SetElement(CHART_BAR_WIDTH, 0, 0.75);  // element 0 of a one-value property
    double width = 0;
    EXPECT_TRUE(store.GetElement(CHART_BAR_WIDTH, 0, width));
    EXPECT_EQ(width, 0.75);

    store.SetInt(CHART_X_LOG, CHART_AXIS_LOG);
    // Reset drops the written value, so the read falls back to the table's default.
    store.Reset();
    EXPECT_EQ(store.GetInt(CHART_X_LOG), CHART_AXIS_LINEAR);
}

TEST(ChartPropertyStore, PerAxisPropertiesAreKeptForEachWorkAxis) {
    ChartPropertyStore store;
    for (int axis = 0; axis < 3; ++axis) {
        // The work axis has to be set first, since the per-axis writes below go to whichever axis
        // is current. The Y maxima become 0, 10 and 20 for axes 0, 1 and 2.
        store.SetInt(CHART_WORK_AXIS, axis);
        store.SetInt(CHART_PLOT_METHOD, axis);
        store.SetArray(CHART_Y_MAX, Doubles({10.0 * axis}));
        store.SetText(CHART_Y_TITLE, "axis " + std::to_string(axis));
        store.SetInt(CHART_X_LOG, 1 + axis % 2);  // shared: the last write wins
    }
    store.SetInt(CHART_WORK_AXIS, 1);
    EXPECT_EQ(store.GetInt(CHART_PLOT_METHOD), 1);
    double max = 0;
    EXPECT_TRUE(store.GetFirst(CHART_Y_MAX, max));
    EXPECT_EQ(max, 10.0);
    EXPECT_EQ(store.GetText(CHART_Y_TITLE), "axis 1");
    // The writes were 1, 2 and 1. A copy kept per axis would give 2 under work axis 1; the shared
    // value is the last one, 1, which is linear.
    EXPECT_EQ(store.GetInt(CHART_X_LOG), CHART_AXIS_LINEAR);

    // The engine reads any axis without moving the work axis.
    EXPECT_EQ(store.IntAt(CHART_PLOT_METHOD, 2), 2);
    EXPECT_EQ(store.NumberAt(CHART_Y_MAX, 0), 0.0);
    EXPECT_EQ(store.TextAt(CHART_Y_TITLE, 2), "axis 2");
    EXPECT_EQ(store.IntAt(CHART_X_LOG, 0), CHART_AXIS_LINEAR);
    EXPECT_EQ(store.WorkAxis(), 1);

    // An axis never written gives the defaults.
    store.SetInt(CHART_WORK_AXIS, 7);
    EXPECT_EQ(store.GetInt(CHART_PLOT_METHOD), CHART_METHOD_LINE);
    // The result tells absent from written, which the value alone cannot do when a default is also
    // a legal setting.
    EXPECT_FALSE(store.GetFirst(CHART_Y_MAX, max));
    double barWidth = 0;
    EXPECT_FALSE(store.GetFirst(CHART_BAR_WIDTH, barWidth));
    EXPECT_EQ(barWidth, 0.5);

    // The engine's own writes on an axis (zoom limits) leave the work axis alone.
    store.SetNumberAt(CHART_ZOOM_Y_MIN, 2, -1.5);
    EXPECT_EQ(store.NumberAt(CHART_ZOOM_Y_MIN, 2), -1.5);
    // The write went to axis 2, named in the call, and not to the current work axis 7.
    EXPECT_FALSE(store.IsWritten(CHART_ZOOM_Y_MIN, 7));
    EXPECT_EQ(store.WorkAxis(), 7);
}

TEST(ChartPropertyStore, ArraysGrowByElementEmptyAtCountZeroAndCycleWhereTheyRepeat) {
    ChartPropertyStore store;
    // Custom ticks are numbered from 1; element 0 takes the element default.
    store.SetElement(CHART_CUSTOM_X_TICK_POSITIONS, 2, -1.5);
    // Writing element 2 of an empty array makes it three long, with elements 0 and 1 filled in.
    ASSERT_EQ(store.Doubles(CHART_CUSTOM_X_TICK_POSITIONS).size(), 3u);
    EXPECT_EQ(store.Doubles(CHART_CUSTOM_X_TICK_POSITIONS)[0], 0.0);
    store.SetElement(CHART_CUSTOM_X_TICK_LABELS, 1, "|h50");
    std::string label;
    EXPECT_TRUE(store.GetElement(CHART_CUSTOM_X_TICK_LABELS, 1, label));
    EXPECT_EQ(label, "|h50");
    // This array does not repeat, so an index past the end gives false and clears the label left
    // by the read before.
    EXPECT_FALSE(store.GetElement(CHART_CUSTOM_X_TICK_LABELS, 5, label));  // past the end
    EXPECT_EQ(label, "");

    // Count 0 empties any array, a text array too (the view clears old subtitle lines so).
    store.SetElement(CHART_TOP_LINES, 3, "|old|");
    // The element type is not checked at count 0: an int span empties a text array, where a span
    // holding values of the wrong type would be reported.
    store.SetArray(CHART_TOP_LINES, std::span<const std::int32_t>());
    EXPECT_TRUE(store.Texts(CHART_TOP_LINES).empty());
    store.SetArray(CHART_CUSTOM_X_TICK_POSITIONS, std::span<const double>());
    EXPECT_TRUE(store.Doubles(CHART_CUSTOM_X_TICK_POSITIONS).empty());

    // Legend subsets: [-1] is no legend; element -1 brings every subset back.
    store.SetArray(CHART_LEGEND_SUBSETS, Ints({-1}));
    // Copied into vectors because std::span has no equality operator.
    EXPECT_EQ(std::vector<std::int32_t>(store.Ints(CHART_LEGEND_SUBSETS).begin(), store.Ints(CHART_LEGEND_SUBSETS).end()),
              std::vector<std::int32_t>({-1}));
    // Index -1 acts here as a command: the 0 passed with it is not stored, and the array ends up
    // empty. On the subset colours the same index is an error, as the first test shows.
    store.SetElement(CHART_LEGEND_SUBSETS, -1, std::int32_t{0});
    EXPECT_TRUE(store.Ints(CHART_LEGEND_SUBSETS).empty());

    // Subset colours repeat past the end: the 17th axis of a stacked graph gets colour 1.
    std::vector<std::int32_t> colours;
    // Sixteen colours, 0x000 to 0xF00. Element 17 reads index 17 % 16 = 1, which holds 0x100.
    for (int i = 0; i < 16; ++i) colours.push_back(0x100 * i);
    store.SetArray(CHART_SUBSET_COLORS, Ints(colours));
    std::int32_t colour = 0;
    EXPECT_TRUE(store.GetElement(CHART_SUBSET_COLORS, 17, colour));
    EXPECT_EQ(colour, 0x100);
    // A write inside the array replaces that entry, and the repeats follow: element 18 reads index
    // 18 % 16 = 2.
    store.SetElement(CHART_SUBSET_COLORS, 2, std::int32_t{0xFF});
    EXPECT_TRUE(store.GetElement(CHART_SUBSET_COLORS, 18, colour));
    EXPECT_EQ(colour, 0xFF);
}

TEST(ChartPropertyStore, DataBlocksAreIndexedBySubsetAndPoint) {
    ChartPropertyStore store;
    store.SetInt(CHART_SUBSETS, 3);
    store.SetInt(CHART_POINTS, 4);
    // The index is subset * points + point, so with 4 points subset 1 starts at 4.
    store.SetData(CHART_YDATA, 4, Floats({1, 2, 3, 4}));  // subset 1 in one run
    // Subset 2, point 1 is index 2 * 4 + 1 = 9, so the array grows to 10 values and index 8,
    // skipped over, becomes a missing point.
    store.SetPoint(CHART_YDATA, 2, 1, 9.0f);
    // Index 8 is the first point of subset 2, which makes this array 9 values long.
    store.SetData(CHART_XDATA_DOUBLE, 8, Doubles({44000.5}));

    auto subset1 = store.SubsetFloats(CHART_YDATA, 1);
    EXPECT_EQ(std::vector<float>(subset1.begin(), subset1.end()), std::vector<float>({1, 2, 3, 4}));
    // Indices 0 to 3 were filled when the later write made the array grow, so the span is full
    // length but holds missing markers.
    auto subset0 = store.SubsetFloats(CHART_YDATA, 0);  // never written: missing points
    ASSERT_EQ(subset0.size(), 4u);
    EXPECT_TRUE(store.IsMissingY(subset0[0]));
    // The array ends at index 9, so subset 2 is shorter than the 4 points the chart declares. Code
    // that walks a subset must use the span's size and not the point count.
    auto subset2 = store.SubsetFloats(CHART_YDATA, 2);  // written up to point 1 only
    ASSERT_EQ(subset2.size(), 2u);
    EXPECT_EQ(subset2[1], 9.0f);
    float y = 0;
    // Index 11 lies within 3 x 4 but past the 10 values held, so it reads as missing without being
    // an error.
    EXPECT_FALSE(store.GetElement(CHART_YDATA, 11, y));
    EXPECT_EQ(y, kChartMissingFloat);
    EXPECT_EQ(store.SubsetDoubles(CHART_XDATA_DOUBLE, 2).size(), 1u);
    // An array with no write at all gives an empty span, unlike the marker-filled one of subset 0
    // above.
    EXPECT_TRUE(store.SubsetFloats(CHART_XDATA, 0).empty());

    // Collecting starts here, after the valid writes, so that the count covers the three bad ones
    // alone.
    ReportedFailures failures;
    // Starting at 10, three values would end at 13, while 3 x 4 allows 12.
    store.SetData(CHART_YDATA, 10, Floats({1, 2, 3}));  // one past subsets x points
    store.SetPoint(CHART_YDATA, 3, 0, 1.0f);
    store.SetData(CHART_YDATA, -1, Floats({1}));
    EXPECT_EQ(failures.Take().size(), 3u);
    // The size is still 10: the run that overshoots is refused whole, although indices 10 and 11
    // would have fitted.
    EXPECT_EQ(store.Floats(CHART_YDATA).size(), 10u);
}

TEST(ChartPropertyStore, AxesOfSubsetsAndMissingPointsFollowTheContract) {
    ChartPropertyStore store;
    // With no grouping written there is one Y axis, and a subset index of any size maps to it.
    EXPECT_EQ(store.YAxisCount(), 1);
    EXPECT_EQ(store.AxisOfSubset(5), 0);
    // Axis 0 takes subsets 0 and 1, and axis 1 takes subset 2.
    store.SetArray(CHART_SUBSETS_PER_AXIS, Ints({2, 1}));
    EXPECT_EQ(store.YAxisCount(), 2);
    EXPECT_EQ(store.AxisOfSubset(1), 0);
    EXPECT_EQ(store.AxisOfSubset(2), 1);
    EXPECT_EQ(store.AxisOfSubset(9), 1);  // beyond the sum: the last axis

    store.SetInt(CHART_RIGHT_AXIS_SUBSETS, 1);  // Left-Right: item 1 on the right axis
    EXPECT_FALSE(store.IsOnRightAxis(0));
    EXPECT_TRUE(store.IsOnRightAxis(1));
    // Subset 2 belongs to axis 1, and the setting made under work axis 0 leaves it on the left.
    EXPECT_FALSE(store.IsOnRightAxis(2));

    EXPECT_TRUE(store.IsMissingY(kChartMissingFloat));
    // NaN counts as missing as well as the marker; a large but ordinary value such as 1e38 does
    // not.
    EXPECT_TRUE(store.IsMissingX(std::nan("")));
    EXPECT_FALSE(store.IsMissingX(1e38));
    // A written marker replaces the default one, so the former marker then counts as a real X.
    store.SetArray(CHART_NULL_X, Doubles({-1.0}));
    EXPECT_TRUE(store.IsMissingX(-1.0));
    EXPECT_FALSE(store.IsMissingX(kChartMissingValue));
}
