/*
 * Checks the thinning of a line's points to a few per column of the plot, which must keep its
 * shape. In a column the first, lowest, highest and last point survive in order, and a break
 * stands where missing points interrupt the line. X that is out of order is thinned by taking
 * points at a regular stride. A table of small cases runs through Reduce with double and float X;
 * larger data then check the size bounds, the order test, and that the faster path for sorted X
 * picks the same points as the plain walk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "chart/MinMaxReduction.h"

namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float M = kChartMissingFloat;
// A break is a point whose coordinates are NaN. NaN is unequal to itself, so results are compared
// as text or through IsBreak, not with ==.
constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();

using Options = MinMaxReduction::Options;

// The text makes a failure readable, but the stream prints six significant digits, so smaller
// differences go unseen. Keep the values in the table short.
std::string Show(const std::vector<ReducedPoint>& points) {
    std::ostringstream s;
    for (const ReducedPoint& p : points) {
        if (p.IsBreak()) s << "| ";
        else s << "(" << p.x << "," << p.y << ") ";
    }
    return s.str();
}

// Expected points as x, y pairs; a break is written as (kBreak, kBreak).
std::vector<ReducedPoint> Pts(std::initializer_list<std::pair<double, double>> list) {
    std::vector<ReducedPoint> points;
    for (auto [x, y] : list) points.push_back({x, y});
    return points;
}

// Without limits the range stays NaN, and the cases that leave it so have all their data inside.
Options Columns(int columns, double xMin = std::nan(""), double xMax = std::nan("")) {
    Options o;
    o.columns = columns;
    o.xMin = xMin;
    o.xMax = xMax;
    return o;
}

// X equals the point's index, so expected points can be read straight off the Y list.
std::vector<double> Iota(int n) {
    std::vector<double> x;
    for (int i = 0; i < n; ++i) x.push_back(i);
    return x;
}

struct Case {
    const char* name;
    std::vector<double> x;
    std::vector<float> y;
    Options options;
    std::vector<ReducedPoint> expected;
};

}  // namespace

TEST(MinMaxReduction, CasesThroughDoubleAndFloatX) {
    // Three columns over 1 to 1000 make one per decade, so X = 10 opens the second column and 2
    // stays the last point of the first.
    Options logAxis = Columns(3, 1, 1000);
    logAxis.logX = true;
    // Ten points under a cap of 4 are taken at indices 0, 3, 6 and 9. Three points are under the
    // cap and all stay.
    Options stride = Columns(1);
    stride.strideCap = 4;

    // In the spikes case the range 0 to 7 splits at 3.5. The left column keeps 0 as first and
    // lowest, the 10 at X = 2, and 3 as last, so a point with two roles appears once. With many
    // gaps in one column, the first stretch (1) and the last (7) stay whole, while 5, -3 and 2
    // between them fold to their highest and lowest, 5 and -3, with a single break on either side.
    // Beyond the range one neighbour a side is kept, so the line still reaches the plot's edges.
    const Case cases[] = {
        {"monotone: each column its first and last", Iota(8), {0, 1, 2, 3, 4, 5, 6, 7}, Columns(2, 0, 7),
         Pts({{0, 0}, {3, 3}, {4, 4}, {7, 7}})},
        {"spikes inside a column are kept in order", Iota(8), {0, 0, 10, 0, 0, -10, 0, 0}, Columns(2, 0, 7),
         Pts({{0, 0}, {2, 10}, {3, 0}, {4, 0}, {5, -10}, {7, 0}})},
        {"NaN breaks the line inside a column", Iota(6), {1, 2, kNaNf, 4, 5, 6}, Columns(1),
         Pts({{0, 1}, {1, 2}, {kBreak, kBreak}, {3, 4}, {5, 6}})},
        {"the marker breaks the line", Iota(6), {1, 2, M, 4, 5, 6}, Columns(1),
         Pts({{0, 1}, {1, 2}, {kBreak, kBreak}, {3, 4}, {5, 6}})},
        {"an X marker breaks the line", {0, 1, kChartMissingValue, 3, 4}, {1, 2, 3, 4, 5}, Columns(1),
         Pts({{0, 1}, {1, 2}, {kBreak, kBreak}, {3, 4}, {4, 5}})},
        {"a gap at a column boundary", Iota(6), {0, 1, 2, M, 4, 5}, Columns(2, 0, 5),
         Pts({{0, 0}, {2, 2}, {kBreak, kBreak}, {4, 4}, {5, 5}})},
        {"many gaps in one column: inner stretches fold to their extremes", Iota(9),
         {1, M, 5, M, -3, M, 2, M, 7}, Columns(1),
         Pts({{0, 1}, {kBreak, kBreak}, {2, 5}, {4, -3}, {kBreak, kBreak}, {8, 7}})},
        {"one point", {3}, {1}, Columns(10), Pts({{3, 1}})},
        {"empty", {}, {}, Columns(10), {}},
        {"only missing points", {0, 1}, {M, kNaNf}, Columns(10), {}},
        {"points beyond the range: the nearest on each side", {-2, -1, 0, 1, 2, 3, 4}, {-2, -1, 0, 1, 2, 3, 4},
         Columns(1, 0, 2), Pts({{-1, -1}, {0, 0}, {2, 2}, {3, 3}})},
        {"log X: a column per decade, X not above 0 missing", {1, 2, 10, 20, 0, 100, 1000}, {1, 2, 3, 4, 5, 6, 7},
         logAxis, Pts({{1, 1}, {2, 2}, {10, 3}, {20, 4}, {kBreak, kBreak}, {100, 6}, {1000, 7}})},
        {"X not in order is thinned by stride", {0, 5, 1, 4, 2, 3, 9, 7, 8, 6}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, stride,
         Pts({{0, 0}, {4, 3}, {9, 6}, {6, 9}})},
        {"a stride never bridges a gap", {0, 5, 1, 4, 2, 3, 9, 7, 8, 6}, {0, 1, M, 3, 4, 5, 6, 7, 8, 9}, stride,
         Pts({{0, 0}, {kBreak, kBreak}, {4, 3}, {9, 6}, {6, 9}})},
        {"X not in order within the cap keeps every point", {2, 1, 3}, {1, 2, 3}, stride,
         Pts({{2, 1}, {1, 2}, {3, 3}})},
    };
    for (const Case& c : cases) {
        const std::vector<ReducedPoint> fromDoubles = MinMaxReduction::Reduce(c.x, c.y, c.options);
        // The ordinary X values are small whole numbers, exact in float, so both runs share one
        // expected list. The X marker has to be recognised after narrowing too.
        const std::vector<float> xf(c.x.begin(), c.x.end());
        const std::vector<ReducedPoint> fromFloats = MinMaxReduction::Reduce(xf, c.y, c.options);
        EXPECT_EQ(Show(fromDoubles), Show(c.expected)) << c.name;
        EXPECT_EQ(Show(fromFloats), Show(c.expected)) << c.name << " (float X)";
    }
}

TEST(MinMaxReduction, ColumnEndsDoNotDriftOverManyColumns) {
    // 10000 points over 0..0.1 in 1499 columns: a running sum of widths would lose the last
    // column; ends computed from xMin keep every column and the last point.
    const int n = 10000;
    std::vector<double> x(n);
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 0.1 * i / (n - 1);
        y[i] = static_cast<float>(std::sin(i * 0.01));
    }
    const auto out = MinMaxReduction::Reduce(x, y, Columns(1499));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().x, 0.0);
    EXPECT_EQ(out.back().x, x.back());
    EXPECT_EQ(out.back().y, static_cast<double>(y.back()));
    // Four points a column is the ceiling when there are no gaps: first, lowest, highest and last.
    EXPECT_LE(out.size(), 4u * 1499u);
    // Strict order also rules out a point written twice, and a break, because comparing with NaN
    // is false.
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LT(out[i - 1].x, out[i].x) << i;

    // Every column of width 0.1 / 1499 holds points; each keeps at least its first and last.
    EXPECT_GE(out.size(), 2u * 1499u);
}

TEST(MinMaxReduction, OutputStaysBoundedByColumnsWhateverTheGaps) {
    // Every other point missing: one polyline piece per point, unless columns fold them.
    const int n = 100000;
    std::vector<double> x(n);
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i;
        // Odd points are missing, so each of the 50,000 present ones is a stretch by itself.
        y[i] = i % 2 ? M : static_cast<float>(i % 7);
    }
    const auto out = MinMaxReduction::Reduce(x, y, Columns(100));
    // The size counts breaks too. A column covers about 1000 points, 500 of them present, yet may
    // give at most 12 entries.
    EXPECT_LE(out.size(), 100u * 12u);
    // Extremes survive the folding: 0 and 6 appear.
    bool low = false, high = false;
    for (const ReducedPoint& p : out) {
        low |= !p.IsBreak() && p.y == 0;
        high |= !p.IsBreak() && p.y == 6;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST(MinMaxReduction, OrderIsJudgedOverPointsThatAreDrawn) {
    // Without the marker and the NaN the X values run 0, 1, 2, 3, which is in order.
    const std::vector<double> x = {0, 1, kChartMissingValue, 2, std::nan(""), 3};
    const std::vector<float> y = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(MinMaxReduction::IsInOrder(x, y, Options{}));
    const std::vector<double> back = {0, 2, 1};
    const std::vector<float> y3 = {0, 0, 0};
    EXPECT_FALSE(MinMaxReduction::IsInOrder(back, y3, Options{}));
    const std::vector<float> hidden = {0, M, 0};  // the point that goes back is missing
    EXPECT_TRUE(MinMaxReduction::IsInOrder(back, hidden, Options{}));
}

// The sorted path gives ReduceInOrder's points: random sorted X with runs of equal values, missing
// Y (marker and NaN) scattered and in blocks, ranges inside, across and beyond the data, on a
// linear and a log axis, with float and double X; Reduce finds the path by itself.
TEST(MinMaxReduction, SortedPathMatchesTheWalk) {
    struct Case {
        const char* name;
        double xMin, xMax;
        int columns;
        bool logX;
    } cases[] = {
        {"inside", 100, 800, 37, false},
        {"whole", 0, 1000, 300, false},
        {"more columns than points", 400, 410, 500, false},
        {"beyond", -50, 2000, 64, false},
        {"one column", 200, 600, 1, false},
        {"log", 0.5, 900, 120, true},
    };
    // A small generator with a fixed seed gives the same data on each run and platform, so a
    // failure can be repeated. Unsigned overflow is the intended wrap, and the low 8 bits are
    // dropped because they are the least random ones.
    std::uint32_t seed = 7;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const int n = 20000;
    std::vector<float> x(n), y(n);
    float at = 0;
    for (int i = 0; i < n; ++i) {
        // About one step in four leaves X where it was, which makes the runs of equal values; the
        // others add 0 to 0.099.
        if (next() % 4) at += float(next() % 100) / 1000.0f;
        x[i] = at;
        y[i] = float(next() % 2000) / 10.0f - 100.0f;
        // Of 1000 values, 0 to 7 give the marker and 8 to 11 give NaN, so roughly 1.2% of the
        // points are missing.
        const auto roll = next() % 1000;
        if (roll < 8) y[i] = M;
        else if (roll < 12) y[i] = kNaNf;
    }
    // A solid block of 300 missing points, which scattered gaps would hardly produce.
    for (int i = 5000; i < 5300; ++i) y[i] = M;
    // Widened from the floats, so both types carry identical values.
    const std::vector<double> xd(x.begin(), x.end());
    // Points must match exactly, with no tolerance, because both paths select from the same input.
    // Breaks are matched by kind, since their NaN coordinates would compare unequal.
    auto same = [](const std::vector<ReducedPoint>& a, const std::vector<ReducedPoint>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].IsBreak() != b[i].IsBreak() || (!a[i].IsBreak() && (a[i].x != b[i].x || a[i].y != b[i].y)))
                return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = Columns(c.columns, c.xMin, c.xMax);
        o.logX = c.logX;
        const auto walk = MinMaxReduction::ReduceInOrder(std::span<const float>(x), y, o);
        // Two empty results would count as the same, so an empty reference would make the
        // comparisons below pass without testing anything.
        ASSERT_FALSE(walk.empty());
        EXPECT_TRUE(same(MinMaxReduction::ReduceSorted(std::span<const float>(x), y, o), walk));
        EXPECT_TRUE(same(MinMaxReduction::Reduce(std::span<const float>(x), y, o), walk));
        EXPECT_TRUE(same(MinMaxReduction::ReduceSorted(std::span<const double>(xd), y, o),
                         MinMaxReduction::ReduceInOrder(std::span<const double>(xd), y, o)));
    }
}
