/*
 * Compares the table of chart properties with hand-written lists of the ids, flags, types and
 * defaults that the chart code depends on. The tests walk either kChartProperties or their own
 * list, and look ids up through FindChartProperty, so the table and its lookup are checked against
 * each other. No chart or store is involved. Because the lists are a second copy of the contract,
 * a deliberate change to a listed table entry has to be made here as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chart/ChartProperties.h"

TEST(ChartProperties, EveryIdTheGraphViewUsesIsInTheTableOnce) {
    // The ids the chart view, its axes and grid and the 3-D chart set or read.
    const int used[] = {
        2115, 2120, 2135, 3013, 3016, 2140, 3268, 3656, 2125, 2130, 2190, 3271, 3090, 3011, 3019, 3130,
        3006, 3001, 3046, 3059, 2435, 3225, 2105, 2110, 2630, 2631, 3000, 3005, 3255, 4000, 2445, 2485,
        2525, 2320, 2340, 2335, 2325, 2330, 3038, 3036, 3037, 3082, 2624, 3610, 3615, 3620, 3625, 3644,
        3646, 3645, 3045, 3050, 3055, 3060, 3262, 3264, 3263, 3230, 3240, 3245, 3250, 3265, 3267, 3266,
        3018, 3029, 3218, 3219, 3221, 3228, 3056, 3244, 3110, 3032, 3100, 3078, 3043, 3223, 3246, 3291,
        3292, 3002, 2617, 2618, 2619, 2620, 2621, 2622, 3210, 3282, 3248, 3249, 3284, 3285, 3073, 3074,
        4054, 2632, 4013, 4001, 4008, 4022, 2155, 2919, 3092, 3063, 3057, 3066, 2240};
    std::set<int> inTable;
    // The reference matters: the lookup must return the address of this very table entry, and a
    // copied loop variable would have another address. A repeated id shows up because insert then
    // gives false.
    for (const ChartPropertyInfo& info : kChartProperties) {
        EXPECT_TRUE(inTable.insert(info.id).second) << "id " << info.id << " twice";
        EXPECT_EQ(FindChartProperty(info.id), &info);
        // Searching backwards from position 0 can match at the start alone, so the result is 0
        // exactly when the name begins with the prefix.
        EXPECT_EQ(std::string(info.name).rfind("CHART_", 0), 0u) << info.id;
        EXPECT_NE(std::string(info.meaning), "") << info.id;
    }
    for (int id : used) EXPECT_NE(FindChartProperty(id), nullptr) << id;
    EXPECT_EQ(FindChartProperty(1001), nullptr);
    EXPECT_EQ(FindChartProperty(53053), nullptr);  // a command, not a property
}

TEST(ChartProperties, WorkAxisPropertiesAreThoseTheViewWritesPerYAxis) {
    // Written inside the view's loops over 3006 (plotting method, titles, colours, Y scales, grids)
    // and the Y zoom limits; the right axis and X are addressed with 3006 = 0 and are shared.
    const std::set<int> perAxis = {3090, 3011, 3019, 3130, 3005, 3036, 3045, 3050, 3055,
                                   3060, 3262, 3264, 3263, 3100, 3078, 3043, 3284, 3285};
    // The comparison works both ways: a listed id without the flag fails, and so does an unlisted
    // id that carries it.
    for (const ChartPropertyInfo& info : kChartProperties)
        EXPECT_EQ((info.flags & CHART_PER_AXIS) != 0, perAxis.count(info.id) == 1) << info.id << " " << info.name;
}

TEST(ChartProperties, TypesAndDefaultsTheOperationsRelyOn) {
    // Flags are compared as a whole, so 0 here demands that no flag is set, not merely that none
    // matters.
    struct Expect {
        int id;
        ChartType type;
        unsigned flags;
        double defaultValue;
    };
    const Expect cases[] = {
        {CHART_XDATA, ChartType::FloatArray, CHART_DATA, kChartMissingValue},
        {CHART_YDATA, ChartType::FloatArray, CHART_DATA, kChartMissingValue},
        {CHART_XDATA_DOUBLE, ChartType::DoubleArray, CHART_DATA, kChartMissingValue},
        {CHART_NULL_Y, ChartType::Double, 0, kChartMissingValue},
        {CHART_NULL_X, ChartType::Double, 0, kChartMissingValue},
        {CHART_X_MIN, ChartType::Double, 0, 0},
        {CHART_Y_MAX, ChartType::Double, CHART_PER_AXIS, 0},
        {CHART_BAR_WIDTH, ChartType::Double, CHART_PER_AXIS, 0.5},
        {CHART_3D_ZOOM, ChartType::Float, 0, -25},  // the view's "-25 when the chart gives nothing"
        {CHART_SUBSET_COLORS, ChartType::IntArray, CHART_CYCLES, 0},
        {CHART_LEGEND_SUBSETS, ChartType::IntArray, CHART_MINUS_ONE, 0},
        {CHART_CUSTOM_X_TICK_POSITIONS, ChartType::DoubleArray, 0, 0},
        {CHART_CUSTOM_X_TICK_LABELS, ChartType::TextArray, 0, 0},
        {CHART_ANNOTATION_TYPES, ChartType::IntArray, 0, 0},
        {CHART_X_LOG, ChartType::Int, 0, CHART_AXIS_LINEAR},
        {CHART_MAIN_TITLE, ChartType::Text, 0, 0},
    };
    for (const Expect& e : cases) {
        // An unknown id ends the whole test here, since the lines below read through the pointer.
        const ChartPropertyInfo* info = FindChartProperty(e.id);
        ASSERT_NE(info, nullptr) << e.id;
        EXPECT_EQ(info->type, e.type) << e.id;
        EXPECT_EQ(info->flags, e.flags) << e.id;
        EXPECT_EQ(info->defaultValue, e.defaultValue) << e.id;
    }
    // The comparison is exact, without tolerance: the marker is recognised by its value, so the
    // float constant must widen to precisely this double.
    EXPECT_EQ(static_cast<double>(kChartMissingFloat), 3.4028234663852886e38);
}
