#include "shell/chart/ChartRenderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/ChartPropertyStore.h"
#include "chart/MinMaxReduction.h"
#include "shell/ShellSupport.h"

using chartaxis::AxisKind;
using chartaxis::AxisMap;
using chartaxis::AxisTicks;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sizes in points: the picture scales with its resolution, so screen, print and file agree.
constexpr double kMargin = 6;
constexpr double kTitlePt = 13;
constexpr double kSubtitlePt = 10;
constexpr double kLabelPt = 8.5;
constexpr double kAxisTitlePt = 9;
constexpr double kTickPt = 3.5;
constexpr double kMinorTickPt = 2;

struct Parts {
    QString left, centre, right;
    bool Empty() const { return left.isEmpty() && centre.isEmpty() && right.isEmpty(); }
};

// "a|b|c" left, centre, right; "|t|" centred; without "|" centred.
Parts SplitParts(const std::string& text) {
    const QString t = shell::ToQString(text);
    Parts p;
    if (!t.contains(QLatin1Char('|'))) {
        p.centre = t;
        return p;
    }
    const QStringList list = t.split(QLatin1Char('|'));
    p.left = list.value(0);
    p.centre = list.value(1);
    p.right = list.mid(2).join(QLatin1Char(' '));
    return p;
}

QColor Blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// Liang-Barsky: the part of a segment inside a rectangle; false when none.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) {
                if (t > t1) return false;
                t0 = std::max(t0, t);
            } else {
                if (t < t0) return false;
                t1 = std::min(t1, t);
            }
        }
    }
    const QPointF a0 = a;
    a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

// Draws runs of device points (NaN breaks them), each clipped to the rectangle; a lone point
// becomes a dot so an isolated sample between gaps stays visible.
void DrawRuns(QPainter& painter, const std::vector<QPointF>& pts, const QRectF& clip, double dot) {
    QPolygonF line;
    auto flush = [&] {
        if (line.size() >= 2) painter.drawPolyline(line);
        line.clear();
    };
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= pts.size(); ++i) {
        const bool end = i == pts.size() || std::isnan(pts[i].x()) || std::isnan(pts[i].y());
        if (!end) continue;
        const std::size_t runLength = i - runStart;
        if (runLength == 1) {
            const QPointF p = pts[runStart];
            if (clip.contains(p)) {
                const QBrush brush = painter.pen().brush();
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(brush);
                painter.drawEllipse(p, dot, dot);
                painter.restore();
            }
        }
        for (std::size_t k = runStart + 1; k < i && runLength >= 2; ++k) {
            QPointF a = pts[k - 1], b = pts[k];
            if (!ClipSegment(a, b, clip)) {
                flush();
                continue;
            }
            if (line.isEmpty() || line.last() != a) {
                flush();
                line << a;
            }
            line << b;
            if (b != pts[k]) flush();  // left the rectangle
        }
        flush();
        runStart = i + 1;
    }
}

QString Elide(const QFontMetricsF& fm, const QString& text, double width) {
    return fm.elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

// Multi-line label size.
QSizeF TextSize(const QFontMetricsF& fm, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return QSizeF(w, fm.height() * lines.size());
}

void DrawCentredLines(QPainter& painter, const QFontMetricsF& fm, const QString& text, double cx, double top) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    double y = top + fm.ascent();
    for (const QString& l : lines) {
        painter.drawText(QPointF(cx - fm.horizontalAdvance(l) / 2, y), l);
        y += fm.height();
    }
}

// The device a paint measures its texts on; layouts without a painter measure as on a screen image.
thread_local const QPaintDevice* g_device = nullptr;

QPaintDevice* MeasuringDevice() {
    if (g_device) return const_cast<QPaintDevice*>(g_device);
    static QImage screen = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);  // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &screen;
}

QFontMetricsF Metrics(const QFont& font) {
    return QFontMetricsF(font, MeasuringDevice());
}

}  // namespace

// ---- Static helpers -----------------------------------------------------------------------------------

QColor ChartRenderer::FromColorRef(std::int32_t value) {
    const auto v = std::uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QPen ChartRenderer::LinePen(const QColor& color, int style, double unitsPerPoint) {
    if (style < 0 || style >= CHART_LINE_STYLE_COUNT) style = 0;
    // Widths of 1, 2 and 3 screen pixels (0.75 pt each).
    const int weight = style < 5 ? 1 : style < 10 ? 2 : 3;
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
        for (qreal& d : dashes) d = d * 1.5 / weight;
        pen.setDashPattern(dashes);
    }
    return pen;
}

QString ChartRenderer::FontFace(const std::string& face) {
    const QString f = shell::ToQString(face).trimmed();
    if (f.isEmpty() || f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 || !QFontDatabase::hasFamily(f))
        return QStringLiteral("Liberation Sans");
    return f;
}

