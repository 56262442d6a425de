// ChartRenderer: the Cartesian axes: bands of Y axes, the right axis, the X axis with automatic or
// custom ticks, and their numbers and titles.
#include "shell/chart/ChartRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

using chartaxis::AxisKind;

namespace {

// Whether the X axis shows automatic numbers: not on a quantile axis, whose custom ticks do.
bool ShowsXNumbers(const ChartPropertyStore& store, const ChartLayout& layout) {
    // PlaceBands asks this to reserve height for the numbers and LayoutXTicks asks it to choose
    // them, so both must use the same test. The tick marks don't depend on it: PaintAxes looks at
    // xAutoNumbers alone.
    return layout.xAutoNumbers && store.GetText(CHART_X_LABEL_FORMAT) != "Q";
}

// The labels of ticks whose ordinals are multiples of the stride that keeps them apart.
std::vector<int> Labelled(const std::vector<double>& centres, const std::vector<double>& extents,
                          const std::vector<long long>& ordinals, double gap) {
    // The result holds positions in the tick list, not values or ordinals. Since the ordinals
    // decide, the labels kept do not depend on which tick happens to come first: with stride 2,
    // ordinals -3 to 2 keep the ticks at -2, 0 and 2.
    const int stride = chartaxis::LabelStride(centres, extents, ordinals, gap);
    std::vector<int> out;
    for (std::size_t k = 0; k < ordinals.size(); ++k)
        if (((ordinals[k] % stride) + stride) % stride == 0) out.push_back(int(k));
    return out;
}

}  // namespace

// The order matters. MakeYAxes gives PlaceBands the limits and titles it measures; LayoutXRange
// sets the X kind and the custom ticks, which decide the height under the plots; PlaceBands sets
// the device ends of the X map, without which LayoutXTicks could not tell whether numbers overlap.
void ChartRenderer::LayoutAxes(ChartLayout& layout, const Fonts& fonts, QRectF inner) const {
    const std::vector<std::vector<int>> bandAxes = BandAxes();
    MakeYAxes(layout, bandAxes);
    LayoutXRange(layout);
    PlaceBands(layout, fonts, inner, bandAxes);
    LayoutXTicks(layout, fonts);
}

// Puts each Y axis number in exactly one band, in ascending order. The right axis is not among
// them; PlaceBands adds it to its band later.
std::vector<std::vector<int>> ChartRenderer::BandAxes() const {
    // One band per axis (stacked bands, or no grouping), else the groups of CHART_AXES_PER_GROUP.
    const int axisCount = store_.YAxisCount();
    std::vector<std::vector<int>> bandAxes;
    const auto groups = store_.Ints(CHART_AXES_PER_GROUP);
    if (store_.GetInt(CHART_MULTI_AXIS_STYLE) == CHART_STACKED_BANDS || groups.empty()) {
        for (int a = 0; a < axisCount; ++a) bandAxes.push_back({a});
        return bandAxes;
    }
    // Deals out the axes group by group and gives any left over to the last band. With five axes
    // and groups 2 and 1 the bands are {0, 1} and {2, 3, 4}.
    int next = 0;
    for (std::size_t g = 0; g < groups.size() && next < axisCount; ++g) {
        std::vector<int> band;
        // A negative count is taken as zero, and a group that yields no axis makes no band, so it
        // takes no height from the others.
        for (int k = 0; k < std::max<std::int32_t>(groups[g], 0) && next < axisCount; ++k) band.push_back(next++);
        if (!band.empty()) bandAxes.push_back(band);
    }
    // If no group yielded an axis there is no last band for the loop below to append to, so one is
    // made here. It stays empty when the chart has no Y axes.
    if (bandAxes.empty()) bandAxes.push_back({});
    while (next < axisCount) bandAxes.back().push_back(next++);
    return bandAxes;
}

