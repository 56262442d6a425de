// ChartRenderer: what a band shows of the data: lines reduced to their pixel columns, bars, points,
// and the trigger-line annotations.
#include "shell/chart/ChartRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/ChartPropertyStore.h"
#include "chart/MinMaxReduction.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

namespace {

// The axis a subset is drawn against: its own, or the right axis for the subsets it holds.
const ChartYAxis& DrawnAgainst(const ChartPropertyStore& store, const ChartLayout& layout, const ChartYAxis& axis,
                               int subset) {
    // Only the Y map changes for such a subset; callers still take bar width and plot method from
    // the axis they were given.
    return store.IsOnRightAxis(subset) && layout.rightAxis >= 0 ? layout.yAxes[layout.rightAxis] : axis;
}

}  // namespace

// Reduces the subset to what the pixel columns can show, maps the reduced points to device
// positions and hands them to DrawRuns. The cost of drawing thus follows the width of the plot
// more than the number of points.
void ChartRenderer::PaintLine(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                              const QPen& pen, const QRectF& clip) const {
    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const std::span<const float> y = store_.SubsetFloats(CHART_YDATA, subset);
    const SubsetSummary* summary = subset < int(summaries_.size()) ? &summaries_[subset] : nullptr;
    // The summary's count also bounds the spans below, so this check has to come before them.
    if (!summary || summary->count <= 0) return;
    const ChartYAxis* yAxis = &DrawnAgainst(store_, layout, axis, subset);

    // Columns in device pixels, so a print or a picture keeps its full detail.
    const QTransform t = painter.combinedTransform();
    // The root of the determinant is the scale of an evenly scaled painter: a factor of 2 both
    // ways has determinant 4 and gives 2, so a plot 600 wide is reduced to 1200 columns. The lower
    // limit keeps the scale above zero.
    const double deviceScale = std::max(1e-6, std::sqrt(std::abs(t.determinant())));
    MinMaxReduction::Options options;
    options.xMin = layout.xMap.lo;
    options.xMax = layout.xMap.hi;
    options.columns = std::clamp(int(std::ceil((layout.xMap.to - layout.xMap.from) * deviceScale)), 1, 1 << 16);
    options.logX = layout.xMap.log;
    options.xMissing = store_.NumberAt(CHART_NULL_X, 0);
    options.yMissing = store_.NumberAt(CHART_NULL_Y, 0);
    using XOrder = MinMaxReduction::XOrder;
    // The strongest order known from the summary is passed on, with sorted tested before merely
    // ascending.
    options.xOrder = summary->xSorted ? XOrder::Sorted : summary->xAscending ? XOrder::InOrder : XOrder::Unordered;
    const std::size_t n = std::size_t(summary->count);
    const std::vector<ReducedPoint> reduced =
        doubles ? MinMaxReduction::Reduce(store_.SubsetDoubles(CHART_XDATA_DOUBLE, subset).first(n), y.first(n), options)
                : MinMaxReduction::Reduce(store_.SubsetFloats(CHART_XDATA, subset).first(n), y.first(n), options);
    std::vector<QPointF> pts;
    pts.reserve(reduced.size());
    for (const ReducedPoint& p : reduced) {
        // A break becomes a NaN point, and so does a point the maps cannot place, so both reach
        // DrawRuns in the same form.
        if (p.IsBreak()) {
            pts.emplace_back(kNaN, kNaN);
            continue;
        }
        const double px = layout.xMap.ToDevice(p.x), py = yAxis->map.ToDevice(p.y);
        pts.emplace_back(std::isfinite(px) && std::isfinite(py) ? QPointF(px, py) : QPointF(kNaN, kNaN));
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double w = pen.widthF();
    // The clip is widened by the pen width so that a line is not cut short right at the plot's
    // edge; the painter's own clip, set by PaintSubsets, still trims what sticks out.
    DrawRuns(painter, pts, clip.adjusted(-w, -w, w, w), std::max(w, 1.2 * layout.unitsPerPoint));
}

// Draws bars from a base line to their values, one rectangle per point, or one per pixel column
// when the bars are too thin and too many to tell apart.
void ChartRenderer::PaintBars(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                              const QColor& color, const QRectF& clip) const {
    const SubsetSummary* summary = subset < int(summaries_.size()) ? &summaries_[subset] : nullptr;
    if (!summary || summary->count <= 0) return;
    const ChartYAxis* yAxis = &DrawnAgainst(store_, layout, axis, subset);
    const int a = std::max(0, axis.index);
    // The width is in X units. Unless mode 1 supplies one, it is 0.8 of the smallest step, so
    // points 5 apart get bars 4 wide with a gap of 1. Without a positive step it is 1.
    double width = store_.IntAt(CHART_BAR_WIDTH_MODE, a) == 1 ? store_.NumberAt(CHART_BAR_WIDTH, a)
                                                              : (summary->smallestXStep > 0 ? 0.8 * summary->smallestXStep : 1.0);
    // Written as a negation so that NaN is replaced along with zero and negative widths.
    if (!(width > 0)) width = 1.0;
    double base = 0;
    // Bars stand on zero if the axis shows it, else on the lower limit: a range of -5 to 5 gives
    // base 0, one of 10 to 50 gives 10. A log axis has no zero and also uses its lower limit.
    if (yAxis->map.log || !(0 >= yAxis->map.lo && 0 <= yAxis->map.hi)) base = yAxis->map.lo;
    const double baseY = std::clamp(yAxis->map.ToDevice(base), clip.top(), clip.bottom());

    const SubsetPoints points(store_, subset, summary->count);
    const std::size_t n = points.Count();

    // More bars than columns: each column shows the span of its bars.
    const double columns = clip.width();
    // Measured at the low end of the range, which holds for the whole axis only if it is linear;
    // the column branch therefore excludes log X.
    const double barPixels = std::abs(layout.xMap.ToDevice(layout.xMap.lo + width) - layout.xMap.ToDevice(layout.xMap.lo));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (!layout.xMap.log && barPixels < 1.5 && double(n) > columns / 2) {
        const int cols = std::max(1, int(std::ceil(columns)));
        // The infinities mark a column as empty: lo stays above hi until a bar falls into it, and
        // such columns are skipped when the rectangles are made.
        std::vector<double> lo(cols, std::numeric_limits<double>::infinity()), hi(cols, -std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < n; ++i) {
            double x;
            float v;
            if (!points.At(i, x, v)) continue;
            const double px = layout.xMap.ToDevice(x) - clip.left();
            // The negated test also drops NaN, which must not reach the conversion to a column
            // number.
            if (!(px >= 0 && px < cols)) continue;
            const int c = int(px);
            lo[c] = std::min(lo[c], double(v));
            hi[c] = std::max(hi[c], double(v));
        }
        QVector<QRectF> rects;
        for (int c = 0; c < cols; ++c) {
            if (lo[c] > hi[c]) continue;
            // The span is stretched to the base, as full bars would be: values from 3 to 8 over
            // base 0 fill 0 to 8. Half a unit is the least height, so a flat column stays visible.
            const double top = std::clamp(yAxis->map.ToDevice(std::max(hi[c], base)), clip.top(), clip.bottom());
            const double bottom = std::clamp(yAxis->map.ToDevice(std::min(lo[c], base)), clip.top(), clip.bottom());
            rects.push_back(QRectF(clip.left() + c, top, 1.0, std::max(bottom - top, 0.5)));
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRects(rects);
        painter.restore();
        return;
    }
    QVector<QRectF> rects;
    for (std::size_t i = 0; i < n; ++i) {
        double x;
        float v;
        if (!points.At(i, x, v)) continue;
        double left = layout.xMap.ToDevice(x - width / 2), right = layout.xMap.ToDevice(x + width / 2);
        // On a log axis a left edge at or below zero has no position, as with x 0.3 and width 1,
        // where it would be -0.2. The bar then starts one device unit left of its centre.
        if (layout.xMap.log && !(x - width / 2 > 0)) left = layout.xMap.ToDevice(x) - 1;
        if (!std::isfinite(left) || !std::isfinite(right)) continue;
        // Cut to the plot's sides; a bar wholly outside ends up with its right edge at or before
        // its left and is skipped.
        left = std::max(left, clip.left());
        right = std::min(right, clip.right());
        if (right <= left) continue;
        const double py = yAxis->map.ToDevice(v);
        if (!std::isfinite(py)) continue;
        const double top = std::clamp(std::min(py, baseY), clip.top(), clip.bottom());
        const double bottom = std::clamp(std::max(py, baseY), clip.top(), clip.bottom());
        rects.push_back(QRectF(left, top, right - left, std::max(bottom - top, 0.5)));
        // Bounds the drawing work; the bars after this point are left out.
        if (rects.size() > 200000) break;
    }
    // The first bar decides for all whether they get a darker outline, which would swamp narrow
    // bars.
    if (!rects.isEmpty() && (rects[0].width() > 4 * layout.unitsPerPoint)) {
        painter.setPen(QPen(color.darker(140), 0.5 * layout.unitsPerPoint));
    }
    painter.drawRects(rects);
}

// Draws a square per point but only the first one in each small grid cell, so dense data costs no
// more than the grid has cells.
void ChartRenderer::PaintPoints(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                                const QColor& color, const QRectF& clip) const {
    const SubsetSummary* summary = subset < int(summaries_.size()) ? &summaries_[subset] : nullptr;
    if (!summary || summary->count <= 0) return;
    const ChartYAxis* yAxis = &DrawnAgainst(store_, layout, axis, subset);
    const SubsetPoints points(store_, subset, summary->count);
    const std::size_t n = points.Count();
    const double size = 3.2 * layout.unitsPerPoint;
    // One square per cell of half its size: drawing cost stays bounded by the plot's area.
    const double cell = std::max(size / 2, 1.0);
    // The extra cell takes points lying exactly on the right or bottom edge. With a cell of 1.6
    // and a plot 480 wide there are 301 columns, and the right edge falls into the last, number
    // 300.
    const int cw = std::max(1, int(clip.width() / cell) + 1), ch = std::max(1, int(clip.height() / cell) + 1);
    std::vector<bool> used(std::size_t(cw) * std::size_t(ch), false);
    QVector<QRectF> rects;
    for (std::size_t i = 0; i < n; ++i) {
        double x;
        float v;
        if (!points.At(i, x, v)) continue;
        const double px = layout.xMap.ToDevice(x), py = yAxis->map.ToDevice(v);
        // The edges count as inside, and a NaN position fails the test, so the cell numbers below
        // stay within the grid.
        if (!(px >= clip.left() && px <= clip.right() && py >= clip.top() && py <= clip.bottom())) continue;
        const int cx = std::min(cw - 1, int((px - clip.left()) / cell)), cy = std::min(ch - 1, int((py - clip.top()) / cell));
        const std::size_t k = std::size_t(cy) * std::size_t(cw) + std::size_t(cx);
        if (used[k]) continue;
        used[k] = true;
        rects.push_back(QRectF(px - size / 2, py - size / 2, size, size));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRects(rects);
}

// Draws the subsets of one band, axis by axis, in the plot method of each axis and clipped to the
// plot.
void ChartRenderer::PaintSubsets(QPainter& painter, const ChartLayout& layout, const ChartBand& band) const {
    painter.save();
    painter.setClipRect(band.plot);
    for (int ai : band.axes) {
        const ChartYAxis& axis = layout.yAxes[ai];
        if (axis.index < 0) continue;  // the right axis's subsets are drawn with axis 0's look
        const int method = store_.IntAt(CHART_PLOT_METHOD, axis.index);
        // A copy, because the right axis's subsets may be added to it. They join those of axis 0,
        // whose band the right axis shares, and the paint methods then scale them by the right
        // axis.
        std::vector<int> subsets = axis.subsets;
        if (axis.index == 0 && layout.rightAxis >= 0)
            for (int s : layout.yAxes[layout.rightAxis].subsets) subsets.push_back(s);
        // Sorted after the merge, so subsets are painted by number and the highest count as the
        // last ones below.
        std::sort(subsets.begin(), subsets.end());
        if (method == CHART_METHOD_POINT) {
            // In point style the last few subsets are drawn as lines: with subsets 0 to 3 and a
            // count of 1, subset 3 is a line and 0 to 2 are points. The lines are painted first,
            // so points lie on top of them.
            const int lines = std::clamp(store_.IntAt(CHART_LINE_SUBSETS, axis.index), 0, int(subsets.size()));
            const std::size_t firstLine = subsets.size() - std::size_t(lines);
            for (std::size_t k = firstLine; k < subsets.size(); ++k)
                PaintLine(painter, layout, axis, subsets[k], LinePen(SubsetColor(subsets[k]), SubsetStyle(subsets[k]), layout.unitsPerPoint), band.plot);
            for (std::size_t k = 0; k < firstLine; ++k)
                PaintPoints(painter, layout, axis, subsets[k], SubsetColor(subsets[k]), band.plot);
        } else if (method == CHART_METHOD_BAR) {
            for (std::size_t k = 0; k < subsets.size(); ++k)
                PaintBars(painter, layout, axis, subsets[k], SubsetColor(subsets[k]), band.plot);
        } else {
            // Every method other than points and bars is drawn as lines.
            for (int s : subsets) PaintLine(painter, layout, axis, s, LinePen(SubsetColor(s), SubsetStyle(s), layout.unitsPerPoint), band.plot);
        }
    }
    painter.restore();
}

// Walks the annotation arrays in order, remembering the latest line start and drawing a dashed
// line to each line end that follows it.
void ChartRenderer::PaintAnnotations(QPainter& painter, const ChartLayout& layout) const {
    if (store_.GetInt(CHART_SHOW_ANNOTATIONS) != 1) return;
    const auto types = store_.Ints(CHART_ANNOTATION_TYPES);
    const auto xs = store_.Doubles(CHART_ANNOTATION_X);
    const auto ys = store_.Doubles(CHART_ANNOTATION_Y);
    const auto axes = store_.Ints(CHART_ANNOTATION_AXES);
    // An entry needs a type, an X and a Y, so the shortest of these arrays sets the count. The
    // axes array may be shorter; entries beyond it use axis 0.
    const std::size_t count = std::min({types.size(), xs.size(), ys.size()});
    QPen pen(FromColorRef(store_.GetInt(CHART_FOREGROUND_COLOR)), 1.1 * layout.unitsPerPoint);
    // Qt counts dashes in pen widths, so the pattern scales with the pen: at 1.1 points a dash is
    // 4.4 and a gap 2.75. The flat cap keeps dashes from growing into the gaps.
    pen.setDashPattern({4, 2.5});
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    bool started = false;
    QPointF start;
    int startAxis = 0;
    // Searches by index, so -1 finds the right axis. An unknown number falls back to the first
    // axis, and the result is null only if there are no axes.
    auto axisFor = [&](int a) -> const ChartYAxis* {
        for (const ChartYAxis& y : layout.yAxes)
            if (y.index == a) return &y;
        return layout.yAxes.empty() ? nullptr : &layout.yAxes[0];
    };
    for (std::size_t k = 0; k < count; ++k) {
        const int a = k < axes.size() ? axes[k] : 0;
        const ChartYAxis* y = axisFor(a);
        if (!y) break;
        const QPointF p(layout.xMap.ToDevice(xs[k]), y->map.ToDevice(ys[k]));
        // A new start replaces the one before. An end does not clear it, so a start A followed by
        // ends B and C gives the lines A to B and A to C.
        if (types[k] == CHART_ANNOTATION_LINE_START) {
            start = p;
            startAxis = a;
            started = true;
        } else if (types[k] == CHART_ANNOTATION_LINE_END && started) {
            const ChartYAxis* sy = axisFor(startAxis);
            // The clipping works on copies, which leaves the start untouched for a further end.
            // The plot is that of the start's axis, even when the end names an axis in another
            // band.
            QPointF a0 = start, b0 = p;
            const QRectF plot = layout.bands[sy->band].plot;
            if (std::isfinite(a0.x()) && std::isfinite(a0.y()) && std::isfinite(b0.x()) && std::isfinite(b0.y()) &&
                ClipSegment(a0, b0, plot))
                painter.drawLine(a0, b0);
        }
    }
    painter.restore();
}
