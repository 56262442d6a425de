/*
 * Works out what an axis shows from the property store, the view state and the per-subset
 * summaries. X and Y take the same path: usable zoom limits return at once; otherwise the data's
 * range is found, manual ends replace it where the scale control asks, and Settle finishes the
 * result. Y first asks SubsetAxes which subsets belong to its axis. No result is cached, so each
 * call follows the current properties.
 */
#include "chart/ChartLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/ChartPropertyStore.h"

namespace chartaxis {

// For rough 0.37, p is 0.1 and the candidates 0.1 and 0.2 fall short, so the step is 0.5. The
// small tolerance keeps a rough of 2 plus rounding error at 2 instead of jumping to 5.
double NiceStep(double rough) {
    // Written as a negation so that NaN also ends here.
    if (!(rough > 0) || !std::isfinite(rough)) return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= rough * (1 - 1e-9)) return m * p;
    return 10.0 * p;
}

}  // namespace chartaxis

namespace {

// Spreads equal ends and, for a value axis the engine scales itself, rounds outwards to its step.
AxisLimits Settle(AxisLimits l, bool nice) {
    if (l.log) {
        // Needs positive ends: 5..5 becomes 2.5..10, which rounding then widens to 1..10.
        if (l.hi <= l.lo) {
            l.lo /= 2;
            l.hi *= 2;
        }
        if (nice) {
            // The 1e-9 holds an end that is already a decade in place when log10 is slightly off;
            // without it the axis could gain a whole empty decade. 3..450 becomes 1..1000.
            l.lo = std::pow(10.0, std::floor(std::log10(l.lo) + 1e-9));
            l.hi = std::pow(10.0, std::ceil(std::log10(l.hi) - 1e-9));
            if (l.hi <= l.lo) l.hi = l.lo * 10;
        }
        return l;
    }
    if (l.hi <= l.lo) {
        // One percent either way, so 200 gives 198..202; zero has no size to scale by and gets
        // -1..1.
        const double d = l.lo == 0 ? 1 : std::abs(l.lo) * 0.01;
        l.lo -= d;
        l.hi += d;
    }
    if (nice) {
        // For 3..47 the rough step is 7.33, the nice one 10, and the limits 0..50.
        const double step = chartaxis::NiceStep((l.hi - l.lo) / 6);
        l.lo = std::floor(l.lo / step + 1e-9) * step;
        l.hi = std::ceil(l.hi / step - 1e-9) * step;
    }
    return l;
}

// Zoom limits held by the store, as plain values: a log axis keeps decade exponents.
bool ZoomLimits(const ChartPropertyStore& store, int minId, int maxId, int axis, AxisLimits& l) {
    // Both ends must have been written, since an unwritten one would read as its default.
    if (!store.IsWritten(minId, axis) || !store.IsWritten(maxId, axis)) return false;
    double lo = store.NumberAt(minId, axis), hi = store.NumberAt(maxId, axis);
    // Exponents -1 and 2 become 0.1 and 100. If either reaches 300 in size, both are taken as
    // plain values.
    if (l.log && std::abs(lo) < 300 && std::abs(hi) < 300) {
        lo = std::pow(10.0, lo);
        hi = std::pow(10.0, hi);
    }
    // On refusal l is left untouched, so the caller goes on with its log flag intact.
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi && (!l.log || lo > 0))) return false;
    l.lo = lo;
    l.hi = hi;
    return true;
}

struct AxisIds {
    int log, control, min, max, zoomMin, zoomMax;
};

}  // namespace

// Keeps references and a span, not copies: the store, the view state and the summaries must
// outlive this object.
ChartLimits::ChartLimits(const ChartPropertyStore& store, const ChartViewState& view,
                         std::span<const SubsetSummary> summaries)
    : store_(store), view_(view), summaries_(summaries) {}

// With counts {2, 0, 1} and five subsets the axes are 0, 0, 2, 2, 2: the empty axis is skipped and
// the last takes the surplus.
std::vector<int> ChartLimits::SubsetAxes() const {
    const int subsets = int(summaries_.size());
    std::vector<int> axes(std::size_t(std::max(0, subsets)), 0);
    const auto perAxis = store_.Ints(CHART_SUBSETS_PER_AXIS);
    std::size_t axis = 0;
    // -1 means no counts, so it never runs down and every subset stays on axis 0.
    std::int64_t left = perAxis.empty() ? -1 : std::max<std::int32_t>(perAxis[0], 0);
    for (int s = 0; s < subsets; ++s) {
        // One walk: axis i holds the next perAxis[i] subsets, the rest go to the last.
        while (!perAxis.empty() && left == 0 && axis + 1 < perAxis.size()) left = std::max<std::int32_t>(perAxis[++axis], 0);
        // A right-axis subset still uses up a place in the count of the axis it would otherwise
        // join.
        axes[std::size_t(s)] = store_.IsOnRightAxis(s) ? -1 : int(axis);
        if (left > 0) --left;
    }
    return axes;
}

