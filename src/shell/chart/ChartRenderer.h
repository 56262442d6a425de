// Lays out and paints what a chart's property store holds, onto any QPainter: titles and lines,
// legend, bands of Y axes, the X axis (linear, log, date or custom ticks), grids, curves, bars,
// points, annotations, and polar charts. Curves are reduced to their pixel columns first, so the
// cost of a paint is bounded by the output's width, not by the number of points.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "chart/MinMaxReduction.h"
#include "shell/chart/AxisLayout.h"

class ChartPropertyStore;
class QPainter;

// The engine's own state that painting needs beyond the store.
struct ChartViewState {
    int objectType = 304;
    bool zoomed = false;  // the zoom limits of the store hold the visible ranges
};

// Per-subset facts taken once per change of data, so a paint need not scan the points.
struct SubsetSummary {
    std::int64_t count = 0;      // points with data (the shorter of X and Y written)
    bool xAscending = true;      // X never decreases over the points that are not missing
    bool xSorted = true;         // every X, missing ones included, never decreases (no NaN)
    double xMin = 0, xMax = 0;   // over points with both values present (xMin > xMax: none)
    double yMin = 0, yMax = 0;
    double yMinPositive = 0;     // the least Y above 0 (log axes); 0 when none
    double xMinPositive = 0;
    double smallestXStep = 0;    // least positive difference of neighbouring X (bar widths)
};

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

struct ChartLayout {
    QRectF target;
    double unitsPerPoint = 1;  // device units per typographic point
    bool polar = false;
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

    // MinMaxReduction::ReduceInOrder, the same points, for X that never decreases (no NaN; markers
    // only where they keep the order): columns are found by halving, so each costs one tight pass
    // over its Y values; columns holding missing points are handed to ReduceInOrder whole.
    static std::vector<ReducedPoint> ReduceColumns(std::span<const float> x, std::span<const float> y,
                                                   const MinMaxReduction::Options& options);
    static std::vector<ReducedPoint> ReduceColumns(std::span<const double> x, std::span<const float> y,
                                                   const MinMaxReduction::Options& options);

    // Facts of one subset (for the engine's cache).
    static SubsetSummary Summarise(const ChartPropertyStore& store, int subset);

    // A COLORREF (0x00BBGGRR) as a colour.
    static QColor FromColorRef(std::int32_t value);
    // The pen of line style 0..11 at a resolution.
    static QPen LinePen(const QColor& color, int style, double unitsPerPoint);
    // The face of a font property: Arial is drawn as Liberation Sans.
    static QString FontFace(const std::string& face);

    // The axis limits a Y axis shows without zoom (plain values), and with.
    struct Limits {
        double lo = 0, hi = 1;
        bool log = false;
    };
    Limits XLimits(bool applyZoom) const;
    Limits YLimits(int axis, bool applyZoom) const;  // axis -1: the right axis

private:
    struct Fonts {
        QFont title, subtitle, label, axisTitle, small;
    };
    Fonts MakeFonts(double unitsPerPoint) const;
    void PaintCartesian(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;
    void PaintPolar(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const;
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
    void LayoutAxes(ChartLayout& layout, const Fonts& fonts, QRectF inner) const;
    void LayoutPolar(ChartLayout& layout, const Fonts& fonts, QRectF inner) const;
    std::vector<int> LegendSubsets() const;
    std::vector<int> SubsetAxes() const;  // Y axis of each subset; -1 the right axis
    QColor SubsetColor(int subset) const;
    int SubsetStyle(int subset) const;
    QString SubsetLabel(int subset) const;
    Limits DataRange(const std::vector<int>& subsets, bool x, bool log) const;

    const ChartPropertyStore& store_;
    const ChartViewState& state_;
    const std::vector<SubsetSummary>& summaries_;
};
