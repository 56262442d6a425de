/*
 * Thins a run of points to a few per pixel column, choosing one of three ways by the order of X.
 * ByOrder takes the order from the options or has OrderOf scan for it, then hands the run to
 * Sorted, InOrder or Stride. InOrder walks the points once, gathering them in a single reused
 * Column that is emitted when the column number changes. Sorted finds the column ends by binary
 * search and falls back on InOrder for whatever needs break handling. All three write through
 * Output, which keeps breaks from doubling, and read missing points through Points.
 */
#include "chart/MinMaxReduction.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A view of the caller's arrays as doubles. It copies nothing and holds the options by reference,
// so the arrays and the options must outlive it.
template <typename XT>
class Points {
public:
    Points(std::span<const XT> x, std::span<const float> y, const MinMaxReduction::Options& options)
        : x_(x), y_(y), options_(options), count_(std::min(x.size(), y.size())) {}

    std::size_t Count() const { return count_; }
    double X(std::size_t i) const { return static_cast<double>(x_[i]); }
    double Y(std::size_t i) const { return static_cast<double>(y_[i]); }
    // An infinite X counts as missing because it has no place among the columns; an infinite Y is
    // kept as a point.
    bool IsMissing(std::size_t i) const {
        const double x = X(i);
        const double y = Y(i);
        if (!std::isfinite(x) || x == options_.xMissing) return true;
        if (options_.logX && !(x > 0)) return true;
        return std::isnan(y) || y == options_.yMissing;
    }
    // Where a point stands along the columns.
    double Position(double x) const { return options_.logX ? std::log10(x) : x; }

private:
    std::span<const XT> x_;
    std::span<const float> y_;
    const MinMaxReduction::Options& options_;
    std::size_t count_;
};

// Drops a break at the start or straight after another, so callers may ask for one whenever a gap
// is possible. A break at the very end is not removed here.
class Output {
public:
    explicit Output(std::vector<ReducedPoint>& out) : out_(out) {}
    void Break() {
        if (!out_.empty() && !out_.back().IsBreak()) out_.push_back({kNaN, kNaN});
    }
    void Point(double x, double y) { out_.push_back({x, y}); }

private:
    std::vector<ReducedPoint>& out_;
};

// One unbroken stretch of points inside a column, by index.
struct Stretch {
    std::size_t first = 0, last = 0, low = 0, high = 0;
    bool merged = false;  // several inner stretches folded into one: only low and high are drawn
};

// Collects the points of one column as at most three stretches: the first, an inner one and the
// newest. Memory per column is therefore fixed, however many breaks it holds. Call Start before
// the first Add of a column, and Emit before the next Start, which discards what was gathered.
template <typename XT>
class Column {
public:
    explicit Column(const Points<XT>& points) : points_(points) {}

    bool Empty() const { return count_ == 0; }
    // The break is only remembered here; Emit writes it, ahead of the column's first stretch.
    void Start(bool breakBefore) {
        count_ = 0;
        breakBefore_ = breakBefore;
        open_ = false;
    }
    // A break inside the column: the next point opens a new stretch.
    void Break() { open_ = false; }
    void Add(std::size_t i) {
        if (!open_) {
            Open(i);
            return;
        }
        Stretch& s = stretches_[count_ - 1];
        s.last = i;
        // Strict comparisons keep the earliest index among equal values, as Sorted does, so both
        // give the same points.
        if (points_.Y(i) < points_.Y(s.low)) s.low = i;
        if (points_.Y(i) > points_.Y(s.high)) s.high = i;
    }
    void Emit(Output& out, bool lastOnly) const {
        if (count_ == 0) return;
        // Used for the points before xMin, where only the nearest one matters: it starts the line
        // that enters the plot.
        if (lastOnly) {
            const std::size_t i = stretches_[count_ - 1].last;
            out.Point(points_.X(i), points_.Y(i));
            return;
        }
        for (std::size_t k = 0; k < count_; ++k) {
            if (k > 0 || breakBefore_) out.Break();
            const Stretch& s = stretches_[k];
            std::array<std::size_t, 4> keep{};
            std::size_t n = 0;
            if (!s.merged) keep[n++] = s.first;
            keep[n++] = s.low;
            keep[n++] = s.high;
            if (!s.merged) keep[n++] = s.last;
            // Sorting the indices restores the drawing order, and unique drops a point that fills
            // several roles. First 10, low 14, high 12 and last 19 give 10, 12, 14, 19; a stretch
            // of one point gives that point once.
            std::sort(keep.begin(), keep.begin() + n);
            const std::size_t* end = std::unique(keep.begin(), keep.begin() + n);
            for (const std::size_t* it = keep.begin(); it != end; ++it) out.Point(points_.X(*it), points_.Y(*it));
        }
    }

private:
    // A fourth stretch makes room by folding: with A, B and C held, C goes into B, and the new one
    // takes the third slot. The first and last points of B and C are given up, but their extremes
    // survive.
    void Open(std::size_t i) {
        if (count_ == 3) {
            // Fold the last stretch into the inner one, keeping the first and newest stretches whole.
            Stretch& inner = stretches_[1];
            const Stretch& folded = stretches_[2];
            if (points_.Y(folded.low) < points_.Y(inner.low)) inner.low = folded.low;
            if (points_.Y(folded.high) > points_.Y(inner.high)) inner.high = folded.high;
            inner.last = folded.last;
            inner.merged = true;
            count_ = 2;
        }
        stretches_[count_++] = Stretch{i, i, i, i, false};
        open_ = true;
    }

