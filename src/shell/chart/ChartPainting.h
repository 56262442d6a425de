// What the chart renderer's files share: sizes in points, the title texts' three parts, segments
// clipped to a rectangle and runs of points drawn, texts measured on the device being painted, and
// the grid's pen.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

class ChartPropertyStore;
class QPaintDevice;
class QPainter;

namespace chartpaint {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sizes in points: the picture scales with its resolution, so screen, print and file agree.
inline constexpr double kMargin = 6;
inline constexpr double kTitlePt = 13;
inline constexpr double kSubtitlePt = 10;
inline constexpr double kLabelPt = 8.5;
inline constexpr double kAxisTitlePt = 9;
inline constexpr double kTickPt = 3.5;
inline constexpr double kMinorTickPt = 2;

struct Parts {
    QString left, centre, right;
    bool Empty() const { return left.isEmpty() && centre.isEmpty() && right.isEmpty(); }
};
// "a|b|c" left, centre, right; "|t|" centred; without "|" centred.
Parts SplitParts(const std::string& text);

QColor Blend(const QColor& a, const QColor& b, double t);
// Liang-Barsky: the part of a segment inside a rectangle; false when none.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r);
// Draws runs of device points (NaN breaks them), each clipped to the rectangle; a lone point
// becomes a dot so an isolated sample between gaps stays visible.
void DrawRuns(QPainter& painter, const std::vector<QPointF>& pts, const QRectF& clip, double dot);

QString Elide(const QFontMetricsF& fm, const QString& text, double width);
// Multi-line label size.
QSizeF TextSize(const QFontMetricsF& fm, const QString& text);
void DrawCentredLines(QPainter& painter, const QFontMetricsF& fm, const QString& text, double cx, double top);

// Texts are measured on this device while the object lives (a paint); otherwise as on a screen
// image of 96 dpi.
class MeasuringOn {
public:
    explicit MeasuringOn(const QPaintDevice* device);
    ~MeasuringOn();
    MeasuringOn(const MeasuringOn&) = delete;
    MeasuringOn& operator=(const MeasuringOn&) = delete;

private:
    const QPaintDevice* saved_;
};
double MeasuringDpi();
QFontMetricsF Metrics(const QFont& font);

// One subset's points as the painting reads them: X from the doubles or the floats, a point
// missing when either value is NaN or its marker.
class SubsetPoints {
public:
    SubsetPoints(const ChartPropertyStore& store, int subset, std::int64_t count);
    std::size_t Count() const { return count_; }
    // The point; false when it is missing.
    bool At(std::size_t i, double& x, float& y) const;

private:
    std::span<const float> y_, xf_;
    std::span<const double> xd_;
    bool doubles_;
    double xMissing_, yMissing_;
    std::size_t count_;
};

// Grid style 0 thin, 1 thick, 2 dotted, 3 dashed; minor lines lighter and dotted.
QPen GridPen(const QColor& foreground, const QColor& background, int style, double upp, bool minor);

}  // namespace chartpaint