double ChartRenderer::UnitsPerInch(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double dpi = device ? device->logicalDpiY() : 96.0;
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
    const double deviceDpi = g_device ? g_device->logicalDpiY() : 96.0;
    const double toPoints = unitsPerPoint * 72.0 / deviceDpi;
    auto make = [&](int id, double pt, bool bold) {
        QFont f(FontFace(store_.GetText(id)));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(std::max(0.5, pt * toPoints));
        if (bold) f.setWeight(QFont::DemiBold);
        return f;
    };
    Fonts fonts;
    fonts.title = make(CHART_TITLE_FONT, kTitlePt, true);
    fonts.subtitle = make(CHART_SUBTITLE_FONT, kSubtitlePt, false);
    fonts.label = make(CHART_LABEL_FONT, kLabelPt, false);
    fonts.axisTitle = make(CHART_LABEL_FONT, kAxisTitlePt, false);
    const double percent = std::clamp(store_.GetInt(CHART_CUSTOM_TICK_LABEL_SIZE), 50, 200) / 100.0;
    fonts.small = make(CHART_LABEL_FONT, kLabelPt * percent, false);
    return fonts;
}

void ChartRenderer::LayoutTexts(ChartLayout& layout, const Fonts& fonts, QRectF& inner) const {
    const QFontMetricsF title = Metrics(fonts.title), sub = Metrics(fonts.subtitle);
    const double gap = 2 * layout.unitsPerPoint;
    if (!SplitParts(store_.GetText(CHART_MAIN_TITLE)).Empty()) inner.setTop(inner.top() + title.height() + gap);
    if (!SplitParts(store_.GetText(CHART_SUBTITLE)).Empty()) inner.setTop(inner.top() + sub.height());
    for (const std::string& t : store_.Texts(CHART_TOP_LINES))
        if (!SplitParts(t).Empty()) inner.setTop(inner.top() + sub.height());
    for (const std::string& t : store_.Texts(CHART_BOTTOM_LINES))
        if (!SplitParts(t).Empty()) inner.setBottom(inner.bottom() - sub.height());
    inner.adjust(0, gap, 0, -gap);
}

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
        const double w = std::min(sample + pad + fm.horizontalAdvance(SubsetLabel(s)), inner.width() - 2 * pad);
        if (x > 0 && x + w > inner.width() - 2 * pad) {
            ++rows;
            x = 0;
        }
        x += w + entryGap;
    }
    rows = std::min(rows, 6);
    const double h = rows * lineH + pad;
    if (location == 1) {
        layout.legend = QRectF(inner.left(), inner.bottom() - h, inner.width(), h);
        inner.setBottom(inner.bottom() - h);
    } else {
        layout.legend = QRectF(inner.left(), inner.top(), inner.width(), h);
        inner.setTop(inner.top() + h);
    }
}

ChartLayout ChartRenderer::Layout(const QRectF& target, double unitsPerInch) const {
    ChartLayout layout;
    layout.target = target;
    layout.unitsPerPoint = unitsPerInch / 72.0;
    layout.polar = state_.objectType == CHART_OBJECT_POLAR;
    const int subsets = store_.GetInt(CHART_SUBSETS), points = store_.GetInt(CHART_POINTS);
    layout.empty = subsets <= 0 || points <= 0 || state_.objectType == CHART_OBJECT_3D;
    const Fonts fonts = MakeFonts(layout.unitsPerPoint);
    const double m = kMargin * layout.unitsPerPoint;
    QRectF inner = target.adjusted(m, m, -m, -m);
    LayoutTexts(layout, fonts, inner);
    if (layout.empty) {
        layout.bands.push_back({inner, {}});
        return layout;
    }
    LayoutLegend(layout, fonts, inner);
    if (layout.polar)
        LayoutPolar(layout, fonts, inner);
    else
        LayoutAxes(layout, fonts, inner);
    return layout;
}

