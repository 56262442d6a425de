// ChartRenderer: polar charts: the circle, rings and spokes, the curves by angle and radius, and
// their labels.
#include "shell/chart/ChartRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

using chartaxis::AxisKind;

// Prepares what PaintPolar reads: a square plot centred in the inner area, one value axis running
// from 0 at the centre to the radius, and the angle ticks. The other chart parts get the same
// square as a single band.
void ChartRenderer::LayoutPolar(ChartLayout& layout, const Fonts& fonts, QRectF inner) const {
    const QFontMetricsF fm = Metrics(fonts.label);
    const double room = fm.horizontalAdvance(QStringLiteral("360°")) + 6 * layout.unitsPerPoint;
    // Label room is taken off both sides. With an inner area of 400 by 300 and room 30, side is
    // 300 - 60 = 240 and the radius 120. The floor of 1 keeps the radius above zero in a tiny
    // window.
    const double side = std::max(1.0, std::min(inner.width(), inner.height()) - 2 * room);
    layout.polarCentre = inner.center();
    layout.polarRadius = side / 2;
    layout.polarPlot = QRectF(inner.center().x() - side / 2, inner.center().y() - side / 2, side, side);
    layout.bands.push_back({layout.polarPlot, {0}});
    ChartYAxis y;
    y.index = 0;
    for (int s = 0; s < int(summaries_.size()); ++s) y.subsets.push_back(s);
    const AxisLimits l = limits_.Y(0, false);
    y.map.lo = l.lo;
    y.map.hi = l.hi;
    y.map.log = l.log;
    y.kind = l.log ? AxisKind::Log : AxisKind::Linear;
    y.map.from = 0;
    y.map.to = layout.polarRadius;
    y.color = FromColorRef(store_.IntAt(CHART_Y_AXIS_COLOR, 0));
    y.title = shell::ToQString(store_.TextAt(CHART_Y_TITLE, 0));
    if (y.kind == AxisKind::Log) {
        y.ticks = chartaxis::LogTicks(l.lo, l.hi);
    } else {
        const bool use = store_.IntAt(CHART_Y_GRID_SWITCH, 0) == 1;
        // The grid and tick units count only while their switch is 1. The last argument follows
        // the space along the radius: 120 with a label height of 14 gives 120 / 35, so 3, and it
        // never falls below 2.
        y.ticks = chartaxis::LinearTicks(l.lo, l.hi, use ? store_.NumberAt(CHART_Y_GRID_UNIT, 0) : 0,
                                         use ? store_.NumberAt(CHART_Y_TICK_UNIT, 0) : 0,
                                         std::max(2, int(layout.polarRadius / (fm.height() * 2.5))));
    }
    for (std::size_t k = 0; k < y.ticks.major.size(); ++k) y.labelled.push_back(int(k));
    layout.yAxes.push_back(y);
    const AxisLimits xl = limits_.X(false);
    layout.xMap.lo = xl.lo;
    layout.xMap.hi = xl.hi;
    const bool use = store_.GetInt(CHART_X_GRID_SWITCH) == 1;
    double grid = use ? store_.NumberAt(CHART_X_GRID_UNIT, 0) : 0;
    // Written as !(grid > 0) so that NaN is caught along with zero and negative units. Over 360
    // degrees a unit of 5 gives 72 spokes and is kept; 4 would give 90 and falls back to 30.
    if (!(grid > 0) || (xl.hi - xl.lo) / grid > 72) grid = 30;
    layout.xTicks = chartaxis::LinearTicks(xl.lo, xl.hi, grid, use ? store_.NumberAt(CHART_X_TICK_UNIT, 0) : 0, 12);
}

