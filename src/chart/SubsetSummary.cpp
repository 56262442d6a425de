/*
 * Walks the points of a subset once and gathers order, ranges and least step together. Each point
 * passes through three filters in turn: the raw X order sees every point, the ascending test and
 * the step see those with a valid X, and the ranges see only those with both values valid.
 * SummariseSubsets repeats this for each subset, so the result's index is the subset number.
 */
#include "chart/SubsetSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "chart/ChartPropertyStore.h"

SubsetSummary Summarise(const ChartPropertyStore& store, int subset) {
    SubsetSummary s;
    const bool doubles = store.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const std::span<const float> y = store.SubsetFloats(CHART_YDATA, subset);
    // Only the X array in use is fetched; the other span stays empty and is never indexed.
    const std::span<const float> xf = doubles ? std::span<const float>() : store.SubsetFloats(CHART_XDATA, subset);
    const std::span<const double> xd = doubles ? store.SubsetDoubles(CHART_XDATA_DOUBLE, subset) : std::span<const double>();
    const std::size_t n = std::min(y.size(), doubles ? xd.size() : xf.size());
    s.count = std::int64_t(n);
    const double xMissing = store.NumberAt(CHART_NULL_X, 0), yMissing = store.NumberAt(CHART_NULL_Y, 0);
    // Y is stored as float, so the marker is compared as a float too: a marker of 0.1 equals 0.1f
    // only after this rounding.
    const float yMissingF = float(yMissing);
    // Minimums start at infinity and maximums at minus infinity, so the first valid point replaces
    // both and untouched values can be recognised afterwards.
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
    double xPos = xMin, yPos = xMin, step = xMin;
    double last = -std::numeric_limits<double>::infinity();
    double lastRaw = -std::numeric_limits<double>::infinity();
    bool haveLast = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = doubles ? xd[i] : double(xf[i]);
        // Written as a negation because comparisons with NaN are false. With 0 as the missing
        // marker, X of 1, 0, 2 is not sorted but still ascending.
        if (!(x >= lastRaw)) s.xSorted = false;  // NaN too
        lastRaw = x;
        if (std::isnan(x) || x == xMissing) continue;
        if (haveLast) {
            if (x < last) s.xAscending = false;
            else if (x > last) step = std::min(step, x - last);
        }
        last = x;
        haveLast = true;
        const float yv = y[i];
        // Comes after the order and step tests, so an X whose Y is missing still counts for those
        // but widens neither range.
        if (std::isnan(yv) || yv == yMissingF || double(yv) == yMissing) continue;
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        if (x > 0) xPos = std::min(xPos, x);
        yMin = std::min(yMin, double(yv));
        yMax = std::max(yMax, double(yv));
        if (yv > 0) yPos = std::min(yPos, double(yv));
    }
    if (xMin <= xMax) {
        s.xMin = xMin;
        s.xMax = xMax;
        s.yMin = yMin;
        s.yMax = yMax;
    } else {
        // No complete point: the X range is set reversed, 1 to 0, and the Y range keeps its zeros.
        s.xMin = 1;
        s.xMax = 0;
    }
    s.xMinPositive = std::isfinite(xPos) ? xPos : 0;
    s.yMinPositive = std::isfinite(yPos) ? yPos : 0;
    s.smallestXStep = std::isfinite(step) ? step : 0;
    return s;
}

std::vector<SubsetSummary> SummariseSubsets(const ChartPropertyStore& store) {
    // A negative subset count is treated as none, which also keeps reserve from getting a huge
    // size.
    const int subsets = std::max(0, store.GetInt(CHART_SUBSETS));
    std::vector<SubsetSummary> out;
    out.reserve(std::size_t(subsets));
    for (int s = 0; s < subsets; ++s) out.push_back(Summarise(store, s));
    return out;
}