// Builds one entry per Y axis, so that a position in yAxes equals the axis number, then appends
// the right axis. PlaceBands relies on this when it uses the axis numbers of a band as positions
// in yAxes and in its widths.
void ChartRenderer::MakeYAxes(ChartLayout& layout, const std::vector<std::vector<int>>& bandAxes) const {
    const int axisCount = store_.YAxisCount();
    const int subsetCount = int(summaries_.size());
    const std::vector<int> subsetAxes = limits_.SubsetAxes();
    for (int a = 0; a < axisCount; ++a) {
        ChartYAxis y;
        y.index = a;
        layout.yAxes.push_back(y);
    }
    // A subset whose axis number is out of range is put on no axis here.
    for (int s = 0; s < subsetCount; ++s)
        if (subsetAxes[s] >= 0 && subsetAxes[s] < axisCount) layout.yAxes[subsetAxes[s]].subsets.push_back(s);
    for (std::size_t b = 0; b < bandAxes.size(); ++b)
        for (int a : bandAxes[b]) layout.yAxes[a].band = int(b);
    // The right axis is marked by index -1, which the other methods test for, and shares the band
    // of axis 0.
    if (store_.GetInt(CHART_RIGHT_AXIS_SUBSETS) > 0) {
        ChartYAxis y;
        y.index = -1;
        y.band = layout.yAxes.empty() ? 0 : layout.yAxes[0].band;
        for (int s = 0; s < subsetCount; ++s)
            if (store_.IsOnRightAxis(s)) y.subsets.push_back(s);
        // Taken before the push, so it is the position the new entry is about to get.
        layout.rightAxis = int(layout.yAxes.size());
        layout.yAxes.push_back(y);
    }
    // Only the value side of each map is set here; its device ends wait for PlaceBands. The right
    // axis goes through the same loop and asks for its limits with index -1.
    for (ChartYAxis& y : layout.yAxes) {
        const AxisLimits l = limits_.Y(y.index, true);
        y.kind = l.log ? AxisKind::Log : AxisKind::Linear;
        y.map.lo = l.lo;
        y.map.hi = l.hi;
        y.map.log = l.log;
        if (y.index >= 0) {
            y.color = FromColorRef(store_.IntAt(CHART_Y_AXIS_COLOR, y.index));
            y.title = shell::ToQString(store_.TextAt(CHART_Y_TITLE, y.index));
        } else {
            y.color = FromColorRef(store_.GetInt(CHART_RIGHT_Y_AXIS_COLOR));
            y.title = shell::ToQString(store_.GetText(CHART_RIGHT_Y_TITLE));
        }
    }
}

// Settles the kind and value range of the X axis and gathers the custom ticks. A date axis is of
// kind Date even if the limits say log, while the map follows the limits.
void ChartRenderer::LayoutXRange(ChartLayout& layout) const {
    const AxisLimits xl = limits_.X(true);
    layout.xKind = store_.GetInt(CHART_X_DATE) == 1 ? AxisKind::Date : xl.log ? AxisKind::Log : AxisKind::Linear;
    layout.xMap.lo = xl.lo;
    layout.xMap.hi = xl.hi;
    layout.xMap.log = xl.log;
    layout.xAutoNumbers = store_.GetInt(CHART_X_AUTO_TICKS) != 4;
    if (store_.GetInt(CHART_SHOW_CUSTOM_X_TICKS) != 1) return;
    // Custom ticks inside the range; entry 0 is never one.
    const auto pos = store_.Doubles(CHART_CUSTOM_X_TICK_POSITIONS);
    for (std::size_t j = 1; j < pos.size(); ++j) {
        const double v = pos[j];
        // The min and max let a range run backwards: with limits 10 and 0, a tick at 5 is kept.
        // The test is written as a negation so that a NaN position is dropped too.
        if (!(v >= std::min(xl.lo, xl.hi) && v <= std::max(xl.lo, xl.hi))) continue;
        std::string text;
        store_.GetElement(CHART_CUSTOM_X_TICK_LABELS, int(j), text);
        // A leading bar is removed together with the character after it, so a two-character text
        // becomes empty. A bar on its own stays as it is.
        if (text.size() >= 2 && text[0] == '|') text = text.substr(2);
        std::int32_t type = 0;
        store_.GetElement(CHART_CUSTOM_X_TICK_TYPES, int(j), type);
        layout.customTicks.push_back({v, shell::ToQString(text), type == CHART_TICK_GRID_AND_LABEL});
    }
}