    const Points<XT>& points_;
    std::array<Stretch, 3> stretches_{};
    std::size_t count_ = 0;
    bool breakBefore_ = false;
    bool open_ = false;
};

template <typename XT>
std::vector<ReducedPoint> InOrder(std::span<const XT> xs, std::span<const float> ys,
                                  const MinMaxReduction::Options& options) {
    std::vector<ReducedPoint> result;
    const Points<XT> points(xs, ys, options);
    const std::size_t n = points.Count();

    double xMin = options.xMin;
    double xMax = options.xMax;
    // If either end is NaN, both are replaced by the range of the points that are not missing.
    if (std::isnan(xMin) || std::isnan(xMax)) {
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (points.IsMissing(i)) continue;
            const double x = points.X(i);
            if (!any) xMin = xMax = x;
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            any = true;
        }
        if (!any) return result;
    }
    // Both ends must be above 0 before Position takes their logarithm.
    if (options.logX && !(xMin > 0 && xMax > 0)) return result;

    const int columns = std::max(options.columns, 1);
    const double low = points.Position(xMin);
    const double high = points.Position(xMax);
    double width = (high - low) / columns;
    // Reached when all X are equal, say 5, or when high - low overflows.
    if (!(width > 0) || !std::isfinite(width)) width = 0;  // one column over [xMin, xMax]
    constexpr std::int64_t kBefore = -1;
    const std::int64_t after = columns;
    // Gives -1 before the range, the column count after it, and otherwise the column index. With
    // low 0, high 10 and five columns the width is 2: 3.9 falls in column 1, and 10 gives 5, which
    // the clamp brings back to 4.
    auto columnOf = [&](double p) -> std::int64_t {
        if (p < low) return kBefore;
        if (p > high) return after;
        if (width == 0) return 0;
        auto k = static_cast<std::int64_t>(std::floor((p - low) / width));
        // The division can land one column off near an end through rounding, so the two loops
        // below move k until p agrees with ends computed as low + k * width.
        k = std::clamp<std::int64_t>(k, 0, columns - 1);
        while (k + 1 < columns && p >= low + static_cast<double>(k + 1) * width) ++k;
        while (k > 0 && p < low + static_cast<double>(k) * width) --k;
        return k;
    };

    Output out(result);
    Column<XT> column(points);
    // This matches no result of columnOf, so the first point always starts a column; the Emit
    // before it finds nothing to write.
    std::int64_t current = kBefore - 1;  // no column yet
    bool pendingBreak = false;
    for (std::size_t i = 0; i < n; ++i) {
        // A gap is held back until the next present point, which decides whether it falls inside a
        // column or between two. Missing points at the end of the run thus leave no break.
        if (points.IsMissing(i)) {
            pendingBreak = true;
            continue;
        }
        const std::int64_t k = columnOf(points.Position(points.X(i)));
        // X is in order, so nothing after this point can fall inside the range and the walk stops.
        // The open column is emitted first to keep the points in order.
        if (k == after) {
            column.Emit(out, current == kBefore);
            if (pendingBreak) out.Break();
            out.Point(points.X(i), points.Y(i));
            return result;
        }
        if (k != current) {
            column.Emit(out, current == kBefore);
            column.Start(pendingBreak);
            current = k;
        } else if (pendingBreak) {
            column.Break();
        }
        pendingBreak = false;
        column.Add(i);
    }
    column.Emit(out, current == kBefore);
    return result;
}