void ChartRenderer::LayoutAxes(ChartLayout& layout, const Fonts& fonts, QRectF inner) const {
    const double upp = layout.unitsPerPoint;
    const QFontMetricsF fm = Metrics(fonts.label), tfm = Metrics(fonts.axisTitle), sfm = Metrics(fonts.small);
    const double tick = kTickPt * upp, gap = 3 * upp;
    const int axisCount = store_.YAxisCount();

    // Bands: one per axis (style 4 or no grouping), else by 3059.
    std::vector<std::vector<int>> bandAxes;
    const auto groups = store_.Ints(CHART_AXES_PER_GROUP);
    if (store_.GetInt(CHART_MULTI_AXIS_STYLE) == CHART_STACKED_BANDS || groups.empty()) {
        for (int a = 0; a < axisCount; ++a) bandAxes.push_back({a});
    } else {
        int next = 0;
        for (std::size_t g = 0; g < groups.size() && next < axisCount; ++g) {
            std::vector<int> band;
            for (int k = 0; k < std::max<std::int32_t>(groups[g], 0) && next < axisCount; ++k) band.push_back(next++);
            if (!band.empty()) bandAxes.push_back(band);
        }
        if (bandAxes.empty()) bandAxes.push_back({});
        while (next < axisCount) bandAxes.back().push_back(next++);
    }

    // The Y axes and their ranges.
    const int subsetCount = int(summaries_.size());
    const std::vector<int> subsetAxes = limits_.SubsetAxes();
    for (int a = 0; a < axisCount; ++a) {
        ChartYAxis y;
        y.index = a;
        layout.yAxes.push_back(y);
    }
    for (int s = 0; s < subsetCount; ++s)
        if (subsetAxes[s] >= 0 && subsetAxes[s] < axisCount) layout.yAxes[subsetAxes[s]].subsets.push_back(s);
    for (std::size_t b = 0; b < bandAxes.size(); ++b)
        for (int a : bandAxes[b]) layout.yAxes[a].band = int(b);
    if (store_.GetInt(CHART_RIGHT_AXIS_SUBSETS) > 0) {
        ChartYAxis y;
        y.index = -1;
        y.band = layout.yAxes.empty() ? 0 : layout.yAxes[0].band;
        for (int s = 0; s < subsetCount; ++s)
            if (store_.IsOnRightAxis(s)) y.subsets.push_back(s);
        layout.rightAxis = int(layout.yAxes.size());
        layout.yAxes.push_back(y);
    }

    // X range and kind.
    const AxisLimits xl = limits_.X(true);
    layout.xKind = store_.GetInt(CHART_X_DATE) == 1 ? AxisKind::Date : xl.log ? AxisKind::Log : AxisKind::Linear;
    layout.xMap.lo = xl.lo;
    layout.xMap.hi = xl.hi;
    layout.xMap.log = xl.log;
    layout.xAutoNumbers = store_.GetInt(CHART_X_AUTO_TICKS) != 4;
    const bool xNumbers = layout.xAutoNumbers && store_.GetText(CHART_X_LABEL_FORMAT) != "Q";

    // Custom ticks inside the range.
    if (store_.GetInt(CHART_SHOW_CUSTOM_X_TICKS) == 1) {
        const auto pos = store_.Doubles(CHART_CUSTOM_X_TICK_POSITIONS);
        for (std::size_t j = 1; j < pos.size(); ++j) {
            const double v = pos[j];
            if (!(v >= std::min(xl.lo, xl.hi) && v <= std::max(xl.lo, xl.hi))) continue;
            std::string text;
            store_.GetElement(CHART_CUSTOM_X_TICK_LABELS, int(j), text);
            if (text.size() >= 2 && text[0] == '|') text = text.substr(2);
            std::int32_t type = 0;
            store_.GetElement(CHART_CUSTOM_X_TICK_TYPES, int(j), type);
            layout.customTicks.push_back({v, shell::ToQString(text), type == CHART_TICK_GRID_AND_LABEL});
        }
    }

    // Y ranges, kinds, colours, titles.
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

    // Vertical room: X numbers (one or two lines), custom labels, the X title.
    const int xLines = layout.xKind == AxisKind::Date ? 2 : 1;
    double bottom = tick + gap / 2;
    double numbers = 0;
    if (xNumbers) numbers = fm.height() * xLines;
    if (!layout.customTicks.empty()) numbers = std::max(numbers, sfm.height());
    bottom += numbers;
    const QString xTitle = shell::ToQString(store_.GetText(CHART_X_TITLE));
    if (!xTitle.isEmpty()) bottom += gap + tfm.height();
    const double top = fm.height() / 2;
    const double bandGap = fm.height() * 1.2;
    const int bands = int(bandAxes.size());
    const double plotsHeight = std::max(1.0, inner.height() - top - bottom - bandGap * (bands - 1));
    const double bandHeight = plotsHeight / bands;

    auto yTicksFor = [&](ChartYAxis& y, double length) {
        const int target = std::max(2, int(length / (fm.height() * 2.6)));
        if (y.kind == AxisKind::Log) {
            y.ticks = chartaxis::LogTicks(y.map.lo, y.map.hi);
        } else {
            const bool right = y.index < 0;
            const int a = right ? 0 : y.index;
            const bool use = store_.IntAt(right ? CHART_RIGHT_Y_GRID_SWITCH : CHART_Y_GRID_SWITCH, a) == 1;
            const double grid = use ? store_.NumberAt(right ? CHART_RIGHT_Y_GRID_UNIT : CHART_Y_GRID_UNIT, a) : 0;
            const double tickUnit = use ? store_.NumberAt(right ? CHART_RIGHT_Y_TICK_UNIT : CHART_Y_TICK_UNIT, a) : 0;
            y.ticks = chartaxis::LinearTicks(y.map.lo, y.map.hi, grid, tickUnit, target);
        }
    };

    // Widths of the Y axes from their numbers and titles.
    std::vector<double> widths(layout.yAxes.size(), 0);
    for (std::size_t i = 0; i < layout.yAxes.size(); ++i) {
        ChartYAxis& y = layout.yAxes[i];
        yTicksFor(y, bandHeight);
        double w = 0;
        for (const auto& t : y.ticks.major) w = std::max(w, fm.horizontalAdvance(t.label));
        widths[i] = tick + gap + w + (y.title.isEmpty() ? 0 : gap + tfm.height()) + gap;
    }
    double left = 0;
    for (const auto& band : bandAxes) {
        double sum = 0;
        for (int a : band) sum += widths[a];
        left = std::max(left, sum);
    }
    double right = fm.averageCharWidth() * 3;
    if (layout.rightAxis >= 0) right = std::max(right, widths[layout.rightAxis]);

    const QRectF plots(inner.left() + left, inner.top() + top, std::max(1.0, inner.width() - left - right), plotsHeight + bandGap * (bands - 1));
    for (int b = 0; b < bands; ++b) {
        ChartBand band;
        band.plot = QRectF(plots.left(), plots.top() + b * (bandHeight + bandGap), plots.width(), bandHeight);
        band.axes = bandAxes[b];
        layout.bands.push_back(band);
    }
    if (layout.rightAxis >= 0 && !layout.bands.empty()) layout.bands[layout.yAxes[layout.rightAxis].band].axes.push_back(layout.rightAxis);

    // Maps and label areas.
    for (std::size_t i = 0; i < layout.yAxes.size(); ++i) {
        ChartYAxis& y = layout.yAxes[i];
        const QRectF plot = layout.bands[y.band].plot;
        y.map.from = plot.bottom();
        y.map.to = plot.top();
        double offset = 0;
        for (int a : layout.bands[y.band].axes) {
            if (a == int(i)) break;
            if (a != layout.rightAxis) offset += widths[a];
        }
        if (y.index < 0)
            y.labelArea = QRectF(plot.right(), plot.top(), widths[i], plot.height());
        else
            y.labelArea = QRectF(plot.left() - offset - widths[i], plot.top(), widths[i], plot.height());
        // Numbers that would overlap are thinned to every k-th.
        std::vector<double> centres, extents;
        std::vector<long long> ords;
        for (std::size_t k = 0; k < y.ticks.major.size(); ++k) {
            centres.push_back(-y.map.ToDevice(y.ticks.major[k].value));
            extents.push_back(fm.height());
            ords.push_back(y.kind == AxisKind::Log ? (long long)k
                                                   : std::llround(y.ticks.major[k].value / std::max(1e-300, y.ticks.step)));
        }
        const int stride = chartaxis::LabelStride(centres, extents, ords, fm.height() * 0.2);
        for (std::size_t k = 0; k < ords.size(); ++k)
            if (((ords[k] % stride) + stride) % stride == 0) y.labelled.push_back(int(k));
    }

    layout.xMap.from = plots.left();
    layout.xMap.to = plots.right();

    // X ticks: a count that leaves room for the numbers, fewer until they do not overlap.
    const double width = plots.width();
    if (layout.xAutoNumbers) {
        const double typical = fm.horizontalAdvance(layout.xKind == AxisKind::Date ? QStringLiteral("00:00:00") : QStringLiteral("-0.0000"));
        int target = std::max(2, int(width / (typical * 1.8)));
        for (int attempt = 0; attempt < 8; ++attempt) {
            if (layout.xKind == AxisKind::Date) {
                layout.xTicks = chartaxis::DateTicks(xl.lo, xl.hi, target);
            } else if (layout.xKind == AxisKind::Log) {
                layout.xTicks = chartaxis::LogTicks(xl.lo, xl.hi);
            } else {
                const bool use = store_.GetInt(CHART_X_GRID_SWITCH) == 1;
                layout.xTicks = chartaxis::LinearTicks(xl.lo, xl.hi, use ? store_.NumberAt(CHART_X_GRID_UNIT, 0) : 0,
                                                       use ? store_.NumberAt(CHART_X_TICK_UNIT, 0) : 0, target);
            }
            layout.xLabelled.clear();
            std::vector<double> centres, extents;
            std::vector<long long> ords;
            for (std::size_t k = 0; k < layout.xTicks.major.size(); ++k) {
                const auto& t = layout.xTicks.major[k];
                centres.push_back(layout.xMap.ToDevice(t.value));
                extents.push_back(TextSize(fm, t.label).width());
                ords.push_back(layout.xKind == AxisKind::Linear ? std::llround(t.value / std::max(1e-300, layout.xTicks.step))
                                                                : (long long)k);
            }
            const int stride = xNumbers ? chartaxis::LabelStride(centres, extents, ords, fm.averageCharWidth() * 1.5) : 1;
            if (stride > 1 && layout.xKind == AxisKind::Date && attempt < 7 && target > 2) {
                target = std::max(2, target / stride);
                continue;
            }
            for (std::size_t k = 0; k < ords.size(); ++k)
                if (((ords[k] % stride) + stride) % stride == 0) layout.xLabelled.push_back(int(k));
            break;
        }
        if (!xNumbers) layout.xLabelled.clear();
    }
}

