// What a user's zoom does to a chart, the same for the engine and the recording chart: the zoom
// limits the owner reads on CHART_NOTIFY_ZOOMED (CHART_ZOOM_X_MIN/MAX, CHART_ZOOM_Y_MIN/MAX per Y
// axis, CHART_ZOOM_RIGHT_Y_MIN/MAX when the chart has a right axis) hold what each axis shows, a
// log axis's as decade exponents. Undo steps back one zoom at a time, and out of the zoom to the
// axes' own limits. The caller notifies.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "chart/ChartLimits.h"
#include "chart/SubsetSummary.h"

class ChartPropertyStore;

class ChartZoom {
public:
    struct Range {
        double lo = 0, hi = 0;  // either order
    };
    // A zoom as the user asks for it, in axis values: the X range, and the ranges of the Y axes it
    // covers by work axis (-1 the right axis). A range an axis cannot show (not finite, empty, or
    // not above 0 on a log axis) leaves that axis as it is.
    struct Request {
        std::optional<Range> x;
        std::vector<std::pair<int, Range>> y;
    };
    // The directions CHART_ZOOM_STYLE lets the user zoom; none on polar and 3-D charts.
    struct Directions {
        bool x = false, y = false;
        bool Any() const { return x || y; }
    };
    static Directions Allowed(const ChartPropertyStore& store, const ChartViewState& view);

    // Every axis's zoom limits become what it shows, then the request's ranges in the allowed
    // directions; the chart is zoomed. False, with nothing written, when it cannot zoom.
    bool Zoom(ChartPropertyStore& store, ChartViewState& view, std::span<const SubsetSummary> summaries,
              const Request& request);
    // Back to the zoom before the last, or out of the zoom with the axes' own limits written;
    // false when there is nothing to undo.
    bool Undo(ChartPropertyStore& store, ChartViewState& view, std::span<const SubsetSummary> summaries);
    // Out of the zoom at once (CHART_CMD_LEAVE_ZOOM, a new chart): the limits stay, the steps go.
    void Leave(ChartViewState& view);

private:
    struct Step {
        bool zoomed = false;
        struct Value {
            int id, axis;
            double value;
        };
        std::vector<Value> values;  // the zoom limits written before the step
    };
    static Step Snapshot(const ChartPropertyStore& store, const ChartViewState& view);

    std::vector<Step> steps_;
};
