// ChartRenderer: the titles, subtitles and text lines above and below the plot, and the legend.
#include "shell/chart/ChartRenderer.h"

#include <QPainter>

#include <algorithm>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

// Reserves the heights that PaintTexts later uses up, starting from the same margin. The two must
// skip the same empty texts and add the same heights and title gap, or the text would run into the
// plot.
void ChartRenderer::LayoutTexts(ChartLayout& layout, const Fonts& fonts, QRectF& inner) const {
    const QFontMetricsF title = Metrics(fonts.title), sub = Metrics(fonts.subtitle);
    const double gap = 2 * layout.unitsPerPoint;
    if (!SplitParts(store_.GetText(CHART_MAIN_TITLE)).Empty()) inner.setTop(inner.top() + title.height() + gap);
    if (!SplitParts(store_.GetText(CHART_SUBTITLE)).Empty()) inner.setTop(inner.top() + sub.height());
    for (const std::string& t : store_.Texts(CHART_TOP_LINES))
        if (!SplitParts(t).Empty()) inner.setTop(inner.top() + sub.height());
    for (const std::string& t : store_.Texts(CHART_BOTTOM_LINES))
        if (!SplitParts(t).Empty()) inner.setBottom(inner.bottom() - sub.height());
    // This clearance applies even without any texts. PaintTexts leaves it out of its own inner
    // rectangle, so the surround colour reaches 2 points further at top and bottom than the space
    // given to the plot.
    inner.adjust(0, gap, 0, -gap);
}

// Reserves the legend's rectangle and cuts it from inner. When no subset is listed or all labels
// are empty, layout.legend stays empty and PaintLegend returns at once. One label with text is
// enough to show the entries of all listed subsets.
void ChartRenderer::LayoutLegend(ChartLayout& layout, const Fonts& fonts, QRectF& inner) const {
    const std::vector<int> subsets = LegendSubsets();
    bool anyText = false;
    for (int s : subsets) anyText = anyText || !SubsetLabel(s).isEmpty();
    if (subsets.empty() || !anyText) return;
    const QFontMetricsF fm = Metrics(fonts.label);
    const double upp = layout.unitsPerPoint;
    const double sample = 18 * upp, pad = 4 * upp, entryGap = 12 * upp;
    const int location = store_.GetInt(CHART_LEGEND_LOCATION);
    const double lineH = fm.height() * 1.15;
    if (location == 2 || location == 3) {
        double w = 0;
        for (int s : subsets) w = std::max(w, sample + pad + fm.horizontalAdvance(SubsetLabel(s)));
        // A side legend takes at most 30% of the width; longer labels are elided when drawn. Its
        // height is capped as well, and PaintLegend drops the entries that do not fit.
        w = std::min(w + 2 * pad, inner.width() * 0.3);
        const double h = std::min(inner.height(), lineH * subsets.size() + 2 * pad);
        if (location == 2) {
            layout.legend = QRectF(inner.left(), inner.center().y() - h / 2, w, h);
            inner.setLeft(inner.left() + w + pad);
        } else {
            layout.legend = QRectF(inner.right() - w, inner.center().y() - h / 2, w, h);
            inner.setRight(inner.right() - w - pad);
        }
        return;
    }
    // Rows that flow across the width.
    int rows = 1;
    double x = 0;
    for (int s : subsets) {
        // The cap lets even the longest entry fit on a row of its own, and x > 0 below keeps the
        // first entry from leaving an empty row before it. With 300 units usable and entries of
        // 140 with gaps of 12, the second ends at 292 and fits, while the third starts at 304 and
        // opens row two.
        const double w = std::min(sample + pad + fm.horizontalAdvance(SubsetLabel(s)), inner.width() - 2 * pad);
        if (x > 0 && x + w > inner.width() - 2 * pad) {
            ++rows;
            x = 0;
        }
        x += w + entryGap;
    }
    // Six rows bound the height taken from the plot; PaintLegend stops at the bottom of the
    // rectangle, so entries in further rows are not shown.
    rows = std::min(rows, 6);
    const double h = rows * lineH + pad;
    // Location 1 is below the plot. Any value other than 1, 2 or 3 puts the legend above it.
    if (location == 1) {
        layout.legend = QRectF(inner.left(), inner.bottom() - h, inner.width(), h);
        inner.setBottom(inner.bottom() - h);
    } else {
        layout.legend = QRectF(inner.left(), inner.top(), inner.width(), h);
        inner.setTop(inner.top() + h);
    }
}