void ChartRenderer::LayoutPolar(ChartLayout& layout, const Fonts& fonts, QRectF inner) const {
    const QFontMetricsF fm = Metrics(fonts.label);
    const double room = fm.horizontalAdvance(QStringLiteral("360°")) + 6 * layout.unitsPerPoint;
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
    if (!(grid > 0) || (xl.hi - xl.lo) / grid > 72) grid = 30;
    layout.xTicks = chartaxis::LinearTicks(xl.lo, xl.hi, grid, use ? store_.NumberAt(CHART_X_TICK_UNIT, 0) : 0, 12);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void ChartRenderer::Paint(QPainter& painter, const QRectF& target) const {
    const QPaintDevice* saved = g_device;
    g_device = painter.device();
    const ChartLayout layout = Layout(target, UnitsPerInch(painter));
    const Fonts fonts = MakeFonts(layout.unitsPerPoint);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(target, FromColorRef(store_.GetInt(CHART_DESKTOP_COLOR)));
    QRectF inner;
    PaintTexts(painter, layout, fonts, inner);
    if (!layout.empty) {
        painter.fillRect(inner, FromColorRef(store_.GetInt(CHART_SURROUND_COLOR)));
        if (layout.polar)
            PaintPolar(painter, layout, fonts);
        else
            PaintCartesian(painter, layout, fonts);
        PaintLegend(painter, layout, fonts);
    } else {
        painter.fillRect(inner, FromColorRef(store_.GetInt(CHART_SURROUND_COLOR)));
    }
    painter.restore();
    g_device = saved;
}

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
        if (!p.left.isEmpty()) painter.drawText(QPointF(area.left(), base), Elide(fm, p.left, p.centre.isEmpty() ? area.width() : third));
        if (!p.centre.isEmpty()) {
            const QString c = Elide(fm, p.centre, area.width());
            painter.drawText(QPointF(area.center().x() - fm.horizontalAdvance(c) / 2, base), c);
        }
        if (!p.right.isEmpty()) {
            const QString r = Elide(fm, p.right, third);
            painter.drawText(QPointF(area.right() - fm.horizontalAdvance(r), base), r);
        }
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
    const double sample = 18 * upp, pad = 4 * upp, entryGap = 12 * upp;
    const double lineH = fm.height() * 1.15;
    const QColor text = FromColorRef(store_.GetInt(CHART_TEXT_COLOR));
    painter.setFont(fonts.label);
    const int location = store_.GetInt(CHART_LEGEND_LOCATION);
    const bool vertical = location == 2 || location == 3;
    // The sample shows how a subset is drawn: the last 3130 subsets of a point axis are lines.
    const std::vector<int> subsetAxes = limits_.SubsetAxes();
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
        const QString label = Elide(fm, SubsetLabel(s), maxWidth - sample - pad + layout.unitsPerPoint);
        painter.drawText(QPointF(x + sample + pad, cy - fm.height() / 2 + fm.ascent()), label);
    };
    const QRectF r = layout.legend;
    if (vertical) {
        double y = r.top() + pad;
        for (int s : subsets) {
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

namespace {

QPen GridPen(const QColor& foreground, const QColor& background, int style, double upp, bool minor) {
    // Grid lines are a tint of the foreground colour so the data stay in front of them.
    const double strength = style == 1 ? 0.75 : style == 2 ? 0.6 : 0.45;
    QPen pen(Blend(background, foreground, minor ? strength * 0.55 : strength), (style == 1 ? 1.2 : 0.6) * upp);
    pen.setCapStyle(Qt::FlatCap);
    if (style == 2) pen.setDashPattern({1.0, 2.5});
    if (style == 3) pen.setDashPattern({5, 3});
    if (minor && style != 2) pen.setDashPattern({1.0, 2.5});
    return pen;
}

}  // namespace

void ChartRenderer::PaintGrid(QPainter& painter, const ChartLayout& layout, const ChartBand& band) const {
    if (band.axes.empty()) return;
    const int primaryIndex = band.axes[0];
    const ChartYAxis& primary = layout.yAxes[primaryIndex];
    const int a = std::max(0, primary.index);
    const int major = store_.IntAt(CHART_MAJOR_GRID, a);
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
        if (std::isfinite(x) && x > plot.left() + 0.5 && x < plot.right() - 0.5)
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    };
    auto hline = [&](double v) {
        const double y = primary.map.ToDevice(v);
        if (std::isfinite(y) && y > plot.top() + 0.5 && y < plot.bottom() - 0.5)
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    };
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

void ChartRenderer::PaintLine(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                              const QPen& pen, const QRectF& clip) const {
    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const std::span<const float> y = store_.SubsetFloats(CHART_YDATA, subset);
    const SubsetSummary* summary = subset < int(summaries_.size()) ? &summaries_[subset] : nullptr;
    if (!summary || summary->count <= 0) return;
    const ChartYAxis* yAxis = &axis;
    if (store_.IsOnRightAxis(subset) && layout.rightAxis >= 0) yAxis = &layout.yAxes[layout.rightAxis];

    // Columns in device pixels, so a print or a picture keeps its full detail.
    const QTransform t = painter.combinedTransform();
    const double deviceScale = std::max(1e-6, std::sqrt(std::abs(t.determinant())));
    MinMaxReduction::Options options;
    options.xMin = layout.xMap.lo;
    options.xMax = layout.xMap.hi;
    options.columns = std::clamp(int(std::ceil((layout.xMap.to - layout.xMap.from) * deviceScale)), 1, 1 << 16);
    options.logX = layout.xMap.log;
    options.xMissing = store_.NumberAt(CHART_NULL_X, 0);
    options.yMissing = store_.NumberAt(CHART_NULL_Y, 0);
    using XOrder = MinMaxReduction::XOrder;
    options.xOrder = summary->xSorted ? XOrder::Sorted : summary->xAscending ? XOrder::InOrder : XOrder::Unordered;
    const std::size_t n = std::size_t(summary->count);
    const std::vector<ReducedPoint> reduced =
        doubles ? MinMaxReduction::Reduce(store_.SubsetDoubles(CHART_XDATA_DOUBLE, subset).first(n), y.first(n), options)
                : MinMaxReduction::Reduce(store_.SubsetFloats(CHART_XDATA, subset).first(n), y.first(n), options);
    std::vector<QPointF> pts;
    pts.reserve(reduced.size());
    for (const ReducedPoint& p : reduced) {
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
    DrawRuns(painter, pts, clip.adjusted(-w, -w, w, w), std::max(w, 1.2 * layout.unitsPerPoint));
}

void ChartRenderer::PaintBars(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                              const QColor& color, const QRectF& clip) const {
    const SubsetSummary* summary = subset < int(summaries_.size()) ? &summaries_[subset] : nullptr;
    if (!summary || summary->count <= 0) return;
    const ChartYAxis* yAxis = &axis;
    if (store_.IsOnRightAxis(subset) && layout.rightAxis >= 0) yAxis = &layout.yAxes[layout.rightAxis];
    const int a = std::max(0, axis.index);
    double width = store_.IntAt(CHART_BAR_WIDTH_MODE, a) == 1 ? store_.NumberAt(CHART_BAR_WIDTH, a)
                                                              : (summary->smallestXStep > 0 ? 0.8 * summary->smallestXStep : 1.0);
    if (!(width > 0)) width = 1.0;
    double base = 0;
    if (yAxis->map.log || !(0 >= yAxis->map.lo && 0 <= yAxis->map.hi)) base = yAxis->map.lo;
    const double baseY = std::clamp(yAxis->map.ToDevice(base), clip.top(), clip.bottom());

    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const std::span<const float> y = store_.SubsetFloats(CHART_YDATA, subset);
    const std::span<const float> xf = doubles ? std::span<const float>() : store_.SubsetFloats(CHART_XDATA, subset);
    const std::span<const double> xd = doubles ? store_.SubsetDoubles(CHART_XDATA_DOUBLE, subset) : std::span<const double>();
    const std::size_t n = std::size_t(summary->count);
    const double xMissing = store_.NumberAt(CHART_NULL_X, 0), yMissing = store_.NumberAt(CHART_NULL_Y, 0);

    // More bars than columns: each column shows the span of its bars.
    const double columns = clip.width();
    const double barPixels = std::abs(layout.xMap.ToDevice(layout.xMap.lo + width) - layout.xMap.ToDevice(layout.xMap.lo));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (!layout.xMap.log && barPixels < 1.5 && double(n) > columns / 2) {
        const int cols = std::max(1, int(std::ceil(columns)));
        std::vector<double> lo(cols, std::numeric_limits<double>::infinity()), hi(cols, -std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < n; ++i) {
            const double x = doubles ? xd[i] : double(xf[i]);
            const float v = y[i];
            if (std::isnan(x) || x == xMissing || std::isnan(v) || double(v) == yMissing || v == float(yMissing)) continue;
            const double px = layout.xMap.ToDevice(x) - clip.left();
            if (!(px >= 0 && px < cols)) continue;
            const int c = int(px);
            lo[c] = std::min(lo[c], double(v));
            hi[c] = std::max(hi[c], double(v));
        }
        QVector<QRectF> rects;
        for (int c = 0; c < cols; ++c) {
            if (lo[c] > hi[c]) continue;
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
        const double x = doubles ? xd[i] : double(xf[i]);
        const float v = y[i];
        if (std::isnan(x) || x == xMissing || std::isnan(v) || double(v) == yMissing || v == float(yMissing)) continue;
        double left = layout.xMap.ToDevice(x - width / 2), right = layout.xMap.ToDevice(x + width / 2);
        if (layout.xMap.log && !(x - width / 2 > 0)) left = layout.xMap.ToDevice(x) - 1;
        if (!std::isfinite(left) || !std::isfinite(right)) continue;
        left = std::max(left, clip.left());
        right = std::min(right, clip.right());
        if (right <= left) continue;
        const double py = yAxis->map.ToDevice(v);
        if (!std::isfinite(py)) continue;
        const double top = std::clamp(std::min(py, baseY), clip.top(), clip.bottom());
        const double bottom = std::clamp(std::max(py, baseY), clip.top(), clip.bottom());
        rects.push_back(QRectF(left, top, right - left, std::max(bottom - top, 0.5)));
        if (rects.size() > 200000) break;
    }
    if (!rects.isEmpty() && (rects[0].width() > 4 * layout.unitsPerPoint)) {
        painter.setPen(QPen(color.darker(140), 0.5 * layout.unitsPerPoint));
    }
    painter.drawRects(rects);
}

void ChartRenderer::PaintPoints(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                                const QColor& color, const QRectF& clip) const {
    const SubsetSummary* summary = subset < int(summaries_.size()) ? &summaries_[subset] : nullptr;
    if (!summary || summary->count <= 0) return;
    const ChartYAxis* yAxis = &axis;
    if (store_.IsOnRightAxis(subset) && layout.rightAxis >= 0) yAxis = &layout.yAxes[layout.rightAxis];
    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const std::span<const float> y = store_.SubsetFloats(CHART_YDATA, subset);
    const std::span<const float> xf = doubles ? std::span<const float>() : store_.SubsetFloats(CHART_XDATA, subset);
    const std::span<const double> xd = doubles ? store_.SubsetDoubles(CHART_XDATA_DOUBLE, subset) : std::span<const double>();
    const std::size_t n = std::size_t(summary->count);
    const double xMissing = store_.NumberAt(CHART_NULL_X, 0), yMissing = store_.NumberAt(CHART_NULL_Y, 0);
    const double size = 3.2 * layout.unitsPerPoint;
    // One square per cell of half its size: drawing cost stays bounded by the plot's area.
    const double cell = std::max(size / 2, 1.0);
    const int cw = std::max(1, int(clip.width() / cell) + 1), ch = std::max(1, int(clip.height() / cell) + 1);
    std::vector<bool> used(std::size_t(cw) * std::size_t(ch), false);
    QVector<QRectF> rects;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = doubles ? xd[i] : double(xf[i]);
        const float v = y[i];
        if (std::isnan(x) || x == xMissing || std::isnan(v) || double(v) == yMissing || v == float(yMissing)) continue;
        const double px = layout.xMap.ToDevice(x), py = yAxis->map.ToDevice(v);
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

void ChartRenderer::PaintSubsets(QPainter& painter, const ChartLayout& layout, const ChartBand& band) const {
    painter.save();
    painter.setClipRect(band.plot);
    for (int ai : band.axes) {
        const ChartYAxis& axis = layout.yAxes[ai];
        if (axis.index < 0) continue;  // the right axis's subsets are drawn with axis 0's look
        const int method = store_.IntAt(CHART_PLOT_METHOD, axis.index);
        std::vector<int> subsets = axis.subsets;
        if (axis.index == 0 && layout.rightAxis >= 0)
            for (int s : layout.yAxes[layout.rightAxis].subsets) subsets.push_back(s);
        std::sort(subsets.begin(), subsets.end());
        if (method == CHART_METHOD_POINT) {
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
            for (int s : subsets) PaintLine(painter, layout, axis, s, LinePen(SubsetColor(s), SubsetStyle(s), layout.unitsPerPoint), band.plot);
        }
    }
    painter.restore();
}

void ChartRenderer::PaintAnnotations(QPainter& painter, const ChartLayout& layout) const {
    if (store_.GetInt(CHART_SHOW_ANNOTATIONS) != 1) return;
    const auto types = store_.Ints(CHART_ANNOTATION_TYPES);
    const auto xs = store_.Doubles(CHART_ANNOTATION_X);
    const auto ys = store_.Doubles(CHART_ANNOTATION_Y);
    const auto axes = store_.Ints(CHART_ANNOTATION_AXES);
    const std::size_t count = std::min({types.size(), xs.size(), ys.size()});
    QPen pen(FromColorRef(store_.GetInt(CHART_FOREGROUND_COLOR)), 1.1 * layout.unitsPerPoint);
    pen.setDashPattern({4, 2.5});
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    bool started = false;
    QPointF start;
    int startAxis = 0;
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
        if (types[k] == CHART_ANNOTATION_LINE_START) {
            start = p;
            startAxis = a;
            started = true;
        } else if (types[k] == CHART_ANNOTATION_LINE_END && started) {
            const ChartYAxis* sy = axisFor(startAxis);
            QPointF a0 = start, b0 = p;
            const QRectF plot = layout.bands[sy->band].plot;
            if (std::isfinite(a0.x()) && std::isfinite(a0.y()) && std::isfinite(b0.x()) && std::isfinite(b0.y()) &&
                ClipSegment(a0, b0, plot))
                painter.drawLine(a0, b0);
        }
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
    PaintAnnotations(painter, layout);
    PaintAxes(painter, layout, fonts);
}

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
            const double baseline = std::clamp(py - fm.height() / 2, plot.top() - fm.height() / 2, plot.bottom() - fm.height() / 2) + fm.ascent();
            painter.drawText(QPointF(x, baseline), t.label);
        }
        if (!y.title.isEmpty()) {
            painter.setFont(fonts.axisTitle);
            const QString t = Elide(tfm, y.title, plot.height());
            const double tw = tfm.horizontalAdvance(t);
            painter.save();
            if (right) {
                // Read downwards; the glyphs' tops face the plot.
                painter.translate(y.labelArea.right() - gap - tfm.ascent(), plot.center().y() - tw / 2);
                painter.rotate(90);
                painter.drawText(QPointF(0, 0), t);
            } else {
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
        return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
    };
    auto radiusOf = [&](double v) {
        const double f = r.map.Fraction(v);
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
    painter.setClipPath(circle);
    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const double xMissing = store_.NumberAt(CHART_NULL_X, 0), yMissing = store_.NumberAt(CHART_NULL_Y, 0);
    const int method = store_.IntAt(CHART_PLOT_METHOD, 0);
    for (int s : r.subsets) {
        if (s >= int(summaries_.size()) || summaries_[s].count <= 0) continue;
        const std::size_t n = std::size_t(summaries_[s].count);
        const std::span<const float> y = store_.SubsetFloats(CHART_YDATA, s);
        const std::span<const float> xf = doubles ? std::span<const float>() : store_.SubsetFloats(CHART_XDATA, s);
        const std::span<const double> xd = doubles ? store_.SubsetDoubles(CHART_XDATA_DOUBLE, s) : std::span<const double>();
        std::vector<QPointF> pts;
        QPoint lastPixel(INT_MIN, INT_MIN);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = doubles ? xd[i] : double(xf[i]);
            const float v = y[i];
            if (std::isnan(x) || x == xMissing || std::isnan(v) || double(v) == yMissing || v == float(yMissing)) {
                if (!pts.empty() && !std::isnan(pts.back().x())) pts.emplace_back(kNaN, kNaN);
                lastPixel = QPoint(INT_MIN, INT_MIN);
                continue;
            }
            const double rr = radiusOf(v);
            if (!std::isfinite(rr)) continue;
            const QPointF p = toPoint(x, rr);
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
        if (std::abs(t.value - layout.xMap.hi) < 1e-9 && std::abs(std::fmod(layout.xMap.hi - layout.xMap.lo, 360.0)) < 1e-9 &&
            layout.xMap.hi != layout.xMap.lo)
            continue;  // 360 stands where 0 does
        const QString label = t.label + QChar(0x00B0);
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
        painter.drawText(QPointF(rr < w ? p.x() + 2 * upp : p.x() - w - 2 * upp, p.y() + 2 * upp + fm.ascent()), t.label);
    }
}