void ChartRenderer::YTicks(ChartYAxis& y, double length, const QFontMetricsF& fm) const {
    const int target = std::max(2, int(length / (fm.height() * 2.6)));
    if (y.kind == AxisKind::Log) {
        y.ticks = chartaxis::LogTicks(y.map.lo, y.map.hi);
        return;
    }
    const bool right = y.index < 0;
    const int a = right ? 0 : y.index;
    // The stored units count only when the switch is 1; otherwise both go to LinearTicks as 0. The
    // right axis has its own properties and reads their element 0.
    const bool use = store_.IntAt(right ? CHART_RIGHT_Y_GRID_SWITCH : CHART_Y_GRID_SWITCH, a) == 1;
    const double grid = use ? store_.NumberAt(right ? CHART_RIGHT_Y_GRID_UNIT : CHART_Y_GRID_UNIT, a) : 0;
    const double tickUnit = use ? store_.NumberAt(right ? CHART_RIGHT_Y_TICK_UNIT : CHART_Y_TICK_UNIT, a) : 0;
    y.ticks = chartaxis::LinearTicks(y.map.lo, y.map.hi, grid, tickUnit, target);
}

// Works from the outside in: the height left after the margins gives the band height, that gives
// the Y ticks, their labels give the axis widths, and the widths give the plot rectangles. Only
// then can the maps get their device ends and the labels be thinned.
void ChartRenderer::PlaceBands(ChartLayout& layout, const Fonts& fonts, const QRectF& inner,
                               const std::vector<std::vector<int>>& bandAxes) const {
    const double upp = layout.unitsPerPoint;
    const QFontMetricsF fm = Metrics(fonts.label), tfm = Metrics(fonts.axisTitle), sfm = Metrics(fonts.small);
    const double tick = kTickPt * upp, gap = 3 * upp;

    // Vertical room: X numbers (one or two lines), custom labels, the X title.
    const int xLines = layout.xKind == AxisKind::Date ? 2 : 1;
    double bottom = tick + gap / 2;
    double numbers = 0;
    if (ShowsXNumbers(store_, layout)) numbers = fm.height() * xLines;
    // Custom labels and automatic numbers start at the same height in PaintAxes, so the taller of
    // the two is reserved, not their sum.
    if (!layout.customTicks.empty()) numbers = std::max(numbers, sfm.height());
    bottom += numbers;
    if (!store_.GetText(CHART_X_TITLE).empty()) bottom += gap + tfm.height();
    // Half a line, because a number at the top end of an axis is centred on its tick and reaches
    // that far above the plot.
    const double top = fm.height() / 2;
    const double bandGap = fm.height() * 1.2;
    const int bands = int(bandAxes.size());
    // With an inner height of 400, a top of 6, a bottom of 34 and one gap of 14 between two bands,
    // 346 is left and each band gets 173. The lower limit of 1 keeps the height positive when the
    // area is too small.
    const double plotsHeight = std::max(1.0, inner.height() - top - bottom - bandGap * (bands - 1));
    const double bandHeight = plotsHeight / bands;

    // Widths of the Y axes from their numbers and titles; the widest band sets the left margin.
    std::vector<double> widths(layout.yAxes.size(), 0);
    for (std::size_t i = 0; i < layout.yAxes.size(); ++i) {
        ChartYAxis& y = layout.yAxes[i];
        YTicks(y, bandHeight, fm);
        double w = 0;
        // Measures every major label, including those the stride drops later, so the width does
        // not depend on the thinning.
        for (const auto& t : y.ticks.major) w = std::max(w, fm.horizontalAdvance(t.label));
        // The title is drawn rotated, so it adds its line height to the width, not its length.
        widths[i] = tick + gap + w + (y.title.isEmpty() ? 0 : gap + tfm.height()) + gap;
    }
    double left = 0;
    for (const auto& band : bandAxes) {
        double sum = 0;
        for (int a : band) sum += widths[a];
        left = std::max(left, sum);
    }
    // Even without a right axis some room is kept, since X numbers are centred on their ticks and
    // the last one can reach past the plot.
    double right = fm.averageCharWidth() * 3;
    if (layout.rightAxis >= 0) right = std::max(right, widths[layout.rightAxis]);

    // All bands share these left and right edges, so a single X map serves every band.
    const QRectF plots(inner.left() + left, inner.top() + top, std::max(1.0, inner.width() - left - right),
                       plotsHeight + bandGap * (bands - 1));
    for (int b = 0; b < bands; ++b) {
        ChartBand band;
        band.plot = QRectF(plots.left(), plots.top() + b * (bandHeight + bandGap), plots.width(), bandHeight);
        band.axes = bandAxes[b];
        layout.bands.push_back(band);
    }
    // Added last, after the left margin was summed from bandAxes, so the right axis takes no room
    // on the left.
    if (layout.rightAxis >= 0 && !layout.bands.empty())
        layout.bands[layout.yAxes[layout.rightAxis].band].axes.push_back(layout.rightAxis);
    layout.xMap.from = plots.left();
    layout.xMap.to = plots.right();

    // Maps, label areas (overlapped axes side by side, the nearest first), and the numbers kept.
    for (std::size_t i = 0; i < layout.yAxes.size(); ++i) {
        ChartYAxis& y = layout.yAxes[i];
        const QRectF plot = layout.bands[y.band].plot;
        // From bottom to top, because device Y grows downwards while values should grow upwards.
        y.map.from = plot.bottom();
        y.map.to = plot.top();
        // Sums the widths of the axes that come before this one in its band. With axes 0 and 1 of
        // widths 40 and 50, axis 0 takes the 40 next to the plot and axis 1 the span from 90 to 40
        // left of it.
        double offset = 0;
        for (int a : layout.bands[y.band].axes) {
            if (a == int(i)) break;
            if (a != layout.rightAxis) offset += widths[a];
        }
        if (y.index < 0)
            y.labelArea = QRectF(plot.right(), plot.top(), widths[i], plot.height());
        else
            y.labelArea = QRectF(plot.left() - offset - widths[i], plot.top(), widths[i], plot.height());
        std::vector<double> centres, extents;
        std::vector<long long> ords;
        for (std::size_t k = 0; k < y.ticks.major.size(); ++k) {
            // Negated so that, with lo below hi, the centres ascend along with the tick values, as
            // they do on the X axis.
            centres.push_back(-y.map.ToDevice(y.ticks.major[k].value));
            extents.push_back(fm.height());
            // On a linear axis the ordinal is the value counted in steps: 30 with step 10 is 3.
            // Labels thinned by stride 2 therefore fall on 0, 20 and 40 wherever the range begins.
            // The tiny lower limit avoids dividing by a step of zero. Log ticks are not evenly
            // spaced in value and use their position in the list.
            ords.push_back(y.kind == AxisKind::Log ? (long long)k
                                                   : std::llround(y.ticks.major[k].value / std::max(1e-300, y.ticks.step)));
        }
        y.labelled = Labelled(centres, extents, ords, fm.height() * 0.2);
    }
}

