// The limits each axis of a chart shows: manual where the scale control says so, else the data's
// range (Y rounded out to a nice step), and while zoomed the zoom limits; a log axis without
// positive limits is drawn linear. The engine paints with them and the zoom writes them back, so
// both charts answer a zoom alike.
#pragma once

#include <span>
#include <vector>

#include "chart/ChartProperties.h"
#include "chart/SubsetSummary.h"

class ChartPropertyStore;

// What a chart holds beyond its store: its kind, and whether the zoom limits are what it shows.
struct ChartViewState {
    int objectType = CHART_OBJECT_CARTESIAN;
    bool zoomed = false;
};

// An axis's limits as plain values (lo < hi; on a log axis both above 0).
struct AxisLimits {
    double lo = 0, hi = 1;
    bool log = false;
};

namespace chartaxis {
// 1, 2 or 5 times a power of ten, the smallest not below rough (rough > 0); 1 otherwise.
double NiceStep(double rough);
}  // namespace chartaxis

class ChartLimits {
public:
    ChartLimits(const ChartPropertyStore& store, const ChartViewState& view, std::span<const SubsetSummary> summaries);

    // With applyZoom, what the axis shows now; without, its own limits (what undoing the zoom shows).
    AxisLimits X(bool applyZoom) const;
    // Work axis `axis`, or the right axis for -1.
    AxisLimits Y(int axis, bool applyZoom) const;
    // The Y axis of each subset by CHART_SUBSETS_PER_AXIS; -1 for the right axis.
    std::vector<int> SubsetAxes() const;

private:
    AxisLimits DataRange(const std::vector<int>& subsets, bool x, bool log) const;

    const ChartPropertyStore& store_;
    const ChartViewState& view_;
    std::span<const SubsetSummary> summaries_;
};
