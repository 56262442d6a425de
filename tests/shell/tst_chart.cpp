// The chart engine: what a paint shows (curves in their pixel columns, gaps at missing points,
// bars, legends, layouts, axes of every kind), and what the user does to it (zoom and its undo,
// the data cursor, the notifications, the property dialog).
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <ctime>
#include <vector>

#include "shell/chart/AxisLayout.h"
#include "shell/chart/ChartEngine.h"
#include "shell/chart/ChartPropertyDialog.h"
#include "shell/chart/ChartWidget.h"
#include "support/ScriptedUi.h"

namespace {

constexpr std::int32_t kRed = 0x000000FF;   // COLORREF 0x00BBGGRR
constexpr std::int32_t kBlue = 0x00FF0000;
const QSize kSize(800, 500);

// The thresholds admit some blending at a line's edge but not a faint trace. Pure red over white
// at half cover has green near 128 and is not counted; it takes a cover of about 57 % to bring
// green under 110.
bool IsRed(QRgb p) { return qRed(p) > 160 && qGreen(p) < 110 && qBlue(p) < 110; }
bool IsBlue(QRgb p) { return qBlue(p) > 160 && qRed(p) < 110 && qGreen(p) < 110; }

// Pixels of a colour in one column of the plot.
int CountInColumn(const QImage& image, int x, const QRectF& plot, bool (*match)(QRgb)) {
    // The plot's first and last rows are left out, so that a frame on its edge is not counted as
    // data. The caller must pass a column inside the image.
    int n = 0;
    for (int y = int(plot.top()) + 1; y < int(plot.bottom()); ++y)
        if (match(image.pixel(x, y))) ++n;
    return n;
}

// A chart with plain colours, one Y axis, manual limits.
void Plain(ChartEngine& chart, int subsets, int points, int objectType = CHART_OBJECT_CARTESIAN) {
    // Create comes first because it puts every setting back to its default. The number of points
    // must also be in place before Subset is called, which reads it to find where its data go.
    chart.Create(objectType, {});
    chart.SetInt(CHART_DESKTOP_COLOR, 0x00FFFFFF);
    chart.SetInt(CHART_SURROUND_COLOR, 0x00FFFFFF);
    chart.SetInt(CHART_BACKGROUND_COLOR, 0x00FFFFFF);
    chart.SetElement(CHART_SUBSET_COLORS, 0, kRed);
    chart.SetElement(CHART_SUBSET_COLORS, 1, kBlue);
    chart.SetInt(CHART_SUBSETS, subsets);
    chart.SetInt(CHART_POINTS, points);
    chart.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
}

// Both axes are switched to manual, so the limits hold whatever the data are. They are plain
// values even on a log axis, unlike the zoom limits, which are exponents there.
void Limits(ChartEngine& chart, double x0, double x1, double y0, double y1) {
    chart.SetInt(CHART_X_SCALE_CONTROL, CHART_SCALE_MANUAL);
    chart.SetDouble(CHART_X_MIN, x0);
    chart.SetDouble(CHART_X_MAX, x1);
    chart.SetInt(CHART_Y_SCALE_CONTROL, CHART_SCALE_MANUAL);
    chart.SetDouble(CHART_Y_MIN, y0);
    chart.SetDouble(CHART_Y_MAX, y1);
}

// All subsets lie in one flat array, each taking as many places as the chart has points. With 5
// points subset 1 starts at place 5, so the vectors should hold exactly that many values or they
// run into the next subset.
void Subset(ChartEngine& chart, int subset, const std::vector<float>& x, const std::vector<float>& y) {
    const int points = chart.GetInt(CHART_POINTS);
    chart.SetData(CHART_XDATA, subset * points, std::span<const float>(x));
    chart.SetData(CHART_YDATA, subset * points, std::span<const float>(y));
}

bool IsGreen(QRgb p) { return qGreen(p) > 120 && qRed(p) < 110 && qBlue(p) < 110; }

// A three-dimensional chart of subsets red, blue and green (near to far at the usual turn) over
// four points, the values rising with the point, the labels as a histogram gives them.
void Bars3D(ChartEngine& chart, int rotation = 315) {
    Plain(chart, 3, 4, CHART_OBJECT_3D);
    chart.SetElement(CHART_SUBSET_COLORS, 2, std::int32_t(0x0000C000));
    // Values run from 10 (first point, first subset) to 10 + 30 + 6 = 46 (last point, last
    // subset). The check on the value axis relies on that 46.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 4; ++p) chart.SetPoint(CHART_YDATA, s, p, float(10 + 10 * p + 3 * s));
    const char* points[4] = {">40%", "30-40%", "20-30%", "10-20%"};
    const char* subsets[3] = {"30-120c", "2-5s", ">=5s"};
    for (int p = 0; p < 4; ++p) chart.SetElement(CHART_POINT_LABELS, p, std::string_view(points[p]));
    for (int s = 0; s < 3; ++s) chart.SetElement(CHART_SUBSET_LABELS, s, std::string_view(subsets[s]));
    chart.SetText(CHART_MAIN_TITLE, "Sags");
    chart.SetText(CHART_X_TITLE, "Magnitude");
    chart.SetText(CHART_Y_TITLE, "Rate");
    chart.SetText(CHART_Z_TITLE, "Duration");
    chart.SetInt(CHART_3D_ELEVATION, 15);
    chart.SetInt(CHART_3D_ROTATION, rotation);
    chart.SetFloat(CHART_3D_ZOOM, -27);
    chart.Reinitialize();
}

// The second argument holds indexes into the major ticks, namely those whose numbers are kept
// after thinning; the result follows its order.
std::vector<QString> Labels(const chartaxis::AxisTicks& ticks, const std::vector<int>& labelled) {
    std::vector<QString> out;
    for (int k : labelled) out.push_back(ticks.major[k].label);
    return out;
}

}  // namespace

class TestChart : public QObject {
    Q_OBJECT

