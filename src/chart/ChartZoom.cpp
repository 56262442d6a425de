/*
 * Carries out a zoom by writing new axis limits into the property store, and takes it back from a
 * stack of steps. Zoom drops the directions the chart does not allow, saves the current limits,
 * then writes what the axes show, narrowed by the request. Undo pops the newest step: one saved
 * inside a zoom is written back as it was, while one saved outside ends the zoom and writes the
 * axes' own limits.
 */
#include "chart/ChartZoom.h"

#include <cmath>

#include "chart/ChartPropertyStore.h"

namespace {

struct ZoomIds {
    int min, max, axis;
};

// A negative axis is the right axis, which has ids of its own at element 0; the others share the Y
// ids, so axis 2 is element 2 of both.
ZoomIds IdsOf(int axis) {
    if (axis < 0) return {CHART_ZOOM_RIGHT_Y_MIN, CHART_ZOOM_RIGHT_Y_MAX, 0};
    return {CHART_ZOOM_Y_MIN, CHART_ZOOM_Y_MAX, axis};
}

// The limits as the store keeps them: a log axis's as decade exponents.
void Write(ChartPropertyStore& store, const ZoomIds& ids, AxisLimits limits) {
    // A limit of 1000 on a log axis is stored as 3.
    auto value = [&](double v) { return limits.log ? std::log10(v) : v; };
    store.SetNumberAt(ids.min, ids.axis, value(limits.lo));
    store.SetNumberAt(ids.max, ids.axis, value(limits.hi));
}

// The request's range in place of what the axis shows, when the axis can show it.
AxisLimits Narrowed(AxisLimits shown, const ChartZoom::Range& range) {
    double lo = std::min(range.lo, range.hi), hi = std::max(range.lo, range.hi);
    // A NaN in range.hi leaves lo equal to hi, because min and max then return their first
    // argument, so lo < hi turns it down.
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi) || (shown.log && !(lo > 0))) return shown;
    shown.lo = lo;
    shown.hi = hi;
    return shown;
}

// What every axis shows, with the request's ranges where they apply.
void WriteLimits(ChartPropertyStore& store, const ChartLimits& limits, bool applyZoom,
                 const ChartZoom::Request& request) {
    auto requested = [&](int axis) -> const ChartZoom::Range* {
        for (const auto& [a, range] : request.y)
            if (a == axis) return &range;
        return nullptr;
    };
    AxisLimits x = limits.X(applyZoom);
    if (request.x) x = Narrowed(x, *request.x);
    Write(store, {CHART_ZOOM_X_MIN, CHART_ZOOM_X_MAX, 0}, x);
    std::vector<int> axes;
    for (int a = 0; a < store.YAxisCount(); ++a) axes.push_back(a);
    if (store.GetInt(CHART_RIGHT_AXIS_SUBSETS) > 0) axes.push_back(-1);
    for (int a : axes) {
        AxisLimits y = limits.Y(a, applyZoom);
        if (const ChartZoom::Range* range = requested(a)) y = Narrowed(y, *range);
        Write(store, IdsOf(a), y);
    }
}

}  // namespace

ChartZoom::Directions ChartZoom::Allowed(const ChartPropertyStore& store, const ChartViewState& view) {
    if (view.objectType != CHART_OBJECT_CARTESIAN) return {};
    const int style = store.GetInt(CHART_ZOOM_STYLE);
    return {style == 1 || style == 3, style == 2 || style == 3};
}

ChartZoom::Step ChartZoom::Snapshot(const ChartPropertyStore& store, const ChartViewState& view) {
    Step step;
    step.zoomed = view.zoomed;
    // Limits that were never written are left out, so Undo writes back only values that were
    // there.
    auto keep = [&](int id, int axis) {
        if (store.IsWritten(id, axis)) step.values.push_back({id, axis, store.NumberAt(id, axis)});
    };
    keep(CHART_ZOOM_X_MIN, 0);
    keep(CHART_ZOOM_X_MAX, 0);
    for (int a = 0; a < store.YAxisCount(); ++a) {
        keep(CHART_ZOOM_Y_MIN, a);
        keep(CHART_ZOOM_Y_MAX, a);
    }
    keep(CHART_ZOOM_RIGHT_Y_MIN, 0);
    keep(CHART_ZOOM_RIGHT_Y_MAX, 0);
    return step;
}

bool ChartZoom::Zoom(ChartPropertyStore& store, ChartViewState& view, std::span<const SubsetSummary> summaries,
                     const Request& request) {
    const Directions allowed = Allowed(store, view);
    if (!allowed.Any()) return false;
    Request taken;
    if (allowed.x) taken.x = request.x;
    if (allowed.y) taken.y = request.y;
    // The snapshot must come before WriteLimits and the flag, or Undo would bring back the new
    // zoom instead of the old state.
    steps_.push_back(Snapshot(store, view));
    WriteLimits(store, ChartLimits(store, view, summaries), true, taken);
    view.zoomed = true;
    return true;
}

bool ChartZoom::Undo(ChartPropertyStore& store, ChartViewState& view, std::span<const SubsetSummary> summaries) {
    // A zoomed view without steps still goes on: the default Step has zoomed false, which leads
    // out of the zoom.
    if (!view.zoomed && steps_.empty()) return false;
    Step previous;
    if (!steps_.empty()) {
        previous = std::move(steps_.back());
        steps_.pop_back();
    }
    if (previous.zoomed) {
        for (const Step::Value& v : previous.values) store.SetNumberAt(v.id, v.axis, v.value);
        view.zoomed = true;
        return true;
    }
    // The flag falls first, so ChartLimits is built from a view already out of the zoom.
    view.zoomed = false;
    steps_.clear();
    WriteLimits(store, ChartLimits(store, view, summaries), false, {});
    return true;
}

void ChartZoom::Leave(ChartViewState& view) {
    view.zoomed = false;
    steps_.clear();
}
