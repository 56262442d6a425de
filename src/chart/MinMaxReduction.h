// Reduction of a run of points to what a row of pixel columns can show, so drawing costs follow
// the columns, not the points. With X in order, each column keeps its first, lowest, highest and
// last point in their original order: peaks inside a column survive and the joins between columns
// stay the true segments. Missing points (NaN, or the missing-value marker) break the line; a
// break is never bridged. X not in order (XY curves, loops) cannot be bucketed: it is thinned by
// a plain stride instead.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "chart/ChartProperties.h"

// A point to draw; a break (both NaN) ends one polyline and starts the next.
struct ReducedPoint {
    double x = 0;
    double y = 0;
    bool IsBreak() const { return std::isnan(y); }
};

class MinMaxReduction {
public:
    // What the caller knows of the order of X, so Reduce need not scan it again.
    enum class XOrder {
        Unknown,    // Reduce finds out
        Sorted,     // every X, missing ones included, never decreases, and none is NaN
        InOrder,    // X never decreases over the points that are not missing
        Unordered,  // neither
    };

    struct Options {
        // The X range that the columns cover; NaN (the default) takes the data's own range.
        double xMin = std::numeric_limits<double>::quiet_NaN();
        double xMax = std::numeric_limits<double>::quiet_NaN();
        int columns = 1;  // below 1 counts as 1
        // Columns of equal width in log10(x) for a log axis; X not above 0 is then missing.
        bool logX = false;
        double xMissing = kChartMissingValue;  // the value of 3656
        double yMissing = kChartMissingValue;  // the value of 3268
        // Most points the stride thinning keeps; 0 gives 4 per column.
        std::size_t strideCap = 0;
        XOrder xOrder = XOrder::Unknown;
    };

    // By the order of X: ReduceSorted, ReduceInOrder or ThinByStride. The count is the shorter of
    // x and y.
    static std::vector<ReducedPoint> Reduce(std::span<const double> x, std::span<const float> y, const Options& options);
    static std::vector<ReducedPoint> Reduce(std::span<const float> x, std::span<const float> y, const Options& options);

    // Column k covers [xMin + k * width, xMin + (k + 1) * width), each end computed from xMin so no
    // rounding builds up; xMax itself falls in the last column. Of the points before xMin only the
    // last is kept, of those after xMax only the first, so lines run on to the plot's edges. A
    // column holding breaks keeps its first and last stretch whole and its inner stretches as one
    // lowest-highest pair, so every column gives at most a dozen entries.
    static std::vector<ReducedPoint> ReduceInOrder(std::span<const double> x, std::span<const float> y,
                                                   const Options& options);
    static std::vector<ReducedPoint> ReduceInOrder(std::span<const float> x, std::span<const float> y,
                                                   const Options& options);

    // ReduceInOrder's points for sorted X (XOrder::Sorted), found faster: the columns' ends by
    // halving, so a column costs one tight pass over its Y values. A column holding missing
    // points, and a range not given or empty, go to ReduceInOrder.
    static std::vector<ReducedPoint> ReduceSorted(std::span<const double> x, std::span<const float> y,
                                                  const Options& options);
    static std::vector<ReducedPoint> ReduceSorted(std::span<const float> x, std::span<const float> y,
                                                  const Options& options);

    // Every s-th point (s = the count over the cap, rounded up) and the last one; a missing point
    // anywhere between two kept points gives a break between them.
    static std::vector<ReducedPoint> ThinByStride(std::span<const double> x, std::span<const float> y,
                                                  const Options& options);
    static std::vector<ReducedPoint> ThinByStride(std::span<const float> x, std::span<const float> y,
                                                  const Options& options);

    // XOrder::InOrder or better.
    static bool IsInOrder(std::span<const double> x, std::span<const float> y, const Options& options);
    static bool IsInOrder(std::span<const float> x, std::span<const float> y, const Options& options);
};