    QStringList failures_;

private slots:
    void initTestCase() {
        // What the engine reports as a failure lands in this list instead of stopping the run, and
        // cleanup then fails the slot if anything is left in it. A slot that provokes a report
        // must clear the list itself.
        SetTestFailureHandler([this](const std::string& message) { failures_ << QString::fromStdString(message); });
    }
    // Runs before each slot and each data row, so a report from one does not fail the next.
    void init() { failures_.clear(); }
    void cleanup() { QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n'))); }

    // ---- What a paint shows ----

    // A dense sine in red: every plot column holds red pixels, within the rows its values span;
    // the columns of missing points (the marker, or NaN) hold none.
    void curveColumnsAndGaps_data() {
        QTest::addColumn<float>("missing");
        QTest::newRow("marker") << kChartMissingFloat;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    }
    void curveColumnsAndGaps() {
        QFETCH(float, missing);
        // At most 800 columns share the samples, so each gets 250 or more. A sine period is about
        // 628 samples, so one column covers some 0.4 of a period and the drawing has to reduce
        // many samples to one vertical stroke.
        const int n = 200000;
        ChartEngine chart;
        Plain(chart, 1, n);
        std::vector<float> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = float(i) / n;
            y[i] = float(std::sin(i * 0.01));
            if (x[i] >= 0.4f && x[i] < 0.5f) y[i] = missing;
        }
        Subset(chart, 0, x, y);
        // Twice the amplitude on each side, which leaves empty rows above and below where a stray
        // stroke would be seen.
        Limits(chart, 0, 1, -2, 2);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const QRectF plot = layout.bands.at(0).plot;
        // Device rows grow downwards, so the value 1 gives the smaller number and is the top.
        const double top = layout.yAxes[0].map.ToDevice(1), bottom = layout.yAxes[0].map.ToDevice(-1);
        int gapColumns = 0;
        // Three columns at each side are skipped, to stay clear of the frame and of partly covered
        // columns.
        for (int px = int(plot.left()) + 3; px < int(plot.right()) - 3; ++px) {
            // The centre of the pixel is mapped back to X, so the column is judged by the data it
            // shows.
            const double v = layout.xMap.FromDevice(px + 0.5);
            const int red = CountInColumn(image, px, plot, IsRed);
            // The gap runs from 0.4 to 0.5. A margin of 0.005 at each edge, three to four columns
            // on a plot of 700, is left undecided because a column there may hold both samples and
            // missing points.
            if (v > 0.405 && v < 0.495) {
                QVERIFY2(red == 0, qPrintable(QString("red in the gap at column %1").arg(px)));
                ++gapColumns;
            } else if (v < 0.395 || v > 0.505) {
                QVERIFY2(red > 0, qPrintable(QString("no curve at column %1").arg(px)));
            }
            // Nowhere, the gap's edges included, does the curve leave the rows its values span.
            for (int py = int(plot.top()) + 1; py < int(plot.bottom()); ++py)
                if (IsRed(image.pixel(px, py))) QVERIFY2(py > top - 3 && py < bottom + 3, qPrintable(QString("column %1").arg(px)));
        }
        // Guards against an empty proof: if the mapping were off, the gap branch might not run at
        // all. The 0.09 tested is about 63 columns on a plot of 700.
        QVERIFY(gapColumns > 50);
    }

    // One sample far above the rest survives the reduction to columns.
    void peakSurvives() {
        // Well over a thousand samples fall in each column, so drawing only some of them would
        // very likely lose the single peak. The X values are whole numbers below 2^24, which a
        // float holds exactly.
        const int n = 1'000'000;
        ChartEngine chart;
        Plain(chart, 1, n);
        std::vector<float> x(n), y(n, 0.0f);
        for (int i = 0; i < n; ++i) x[i] = float(i);
        y[654321] = 9.0f;
        Subset(chart, 0, x, y);
        Limits(chart, 0, n - 1, -10, 10);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const int px = int(layout.xMap.ToDevice(654321));
        // Probed at 8.5, a little below the tip at 9, where the stroke up to the peak must pass.
        const int py = int(layout.yAxes[0].map.ToDevice(8.5));
        bool found = false;
        // One column either way allows for rounding between the mapping and the painter.
        for (int dx = -1; dx <= 1; ++dx) found = found || IsRed(image.pixel(px + dx, py));
        QVERIFY(found);
    }