AxisLimits ChartLimits::DataRange(const std::vector<int>& subsets, bool x, bool log) const {
    AxisLimits l;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int s : subsets) {
        if (s < 0 || s >= int(summaries_.size())) continue;
        const SubsetSummary& m = summaries_[std::size_t(s)];
        // A reversed X range leaves the subset out of the Y range too.
        if (m.xMin > m.xMax) continue;
        if (x) {
            lo = std::min(lo, log ? m.xMinPositive : m.xMin);
            hi = std::max(hi, m.xMax);
        } else {
            lo = std::min(lo, log ? m.yMinPositive : m.yMin);
            hi = std::max(hi, m.yMax);
        }
    }
    // Forces the fallback below, 1..10, when no positive value exists.
    if (log && !(lo > 0)) lo = std::numeric_limits<double>::infinity();
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        l.lo = log ? 1 : 0;
        l.hi = log ? 10 : 1;
        return l;
    }
    l.lo = lo;
    l.hi = hi;
    return l;
}

AxisLimits ChartLimits::X(bool applyZoom) const {
    const bool polar = view_.objectType == CHART_OBJECT_POLAR;
    AxisLimits l;
    l.log = !polar && store_.GetInt(CHART_X_LOG) == CHART_AXIS_LOG && store_.GetInt(CHART_X_DATE) != 1;
    // l.log must be set before this call, because it decides whether the zoom limits are
    // exponents.
    if (applyZoom && view_.zoomed && !polar && ZoomLimits(store_, CHART_ZOOM_X_MIN, CHART_ZOOM_X_MAX, 0, l)) return l;
    const int control = store_.GetInt(CHART_X_SCALE_CONTROL);
    std::vector<int> all;
    for (int s = 0; s < int(summaries_.size()); ++s) all.push_back(s);
    const AxisLimits data = polar ? AxisLimits{0, 360, false} : DataRange(all, true, l.log);
    double lo = data.lo, hi = data.hi;
    if (control == 1 || control == 3) lo = store_.NumberAt(CHART_X_MIN, 0);
    if (control == 2 || control == 3) hi = store_.NumberAt(CHART_X_MAX, 0);
    // Both ends return to the data, not just the manual one: data 0..50 with a manual minimum of
    // 80 shows 0..50.
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        lo = data.lo;
        hi = data.hi;
    }
    if (l.log && !(lo > 0 && hi > 0)) l.log = false;  // a log axis without positive limits is drawn linear
    l.lo = lo;
    l.hi = hi;
    // Without rounding, X ends exactly at the data or manual limits.
    return Settle(l, false);
}

AxisLimits ChartLimits::Y(int axis, bool applyZoom) const {
    const bool right = axis < 0;
    const AxisIds ids = right ? AxisIds{CHART_RIGHT_Y_LOG, CHART_RIGHT_Y_SCALE_CONTROL, CHART_RIGHT_Y_MIN,
                                        CHART_RIGHT_Y_MAX, CHART_ZOOM_RIGHT_Y_MIN, CHART_ZOOM_RIGHT_Y_MAX}
                              : AxisIds{CHART_Y_LOG, CHART_Y_SCALE_CONTROL, CHART_Y_MIN, CHART_Y_MAX,
                                        CHART_ZOOM_Y_MIN, CHART_ZOOM_Y_MAX};
    const int a = right ? 0 : axis;
    AxisLimits l;
    l.log = store_.IntAt(ids.log, a) == CHART_AXIS_LOG;
    if (applyZoom && view_.zoomed && view_.objectType != CHART_OBJECT_POLAR &&
        ZoomLimits(store_, ids.zoomMin, ids.zoomMax, a, l))
        return l;
    std::vector<int> subsets;
    const std::vector<int> axes = SubsetAxes();
    for (int s = 0; s < int(axes.size()); ++s)
        if (axes[std::size_t(s)] == (right ? -1 : axis)) subsets.push_back(s);
    const AxisLimits range = DataRange(subsets, false, l.log);
    // Rounded before manual ends are applied, so those stay exact: data 3..47 with a manual
    // minimum of 10 gives 10..50.
    const AxisLimits data = Settle({range.lo, range.hi, l.log}, true);
    const int control = store_.IntAt(ids.control, a);
    double lo = data.lo, hi = data.hi;
    if (control == 1 || control == 3) lo = store_.NumberAt(ids.min, a);
    if (control == 2 || control == 3) hi = store_.NumberAt(ids.max, a);
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) {
        lo = data.lo;
        hi = data.hi;
    }
    if (l.log && !(lo > 0 && hi > 0)) {
        l.log = false;
        if (control == 0) {
            const AxisLimits plain = DataRange(subsets, false, false);
            const AxisLimits linear = Settle({plain.lo, plain.hi, false}, true);
            lo = linear.lo;
            hi = linear.hi;
        }
    }
    l.lo = lo;
    l.hi = hi;
    return Settle(l, false);
}