template <typename XT>
std::vector<ReducedPoint> Stride(std::span<const XT> xs, std::span<const float> ys,
                                 const MinMaxReduction::Options& options) {
    std::vector<ReducedPoint> result;
    const Points<XT> points(xs, ys, options);
    const std::size_t n = points.Count();
    if (n == 0) return result;
    // The cap is at least 2, and the step is rounded up to stay within it. For 1000 points and 30
    // columns the cap is 120 and the step (1000 + 119) / 120 = 9, which keeps indices 0, 9, 18 and
    // so on to 999.
    const std::size_t cap =
        std::max<std::size_t>(options.strideCap ? options.strideCap : 4 * static_cast<std::size_t>(std::max(options.columns, 1)), 2);
    const std::size_t step = (n + cap - 1) / cap;
    Output out(result);
    bool pendingBreak = false;
    for (std::size_t i = 0; i < n; ++i) {
        // This test comes before the stride test, so a gap among skipped points still breaks the
        // line.
        if (points.IsMissing(i)) {
            pendingBreak = true;
            continue;
        }
        if (i % step != 0 && i != n - 1) continue;
        if (pendingBreak) out.Break();
        pendingBreak = false;
        out.Point(points.X(i), points.Y(i));
    }
    return result;
}

// The columns of sorted X: each column's end by halving, then one tight pass over its Y values.
template <typename XT>
std::vector<ReducedPoint> Sorted(std::span<const XT> xs, std::span<const float> ys, const MinMaxReduction::Options& o) {
    const std::size_t n = std::min(xs.size(), ys.size());
    const double xMin = o.xMin, xMax = o.xMax;
    const int columns = std::max(o.columns, 1);
    // A NaN end fails xMin < xMax as well, so a range not given also goes to InOrder, which finds
    // it from the data.
    if (n == 0 || !(xMin < xMax) || (o.logX && !(xMin > 0))) return InOrder(xs, ys, o);
    const double low = o.logX ? std::log10(xMin) : xMin, high = o.logX ? std::log10(xMax) : xMax;
    const double width = (high - low) / columns;
    if (!(width > 0) || !std::isfinite(width)) return InOrder(xs, ys, o);
    const Points<XT> points(xs, ys, o);
    const XT* x = xs.data();
    const float* y = ys.data();
    // The first index at or after from whose X is not below v. Halving works only if every X in
    // the array, missing points included, never decreases.
    auto lowerBound = [&](std::size_t from, double v) {
        return std::size_t(std::lower_bound(x + from, x + n, v, [](XT a, double b) { return double(a) < b; }) - x);
    };
    std::vector<ReducedPoint> result;
    result.reserve(std::size_t(columns) * 4 + 8);
    Output out(result);
    auto point = [&](std::size_t i) { out.Point(points.X(i), points.Y(i)); };

    // The range is closed at both ends: X of 1, 2, 3, 4, 5 with a range of 2 to 4 gives first 1
    // and end 4, one past the last point inside.
    const std::size_t first = lowerBound(0, xMin);
    const std::size_t end =
        std::size_t(std::upper_bound(x + first, x + n, xMax, [](double v, XT a) { return v < double(a); }) - x);
    // The last point before the range and the first after it carry the line to the plot's edges
    // (missing points between them and the range break it).
    if (first > 0) {
        std::size_t j = first;
        while (j > 0 && points.IsMissing(j - 1)) --j;
        if (j > 0) {
            point(j - 1);
            if (j < first) out.Break();
        }
    }
    const double yMissing = o.yMissing;
    std::size_t a = first;
    // Each column is [a, b), and b becomes the next a, so no point is taken twice. The last column
    // runs to end whatever its computed edge, so rounding cannot drop points at xMax.
    for (int k = 0; k < columns && a < end; ++k) {
        std::size_t b = end;
        if (k + 1 < columns) {
            const double p = low + double(k + 1) * width;
            // The edge goes back to axis values because the X values are searched as they stand. A
            // log axis from 1 to 1000 in three columns has its inner edges at 10 and 100.
            b = std::min(end, lowerBound(a, o.logX ? std::pow(10.0, p) : p));
        }
        if (b <= a) continue;
        float lo = y[a], hi = y[a];
        std::size_t il = a, ih = a;
        bool bad = false;
        for (std::size_t i = a; i < b; ++i) {
            const float v = y[i];
            // v != v holds only for NaN. If y[a] itself is NaN the extremes mean nothing, but bad
            // is then set and they are not used.
            bad |= (v != v) | (double(v) == yMissing);
            if (v < lo) {
                lo = v;
                il = i;
            }
            if (v > hi) {
                hi = v;
                ih = i;
            }
        }
        if (bad || (o.logX && !(double(x[a]) > 0))) {
            // The general walk keeps this column's breaks.
            MinMaxReduction::Options one = o;
            // The range is cut to this slice, so all its points fall in the one column and none
            // counts as lying before or after it.
            one.xMin = double(x[a]);
            one.xMax = double(x[b - 1]);
            one.columns = 1;
            // InOrder writes no break for missing points at either end of the slice, so those that
            // part it from its neighbours are added here and after the loop.
            if (points.IsMissing(a)) out.Break();
            for (const ReducedPoint& r : InOrder(xs.subspan(a, b - a), ys.subspan(a, b - a), one)) {
                if (r.IsBreak()) out.Break();
                else out.Point(r.x, r.y);
            }
            if (points.IsMissing(b - 1)) out.Break();
        } else {
            std::size_t keep[4] = {a, il, ih, b - 1};
            std::sort(keep, keep + 4);
            const std::size_t* last = std::unique(keep, keep + 4);
            for (const std::size_t* it = keep; it != last; ++it) point(*it);
        }
        a = b;
    }
    std::size_t after = end;
    while (after < n && points.IsMissing(after)) ++after;
    if (after < n) {
        if (after > end) out.Break();
        point(after);
    }
    // A last column ending in missing points, with no point after it, leaves a break behind;
    // removing it matches InOrder.
    if (!result.empty() && result.back().IsBreak()) result.pop_back();
    return result;
}