    // Points plotted with X out of order (an XY loop) are drawn too.
    void unorderedX() {
        const int n = 2000;
        ChartEngine chart;
        Plain(chart, 1, n);
        std::vector<float> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            // X runs from 1 to -1 and back to 1. Dividing by n - 1 makes the last point fall on
            // the first, so the circle is closed.
            x[i] = float(std::cos(i * 2 * M_PI / (n - 1)));
            y[i] = float(std::sin(i * 2 * M_PI / (n - 1)));
        }
        Subset(chart, 0, x, y);
        Limits(chart, -1.5, 1.5, -1.5, 1.5);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const int cx = int(layout.xMap.ToDevice(0));
        const QRectF plot = layout.bands[0].plot;
        // The circle crosses the middle column twice.
        QVERIFY(CountInColumn(image, cx, plot, IsRed) >= 2);
        // Two red pixels might belong to one thick stroke, so the crossings at Y = 1 and Y = -1
        // are looked for separately, each within three rows.
        bool nearTop = false, nearBottom = false;
        for (int py = int(layout.yAxes[0].map.ToDevice(1)) - 3; py <= int(layout.yAxes[0].map.ToDevice(1)) + 3; ++py)
            nearTop = nearTop || IsRed(image.pixel(cx, py));
        for (int py = int(layout.yAxes[0].map.ToDevice(-1)) - 3; py <= int(layout.yAxes[0].map.ToDevice(-1)) + 3; ++py)
            nearBottom = nearBottom || IsRed(image.pixel(cx, py));
        QVERIFY(nearTop && nearBottom);
    }

    // Bars are filled from 0 up to their value at their own X.
    void barsAreFilled() {
        ChartEngine chart;
        Plain(chart, 1, 3);
        Subset(chart, 0, {1, 2, 3}, {5, 8, 2});
        Limits(chart, 0, 4, 0, 10);
        chart.SetInt(CHART_PLOT_METHOD, CHART_METHOD_BAR);
        chart.SetInt(CHART_BAR_WIDTH_MODE, 1);
        // The width has to leave X = 1.5, midway between two bars, clear; the last check probes
        // there.
        chart.SetDouble(CHART_BAR_WIDTH, 0.5);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const auto& y = layout.yAxes[0].map;
        const int x2 = int(layout.xMap.ToDevice(2));
        // The bar at X = 2 has the value 8: the probes at 1 and 7.5 lie inside it, the one at 8.7
        // just above its top.
        QVERIFY(IsRed(image.pixel(x2, int(y.ToDevice(1)))));
        QVERIFY(IsRed(image.pixel(x2, int(y.ToDevice(7.5)))));
        QVERIFY(!IsRed(image.pixel(x2, int(y.ToDevice(8.7)))));
        // Between the bars the plot is empty.
        QVERIFY(!IsRed(image.pixel(int(layout.xMap.ToDevice(1.5)), int(y.ToDevice(1)))));
    }

    // The grid stands behind the data, or in front of them (3110).
    void gridFrontOrBehind_data() {
        QTest::addColumn<int>("front");
        QTest::newRow("behind") << 0;
        QTest::newRow("in front") << 1;
    }
    void gridFrontOrBehind() {
        QFETCH(int, front);
        ChartEngine chart;
        Plain(chart, 1, 2);
        // The curve is flat at 0, and a grid unit of 1 puts a grid line at 0 as well. Both claim
        // the same rows, so the colour seen there tells which was painted last.
        Subset(chart, 0, {0, 1}, {0, 0});
        Limits(chart, 0, 1, -2, 2);
        chart.SetInt(CHART_Y_GRID_SWITCH, 1);
        chart.SetDouble(CHART_Y_GRID_UNIT, 1);
        chart.SetElement(CHART_SUBSET_LINE_STYLES, 0, std::int32_t(10));  // thick solid
        // The grid takes the foreground colour, which makes it blue against the red curve.
        chart.SetInt(CHART_FOREGROUND_COLOR, kBlue);
        chart.SetInt(CHART_GRID_LINE_STYLE, 1);  // thick
        chart.SetInt(CHART_GRID_IN_FRONT, front);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const int x = int(layout.xMap.ToDevice(0.5));
        // A thick line may fall on either side of the mapped position, so the row and its two
        // neighbours are examined.
        const int row = int(std::floor(layout.yAxes[0].map.ToDevice(0)));
        int red = 0, blue = 0;
        for (int y = row - 1; y <= row + 1; ++y) {
            red += IsRed(image.pixel(x, y));
            blue += IsBlue(image.pixel(x, y));
        }
        // Just the colour that should win is required; the other may still show at the edge of the
        // line.
        QVERIFY(front ? blue > 0 : red > 0);
        // Away from the data the grid line is there either way.
        QVERIFY(IsBlue(image.pixel(x, int(std::floor(layout.yAxes[0].map.ToDevice(1))))) ||
                IsBlue(image.pixel(x, int(std::floor(layout.yAxes[0].map.ToDevice(1))) + 1)));
    }

    // Colours are COLORREFs: 0x00BBGGRR.
    void colorRefs() {
        // The low byte is red: 0x99 is red, 0x66 green, 0x33 blue. Three different bytes make a
        // swap of red and blue visible.
        QCOMPARE(ChartRenderer::FromColorRef(0x00336699), QColor(0x99, 0x66, 0x33));
        ChartEngine chart;
        Plain(chart, 1, 2);
        Subset(chart, 0, {0, 1}, {0, 1});
        chart.SetInt(CHART_BACKGROUND_COLOR, 0x00204080);
        chart.SetInt(CHART_DESKTOP_COLOR, 0x00008000);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        // Four pixels in from the top left corner is past the frame and away from the curve, which
        // rises from the bottom left.
        const QPoint inside = layout.bands[0].plot.topLeft().toPoint() + QPoint(4, 4);
        QCOMPARE(QColor(image.pixel(inside)), QColor(0x80, 0x40, 0x20));
        // This pixel lies outside the plot, in the margin that takes the desktop colour.
        QCOMPARE(QColor(image.pixel(1, 1)), QColor(0x00, 0x80, 0x00));
    }

    // The legend: every subset, a chosen list, or none ([-1]); placed on the side asked for.
    void legend() {
        ChartEngine chart;
        Plain(chart, 2, 2);
        Subset(chart, 0, {0, 1}, {0, 1});
        Subset(chart, 1, {0, 1}, {1, 0});
        chart.SetElement(CHART_SUBSET_LABELS, 0, std::string_view("VA"));
        chart.SetElement(CHART_SUBSET_LABELS, 1, std::string_view("VB"));
        chart.Reinitialize();
        const QRectF all(QPointF(0, 0), QSizeF(kSize));
        ChartLayout layout = chart.Layout(all);
        QVERIFY(!layout.legend.isEmpty());
        // Without a location set, the legend stands above the plot.
        QVERIFY(layout.legend.bottom() <= layout.bands[0].plot.top());
        chart.SetInt(CHART_LEGEND_LOCATION, 3);
        // There is no second Reinitialize here: Layout works from the settings as they are at the
        // call.
        layout = chart.Layout(all);
        QVERIFY(layout.legend.left() >= layout.bands[0].plot.right());
        const std::int32_t none = -1;
        // A list holding just -1 is how a caller turns the legend off; an empty list would mean
        // every subset.
        chart.SetArray(CHART_LEGEND_SUBSETS, std::span<const std::int32_t>(&none, 1));
        QVERIFY(chart.Layout(all).legend.isEmpty());
        chart.SetElement(CHART_LEGEND_SUBSETS, -1, std::int32_t(0));  // back to every subset
        QVERIFY(!chart.Layout(all).legend.isEmpty());
    }

    // Titles take room above the plot; lines at the bottom below the X axis.
    void titlesAndLines() {
        ChartEngine chart;
        Plain(chart, 1, 2);
        Subset(chart, 0, {0, 1}, {0, 1});
        const std::int32_t none = -1;
        // The legend is off so that a change in the plot's height can come from titles and lines
        // alone.
        chart.SetArray(CHART_LEGEND_SUBSETS, std::span<const std::int32_t>(&none, 1));
        chart.Reinitialize();
        const QRectF all(QPointF(0, 0), QSizeF(kSize));
        const QRectF bare = chart.Layout(all).bands[0].plot;
        chart.SetText(CHART_MAIN_TITLE, "Title");
        // The bars separate left, centre and right; here the outer two parts are empty.
        chart.SetElement(CHART_TOP_LINES, 1, std::string_view("|centre|"));
        chart.SetElement(CHART_BOTTOM_LINES, 0, std::string_view("left|centre|right"));
        chart.SetElement(CHART_BOTTOM_LINES, 2, std::string_view(""));  // empty lines take no room
        const QRectF titled = chart.Layout(all).bands[0].plot;
        QVERIFY(titled.top() > bare.top() + 20);
        QVERIFY(titled.bottom() < bare.bottom() - 10);
        QVERIFY(titled.bottom() > bare.bottom() - 40);
    }

    // Stacked bands share X; the Left-Right layout puts subset 1 on the right axis.
    void layouts() {
        ChartEngine chart;
        Plain(chart, 3, 2);
        for (int s = 0; s < 3; ++s) Subset(chart, s, {0, 1}, {0, float(s + 1)});
        // One subset on each axis makes three axes, and with the stacked style each gets a band of
        // its own.
        const std::int32_t ones[] = {1, 1, 1};
        chart.SetArray(CHART_SUBSETS_PER_AXIS, std::span<const std::int32_t>(ones));
        chart.SetInt(CHART_MULTI_AXIS_STYLE, CHART_STACKED_BANDS);
        chart.Reinitialize();
        const QRectF all(QPointF(0, 0), QSizeF(kSize));
        ChartLayout layout = chart.Layout(all);
        QCOMPARE(int(layout.bands.size()), 3);
        QVERIFY(layout.bands[0].plot.bottom() < layout.bands[1].plot.top());
        // The bands share one X axis, so their left edges must agree even if the number labels
        // differ in width.
        QCOMPARE(layout.bands[0].plot.left(), layout.bands[2].plot.left());

        // Stacked axes: one band, three axes side by side.
        chart.SetInt(CHART_MULTI_AXIS_STYLE, 0);
        // One group of three axes puts them all in a single band.
        const std::int32_t group[] = {3};
        chart.SetArray(CHART_AXES_PER_GROUP, std::span<const std::int32_t>(group));
        layout = chart.Layout(all);
        QCOMPARE(int(layout.bands.size()), 1);
        QCOMPARE(int(layout.bands[0].axes.size()), 3);
        // Axis 0 is next to the plot and axis 1 stands further left. Half a pixel of overlap is
        // allowed for rounding.
        QVERIFY(layout.yAxes[1].labelArea.right() <= layout.yAxes[0].labelArea.left() + 0.5);

        ChartEngine lr;
        Plain(lr, 2, 2);
        Subset(lr, 0, {0, 1}, {0, 100});
        Subset(lr, 1, {0, 1}, {0, 2});
        // With two subsets, a count of one sends the last, subset 1, to the right axis.
        lr.SetInt(CHART_RIGHT_AXIS_SUBSETS, 1);
        lr.Reinitialize();
        layout = lr.Layout(all);
        QVERIFY(layout.rightAxis >= 0);
        QCOMPARE(layout.yAxes[layout.rightAxis].subsets, std::vector<int>{1});
        // Subset 1 ends at 2 and subset 0 at 100. An upper limit under 10 is possible only if the
        // right axis ignores subset 0.
        QVERIFY(layout.yAxes[layout.rightAxis].map.hi < 10);  // scaled from its own subset
        QVERIFY(layout.yAxes[0].map.hi >= 100);
        QVERIFY(layout.yAxes[layout.rightAxis].labelArea.left() >= layout.bands[0].plot.right());
    }

    // Log axes: numbers at the decades, minors 2..9 between, values placed by log10.
    void logAxis() {
        ChartEngine chart;
        Plain(chart, 1, 3);
        Subset(chart, 0, {1, 2, 3}, {0.5f, 20, 200});
        Limits(chart, 0, 4, 0.5, 200);
        chart.SetInt(CHART_Y_LOG, CHART_AXIS_LOG);
        chart.Reinitialize();
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const ChartYAxis& y = layout.yAxes[0];
        QCOMPARE(y.kind, chartaxis::AxisKind::Log);
        // Neither limit is a decade itself, so just the decades inside 0.5 to 200 get a number.
        QCOMPARE(Labels(y.ticks, y.labelled), (std::vector<QString>{"1", "10", "100"}));
        QVERIFY(std::find(y.ticks.minor.begin(), y.ticks.minor.end(), 50.0) != y.ticks.minor.end());
        // Equal ratios take equal lengths: 1 to 10 is as long on the screen as 10 to 100.
        QCOMPARE(y.map.ToDevice(10) - y.map.ToDevice(1), y.map.ToDevice(100) - y.map.ToDevice(10));

        // Limits that are not both positive draw the axis linear.
        Limits(chart, 0, 4, 0, 200);
        QCOMPARE(chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize))).yAxes[0].kind, chartaxis::AxisKind::Linear);
    }

    // Date axes: OLE dates labelled in UTC whatever the time zone; the first label carries the date.
    void dateAxis() {
        const QByteArray savedTz = qgetenv("TZ");
        // New York is five hours behind UTC on this date, so labels made in local time would begin
        // at 05 and not 10.
        qputenv("TZ", "America/New_York");
        // The C library has to be told to read TZ again; setting the variable may not be enough.
        tzset();
        ChartEngine chart;
        Plain(chart, 1, 2);
        // 2024-03-05 10:07:30 UTC for 20 minutes.
        const double start = 45356.0 + (10 * 3600 + 7 * 60 + 30) / 86400.0;
        const double xs[] = {start, start + 20.0 / 1440};
        const float ys[] = {1, 2};
        // A float near 45356 moves in steps of 1/256 day, over five minutes, too coarse for a
        // range of 20 minutes. Dates therefore go in through the double array.
        chart.SetInt(CHART_USE_XDATA_DOUBLE, 1);
        chart.SetData(CHART_XDATA_DOUBLE, 0, std::span<const double>(xs));
        chart.SetData(CHART_YDATA, 0, std::span<const float>(ys));
        chart.SetInt(CHART_X_DATE, 1);
        Limits(chart, xs[0], xs[1], 0, 3);
        chart.Reinitialize();
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        QCOMPARE(layout.xKind, chartaxis::AxisKind::Date);
        const std::vector<QString> labels = Labels(layout.xTicks, layout.xLabelled);
        QVERIFY(labels.size() >= 3);
        QVERIFY2(labels.front().startsWith("10:") && labels.front().endsWith("\n2024-03-05"), qPrintable(labels.front()));
        // The whole range lies in one day, so the date is not repeated after the first label.
        for (std::size_t i = 1; i < labels.size(); ++i) QVERIFY(!labels[i].contains('\n'));
        // The range starts at 10:07:30. The first tick is 10:10 for steps of 5 or 10 minutes and
        // 10:08 for steps of 1 or 2, and both are accepted.
        QVERIFY(labels.front() == "10:10\n2024-03-05" || labels.front() == "10:08\n2024-03-05");
        if (savedTz.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", savedTz);
        tzset();

        // Long and short ranges: whole days, and decimal seconds.
        const auto days = chartaxis::DateTicks(45356.0, 45356.0 + 30, 6);
        QVERIFY(!days.major.empty());
        // Over 30 days the ticks fall on midnights, so the values have no fraction.
        for (const auto& t : days.major) QCOMPARE(std::fmod(t.value, 1.0), 0.0);
        // The range is half a second long, so its ticks can only be told apart by decimals in the
        // label.
        const auto fine = chartaxis::DateTicks(start, start + 0.5 / 86400, 5);
        QVERIFY(fine.major.size() >= 3);
        QVERIFY(fine.major[1].label.contains('.'));
        QVERIFY(chartaxis::DateTicks(1e9, 1e9 + 1, 5).major.empty());  // beyond year 9999
    }

    // A quantile axis: the custom ticks inside the range with their labels (control prefix
    // dropped), grid lines across, and no automatic numbers.
    void probabilityTicks() {
        ChartEngine chart;
        Plain(chart, 1, 2);
        Subset(chart, 0, {-1, 1}, {0, 1});
        Limits(chart, -2, 2, 0, 1);
        // Positions are standard normal quantiles: -1.2816 belongs to 10 %, 0 to 50 % and 1.2816
        // to 90 %, as the labels say.
        const double z[] = {-2.326, -1.2816, 0, 1.2816, 2.326};
        const char* text[] = {"|h1", "|h10", "|h50", "|h90", "|h99"};
        for (int j = 0; j < 5; ++j) {
            // Custom ticks are numbered from 1 here, hence j + 1, and the three arrays must use
            // the same number for one tick.
            chart.SetElement(CHART_CUSTOM_X_TICK_POSITIONS, j + 1, z[j]);
            chart.SetElement(CHART_CUSTOM_X_TICK_LABELS, j + 1, std::string_view(text[j]));
            chart.SetElement(CHART_CUSTOM_X_TICK_TYPES, j + 1, CHART_TICK_GRID_AND_LABEL);
        }
        chart.SetInt(CHART_X_AUTO_TICKS, 4);
        chart.SetInt(CHART_SHOW_CUSTOM_X_TICKS, 1);
        chart.SetText(CHART_X_LABEL_FORMAT, "Q");
        chart.Reinitialize();
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        QVERIFY(!layout.xAutoNumbers);
        QVERIFY(layout.xLabelled.empty());
        // The limits of -2 and 2 cut off the ticks at -2.326 and 2.326, so the first one left is
        // 10 %.
        QCOMPARE(int(layout.customTicks.size()), 3);
        QCOMPARE(layout.customTicks[0].label, QString("10"));
        QCOMPARE(layout.customTicks[1].label, QString("50"));
        QVERIFY(layout.customTicks[2].gridLine);
        // The grid line at 50 % crosses the plot.
        chart.SetInt(CHART_FOREGROUND_COLOR, kBlue);
        chart.SetInt(CHART_GRID_LINE_STYLE, 1);
        // The layout taken earlier still serves to find the pixels, because colour and line style
        // do not move the plot.
        const QImage image = chart.Render(kSize);
        const int x = int(std::lround(layout.xMap.ToDevice(0)));
        const QRectF plot = layout.bands[0].plot;
        int tinted = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            // The curve passes through the middle of the plot at X = 0. Thirty rows lower it is
            // elsewhere, so what is found in this column is the grid line.
            const QRgb p = image.pixel(x + dx, int(plot.center().y()) + 30);
            // A thin line may be blended with the white background, so a clear excess of blue over
            // red is enough.
            if (qBlue(p) > qRed(p) + 40) ++tinted;
        }
        QVERIFY(tinted > 0);
    }

    // Numbers on a crowded axis are thinned so none overlap; a narrow chart keeps fewer.
    void labelsNeverOverlap_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 260;
    }
    void labelsNeverOverlap() {
        QFETCH(int, width);
        ChartEngine chart;
        Plain(chart, 1, 2);
        Subset(chart, 0, {0, 1}, {0, 1});
        Limits(chart, -123456.5, 123456.5, 0, 1);
        chart.SetInt(CHART_X_GRID_SWITCH, 1);
        chart.SetDouble(CHART_X_GRID_UNIT, 1000);  // 247 lines: far too many numbers
        chart.Reinitialize();
        const ChartLayout layout = chart.Layout(QRectF(0, 0, width, 400));
        QVERIFY(layout.xLabelled.size() >= 2);
        // The widths have to be measured in the face and size the axis numbers are drawn in. An
        // image as the device gives the resolution of the rendered picture, not that of the
        // screen.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8.5);
        QImage device(1, 1, QImage::Format_RGB32);
        const QFontMetricsF fm(font, &device);
        double lastRight = -1e9;
        for (int k : layout.xLabelled) {
            const auto& t = layout.xTicks.major[k];
            const double c = layout.xMap.ToDevice(t.value), w = fm.horizontalAdvance(t.label);
            // Each number is centred on its tick, so its left edge must lie to the right of where
            // the previous one ended.
            QVERIFY2(c - w / 2 > lastRight, qPrintable(t.label));
            lastRight = c + w / 2;
        }
        // Thinning keeps round values: every kept label is a multiple of the kept step.
        const double first = layout.xTicks.major[layout.xLabelled[0]].value;
        const double second = layout.xTicks.major[layout.xLabelled[1]].value;
        // A kept step of 50000 starting at -100000 leaves no remainder. Simply keeping every so
        // many labels from -123000 on would leave one.
        QCOMPARE(std::fmod(first, second - first), 0.0);
    }

    // Limits and units far beyond what an axis can show draw something, quickly, without failing.
    void extremeLimits_data() {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("grid");
        QTest::addColumn<int>("log");
        // The span of 3.4e308 is more than a double holds, so the upper limit minus the lower one
        // is infinite.
        QTest::newRow("whole double range") << -1.7e308 << 1.7e308 << 0.0 << 1;
        // This unit would ask for 1e300 grid lines; walking through them would never end.
        QTest::newRow("tiny grid") << 0.0 << 1.0 << 1e-300 << 1;
        // Doubles near 1e20 are 16384 apart, so adding a unit of 1 changes nothing, and a loop
        // that steps by adding it would stay where it is.
        QTest::newRow("far from zero") << 1e20 << 1e20 + 1e6 << 1.0 << 1;
        QTest::newRow("log of 600 decades") << 1e-300 << 1e300 << 0.0 << 2;
    }
    void extremeLimits() {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, grid);
        QFETCH(int, log);
        ChartEngine chart;
        Plain(chart, 1, 3);
        Subset(chart, 0, {1, 2, 3}, {1, 2, 3});
        Limits(chart, lo, hi, lo, hi);
        chart.SetInt(CHART_X_LOG, log);
        chart.SetInt(CHART_Y_LOG, log);
        chart.SetInt(CHART_X_GRID_SWITCH, 1);
        chart.SetDouble(CHART_X_GRID_UNIT, grid);
        chart.SetDouble(CHART_X_TICK_UNIT, grid);
        chart.SetInt(CHART_Y_GRID_SWITCH, 1);
        chart.SetDouble(CHART_Y_GRID_UNIT, grid);
        chart.SetInt(CHART_MINOR_X_GRID, 1);
        chart.Reinitialize();
        QElapsedTimer timer;
        timer.start();
        const QImage image = chart.Render(kSize);
        QVERIFY(!image.isNull());
        // The limit is generous for one picture and is there to catch work that grows with the
        // number of grid lines asked for.
        QVERIFY(timer.elapsed() < 5000);
    }

    // Arial, an empty name and an unknown face all end at Liberation Sans, while an installed face
    // is kept. The Liberation fonts must be present on the machine that runs this.
    void fontFaces() {
        QCOMPARE(ChartRenderer::FontFace("Arial"), QString("Liberation Sans"));
        QCOMPARE(ChartRenderer::FontFace(""), QString("Liberation Sans"));
        QCOMPARE(ChartRenderer::FontFace("No Such Face Anywhere"), QString("Liberation Sans"));
        QCOMPARE(ChartRenderer::FontFace("Liberation Mono"), QString("Liberation Mono"));
    }

    // The second argument is the distance between labels and sets the decimals: 0.2 in steps of
    // 0.02 becomes 0.20, to match its neighbour 0.22. Very large and very small values change to
    // exponents.
    void numberFormats() {
        using chartaxis::FormatNumber;
        QCOMPARE(FormatNumber(0.2, 0.02), QString("0.20"));
        // A tick meant to be zero can come out as a tiny negative number; it must show neither a
        // minus sign nor an exponent.
        QCOMPARE(FormatNumber(-1e-17, 0.1), QString("0.0"));
        QCOMPARE(FormatNumber(25, 25), QString("25"));
        QCOMPARE(FormatNumber(0.25, 0.25), QString("0.25"));
        QCOMPARE(FormatNumber(1.5e7, 5e6), QString("1.5e+07"));
        QCOMPARE(FormatNumber(2e-5, 1e-5), QString("2e-05"));
    }

    // Trigger lines: a segment from each start point to its end point in the foreground colour.
    void annotations() {
        ChartEngine chart;
        Plain(chart, 1, 2);
        Subset(chart, 0, {0, 1}, {0, 0});
        Limits(chart, 0, 1, -1, 1);
        chart.SetInt(CHART_FOREGROUND_COLOR, kBlue);
        chart.SetInt(CHART_SHOW_ANNOTATIONS, 1);
        // One annotation is one place in three parallel arrays, and a line takes two places in a
        // row, its start and its end. Here they give a vertical line at X = 0.3 from -1 to 1.
        const std::int32_t types[] = {CHART_ANNOTATION_LINE_START, CHART_ANNOTATION_LINE_END};
        const double xs[] = {0.3, 0.3}, ys[] = {-1, 1};
        chart.SetArray(CHART_ANNOTATION_TYPES, std::span<const std::int32_t>(types));
        chart.SetArray(CHART_ANNOTATION_X, std::span<const double>(xs));
        chart.SetArray(CHART_ANNOTATION_Y, std::span<const double>(ys));
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const int x = int(layout.xMap.ToDevice(0.3));
        const QRectF plot = layout.bands[0].plot;
        int blue = 0;
        for (int dx = -1; dx <= 1; ++dx) blue += CountInColumn(image, x + dx, plot, IsBlue);
        QVERIFY(blue > plot.height() / 3);  // dashed, over the whole height
    }

    // Polar: X is the angle, counter-clockwise from the right; Y the radius.
    void polar() {
        ChartEngine chart;
        chart.Create(CHART_OBJECT_POLAR, {});
        chart.SetInt(CHART_BACKGROUND_COLOR, 0x00FFFFFF);
        chart.SetElement(CHART_SUBSET_COLORS, 0, kRed);
        chart.SetInt(CHART_SUBSETS, 1);
        // One point for each degree from 0 to 360, both included, so that the last closes the
        // circle.
        const int n = 361;
        chart.SetInt(CHART_POINTS, n);
        std::vector<float> x(n), y(n, 1.0f);
        for (int i = 0; i < n; ++i) x[i] = float(i);
        Subset(chart, 0, x, y);
        chart.SetInt(CHART_Y_SCALE_CONTROL, CHART_SCALE_MANUAL);
        chart.SetDouble(CHART_Y_MIN, 0);
        chart.SetDouble(CHART_Y_MAX, 2);
        chart.Reinitialize();
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        QVERIFY(layout.polar);
        QCOMPARE(layout.xMap.lo, 0.0);
        QCOMPARE(layout.xMap.hi, 360.0);
        const QPointF c = layout.polarCentre;
        // The radius axis ends at 2, so the curve's constant value of 1 lies at half the outer
        // radius.
        const double r = layout.polarRadius / 2;
        // The points at 0, 90 and 180 degrees. Up on the screen is a smaller row, hence c.y() - r
        // for 90.
        for (const QPointF& p : {QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() - r), QPointF(c.x() - r, c.y())}) {
            bool red = false;
            // A small cross of two pixels each way finds the curve whether it runs upright or
            // level at this point.
            for (int d = -2; d <= 2; ++d) red = red || IsRed(image.pixel(int(p.x()) + d, int(p.y()))) || IsRed(image.pixel(int(p.x()), int(p.y()) + d));
            QVERIFY(red);
        }
        QVERIFY(!IsRed(image.pixel(c.toPoint())));
        QVERIFY(!chart.CanZoom());
    }

    // Three dimensions: a bar for every value, painted farthest first, so where two bars overlap
    // on the screen only the nearer one shows; the value axis reaches past the largest value.
    void threeDimensionalBars_data() {
        QTest::addColumn<int>("rotation");
        QTest::newRow("315") << 315;
        QTest::newRow("30") << 30;
        QTest::newRow("200") << 200;
    }
    void threeDimensionalBars() {
        QFETCH(int, rotation);
        ChartEngine chart;
        Bars3D(chart, rotation);
        const QImage image = chart.Render(kSize);
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        QVERIFY(layout.threeD);
        QVERIFY(!layout.empty);
        const Chart3DScene& scene = layout.scene;
        // Three subsets times four points.
        QCOMPARE(int(scene.bars.size()), 12);
        QVERIFY(scene.yMap.hi >= 46);
        QCOMPARE(scene.yMap.lo, 0.0);
        // Bars are kept in painting order, farthest first; the pair loop below depends on it,
        // since a later bar is the nearer one.
        for (std::size_t i = 1; i < scene.bars.size(); ++i) QVERIFY(scene.bars[i - 1].distance >= scene.bars[i].distance);
        auto match = [](int subset) { return subset == 0 ? IsRed : subset == 1 ? IsBlue : IsGreen; };
        int overlaps = 0;
        for (std::size_t far = 0; far < scene.bars.size(); ++far)
            for (std::size_t near = far + 1; near < scene.bars.size(); ++near) {
                const ChartBar3D& a = scene.bars[far];
                const ChartBar3D& b = scene.bars[near];
                // Two bars of one subset have the same colour, so the picture cannot tell which is
                // in front.
                if (a.subset == b.subset) continue;
                const QPolygonF both = a.outline.intersected(b.outline);
                const QRect box = both.boundingRect().toAlignedRect();
                int nearSeen = 0, farSeen = 0;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x) {
                        bool inside = true;  // well inside: not on an outline's edge
                        // A pixel counts only if all four points two pixels away diagonally are in
                        // the overlap too. This keeps blended edges and outlines out of the count.
                        for (const QPointF d : {QPointF(-2, -2), QPointF(2, -2), QPointF(-2, 2), QPointF(2, 2)})
                            inside = inside && both.containsPoint(QPointF(x, y) + d, Qt::OddEvenFill);
                        if (!inside) continue;
                        if (match(b.subset)(image.pixel(x, y))) ++nearSeen;
                        if (match(a.subset)(image.pixel(x, y))) ++farSeen;
                    }
                // No pixel of the nearer bar's colour: the outlines do not really overlap, or a
                // third bar covers the place. Such a pair proves nothing and is passed over.
                if (nearSeen == 0) continue;
                ++overlaps;
                QCOMPARE(farSeen, 0);
            }
        // Without this the test would pass even if no pair had been compared.
        QVERIFY(overlaps > 0);
        // Every bar shows: some of its colour stands inside its outline.
        for (const ChartBar3D& bar : scene.bars) {
            const QRectF box = bar.outline.boundingRect();
            int seen = 0;
            for (int y = int(box.top()); y <= int(box.bottom()); ++y)
                for (int x = int(box.left()); x <= int(box.right()); ++x)
                    if (match(bar.subset)(image.pixel(x, y))) ++seen;
            QVERIFY2(seen > 0, qPrintable(QStringLiteral("bar %1,%2").arg(bar.subset).arg(bar.point)));
        }
        QVERIFY(!chart.CanZoom());
    }

    // ---- What the user does ----

    // A rubber band zooms: the zoom limits hold it (exponents on a log axis) and the view hears of it;
    // undo returns to the axes' limits and notifies again; leave-zoom goes back without a word.
    void zoomAndUndo() {
        ChartEngine chart;
        Plain(chart, 1, 2);
        Subset(chart, 0, {1, 1000}, {0, 10});
        Limits(chart, 1, 1000, 0, 10);
        chart.SetInt(CHART_X_LOG, CHART_AXIS_LOG);
        std::vector<int> notes;
        // Each code is recorded in order, so the size of the list below also proves that some
        // calls did not notify.
        chart.SetNotifyHandler([&](int code) {
            notes.push_back(code);
            // The view reads the limits inside the notification.
            QVERIFY(chart.GetDouble(CHART_ZOOM_X_MIN).has_value());
        });
        chart.Reinitialize();
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const double x10 = layout.xMap.ToDevice(10), x100 = layout.xMap.ToDevice(100);
        const auto& y = layout.yAxes[0].map;
        // The corners are given from right to left and from bottom to top, as a user may drag;
        // ZoomTo has to put them in order.
        QVERIFY(chart.ZoomTo(layout, QRectF(QPointF(x100, y.ToDevice(2)), QPointF(x10, y.ToDevice(6)))));
        QCOMPARE(notes, std::vector<int>{CHART_NOTIFY_ZOOMED});
        QVERIFY(chart.IsZoomed());
        // On the log axis the limits are exponents: 10 is kept as 1 and 100 as 2. The Y axis is
        // linear and keeps plain values.
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_X_MIN) - 1.0) < 0.01);
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_X_MAX) - 2.0) < 0.01);
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_Y_MIN) - 2.0) < 0.05);
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_Y_MAX) - 6.0) < 0.05);
        ChartLayout zoomed = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        // The map of the layout uses plain values again, so its lower end is 10 and not the
        // exponent 1.
        QVERIFY(std::abs(zoomed.xMap.lo - 10) < 0.3);

        // The view snaps the zoom: its writes move it.
        chart.SetDouble(CHART_ZOOM_Y_MIN, 0);
        chart.SetDouble(CHART_ZOOM_Y_MAX, 8);
        zoomed = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        QCOMPARE(zoomed.yAxes[0].map.hi, 8.0);

        // A second zoom, then two undos: back to the first zoom, then out.
        QVERIFY(chart.ZoomTo(zoomed, QRectF(QPointF(zoomed.xMap.ToDevice(20), zoomed.yAxes[0].map.ToDevice(2)),
                                            QPointF(zoomed.xMap.ToDevice(50), zoomed.yAxes[0].map.ToDevice(4)))));
        QVERIFY(chart.UndoZoom());
        // The undo returns to the snapped limit of 8 and not to the 6 first dragged: the second
        // zoom saved the limits as they stood.
        QCOMPARE(*chart.GetDouble(CHART_ZOOM_Y_MAX), 8.0);
        QVERIFY(chart.IsZoomed());
        QVERIFY(chart.UndoZoom());
        QVERIFY(!chart.IsZoomed());
        QCOMPARE(*chart.GetDouble(CHART_ZOOM_X_MIN), 0.0);  // log10 of 1
        QCOMPARE(*chart.GetDouble(CHART_ZOOM_X_MAX), 3.0);
        QCOMPARE(*chart.GetDouble(CHART_ZOOM_Y_MAX), 10.0);
        // Two zooms and two undos, one notification each; the writes of the limits sent none.
        QCOMPARE(int(notes.size()), 4);
        QVERIFY(!chart.UndoZoom());  // nothing left to undo

        QVERIFY(chart.ZoomTo(layout, QRectF(QPointF(x10, y.ToDevice(2)), QPointF(x100, y.ToDevice(6)))));
        chart.SendCommand(CHART_CMD_LEAVE_ZOOM);
        QVERIFY(!chart.IsZoomed());
        // Just the new zoom was added: neither the undo with nothing to undo nor leaving the zoom
        // notifies.
        QCOMPARE(int(notes.size()), 5);
        // Leaving the zoom keeps its limits in the settings while the layout returns to the limits
        // of the axis. A caller must therefore ask IsZoomed and not judge by the limits.
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_X_MIN) - 1.0) < 0.01);  // kept
        QCOMPARE(chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize))).xMap.lo, 1.0);

        // Zoom style 0 (crosshairs on): no zoom.
        chart.SetInt(CHART_ZOOM_STYLE, 0);
        QVERIFY(!chart.ZoomTo(layout, QRectF(QPointF(x10, y.ToDevice(2)), QPointF(x100, y.ToDevice(6)))));
    }

    // The widget: a drag zooms, a click notifies, the right button undoes.
    void widgetMouse() {
        // Declared before the chart, so that the chart is destroyed first, while its parent still
        // exists.
        QWidget host;
        host.resize(kSize);
        ChartEngine chart(&host);
        Plain(chart, 1, 2);
        chart.Widget()->setGeometry(0, 0, kSize.width(), kSize.height());
        Subset(chart, 0, {0, 10}, {0, 10});
        Limits(chart, 0, 10, 0, 10);
        chart.Reinitialize();
        host.show();
        // The window must be on the screen before mouse events are sent to the widget inside it.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        std::vector<int> notes;
        chart.SetNotifyHandler([&](int code) { notes.push_back(code); });
        ChartWidget* w = chart.Widget();
        // Taken from the widget itself, so the points below are in the same coordinates as the
        // mouse events.
        const ChartLayout layout = w->CurrentLayout();
        const QPoint a(int(layout.xMap.ToDevice(2)), int(layout.yAxes[0].map.ToDevice(8)));
        const QPoint b(int(layout.xMap.ToDevice(6)), int(layout.yAxes[0].map.ToDevice(3)));
        QTest::mousePress(w, Qt::LeftButton, {}, a);
        QTest::mouseMove(w, b);
        QTest::mouseRelease(w, Qt::LeftButton, {}, b);
        // One drag reports the click first and the zoom after it, so a view that acts on clicks
        // hears of drags too.
        QCOMPARE(notes, (std::vector<int>{CHART_NOTIFY_CLICKED, CHART_NOTIFY_ZOOMED}));
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_X_MIN) - 2) < 0.1);
        QVERIFY(std::abs(*chart.GetDouble(CHART_ZOOM_X_MAX) - 6) < 0.1);
        QTest::mouseClick(w, Qt::RightButton, {}, a);
        // Undoing sends the same code as zooming; IsZoomed tells the two apart.
        QCOMPARE(notes.back(), CHART_NOTIFY_ZOOMED);
        QVERIFY(!chart.IsZoomed());
        QTest::mouseClick(w, Qt::LeftButton, {}, a);  // a click without a drag zooms nothing
        QCOMPARE(notes.back(), CHART_NOTIFY_CLICKED);
        QVERIFY(!chart.IsZoomed());
        // Esc undoes a zoom too.
        QVERIFY(chart.ZoomTo(w->CurrentLayout(), QRectF(a, b)));
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!chart.IsZoomed());
        chart.Destroy();
        QVERIFY(!chart.Widget());
    }

    // The data cursor snaps to the nearest point, writes where it is, and steps over missing points.
    void dataCursor() {
        ChartEngine chart;
        Plain(chart, 2, 5);
        // Point 2 is missing in this subset alone; subset 1 has a value at the same X, which the
        // later placement relies on.
        Subset(chart, 0, {0, 1, 2, 3, 4}, {0, 1, kChartMissingFloat, 3, 4});
        Subset(chart, 1, {0, 1, 2, 3, 4}, {10, 10, 10, 10, 10});
        Limits(chart, 0, 4, 0, 10);
        chart.SetInt(CHART_CURSOR_MODE, CHART_CURSOR_CROSSHAIR);
        chart.SetInt(CHART_MOUSE_MOVES_CURSOR, 1);
        chart.SetInt(CHART_SHOW_CURSOR_PROMPT, 1);
        chart.SetInt(CHART_CURSOR_PROMPT_STYLE, 3);
        chart.Reinitialize();
        const ChartLayout layout = chart.Layout(QRectF(QPointF(0, 0), QSizeF(kSize)));
        const auto& y = layout.yAxes[0].map;
        // The spot at (1.1, 1.5) is close to (1, 1) on subset 0 and far from subset 1, which lies
        // at 10.
        QVERIFY(chart.PlaceCursor(layout, QPointF(layout.xMap.ToDevice(1.1), y.ToDevice(1.5))));
        QCOMPARE(chart.GetInt(CHART_CURSOR_SUBSET), 0);
        QCOMPARE(chart.GetInt(CHART_CURSOR_POINT), 1);
        QVERIFY(chart.MoveCursor(1, 0));
        QCOMPARE(chart.GetInt(CHART_CURSOR_POINT), 3);  // point 2 is missing
        QCOMPARE(*chart.CursorValue(), QPointF(3, 3));
        // At X = 2 subset 0 has nothing to offer, and the spot is half a unit from subset 1 at 10.
        QVERIFY(chart.PlaceCursor(layout, QPointF(layout.xMap.ToDevice(2), y.ToDevice(9.5))));
        QCOMPARE(chart.GetInt(CHART_CURSOR_SUBSET), 1);
        QCOMPARE(chart.GetInt(CHART_CURSOR_POINT), 2);
        // The crosshair and its prompt are drawn over the picture.
        QImage image = chart.Render(kSize);
        // The copy shares its pixels until the painter writes to the other image, which then gets
        // its own. The inner block ends the painter before the two are compared.
        const QImage before = image;
        {
            QPainter painter(&image);
            chart.PaintCursor(painter, layout);
        }
        QVERIFY(image != before);
        // With the cursor mode at 0 a placement is refused.
        chart.SetInt(CHART_CURSOR_MODE, 0);
        QVERIFY(!chart.PlaceCursor(layout, QPointF(10, 10)));
    }

    // The property dialog: the controls show the store; what the user changes goes back.
    void propertyDialog() {
        ChartEngine chart;
        Plain(chart, 2, 2);
        chart.SetText(CHART_MAIN_TITLE, "Old");
        chart.SetInt(CHART_GRID_LINE_STYLE, 2);
        // The dialog works on the chart's store directly: Load fills the controls from it and
        // Apply writes them back. The controls are found by object name, so renaming one makes
        // findChild return null here.
        ChartPropertyDialog dialog(chart.Store());
        dialog.Load();
        auto* title = dialog.findChild<QLineEdit*>("mainTitle");
        QCOMPARE(title->text(), QString("Old"));
        QCOMPARE(dialog.findChild<QComboBox*>("gridStyle")->currentIndex(), 2);
        title->setText("New");
        dialog.findChild<QComboBox*>("gridStyle")->setCurrentIndex(3);
        dialog.findChild<QComboBox*>("majorGrid")->setCurrentIndex(3);
        // There is no separate switch for the legend in what is checked below: unticking it writes
        // the list holding just -1.
        dialog.findChild<QCheckBox*>("showLegend")->setChecked(false);
        dialog.SetSwatch(dialog.findChild<QPushButton*>("backgroundColor"), QColor(0x10, 0x20, 0x30));
        dialog.SetSwatch(dialog.findChild<QPushButton*>("subsetColor1"), QColor(0, 0xFF, 0));
        dialog.findChild<QComboBox*>("subsetStyle0")->setCurrentIndex(7);
        dialog.Apply();
        QCOMPARE(chart.Store().GetText(CHART_MAIN_TITLE), std::string("New"));
        QCOMPARE(chart.GetInt(CHART_GRID_LINE_STYLE), 3);
        QCOMPARE(chart.Store().IntAt(CHART_MAJOR_GRID, 0), 3);
        // The swatch was red 0x10, green 0x20, blue 0x30; stored with blue in the high byte that
        // is 0x00302010.
        QCOMPARE(chart.GetInt(CHART_BACKGROUND_COLOR), 0x00302010);
        std::int32_t v = 0;
        chart.GetElement(CHART_SUBSET_COLORS, 1, v);
        QCOMPARE(v, 0x0000FF00);
        chart.GetElement(CHART_SUBSET_LINE_STYLES, 0, v);
        QCOMPARE(v, 7);
        QCOMPARE(std::vector<std::int32_t>(chart.Store().Ints(CHART_LEGEND_SUBSETS).begin(),
                                           chart.Store().Ints(CHART_LEGEND_SUBSETS).end()),
                 std::vector<std::int32_t>{-1});

        // Through the engine, modal: OK keeps what was typed.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<ChartPropertyDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->findChild<QLineEdit*>("xTitle")->setText("Time (s)");
            d->accept();
        });
        chart.ShowPropertyDialog();
        QCOMPARE(chart.Store().GetText(CHART_X_TITLE), std::string("Time (s)"));
    }

    // Calls without a chart are reported and change nothing; Create restores every default.
    void lifecycle() {
        ChartEngine chart;
        // Create has not been called yet, so this must give exactly one report and store nothing.
        chart.SetInt(CHART_SUBSETS, 3);
        QCOMPARE(failures_.size(), 1);
        // The report was wanted; left in the list it would make cleanup fail the slot.
        failures_.clear();
        // An unknown type is refused by the return value alone, without a report, or cleanup would
        // find one.
        QVERIFY(!chart.Create(999, {}));
        QVERIFY(chart.Create(CHART_OBJECT_CARTESIAN, {}));
        chart.SetInt(CHART_SUBSETS, 3);
        // The second Create starts over: the 3 set just before is gone and the default of 1 is
        // back.
        QVERIFY(chart.Create(CHART_OBJECT_CARTESIAN, {}));
        QCOMPARE(chart.GetInt(CHART_SUBSETS), 1);
        // A host that goes first takes the chart's widget with it.
        {
            // On the heap so that it can be deleted while the engine still lives, the reverse of
            // the usual order.
            auto* host = new QWidget;
            ChartEngine hosted(host);
            QVERIFY(hosted.Create(CHART_OBJECT_CARTESIAN, {0, 0, 200, 100}));
            QCOMPARE(hosted.Widget()->geometry(), QRect(0, 0, 200, 100));
            delete host;
            // The engine must notice that Qt deleted the child widget with its parent and must not
            // keep the old pointer.
            QVERIFY(!hosted.Widget());
            // With the widget gone, redrawing has to do nothing: no crash, and no report for
            // cleanup to find.
            hosted.Redraw();
        }
        // An empty chart paints its background only.
        const QImage image = chart.Render(QSize(100, 80));
        QCOMPARE(QColor(image.pixel(50, 40)), ChartRenderer::FromColorRef(0x00C0C0C0));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