// Draws the texts from the outside inwards and returns in inner what lies between them. Its steps
// in y have to match those of LayoutTexts.
void ChartRenderer::PaintTexts(QPainter& painter, const ChartLayout& layout, const Fonts& fonts, QRectF& inner) const {
    const double m = kMargin * layout.unitsPerPoint;
    const QRectF area = layout.target.adjusted(m, m, -m, -m);
    const QColor text = FromColorRef(store_.GetInt(CHART_TEXT_COLOR));
    painter.setPen(text);
    auto drawLine = [&](const Parts& p, const QFont& font, double top) {
        painter.setFont(font);
        const QFontMetricsF fm = Metrics(font);
        const double base = top + fm.ascent();
        const double third = area.width() / 3;
        // Without a centre part the left text may use the whole width; with one it is elided to a
        // third.
        if (!p.left.isEmpty()) painter.drawText(QPointF(area.left(), base), Elide(fm, p.left, p.centre.isEmpty() ? area.width() : third));
        if (!p.centre.isEmpty()) {
            const QString c = Elide(fm, p.centre, area.width());
            painter.drawText(QPointF(area.center().x() - fm.horizontalAdvance(c) / 2, base), c);
        }
        if (!p.right.isEmpty()) {
            const QString r = Elide(fm, p.right, third);
            painter.drawText(QPointF(area.right() - fm.horizontalAdvance(r), base), r);
        }
        // The height lets the caller move on to the next line below.
        return fm.height();
    };
    double y = area.top();
    const Parts title = SplitParts(store_.GetText(CHART_MAIN_TITLE));
    if (!title.Empty()) y += drawLine(title, fonts.title, y) + 2 * layout.unitsPerPoint;
    const Parts subtitle = SplitParts(store_.GetText(CHART_SUBTITLE));
    if (!subtitle.Empty()) y += drawLine(subtitle, fonts.subtitle, y);
    for (const std::string& t : store_.Texts(CHART_TOP_LINES)) {
        const Parts p = SplitParts(t);
        if (!p.Empty()) y += drawLine(p, fonts.subtitle, y);
    }
    double bottom = area.bottom();
    const QFontMetricsF sub = Metrics(fonts.subtitle);
    for (const std::string& t : store_.Texts(CHART_BOTTOM_LINES)) {
        const Parts p = SplitParts(t);
        if (p.Empty()) continue;
        // Bottom lines stack upwards: the first non-empty text stands lowest and the next one
        // above it. The position moves before drawing because drawLine expects the top of the
        // line.
        bottom -= sub.height();
        drawLine(p, fonts.subtitle, bottom);
    }
    inner = QRectF(QPointF(area.left(), y), QPointF(area.right(), bottom));
}