// The order of X, found in one pass.
template <typename XT>
MinMaxReduction::XOrder OrderOf(std::span<const XT> xs, std::span<const float> ys,
                                const MinMaxReduction::Options& options) {
    const Points<XT> points(xs, ys, options);
    bool sorted = true;
    bool any = false;
    double previous = 0;
    double previousRaw = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.Count(); ++i) {
        const double x = points.X(i);
        // Equal neighbours still count as sorted. X of 1, NaN, 2 loses only Sorted and ends as
        // InOrder, while 1, 3, 2 with all points present is Unordered.
        if (!(x >= previousRaw)) sorted = false;  // NaN too
        previousRaw = x;
        if (points.IsMissing(i)) continue;
        if (any && x < previous) return MinMaxReduction::XOrder::Unordered;
        previous = x;
        any = true;
    }
    return sorted ? MinMaxReduction::XOrder::Sorted : MinMaxReduction::XOrder::InOrder;
}

template <typename XT>
std::vector<ReducedPoint> ByOrder(std::span<const XT> xs, std::span<const float> ys,
                                  const MinMaxReduction::Options& options) {
    using XOrder = MinMaxReduction::XOrder;
    // An order given by the caller is used without a check, so a wrong one misplaces or loses
    // points.
    const XOrder order = options.xOrder == XOrder::Unknown ? OrderOf(xs, ys, options) : options.xOrder;
    switch (order) {
    case XOrder::Sorted: return Sorted(xs, ys, options);
    case XOrder::InOrder: return InOrder(xs, ys, options);
    default: return Stride(xs, ys, options);
    }
}

}  // namespace

std::vector<ReducedPoint> MinMaxReduction::Reduce(std::span<const double> x, std::span<const float> y,
                                                  const Options& options) {
    return ByOrder(x, y, options);
}

std::vector<ReducedPoint> MinMaxReduction::Reduce(std::span<const float> x, std::span<const float> y,
                                                  const Options& options) {
    return ByOrder(x, y, options);
}

std::vector<ReducedPoint> MinMaxReduction::ReduceSorted(std::span<const double> x, std::span<const float> y,
                                                        const Options& options) {
    return Sorted(x, y, options);
}

std::vector<ReducedPoint> MinMaxReduction::ReduceSorted(std::span<const float> x, std::span<const float> y,
                                                        const Options& options) {
    return Sorted(x, y, options);
}

// Makes no scan of its own: with X out of order, the first point beyond xMax would cut off the
// rest.
std::vector<ReducedPoint> MinMaxReduction::ReduceInOrder(std::span<const double> x, std::span<const float> y,
                                                         const Options& options) {
    return InOrder(x, y, options);
}

std::vector<ReducedPoint> MinMaxReduction::ReduceInOrder(std::span<const float> x, std::span<const float> y,
                                                         const Options& options) {
    return InOrder(x, y, options);
}

// The X range and xOrder are not read here; the whole run is thinned.
std::vector<ReducedPoint> MinMaxReduction::ThinByStride(std::span<const double> x, std::span<const float> y,
                                                        const Options& options) {
    return Stride(x, y, options);
}

std::vector<ReducedPoint> MinMaxReduction::ThinByStride(std::span<const float> x, std::span<const float> y,
                                                        const Options& options) {
    return Stride(x, y, options);
}

// An empty run, or one with every point missing, counts as in order.
bool MinMaxReduction::IsInOrder(std::span<const double> x, std::span<const float> y, const Options& options) {
    return OrderOf(x, y, options) != XOrder::Unordered;
}

bool MinMaxReduction::IsInOrder(std::span<const float> x, std::span<const float> y, const Options& options) {
    return OrderOf(x, y, options) != XOrder::Unordered;
}
