// Lays out and paints what a chart's property store holds, onto any QPainter: titles and lines,
// legend, bands of Y axes, the X axis (linear, log, date or custom ticks), grids, curves, bars,
// points, annotations, polar charts and three-dimensional bar charts. Curves are reduced to their pixel columns first, so the
// cost of a paint is bounded by the output's width, not by the number of points. The sources go by
// what they draw: ChartTitles.cpp (titles, text lines, legend), ChartAxes.cpp, ChartGrid.cpp,
// ChartCurves.cpp (lines, bars, points, annotations), ChartPolar.cpp and Chart3D.cpp; ChartRenderer.cpp holds
// the whole layout and paint.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "chart/ChartLimits.h"
#include "chart/SubsetSummary.h"
#include "shell/chart/AxisLayout.h"

class ChartPropertyStore;
class QFontMetricsF;
class QPainter;

struct ChartYAxis {
    int index = 0;        // work axis, or -1 for the right axis
    int band = 0;
    std::vector<int> subsets;
    chartaxis::AxisKind kind = chartaxis::AxisKind::Linear;
    chartaxis::AxisMap map;  // device coordinates: from = bottom, to = top of the band
    chartaxis::AxisTicks ticks;
    std::vector<int> labelled;  // indexes into ticks.major that carry a number
    QColor color;
    QString title;
    QRectF labelArea;  // where its numbers and title stand
};

struct ChartBand {
    QRectF plot;
    std::vector<int> axes;  // indexes into ChartLayout::yAxes, the nearest first
};

struct ChartCustomTick {
    double value = 0;
    QString label;
    bool gridLine = false;
};

// One bar of a three-dimensional chart as painted: its visible faces, the outline of all of them,
// and how far its centre stands from the eye (bars are painted farthest first).
struct ChartBar3D {
    int subset = 0, point = 0;
    double distance = 0;
    std::vector<QPolygonF> faces;  // the top first, then the visible sides
    QPolygonF outline;             // convex, around every face
    QColor color;
};

// The scene of a three-dimensional chart: a box of points across (x), subsets in depth (z) and
// values upwards (y), turned and tilted towards the eye, projected without perspective.
struct Chart3DScene {
    double width = 1, depth = 1, height = 1;  // the box in scene units
    double cosTurn = 1, sinTurn = 0, cosTilt = 1, sinTilt = 0;
    double scale = 1;  // device units per scene unit
    QPointF origin;    // where the box's centre is drawn
    chartaxis::AxisMap yMap;  // value to scene height: from = 0, to = height
    chartaxis::AxisTicks yTicks;
    QRectF plot;  // the area the box is fitted into
    std::vector<ChartBar3D> bars;  // in painting order, the farthest first

    QPointF Project(double x, double y, double z) const;
    // Along the line of sight: larger is farther.
    double Distance(double x, double y, double z) const;
    // The sides nearer the eye: the front is z = 0 or z = depth, the flank x = 0 or x = width.
    double NearZ() const { return cosTurn >= 0 ? 0 : depth; }
    double NearX() const { return sinTurn <= 0 ? 0 : width; }
};

struct ChartLayout {
    QRectF target;
    double unitsPerPoint = 1;  // device units per typographic point
    bool polar = false;
    bool threeD = false;
    bool empty = true;  // no subsets or points: background and titles only
    std::vector<ChartBand> bands;
    std::vector<ChartYAxis> yAxes;  // the left axes by work axis, then the right axis if any
    int rightAxis = -1;             // index in yAxes, or -1
    chartaxis::AxisKind xKind = chartaxis::AxisKind::Linear;
    chartaxis::AxisMap xMap;  // device coordinates: from = left, to = right of the plots
    chartaxis::AxisTicks xTicks;
    std::vector<int> xLabelled;
    bool xAutoNumbers = true;  // automatic X numbers and grid (off on a quantile axis)
    std::vector<ChartCustomTick> customTicks;  // inside the X range
    QRectF legend;  // empty: no legend
    QRectF polarPlot;  // the circle's square (polar charts)
    QPointF polarCentre;
    double polarRadius = 0;
    Chart3DScene scene;  // three-dimensional charts
};

class ChartRenderer {
public:
    ChartRenderer(const ChartPropertyStore& store, const ChartViewState& state,
                  const std::vector<SubsetSummary>& summaries);

    // The layout for a target rectangle in the painter's logical units at unitsPerInch of them.
    ChartLayout Layout(const QRectF& target, double unitsPerInch) const;
    // Paints the whole chart into target.
    void Paint(QPainter& painter, const QRectF& target) const;

    // Logical units per inch of a painter (its device's resolution through its transform).
    static double UnitsPerInch(const QPainter& painter);

    // A COLORREF (0x00BBGGRR) as a colour.
    static QColor FromColorRef(std::int32_t value);
    // The pen of line style 0..11 at a resolution.
    static QPen LinePen(const QColor& color, int style, double unitsPerPoint);
    // The face of a font property: Arial is drawn as Liberation Sans.
    static QString FontFace(const std::string& face);

private:
    struct Fonts {
        QFont title, subtitle, label, axisTitle, small;
    };
    Fonts MakeFonts(double unitsPerPoint) const;
    void PaintCartesian(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;
    void PaintPolar(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;
    void Paint3D(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;
    void PaintTexts(QPainter& painter, const ChartLayout& layout, const Fonts& fonts, QRectF& inner) const;
    void PaintLegend(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;
    void PaintGrid(QPainter& painter, const ChartLayout& layout, const ChartBand& band) const;
    void PaintSubsets(QPainter& painter, const ChartLayout& layout, const ChartBand& band) const;
    void PaintLine(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                   const QPen& pen, const QRectF& clip) const;
    void PaintBars(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                   const QColor& color, const QRectF& clip) const;
    void PaintPoints(QPainter& painter, const ChartLayout& layout, const ChartYAxis& axis, int subset,
                     const QColor& color, const QRectF& clip) const;
    void PaintAnnotations(QPainter& painter, const ChartLayout& layout) const;
    void PaintAxes(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;

    void LayoutTexts(ChartLayout& layout, const Fonts& fonts, QRectF& inner) const;
    void LayoutLegend(ChartLayout& layout, const Fonts& fonts, QRectF& inner) const;
    void LayoutPolar(ChartLayout& layout, const Fonts& fonts, QRectF inner) const;
    void Layout3D(ChartLayout& layout, const Fonts& fonts, QRectF inner) const;
    // The Cartesian layout: the work axes of each band, the Y axes with their ranges, the X range
    // and custom ticks, the bands' rectangles with the axes' maps and label areas, the X ticks.
    void LayoutAxes(ChartLayout& layout, const Fonts& fonts, QRectF inner) const;
    std::vector<std::vector<int>> BandAxes() const;
    void MakeYAxes(ChartLayout& layout, const std::vector<std::vector<int>>& bandAxes) const;
    void LayoutXRange(ChartLayout& layout) const;
    void YTicks(ChartYAxis& y, double length, const QFontMetricsF& fm) const;
    void PlaceBands(ChartLayout& layout, const Fonts& fonts, const QRectF& inner,
                    const std::vector<std::vector<int>>& bandAxes) const;
    void LayoutXTicks(ChartLayout& layout, const Fonts& fonts) const;
    std::vector<int> LegendSubsets() const;
    QColor SubsetColor(int subset) const;
    int SubsetStyle(int subset) const;
    QString SubsetLabel(int subset) const;

    const ChartPropertyStore& store_;
    const ChartViewState& state_;
    const std::vector<SubsetSummary>& summaries_;
    ChartLimits limits_;
};
