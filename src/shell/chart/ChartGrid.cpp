// ChartRenderer: the major and minor grid lines of a band, behind or in front of the data.
#include "shell/chart/ChartRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

// Draws the lines of one band. Vertical lines come from the shared X ticks, horizontal ones from
// the band's first axis only; further axes in the band add no lines.
void ChartRenderer::PaintGrid(QPainter& painter, const ChartLayout& layout, const ChartBand& band) const {
    if (band.axes.empty()) return;
    const int primaryIndex = band.axes[0];
    const ChartYAxis& primary = layout.yAxes[primaryIndex];
    // An axis with a negative index takes its grid settings from element 0.
    const int a = std::max(0, primary.index);
    const int major = store_.IntAt(CHART_MAJOR_GRID, a);
    // 0 draws both directions, 1 only the horizontal lines, 2 only the vertical ones; other values
    // draw neither.
    const bool majorX = major == 0 || major == 2, majorY = major == 0 || major == 1;
    const bool minorX = store_.IntAt(CHART_MINOR_X_GRID, a) == 1, minorY = store_.IntAt(CHART_MINOR_Y_GRID, a) == 1;
    const QColor fg = FromColorRef(store_.GetInt(CHART_FOREGROUND_COLOR));
    const QColor bg = FromColorRef(store_.GetInt(CHART_BACKGROUND_COLOR));
    const int style = store_.GetInt(CHART_GRID_LINE_STYLE);
    const QRectF plot = band.plot;
    const double upp = layout.unitsPerPoint;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto vline = [&](double v) {
        const double x = layout.xMap.ToDevice(v);
        // Lines within half a unit of the border are dropped so they do not double the frame: in a
        // plot from 100 to 500, x must lie between 100.5 and 499.5.
        if (std::isfinite(x) && x > plot.left() + 0.5 && x < plot.right() - 0.5)
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    };
    auto hline = [&](double v) {
        const double y = primary.map.ToDevice(v);
        if (std::isfinite(y) && y > plot.top() + 0.5 && y < plot.bottom() - 0.5)
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    };
    // Minor lines go first so that major ones are painted over them where they meet.
    if (layout.xAutoNumbers) {
        if (minorX) {
            painter.setPen(GridPen(fg, bg, style, upp, true));
            for (double v : layout.xTicks.minor) vline(v);
        }
        if (majorX) {
            painter.setPen(GridPen(fg, bg, style, upp, false));
            for (const auto& t : layout.xTicks.major) vline(t.value);
        }
    }
    // Custom ticks may ask for a line even when automatic X numbers are off, so the major pen is
    // set again here.
    painter.setPen(GridPen(fg, bg, style, upp, false));
    for (const auto& t : layout.customTicks)
        if (t.gridLine) vline(t.value);
    if (minorY) {
        painter.setPen(GridPen(fg, bg, style, upp, true));
        for (double v : primary.ticks.minor) hline(v);
    }
    if (majorY) {
        painter.setPen(GridPen(fg, bg, style, upp, false));
        for (const auto& t : primary.ticks.major) hline(t.value);
    }
    painter.restore();
}
