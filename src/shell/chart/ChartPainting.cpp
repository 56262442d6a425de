/*
 * Gives the chart painters clipped curves, measured texts and grid pens. SubsetPoints reads a
 * subset from the property store and its At tells which points are missing; a painter puts NaN
 * points in those gaps, and DrawRuns splits there and sends each segment through ClipSegment.
 * Texts are measured by Metrics on a per-thread device that MeasuringOn sets and puts back, so
 * that object has to be alive before Metrics is called if sizes are to fit the device being
 * painted.
 */
#include "shell/chart/ChartPainting.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"

namespace chartpaint {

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
    // Further bars fold into the right part: "a|b|c|d" gives right "c d". With "a|b" the list is
    // too short and right stays empty.
    p.right = list.mid(2).join(QLatin1Char(' '));
    return p;
}

QColor Blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// Each edge limits the parameter t of a + t * (b - a): p < 0 means entering and raises t0, p > 0
// means leaving and lowers t1. From (-10,5) to (10,5) in a rectangle with x 0 to 5 and y 0 to 10,
// left gives t0 = 10/20 = 0.5 and right t1 = 15/20 = 0.75, so the ends become (0,5) and (5,5). On
// false both points are unchanged.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: there is no crossing to divide for, so the segment is either
        // wholly outside it or not limited by it.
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

void DrawRuns(QPainter& painter, const std::vector<QPointF>& pts, const QRectF& clip, double dot) {
    QPolygonF line;
    auto flush = [&] {
        if (line.size() >= 2) painter.drawPolyline(line);
        line.clear();
    };
    std::size_t runStart = 0;
    // Runs one step past the end so the last run closes like the others; the size test comes first
    // and keeps pts[i] in range. For A, NaN, B, C the dot for A is drawn at i = 1 and the line B-C
    // at i = 4.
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
            // Joined segments extend one polyline, so dashes continue across the points. QPointF
            // compares with a tolerance, which absorbs the rounding of ends ClipSegment has
            // recalculated.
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

namespace {

// The device a paint measures its texts on; layouts without a painter measure as on a screen image.
thread_local const QPaintDevice* g_device = nullptr;

QPaintDevice* MeasuringDevice() {
    if (g_device) return const_cast<QPaintDevice*>(g_device);
    static QImage screen = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 3780 dots per metre * 0.0254 = 96.01 dpi; MeasuringDpi returns the matching 96 when no
        // device is set.
        image.setDotsPerMeterX(3780);  // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &screen;
}

}  // namespace

// Scopes nest: each object puts back the device it found, so they must end in reverse order and on
// the thread that made them.
MeasuringOn::MeasuringOn(const QPaintDevice* device) : saved_(g_device) { g_device = device; }
MeasuringOn::~MeasuringOn() { g_device = saved_; }

double MeasuringDpi() { return g_device ? g_device->logicalDpiY() : 96.0; }

QFontMetricsF Metrics(const QFont& font) {
    return QFontMetricsF(font, MeasuringDevice());
}

QPen GridPen(const QColor& foreground, const QColor& background, int style, double upp, bool minor) {
    // A tint of the foreground colour, so the data stay in front of the grid.
    const double strength = style == 1 ? 0.75 : style == 2 ? 0.6 : 0.45;
    QPen pen(Blend(background, foreground, minor ? strength * 0.55 : strength), (style == 1 ? 1.2 : 0.6) * upp);
    // Dash lengths count in pen widths. Qt's default square cap would add half a width to both
    // ends, turning 1 on, 2.5 off into 2 on, 1.5 off.
    pen.setCapStyle(Qt::FlatCap);
    if (style == 2) pen.setDashPattern({1.0, 2.5});
    if (style == 3) pen.setDashPattern({5, 3});
    if (minor && style != 2) pen.setDashPattern({1.0, 2.5});
    return pen;
}

SubsetPoints::SubsetPoints(const ChartPropertyStore& store, int subset, std::int64_t count)
    : doubles_(store.GetInt(CHART_USE_XDATA_DOUBLE) == 1),
      xMissing_(store.NumberAt(CHART_NULL_X, 0)),
      yMissing_(store.NumberAt(CHART_NULL_Y, 0)) {
    y_ = store.SubsetFloats(CHART_YDATA, subset);
    if (doubles_) xd_ = store.SubsetDoubles(CHART_XDATA_DOUBLE, subset);
    else xf_ = store.SubsetFloats(CHART_XDATA, subset);
    const std::size_t written = std::min(y_.size(), doubles_ ? xd_.size() : xf_.size());
    // A negative count must not reach the cast, where it would become a huge size.
    count_ = count > 0 ? std::min(written, std::size_t(count)) : 0;
}

bool SubsetPoints::At(std::size_t i, double& x, float& y) const {
    x = doubles_ ? xd_[i] : double(xf_[i]);
    y = y_[i];
    // The marker is also compared as a float: 0.1 stored in a float no longer equals the double
    // 0.1.
    return !(std::isnan(x) || x == xMissing_ || std::isnan(y) || double(y) == yMissing_ || y == float(yMissing_));
}

}  // namespace chartpaint
