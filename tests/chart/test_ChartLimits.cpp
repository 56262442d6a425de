// The facts a chart takes of its data and the limits its axes show, as the engine paints them and
// the zoom writes them back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/ChartLimits.h"
#include "chart/ChartPropertyStore.h"
#include "chart/SubsetSummary.h"

namespace {

constexpr float M = kChartMissingFloat;
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// A store of subsets of one length: X and Y for each, one after the other.
ChartPropertyStore Data(const std::vector<std::vector<float>>& xs, const std::vector<std::vector<float>>& ys) {
    ChartPropertyStore store;
    store.SetInt(CHART_SUBSETS, int(xs.size()));
    store.SetInt(CHART_POINTS, int(xs.empty() ? 0 : xs[0].size()));
    for (std::size_t s = 0; s < xs.size(); ++s) {
        store.SetData(CHART_XDATA, int(s * xs[0].size()), xs[s]);
        store.SetData(CHART_YDATA, int(s * xs[0].size()), ys[s]);
    }
    return store;
}

}  // namespace

TEST(SubsetSummary, RangesOrderAndStepsOverThePointsThatAreThere) {
    const ChartPropertyStore store = Data({{0, 1, 1, 3, M, 4}, {5, 4, 6, kNaNf, 7, 8}},
                                          {{-2, M, 6, 0.5f, 9, kNaNf}, {1, 2, 3, 4, 5, 6}});
    const std::vector<SubsetSummary> s = SummariseSubsets(store);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].count, 6);
    EXPECT_TRUE(s[0].xAscending);
    EXPECT_FALSE(s[0].xSorted);  // the X marker stands before 4
    EXPECT_EQ(s[0].xMin, 0);
    EXPECT_EQ(s[0].xMax, 3);  // 4 has no Y
    EXPECT_EQ(s[0].yMin, -2);
    EXPECT_EQ(s[0].yMax, 6);
    EXPECT_EQ(s[0].yMinPositive, 0.5);
    EXPECT_EQ(s[0].xMinPositive, 1);
    EXPECT_EQ(s[0].smallestXStep, 1);
    EXPECT_FALSE(s[1].xAscending);
    EXPECT_EQ(s[1].xMin, 4);
    EXPECT_EQ(s[1].xMax, 8);

    const SubsetSummary none = Summarise(Data({{M, 1}}, {{1, M}}), 0);
    EXPECT_GT(none.xMin, none.xMax);  // no point with both values
}

TEST(ChartLimits, ManualDataAndZoomLimits) {
    ChartPropertyStore store = Data({{1, 2, 3, 4}}, {{-0.3f, 0.2f, 1.7f, 0.9f}});
    ChartViewState view;
    const std::vector<SubsetSummary> facts = SummariseSubsets(store);
    const ChartLimits limits(store, view, facts);
    auto same = [](AxisLimits a, double lo, double hi, bool log) {
        return a.lo == lo && a.hi == hi && a.log == log;
    };

    // From the data: X as it is, Y rounded out to its step.
    EXPECT_TRUE(same(limits.X(true), 1, 4, false));
    EXPECT_TRUE(same(limits.Y(0, true), -0.5, 2, false));

    // Manual ends; one end manual keeps the other from the data.
    store.SetInt(CHART_X_SCALE_CONTROL, 1);
    store.SetNumberAt(CHART_X_MIN, 0, 0);
    EXPECT_TRUE(same(limits.X(true), 0, 4, false));
    store.SetInt(CHART_Y_SCALE_CONTROL, CHART_SCALE_MANUAL);
    store.SetNumberAt(CHART_Y_MIN, 0, -10);
    store.SetNumberAt(CHART_Y_MAX, 0, 10);
    EXPECT_TRUE(same(limits.Y(0, true), -10, 10, false));

    // A log axis needs positive limits, else it is drawn linear.
    store.SetInt(CHART_Y_LOG, CHART_AXIS_LOG);
    EXPECT_FALSE(limits.Y(0, true).log);
    store.SetNumberAt(CHART_Y_MIN, 0, 0.1);
    EXPECT_TRUE(same(limits.Y(0, true), 0.1, 10, true));

    // Zoom limits count only while zoomed; a log axis's are decade exponents.
    store.SetNumberAt(CHART_ZOOM_X_MIN, 0, 2);
    store.SetNumberAt(CHART_ZOOM_X_MAX, 0, 3);
    store.SetNumberAt(CHART_ZOOM_Y_MIN, 0, -0.5);
    store.SetNumberAt(CHART_ZOOM_Y_MAX, 0, 0.5);
    EXPECT_TRUE(same(limits.X(true), 0, 4, false));
    view.zoomed = true;
    EXPECT_TRUE(same(limits.X(true), 2, 3, false));
    EXPECT_TRUE(same(limits.X(false), 0, 4, false));
    const AxisLimits zoomedY = limits.Y(0, true);
    EXPECT_DOUBLE_EQ(zoomedY.lo, std::pow(10.0, -0.5));
    EXPECT_DOUBLE_EQ(zoomedY.hi, std::pow(10.0, 0.5));

    // A polar chart's angles go round once and never zoom.
    view.objectType = CHART_OBJECT_POLAR;
    store.SetInt(CHART_X_SCALE_CONTROL, CHART_SCALE_AUTO);
    EXPECT_TRUE(same(limits.X(true), 0, 360, false));
}

TEST(ChartLimits, EachYAxisFromItsOwnSubsets) {
    ChartPropertyStore store = Data({{0, 1}, {0, 1}, {0, 1}}, {{0, 1}, {100, 300}, {-40, -20}});
    const std::vector<std::int32_t> perAxis = {2, 1};
    store.SetArray(CHART_SUBSETS_PER_AXIS, perAxis);
    store.SetInt(CHART_RIGHT_AXIS_SUBSETS, 1);  // subset 1 against the right axis
    const ChartViewState view;
    const std::vector<SubsetSummary> facts = SummariseSubsets(store);
    const ChartLimits limits(store, view, facts);
    EXPECT_EQ(limits.SubsetAxes(), (std::vector<int>{0, -1, 1}));
    const AxisLimits first = limits.Y(0, true), second = limits.Y(1, true), right = limits.Y(-1, true);
    EXPECT_EQ(first.lo, 0);
    EXPECT_EQ(first.hi, 1);
    EXPECT_EQ(second.lo, -40);
    EXPECT_EQ(second.hi, -20);
    EXPECT_EQ(right.lo, 100);
    EXPECT_EQ(right.hi, 300);

    // No data at all: 0 to 1, or 1 to 10 on a log axis.
    ChartPropertyStore empty;
    const ChartLimits none(empty, view, {});
    EXPECT_EQ(none.X(true).hi, 1);
    empty.SetInt(CHART_X_LOG, CHART_AXIS_LOG);
    EXPECT_EQ(none.X(true).hi, 10);
}