// Needs the device ends set by PlaceBands. Crowded date axes are laid out again with fewer ticks;
// the other kinds keep all their ticks and only drop numbers by the stride.
void ChartRenderer::LayoutXTicks(ChartLayout& layout, const Fonts& fonts) const {
    if (!layout.xAutoNumbers) return;
    const QFontMetricsF fm = Metrics(fonts.label);
    const bool numbers = ShowsXNumbers(store_, layout);
    const double lo = layout.xMap.lo, hi = layout.xMap.hi;
    // A count that leaves room for the numbers, fewer until they do not overlap.
    const double typical =
        fm.horizontalAdvance(layout.xKind == AxisKind::Date ? QStringLiteral("00:00:00") : QStringLiteral("-0.0000"));
    // Allows 1.8 times the width of a typical number per tick: 900 units and a typical width of 50
    // give 10 ticks.
    int target = std::max(2, int((layout.xMap.to - layout.xMap.from) / (typical * 1.8)));
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (layout.xKind == AxisKind::Date) {
            layout.xTicks = chartaxis::DateTicks(lo, hi, target);
        } else if (layout.xKind == AxisKind::Log) {
            layout.xTicks = chartaxis::LogTicks(lo, hi);
        } else {
            const bool use = store_.GetInt(CHART_X_GRID_SWITCH) == 1;
            layout.xTicks = chartaxis::LinearTicks(lo, hi, use ? store_.NumberAt(CHART_X_GRID_UNIT, 0) : 0,
                                                   use ? store_.NumberAt(CHART_X_TICK_UNIT, 0) : 0, target);
        }
        std::vector<double> centres, extents;
        std::vector<long long> ords;
        for (std::size_t k = 0; k < layout.xTicks.major.size(); ++k) {
            const auto& t = layout.xTicks.major[k];
            centres.push_back(layout.xMap.ToDevice(t.value));
            // Labels may have several lines, so the width comes from TextSize and not from a plain
            // advance.
            extents.push_back(TextSize(fm, t.label).width());
            ords.push_back(layout.xKind == AxisKind::Linear ? std::llround(t.value / std::max(1e-300, layout.xTicks.step))
                                                            : (long long)k);
        }
        // Without numbers nothing can overlap, so the stride is 1 and the first attempt stands.
        const int stride = numbers ? chartaxis::LabelStride(centres, extents, ords, fm.averageCharWidth() * 1.5) : 1;
        // A target of 12 with stride 3 is tried again as 4. The last attempt and a target of 2 do
        // not retry but go on to the thinning below, so the loop always ends with its labels
        // chosen.
        if (stride > 1 && layout.xKind == AxisKind::Date && attempt < 7 && target > 2) {
            target = std::max(2, target / stride);
            continue;
        }
        layout.xLabelled.clear();
        if (numbers)
            for (std::size_t k = 0; k < ords.size(); ++k)
                if (((ords[k] % stride) + stride) % stride == 0) layout.xLabelled.push_back(int(k));
        break;
    }
}

