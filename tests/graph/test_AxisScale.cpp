/*
 * Pins down the limits, grid count and tic count that AxisScale::Setup picks for linear,
 * logarithmic and date axes, together with the rounding and table helpers. The table tests put
 * each row through a fresh AxisScale and hand the result to Check. Setup takes its flags in the
 * order force zero, symmetric, log, alternative, date, followed by the two ends of the data. The
 * other tests cover ranges that cannot be scaled, times outside 32 bits, reuse of the shared
 * g_AxisScale and the inverse normal curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "graph/AxisScale.h"

namespace {

// gridCount counts the intervals between grid lines, not the lines: 0 to 10 with 5 grids has a
// step of 2.
struct Expect {
    double minimum, maximum;
    int gridCount, tics;
};

// The slack is one part in 1e9, but at least 1e-9. For a time near 1.64e9 seconds that is about
// 1.6 s, so the time rows prove the right minute, not the exact second.
void Check(const AxisScale& s, const Expect& e) {
    EXPECT_NEAR(s.minimum, e.minimum, 1e-9 * std::max(1.0, std::fabs(e.minimum)));
    EXPECT_NEAR(s.maximum, e.maximum, 1e-9 * std::max(1.0, std::fabs(e.maximum)));
    EXPECT_EQ(s.gridCount, e.gridCount);
    EXPECT_EQ(s.ticsPerGrid, e.tics);
}

TEST(AxisScale, LinearAxes) {
    struct Row {
        const char* name;
        bool zero, symmetric, alternative;
        double min, max;
        Expect expect;
    } rows[] = {
        {"0..10", false, false, false, 0, 10, {0, 10, 5, 2}},
        {"0..10 alternative", false, false, true, 0, 10, {0, 10, 5, 5}},
        // The step is the float 1.2, so the top is 6 of those, just above 7.2.
        {"0..7.2 alternative", false, false, true, 0, 7.2, {0, 6 * double(1.2f), 6, 4}},
        {"3..7 force zero", true, false, false, 3, 7, {0, 8, 4, 2}},
        {"-7..-3 force zero", true, false, false, -7, -3, {-8, 0, 4, 2}},
        {"-3..5 symmetric", false, true, false, -3, 5, {-6, 6, 6, 2}},
        {"4..4", false, false, false, 4, 4, {3.96, 4.04, 4, 2}},
        {"0..0", false, false, false, 0, 0, {-0.01, 0.01, 4, 5}},
        {"-1..2 containing zero, force zero", true, false, false, -1, 2, {-1, 2, 6, 5}},
    };
    // With symmetric, -3..5 takes the larger size 5 for both sides and rounds it up to 6. Equal
    // ends are opened by 1 %, so 4 gives 3.96 to 4.04, or by 0.01 when both are 0.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AxisScale s;
        s.Setup(r.zero, r.symmetric, false, r.alternative, false, r.min, r.max);
        Check(s, r.expect);
    }
}

TEST(AxisScale, LogAxes) {
    struct Row {
        const char* name;
        double min, max;
        Expect expect;
    } rows[] = {
        {"0.5..200", 0.5, 200, {0.1, 1000, 4, 10}},
        {"1..100 starts a decade lower", 1, 100, {0.1, 100, 3, 10}},
        {"minimum 0 takes the float 1e-4", 0, 10, {1e-5, 10, 6, 10}},
        {"maximum 0 takes the float 1e-3", 1e-5, 0, {1e-6, 1e-2, 4, 10}},
        // No defined meaning: an end below zero takes the substitute of zero, never a NaN.
        {"negative minimum", -5, 100, {1e-5, 100, 7, 10}},
        {"reversed", 100, 1, {0.1, 100, 3, 10}},
    };
    // Here a grid is one decade. The float 1e-3 lies just above 0.001, so a maximum of 0 ends at
    // 1e-2, while an exact 100 stays the top.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AxisScale s;
        s.Setup(false, false, true, false, false, r.min, r.max);
        Check(s, r.expect);
    }
}

TEST(AxisScale, TimeAxes) {
    const double day = 86400.0 * 19000;  // a midnight, UTC
    struct Row {
        const char* name;
        double min, max;
        Expect expect;
    } rows[] = {
        {"20 minutes from 10:07:30: minutes table", day + 36450, day + 36450 + 1200,
         {day + 36300, day + 38100, 6, 5}},
        {"10:30..14:29: five clock hours, hours table", day + 37800, day + 52140, {day + 36000, day + 57600, 6, 1}},
        {"equal ends gain a minute", day + 60, day + 60, {day + 60, day + 360, 5, 1}},
        {"three days: days table", day + 3600, day + 3 * 86400 - 3600, {day, day + 3 * 86400, 3, 1}},
        {"longer than 18250 days: no row fits", day, day + 20000 * 86400.0, {day, day + 20000 * 86400.0, 4, 7}},
    };
    // On time axes ticsPerGrid is the length of a grid in the table's own unit: the first row
    // spans 1800 s in 6 grids, which makes 5 minutes each.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AxisScale s;
        s.Setup(false, false, false, false, true, r.min, r.max);
        Check(s, r.expect);
    }
}

TEST(AxisScale, TimeArithmeticIsSixtyFourBitAndFloorsBefore1970) {
    // 14 years from 2024 reach the (5475, 1095) day row; its high lies past 2^31 - 1 seconds.
    const double start = 1704067200.0;  // 2024-01-01
    // The data end at 2145873600, still below 2^31 - 1. Only the rounding up to 5 grids of 1095
    // days carries the high limit past it.
    AxisScale s;
    s.Setup(false, false, false, false, true, start, start + 14 * 365.25 * 86400);
    EXPECT_EQ(s.gridCount, 5);
    EXPECT_EQ(s.ticsPerGrid, 1095);
    EXPECT_GT(s.maximum, 2147483647.0);
    EXPECT_LE(s.minimum, start);
    EXPECT_GE(s.maximum, start + 14 * 365.25 * 86400);
    EXPECT_EQ(std::fmod(s.maximum - s.minimum, 86400.0), 0.0);

    // A range past 2038 alone.
    s.Setup(false, false, false, false, true, 4102444800.0 + 450, 4102444800.0 + 1650);  // 2100-01-01
    EXPECT_EQ(s.minimum, 4102444800.0 + 300);
    EXPECT_EQ(s.maximum, 4102444800.0 + 2100);

    // Before 1970 the limits still enclose the data.
    s.Setup(false, false, false, false, true, -90.5, -30.0);
    // Rounding toward zero would move -90.5 to -60 and cut off the first data, so the low limit
    // must round down.
    EXPECT_LE(s.minimum, -90.5);
    EXPECT_GE(s.maximum, -30.0);
    EXPECT_EQ(std::fmod(s.minimum, 60.0), 0.0);
}

TEST(AxisScale, UnusableRequestsScaleADefaultRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double fmax = 3.4028234663852886e38;  // an empty range runs from +this to -this
    const double requests[][2] = {{fmax, -fmax}, {nan, 1}, {0, inf}, {-inf, inf}, {1, fmax}};
    for (bool log : {false, true}) {
        for (bool date : {false, true}) {
            AxisScale expected;
            // The reference is the 0..1 range in the same log and date mode, so the default scale
            // itself may change without breaking this test.
            expected.Setup(false, false, log, false, date, 0.0, 1.0);
            for (const auto& r : requests) {
                SCOPED_TRACE(testing::Message() << log << date << r[0] << " " << r[1]);
                AxisScale s;
                s.Setup(false, false, log, false, date, r[0], r[1]);
                EXPECT_EQ(s.minimum, expected.minimum);
                EXPECT_EQ(s.maximum, expected.maximum);
                EXPECT_EQ(s.gridCount, expected.gridCount);
                EXPECT_TRUE(std::isfinite(s.minimum) && std::isfinite(s.maximum));
                EXPECT_GT(s.gridCount, 0);
            }
        }
    }
    // Ends whose difference no double holds.
    AxisScale s;
    // Each end fits a float, but their span of 6.6e38 is beyond the largest one.
    s.Setup(false, false, false, false, false, -3.3e38, 3.3e38);
    EXPECT_TRUE(std::isfinite(s.minimum) && std::isfinite(s.maximum));
    // Seconds no 64-bit count can align.
    s.Setup(false, false, false, false, true, 0, 1e30);
    EXPECT_TRUE(std::isfinite(s.maximum));
}

TEST(AxisScale, SetupForgetsTheAxisBefore) {
    g_AxisScale.Setup(false, false, false, false, true, 1e9, 1e9 + 600);
    g_AxisScale.Setup(false, false, false, false, false, 0, 10);
    // A date flag left over from the first call would send 0..10 through the time tables.
    EXPECT_EQ(g_AxisScale.dateTime, 0u);
    Check(g_AxisScale, {0, 10, 5, 2});
}

TEST(AxisScale, Helpers) {
    const double table[] = {-9e10, 1, 2, 5, 10, 9e10};
    struct Row {
        double value, expect;
        int index;
    } rows[] = {{1.667, 2, 2}, {2, 2, 2}, {0.5, 1, 1}, {1, 1, 1}, {5.0001, 10, 4}, {7, 10, 4}};
    // The lookup gives the smallest entry not below the value. The index starts at 2 for each row,
    // so 0.5 has to move it down to 1 and 7 up to 4.
    for (const Row& r : rows) {
        int index = 2;
        EXPECT_EQ(NiceTableLookup(r.value, 6, table, index), r.expect) << r.value;
        EXPECT_EQ(index, r.index) << r.value;
    }
    EXPECT_EQ(FloorToGrid(7.5, 2), 6);
    EXPECT_EQ(FloorToGrid(-7.5, 2), -8);
    EXPECT_EQ(CeilToGrid(7.5, 2), 8);
    EXPECT_EQ(CeilToGrid(-7.5, 2), -6);

    // The range 600..1200 is 10 units of 60 s: too long for the span 5, so row 1 is chosen. At 60
    // units no row fits, and the result is -1 with the high end unchanged.
    const int spans[] = {5, 10};
    const int steps[] = {1, 2};
    std::int64_t lo = 600, hi = 1200;
    EXPECT_EQ(FindTimeStep(lo, hi, spans, steps, 2, 60), 1);
    EXPECT_EQ(lo, 600);
    EXPECT_EQ(hi, 1200);
    lo = 0;
    hi = 3600;
    EXPECT_EQ(FindTimeStep(lo, hi, spans, steps, 2, 60), -1);
    EXPECT_EQ(hi, 3600);
}

TEST(InverseNormalCdf, QuantilesAndTheClosedEnds) {
    EXPECT_LT(std::fabs(InverseNormalCdf(0.5)), 5e-4);
    EXPECT_NEAR(InverseNormalCdf(0.975), 1.959964, 4.5e-4);
    EXPECT_NEAR(InverseNormalCdf(0.001), -3.090232, 4.5e-4);
    for (double p : {0.01, 0.1, 0.3}) EXPECT_NEAR(InverseNormalCdf(p), -InverseNormalCdf(1 - p), 1e-9) << p;
    // Cumulative probability curves run from exactly 0 % to 100 %: finite, at the axis' ends.
    const double low = InverseNormalCdf(0.0), high = InverseNormalCdf(1.0);
    // The true quantiles at 0 and 1 are infinite, so probabilities are held within
    // kProbabilityLimit of the ends; NaN still passes through as NaN.
    EXPECT_TRUE(std::isfinite(low) && std::isfinite(high));
    EXPECT_EQ(low, InverseNormalCdf(kProbabilityLimit));
    EXPECT_EQ(InverseNormalCdf(-3.0), low);
    EXPECT_EQ(InverseNormalCdf(1.5), high);
    EXPECT_LT(low, InverseNormalCdf(0.001));  // beyond the lowest tick, 0.1 %
    EXPECT_GT(high, InverseNormalCdf(0.9999));
    EXPECT_TRUE(std::isnan(InverseNormalCdf(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