void ChartRenderer::PaintLegend(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const {
    if (layout.legend.isEmpty()) return;
    const std::vector<int> subsets = LegendSubsets();
    const QFontMetricsF fm = Metrics(fonts.label);
    const double upp = layout.unitsPerPoint;
    // These measures and the line height repeat those of LayoutLegend and must stay equal to them,
    // or the entries would no longer fit the reserved rectangle.
    const double sample = 18 * upp, pad = 4 * upp, entryGap = 12 * upp;
    const double lineH = fm.height() * 1.15;
    const QColor text = FromColorRef(store_.GetInt(CHART_TEXT_COLOR));
    painter.setFont(fonts.label);
    const int location = store_.GetInt(CHART_LEGEND_LOCATION);
    const bool vertical = location == 2 || location == 3;
    // The sample shows how a subset is drawn: the last 3130 subsets of a point axis are lines.
    const std::vector<int> subsetAxes = limits_.SubsetAxes();
    // For subsets on axes {0, 1, 0} the places become {0, 0, 1} and the counts {2, 1}. A negative
    // axis is counted as axis 0, here and in methodOf alike.
    std::vector<int> ordinal(subsetAxes.size()), onAxis;  // place of each subset on its axis, subsets per axis
    for (std::size_t k = 0; k < subsetAxes.size(); ++k) {
        const int a = std::max(0, subsetAxes[k]);
        if (std::size_t(a) >= onAxis.size()) onAxis.resize(std::size_t(a) + 1, 0);
        ordinal[k] = onAxis[std::size_t(a)]++;
    }
    auto methodOf = [&](int s) {
        const int axis = std::max(0, subsetAxes[s]);
        const int method = store_.IntAt(CHART_PLOT_METHOD, axis);
        if (method != CHART_METHOD_POINT) return method;
        const int count = onAxis[std::size_t(axis)];
        // With five subsets on a point axis and two line subsets, places 3 and 4 get a line sample
        // and 0 to 2 a point. Clamping makes a number above the count turn all of them into lines,
        // and a negative one none.
        const int lines = std::clamp(store_.IntAt(CHART_LINE_SUBSETS, axis), 0, count);
        return ordinal[s] >= count - lines ? CHART_METHOD_LINE : method;
    };
    auto drawEntry = [&](int s, double x, double yTop, double maxWidth) {
        const double cy = yTop + lineH / 2;
        const QColor c = SubsetColor(s);
        const int method = methodOf(s);
        painter.save();
        if (method == CHART_METHOD_BAR) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawRect(QRectF(x + sample * 0.25, cy - fm.height() * 0.3, sample * 0.5, fm.height() * 0.6));
        } else if (method == CHART_METHOD_POINT) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            const double d = 3 * upp;
            painter.drawRect(QRectF(x + sample / 2 - d / 2, cy - d / 2, d, d));
        } else {
            QPen pen = LinePen(c, SubsetStyle(s), upp);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(x, cy), QPointF(x + sample, cy));
        }
        painter.restore();
        painter.setPen(text);
        // The entry's width was measured as sample, pad and label, so a label that just fits has
        // no room to spare. The extra point keeps rounding from eliding it.
        const QString label = Elide(fm, SubsetLabel(s), maxWidth - sample - pad + layout.unitsPerPoint);
        // Centres the text's height on the sample: at height 12 and ascent 9 the baseline lies 3
        // below cy.
        painter.drawText(QPointF(x + sample + pad, cy - fm.height() / 2 + fm.ascent()), label);
    };
    const QRectF r = layout.legend;
    if (vertical) {
        double y = r.top() + pad;
        for (int s : subsets) {
            // Half a unit of tolerance keeps rounding from dropping the last entry of a legend
            // that is exactly full.
            if (y + lineH > r.bottom() + 0.5) break;
            drawEntry(s, r.left() + pad, y, r.width() - 2 * pad);
            y += lineH;
        }
        return;
    }
    // Rows, each centred.
    std::vector<std::vector<std::pair<int, double>>> rows(1);
    double x = 0;
    const double avail = r.width() - 2 * pad;
    for (int s : subsets) {
        // Wraps by the same rule as LayoutLegend, whose row count set the height. A change to only
        // one of them would lose rows or leave blank space.
        const double w = std::min(sample + pad + fm.horizontalAdvance(SubsetLabel(s)), avail);
        if (x > 0 && x + w > avail) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back({s, w});
        x += w + entryGap;
    }
    double y = r.top() + pad / 2;
    for (const auto& row : rows) {
        if (y + lineH > r.bottom() + 0.5) break;
        // Starting at minus one gap cancels the gap added after the last entry: widths 40 and 60
        // with gaps of 12 total 112.
        double total = -entryGap;
        for (const auto& e : row) total += e.second + entryGap;
        double cx = r.center().x() - total / 2;
        for (const auto& e : row) {
            drawEntry(e.first, cx, y, e.second);
            cx += e.second + entryGap;
        }
        y += lineH;
    }
}