// Draws from the finished layout, whose margins were reserved with the same tick and gap sizes; a
// spacing changed here must change in PlaceBands as well. Antialiasing is off for the lines and on
// for the text, and is switched over for each band and each axis.
void ChartRenderer::PaintAxes(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const {
    const double upp = layout.unitsPerPoint;
    const QFontMetricsF fm = Metrics(fonts.label), tfm = Metrics(fonts.axisTitle), sfm = Metrics(fonts.small);
    const double tick = kTickPt * upp, minorTick = kMinorTickPt * upp, gap = 3 * upp;
    const QColor fg = FromColorRef(store_.GetInt(CHART_FOREGROUND_COLOR));
    const QColor text = FromColorRef(store_.GetInt(CHART_TEXT_COLOR));
    const QColor xColor = FromColorRef(store_.GetInt(CHART_X_AXIS_COLOR));
    const QPen framePen(fg, 0.75 * upp);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);

    for (std::size_t b = 0; b < layout.bands.size(); ++b) {
        const ChartBand& band = layout.bands[b];
        const QRectF plot = band.plot;
        painter.setPen(framePen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(plot);
        // X ticks on every band, the numbers under the last.
        painter.setPen(QPen(xColor, 0.75 * upp));
        // Drawn after the frame, so the bottom edge shows the colour of the X axis.
        painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        if (layout.xAutoNumbers) {
            for (const auto& t : layout.xTicks.major) {
                const double x = layout.xMap.ToDevice(t.value);
                if (std::isfinite(x)) painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
            }
            for (double v : layout.xTicks.minor) {
                const double x = layout.xMap.ToDevice(v);
                if (std::isfinite(x)) painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + minorTick));
            }
        }
        for (const auto& t : layout.customTicks) {
            const double x = layout.xMap.ToDevice(t.value);
            if (std::isfinite(x)) painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
        }
        // Everything below is text under the plots, which only the last band has.
        if (b + 1 != layout.bands.size()) continue;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(fonts.label);
        painter.setPen(xColor);
        for (int k : layout.xLabelled) {
            const auto& t = layout.xTicks.major[k];
            const double x = layout.xMap.ToDevice(t.value);
            if (std::isfinite(x)) DrawCentredLines(painter, fm, t.label, x, plot.bottom() + tick + gap / 2);
        }
        if (!layout.customTicks.empty()) {
            painter.setFont(fonts.small);
            // Starts far to the left so that the first label always passes. A label is drawn only
            // if it begins at least one average character after the last one drawn: with labels 30
            // wide and characters of 6, one at 100 ends at 115, so one at 130 is skipped and one
            // at 140 is drawn. The ticks are taken in stored order, so one lying left of the last
            // drawn label loses its text.
            double lastEnd = -1e300;
            for (const auto& t : layout.customTicks) {
                const double x = layout.xMap.ToDevice(t.value);
                const double w = sfm.horizontalAdvance(t.label);
                if (!std::isfinite(x) || x - w / 2 < lastEnd + sfm.averageCharWidth()) continue;  // no overlaps
                DrawCentredLines(painter, sfm, t.label, x, plot.bottom() + tick + gap / 2);
                lastEnd = x + w / 2;
            }
        }
        const QString xTitle = shell::ToQString(store_.GetText(CHART_X_TITLE));
        if (!xTitle.isEmpty()) {
            painter.setFont(fonts.axisTitle);
            painter.setPen(text);
            // The title sits below the lines actually shown, so date labels of a single line bring
            // it closer than the two lines PlaceBands reserved.
            int lines = 0;
            for (int k : layout.xLabelled) lines = std::max<int>(lines, int(layout.xTicks.major[k].label.count(QLatin1Char('\n'))) + 1);
            double numbers = lines * fm.height();
            if (!layout.customTicks.empty()) numbers = std::max(numbers, sfm.height());
            const QString t = Elide(tfm, xTitle, plot.width());
            painter.drawText(QPointF(plot.center().x() - tfm.horizontalAdvance(t) / 2,
                                     plot.bottom() + tick + gap / 2 + numbers + gap + tfm.ascent()), t);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    // Y axes.
    for (std::size_t i = 0; i < layout.yAxes.size(); ++i) {
        const ChartYAxis& y = layout.yAxes[i];
        const QRectF plot = layout.bands[y.band].plot;
        const bool right = y.index < 0;
        // The side of the label area facing the plot. For the first left axis this is the plot's
        // own edge; overlapped axes further out get a line of their own. Ticks then point away
        // from the plot.
        const double lineX = right ? y.labelArea.left() : y.labelArea.right();
        const double dir = right ? 1 : -1;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(y.color, 0.75 * upp));
        painter.drawLine(QPointF(lineX, plot.top()), QPointF(lineX, plot.bottom()));
        for (const auto& t : y.ticks.major) {
            const double py = y.map.ToDevice(t.value);
            if (std::isfinite(py)) painter.drawLine(QPointF(lineX, py), QPointF(lineX + dir * tick, py));
        }
        for (double v : y.ticks.minor) {
            const double py = y.map.ToDevice(v);
            if (std::isfinite(py)) painter.drawLine(QPointF(lineX, py), QPointF(lineX + dir * minorTick, py));
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(fonts.label);
        painter.setPen(y.color);
        double widest = 0;
        for (int k : y.labelled) {
            const auto& t = y.ticks.major[k];
            const double py = y.map.ToDevice(t.value);
            if (!std::isfinite(py)) continue;
            const double w = fm.horizontalAdvance(t.label);
            widest = std::max(widest, w);
            const double x = right ? lineX + tick + gap : lineX - tick - gap - w;
            // Centres the text on its tick, then adds the ascent because drawText takes a
            // baseline: a tick at 100 with height 12 and ascent 9 gives 94 + 9 = 103. The clamp
            // keeps the centre between the plot's top and bottom.
            const double baseline = std::clamp(py - fm.height() / 2, plot.top() - fm.height() / 2, plot.bottom() - fm.height() / 2) + fm.ascent();
            painter.drawText(QPointF(x, baseline), t.label);
        }
        if (!y.title.isEmpty()) {
            painter.setFont(fonts.axisTitle);
            // Shortened to the height of the plot, since the rotated title runs along it.
            const QString t = Elide(tfm, y.title, plot.height());
            const double tw = tfm.horizontalAdvance(t);
            painter.save();
            if (right) {
                // Read downwards; the glyphs' tops face the plot.
                painter.translate(y.labelArea.right() - gap - tfm.ascent(), plot.center().y() - tw / 2);
                painter.rotate(90);
                painter.drawText(QPointF(0, 0), t);
            } else {
                // Turned to read upwards, the text has its tops to the left, so the baseline lies
                // one ascent in from the gap. It starts half its length below the centre, which
                // leaves it centred.
                const double x = y.labelArea.left() + gap + tfm.ascent();
                painter.translate(x, plot.center().y() + tw / 2);
                painter.rotate(-90);
                painter.drawText(QPointF(0, 0), t);
            }
            painter.restore();
        }
    }
    painter.restore();
}
