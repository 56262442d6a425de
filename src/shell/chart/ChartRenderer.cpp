/*
 * Turns a property store and view state into a ChartLayout, then paints that layout. Layout works
 * inwards from the margin: the text lines and the legend each shrink one inner rectangle, and the
 * axes, circle or 3D box take what is left. Paint computes a fresh layout and builds the fonts
 * again at the same scale, so measured and drawn text agree. The static helpers convert stored
 * colours, line styles and font names, and the scale in units per point ties all sizes to the
 * painter.
 */
#include "shell/chart/ChartRenderer.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

// ---- Static helpers -----------------------------------------------------------------------------------

QColor ChartRenderer::FromColorRef(std::int32_t value) {
    // The lowest byte is red, so 0x00FF8000 gives red 0, green 128, blue 255. Shifting an unsigned
    // copy keeps a negative value from extending its sign, and the top byte is ignored.
    const auto v = std::uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QPen ChartRenderer::LinePen(const QColor& color, int style, double unitsPerPoint) {
    if (style < 0 || style >= CHART_LINE_STYLE_COUNT) style = 0;
    // Widths of 1, 2 and 3 screen pixels (0.75 pt each).
    const int weight = style < 5 ? 1 : style < 10 ? 2 : 3;
    // Styles 0-4 are thin, 5-9 medium, and 10-11 thick with only the first two patterns. Style 7
    // is thus weight 2 with pattern 2, drawn 1.5 points wide.
    const int pattern = style < 5 ? style : style < 10 ? style - 5 : style - 10;
    QPen pen(color, weight * 0.75 * unitsPerPoint);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    switch (pattern) {
    case 1: pen.setDashPattern({5, 3}); break;
    case 2: pen.setDashPattern({1, 2}); break;
    case 3: pen.setDashPattern({5, 2, 1, 2}); break;
    case 4: pen.setDashPattern({5, 2, 1, 2, 1, 2}); break;
    default: break;
    }
    if (pattern != 0) {
        // Dash lengths are in pen widths: keep thin dashes as long as thick ones.
        QVector<qreal> dashes = pen.dashPattern();
        // Pattern 1 starts with a dash of 5. At weight 1 it becomes 7.5 widths of 0.75 pt, at
        // weight 2 it becomes 3.75 widths of 1.5 pt: both are 5.625 pt long.
        for (qreal& d : dashes) d = d * 1.5 / weight;
        pen.setDashPattern(dashes);
    }
    return pen;
}

QString ChartRenderer::FontFace(const std::string& face) {
    const QString f = shell::ToQString(face).trimmed();
    // A family that is not installed falls back here too, instead of leaving the substitute to Qt.
    if (f.isEmpty() || f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 || !QFontDatabase::hasFamily(f))
        return QStringLiteral("Liberation Sans");
    return f;
}

double ChartRenderer::UnitsPerInch(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // The square root of the determinant is the mean scale, unaffected by rotation or mirroring. A
    // 96 dpi device painted at scale 2 has 48 logical units per inch. A transform that collapses
    // to nothing falls back to the plain dpi, which avoids dividing by zero.
    const QTransform t = painter.combinedTransform();
    const double scale = std::sqrt(std::abs(t.determinant()));
    return scale > 0 ? dpi / scale : dpi;
}

// ---- Model ----------------------------------------------------------------------------------------------

ChartRenderer::ChartRenderer(const ChartPropertyStore& store, const ChartViewState& state,
                             const std::vector<SubsetSummary>& summaries)
    : store_(store), state_(state), summaries_(summaries), limits_(store, state, summaries) {}

QColor ChartRenderer::SubsetColor(int subset) const {
    std::int32_t c = 0;
    store_.GetElement(CHART_SUBSET_COLORS, subset, c);
    return FromColorRef(c);
}

int ChartRenderer::SubsetStyle(int subset) const {
    std::int32_t s = 0;
    store_.GetElement(CHART_SUBSET_LINE_STYLES, subset, s);
    return s;
}

QString ChartRenderer::SubsetLabel(int subset) const {
    std::string t;
    store_.GetElement(CHART_SUBSET_LABELS, subset, t);
    return shell::ToQString(t);
}

// An empty list stands for all subsets, and a list holding just -1 for none. Otherwise the listed
// order and any duplicates are kept and numbers out of range are dropped: with 3 subsets, {2, 5,
// 0} gives 2, 0.
std::vector<int> ChartRenderer::LegendSubsets() const {
    const int subsets = std::max(0, store_.GetInt(CHART_SUBSETS));
    const auto listed = store_.Ints(CHART_LEGEND_SUBSETS);
    std::vector<int> out;
    if (listed.size() == 1 && listed[0] == -1) return out;
    if (listed.empty()) {
        for (int s = 0; s < subsets; ++s) out.push_back(s);
    } else {
        for (std::int32_t s : listed)
            if (s >= 0 && s < subsets) out.push_back(s);
    }
    return out;
}

// ---- Layout ---------------------------------------------------------------------------------------------

ChartRenderer::Fonts ChartRenderer::MakeFonts(double unitsPerPoint) const {
    // Point sizes for the device: its resolution over the logical units it is painted in.
    const double deviceDpi = MeasuringDpi();
    // At 96 dpi unscaled, a point is 96/72 units and the factor is 1. With the painter scaled by 2
    // it is 0.5, and the painter's own scale then brings the text back to full size.
    const double toPoints = unitsPerPoint * 72.0 / deviceDpi;
    auto make = [&](int id, double pt, bool bold) {
        QFont f(FontFace(store_.GetText(id)));
        f.setStyleHint(QFont::SansSerif);
        // Qt rejects point sizes of zero or less, so tiny targets stop at 0.5.
        f.setPointSizeF(std::max(0.5, pt * toPoints));
        if (bold) f.setWeight(QFont::DemiBold);
        return f;
    };
    Fonts fonts;
    fonts.title = make(CHART_TITLE_FONT, kTitlePt, true);
    fonts.subtitle = make(CHART_SUBTITLE_FONT, kSubtitlePt, false);
    fonts.label = make(CHART_LABEL_FONT, kLabelPt, false);
    fonts.axisTitle = make(CHART_LABEL_FONT, kAxisTitlePt, false);
    // Only the small font follows this percentage. A stored 0 is clamped to 50 and gives half-size
    // labels.
    const double percent = std::clamp(store_.GetInt(CHART_CUSTOM_TICK_LABEL_SIZE), 50, 200) / 100.0;
    fonts.small = make(CHART_LABEL_FONT, kLabelPt * percent, false);
    return fonts;
}

ChartLayout ChartRenderer::Layout(const QRectF& target, double unitsPerInch) const {
    ChartLayout layout;
    layout.target = target;
    layout.unitsPerPoint = unitsPerInch / 72.0;
    layout.polar = state_.objectType == CHART_OBJECT_POLAR;
    layout.threeD = state_.objectType == CHART_OBJECT_3D;
    const int subsets = store_.GetInt(CHART_SUBSETS), points = store_.GetInt(CHART_POINTS);
    layout.empty = subsets <= 0 || points <= 0;
    const Fonts fonts = MakeFonts(layout.unitsPerPoint);
    const double m = kMargin * layout.unitsPerPoint;
    // LayoutTexts and LayoutLegend take this rectangle by reference and cut their space from it,
    // so they must run before the plot layouts, which receive a copy of the remainder.
    QRectF inner = target.adjusted(m, m, -m, -m);
    LayoutTexts(layout, fonts, inner);
    if (layout.empty) {
        // One band without axes keeps the remaining area in the layout.
        layout.bands.push_back({inner, {}});
        return layout;
    }
    if (layout.threeD) {
        // The depth axis names the subsets: no legend.
        Layout3D(layout, fonts, inner);
        return layout;
    }
    LayoutLegend(layout, fonts, inner);
    if (layout.polar)
        LayoutPolar(layout, fonts, inner);
    else
        LayoutAxes(layout, fonts, inner);
    return layout;
}

// ---- Painting ---------------------------------------------------------------------------------------------

void ChartRenderer::Paint(QPainter& painter, const QRectF& target) const {
    // Must exist before Layout and MakeFonts run and stay alive to the end of the paint, since
    // both measure text.
    const MeasuringOn measuring(painter.device());
    const ChartLayout layout = Layout(target, UnitsPerInch(painter));
    const Fonts fonts = MakeFonts(layout.unitsPerPoint);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(target, FromColorRef(store_.GetInt(CHART_DESKTOP_COLOR)));
    QRectF inner;
    // PaintTexts sets inner to the area between the text lines. The legend is not taken out of it,
    // so the surround colour also lies under the legend, which has to be painted after the fill.
    PaintTexts(painter, layout, fonts, inner);
    if (!layout.empty) {
        painter.fillRect(inner, FromColorRef(store_.GetInt(CHART_SURROUND_COLOR)));
        if (layout.threeD)
            Paint3D(painter, layout, fonts);
        else if (layout.polar)
            PaintPolar(painter, layout, fonts);
        else
            PaintCartesian(painter, layout, fonts);
        if (!layout.threeD) PaintLegend(painter, layout, fonts);
    } else {
        painter.fillRect(inner, FromColorRef(store_.GetInt(CHART_SURROUND_COLOR)));
    }
    painter.restore();
}

void ChartRenderer::PaintCartesian(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const {
    const QColor background = FromColorRef(store_.GetInt(CHART_BACKGROUND_COLOR));
    const bool front = store_.GetInt(CHART_GRID_IN_FRONT) == 1;
    for (const ChartBand& band : layout.bands) {
        painter.fillRect(band.plot, background);
        if (!front) PaintGrid(painter, layout, band);
        PaintSubsets(painter, layout, band);
        if (front) PaintGrid(painter, layout, band);
    }
    // Annotations and axes wait until every band is done; otherwise the background fill of a later
    // band could cover them.
    PaintAnnotations(painter, layout);
    PaintAxes(painter, layout, fonts);
}