// The order of painting matters: disc, grid unless it goes in front, clipped curves, grid if in
// front, then outline and labels on top. Relies on the radius and axis of LayoutPolar and paints
// nothing without an axis.
void ChartRenderer::PaintPolar(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const {
    if (layout.yAxes.empty()) return;
    const ChartYAxis& r = layout.yAxes[0];
    const double upp = layout.unitsPerPoint;
    const QPointF c = layout.polarCentre;
    const double R = layout.polarRadius;
    const QColor background = FromColorRef(store_.GetInt(CHART_BACKGROUND_COLOR));
    const QColor fg = FromColorRef(store_.GetInt(CHART_FOREGROUND_COLOR));
    const int style = store_.GetInt(CHART_GRID_LINE_STYLE);
    const QFontMetricsF fm = Metrics(fonts.label);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(c, R, R);
    auto toPoint = [&](double angleDeg, double radius) {
        const double a = angleDeg * M_PI / 180.0;
        // Device y grows downward, hence the minus: 0 degrees points right, 90 up, and angles run
        // counterclockwise.
        return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
    };
    auto radiusOf = [&](double v) {
        const double f = r.map.Fraction(v);
        // Values below the axis start collapse onto the centre, since a negative radius would come
        // out on the opposite side. Values above the end go past R and are cut by the clip circle.
        return std::isfinite(f) ? std::max(0.0, f) * R : kNaN;
    };
    const int major = store_.IntAt(CHART_MAJOR_GRID, 0);
    const bool spokes = major == 0 || major == 2, rings = major == 0 || major == 1;
    const bool front = store_.GetInt(CHART_GRID_IN_FRONT) == 1;
    auto grid = [&] {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(GridPen(fg, background, style, upp, false));
        if (rings)
            for (const auto& t : r.ticks.major) {
                const double rr = radiusOf(t.value);
                // A ring at the centre would be a speck, and one at R would double the outline
                // drawn later.
                if (rr > 0.5 && rr < R - 0.5) painter.drawEllipse(c, rr, rr);
            }
        if (spokes)
            for (const auto& t : layout.xTicks.major) painter.drawLine(c, toPoint(t.value, R));
    };
    if (!front) grid();
    // Curves: straight segments between the points, repeats of a pixel dropped.
    painter.save();
    QPainterPath circle;
    circle.addEllipse(c, R + 1, R + 1);
    // DrawRuns cuts to a rectangle only, so this path does the cut to the circle. It has to be
    // undone by restore() before the labels, which stand outside the circle.
    painter.setClipPath(circle);
    const int method = store_.IntAt(CHART_PLOT_METHOD, 0);
    for (int s : r.subsets) {
        if (s >= int(summaries_.size()) || summaries_[s].count <= 0) continue;
        const SubsetPoints points(store_, s, summaries_[s].count);
        std::vector<QPointF> pts;
        QPoint lastPixel(INT_MIN, INT_MIN);
        for (std::size_t i = 0; i < points.Count(); ++i) {
            double x;
            float v;
            if (!points.At(i, x, v)) {
                // One NaN marks a gap; leading and repeated missing points add none. Resetting
                // lastPixel keeps the first point after the gap even if it falls on the pixel of
                // the last one before it.
                if (!pts.empty() && !std::isnan(pts.back().x())) pts.emplace_back(kNaN, kNaN);
                lastPixel = QPoint(INT_MIN, INT_MIN);
                continue;
            }
            const double rr = radiusOf(v);
            if (!std::isfinite(rr)) continue;
            const QPointF p = toPoint(x, rr);
            // floor, not a plain cast: truncation would put -0.5 and 0.5 on the same pixel 0.
            const QPoint pixel(int(std::floor(p.x())), int(std::floor(p.y())));
            if (pixel == lastPixel) continue;
            lastPixel = pixel;
            pts.push_back(p);
        }
        const QColor color = SubsetColor(s);
        if (method == CHART_METHOD_POINT) {
            QVector<QRectF> rects;
            const double size = 3.2 * upp;
            for (const QPointF& p : pts)
                if (!std::isnan(p.x())) rects.push_back(QRectF(p.x() - size / 2, p.y() - size / 2, size, size));
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawRects(rects);
        } else {
            painter.setPen(LinePen(color, SubsetStyle(s), upp));
            painter.setBrush(Qt::NoBrush);
            // Two units wider than the radius, so the rectangle encloses the clip circle of R + 1
            // and its edges cut nothing that would be visible.
            DrawRuns(painter, pts, QRectF(c.x() - R - 2, c.y() - R - 2, 2 * R + 4, 2 * R + 4), 1.2 * upp);
        }
    }
    painter.restore();
    if (front) grid();
    // Outline, angle labels, radius numbers.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(fg, 0.75 * upp));
    painter.drawEllipse(c, R, R);
    painter.setFont(fonts.label);
    painter.setPen(FromColorRef(store_.GetInt(CHART_X_AXIS_COLOR)));
    for (const auto& t : layout.xTicks.major) {
        const double a = std::fmod(t.value, 360.0);
        // On a full turn the last tick falls on the first: for 0 to 360 the remainder is 0 and the
        // label 360 is skipped, while for 0 to 180 it is 180 and both ends are labelled.
        if (std::abs(t.value - layout.xMap.hi) < 1e-9 && std::abs(std::fmod(layout.xMap.hi - layout.xMap.lo, 360.0)) < 1e-9 &&
            layout.xMap.hi != layout.xMap.lo)
            continue;  // 360 stands where 0 does
        const QString label = t.label + QChar(0x00B0);
        // Half the label's width is added because p is its middle. With height 10 and width 20 the
        // middle lies 14 outside the circle, so at 0 degrees the text starts 4 beyond the outline.
        const QPointF p = toPoint(a, R + fm.height() * 0.4 + fm.horizontalAdvance(label) / 2);
        painter.drawText(QPointF(p.x() - fm.horizontalAdvance(label) / 2, p.y() - fm.height() / 2 + fm.ascent()), label);
    }
    painter.setPen(r.color);
    for (const auto& t : r.ticks.major) {
        const double rr = radiusOf(t.value);
        if (!std::isfinite(rr) || rr > R + 0.5) continue;
        // Along the 0 degree spoke, just inside each ring.
        const QPointF p = toPoint(0, rr);
        const double w = fm.horizontalAdvance(t.label);
        // A number normally ends 2 points before its ring. Near the centre it would reach across
        // to the other side, so with width 20 a ring at radius 15 gets its number to the right and
        // one at 50 to the left.
        painter.drawText(QPointF(rr < w ? p.x() + 2 * upp : p.x() - w - 2 * upp, p.y() + 2 * upp + fm.ascent()), t.label);
    }
}

