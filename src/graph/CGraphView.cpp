/*
 * Shows a graph document on a chart control. Document hints arrive in OnUpdate, which creates the
 * chart, refreshes all of it or changes one aspect, and then has it laid out and redrawn.
 * FullRefresh decides the number of points and Y axes, then runs the items through the data
 * helpers at the end (extract, open gaps, thin) into buffers that go to the chart. The axis count
 * it leaves in yAxes_ steers titles, scales and grid, so those rely on an earlier refresh. The
 * chart's work axis is shared state: code that moves it returns it to 0. Three-dimensional
 * histograms take a path of their own and create the chart anew.
 */
#include "graph/CGraphView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "graph/AxisScale.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "stack/PlotableStackObject.h"
#include "stack/StackObject.h"
#include "stack/SummaryData.h"

namespace {

constexpr double kRadiansToDegrees = 57.29577951;
// The missing marker has a float form for Y and float X data, and a double form below for the work
// buffers and date X data. CreateChart gives the double form to the chart as its null value on
// both axes.
constexpr float kMissing = kChartMissingFloat;
constexpr double kMissingX = kChartMissingValue;
// WalkTimeGaps takes a time step as its reference only when it is larger than this, so equal or
// nearly equal stamps never serve as the yardstick for a gap.
constexpr double kSmallestStep = 1e-8;
constexpr const char* kChartFont = "Arial";

// The result is null for a null item and for one of another type, so callers test it before use.
const PlotableStackObject* AsPlot(const StackObject* item) { return dynamic_cast<const PlotableStackObject*>(item); }

// A NaN counts as missing as well as the marker. The overload follows the argument type, so an X
// value in double and a Y value in float are each compared with the marker of their own width.
bool IsMissing(double x) { return std::isnan(x) || x == kMissingX; }
bool IsMissing(float y) { return std::isnan(y) || y == kMissing; }

// Value i of a vector, or nothing past what it holds.
std::optional<float> ValueAt(const DataVector* v, std::size_t i) {
    if (!v || i >= v->values.size()) return std::nullopt;
    return v->values[i];
}

// An absent vector scales by 1, so callers can multiply without testing for it first.
double ScaleOf(const DataVector* v) { return v ? double(v->displayScale) : 1.0; }

// A time stamp as the chart's X: a stamp of 0 means none.
double StampAt(const PlotableStackObject& item, std::size_t i) {
    const std::span<const double> t = item.TimeValues();
    if (i >= t.size() || t[i] == 0.0) return kMissingX;
    return t[i];
}

// The null-gap walk over times t(0..n-1): calls gap(i) for each point i that starts after a gap.
// A gap is a step at least twice the last one; it is looked for only once a positive step is
// known, so that equal first stamps do not turn every point into a gap. Missing times take no part.
template <typename Time, typename Gap>
void WalkTimeGaps(std::size_t n, Time t, Gap gap) {
    // With fewer than three points there is one step at most, and nothing to compare it with.
    if (n < 3) return;
    double step = 0;
    bool known = false;
    if (!IsMissing(t(0)) && !IsMissing(t(1))) {
        step = t(1) - t(0);
        known = step > kSmallestStep;
    }
    for (std::size_t i = 2; i < n; ++i) {
        const double a = t(i - 1), b = t(i);
        // The last known step survives a missing time, so the comparison goes on with the next
        // pair in which both times are present.
        if (IsMissing(a) || IsMissing(b)) continue;
        const double d = b - a;
        // Times 0, 1, 2, 5, 6 show the rule: the step is 1 until point 3, where 3 >= 2 x 1 reports
        // a gap. The step then becomes 1.5, and the following step of 1 is ordinary and replaces
        // it.
        if (known && d >= 2 * step) {
            // The callback can end the walk by returning false; InsertNullGaps does so when its
            // output is full.
            if (!gap(i)) return;
            // A midpoint placed in the gap splits it into two steps of this length, so half the
            // gap is the new reference. A lasting change to slower sampling is therefore reported
            // at its first step and not at all the later ones.
            step = d / 2;
        } else if (d > kSmallestStep) {
            step = d;
            known = true;
        }
    }
}

// The Y axis colour of one axis: the curve colour the chart holds for it.
std::int32_t SubsetColor(IChart& chart, int subset) {
    std::int32_t color = 0;
    chart.GetElement(CHART_SUBSET_COLORS, subset, color);
    return color;
}

// The grid and tick units of a scaled axis, as SetAxisScale and SnapAxisZoom take them.
void UnitsFromScale(const AxisScale& scale, double& gridUnit, double& tickUnit) {
    const double range = scale.maximum - scale.minimum;
    // Both units stay 0 when the range is not positive or there are no grid intervals, and the
    // tick unit also when there is less than one tick per grid. A range of 100 with 5 grids and 2
    // ticks per grid gives units of 20 and 10.
    gridUnit = tickUnit = 0;
    if (range > 0 && scale.gridCount != 0) {
        gridUnit = range / scale.gridCount;
        if (scale.ticsPerGrid >= 1) tickUnit = gridUnit / scale.ticsPerGrid;
    }
}

// A probability for the axis limits: 0 % and 100 % (present in every cumulative probability
// curve) have no quantile, so they stand at the outermost ticks.
double LimitProbability(double p) {
    // The negated comparisons matter: a NaN fails p > 0 and so ends at the first tick instead of
    // reaching the quantile function. The ticks are percentages, hence the factor 0.01.
    if (!(p > 0)) return kProbabilityTicks[0] * 0.01;
    if (!(p < 1)) return kProbabilityTicks[std::size(kProbabilityTicks) - 1] * 0.01;
    return p;
}

// The data block's lines: each row's "label value" placed by its index modulo 3 (left, centre,
// right); empty rows keep their place but add no text; lines with no text at all are left out.
void AppendDataBlockLines(const SummaryTable& table, std::vector<std::string>& lines, std::size_t max) {
    std::string line;
    bool any = false;
    auto add = [&] {
        // A group of three rows becomes a line only if one of its rows had text. The state is
        // cleared in either case, so a skipped group leaves nothing for the next one.
        if (any && lines.size() < max) lines.push_back(line);
        line.clear();
        any = false;
    };
    const std::uint32_t rows = table.RowCount();
    for (std::uint32_t row = 0; row < rows && lines.size() < max; ++row) {
        std::string text = table.FormatRow(row);
        if (text == " ") text.clear();  // neither label nor value
        if (!text.empty()) any = true;
        // The first row of a group starts the line and the others are appended after a bar, so the
        // three texts end up as "left|centre|right".
        if (row % 3 == 0) line = text;
        else line += "|" + text;
        if (row % 3 == 2) add();
    }
    // An unfinished last group is padded to three fields: four rows a, b, c, d give "a|b|c" and
    // "d||". If the loop stopped at max, the group was already cleared and the padding adds no
    // line.
    if (rows % 3 == 1) line += "||";
    if (rows % 3 == 2) line += "|";
    if (rows % 3 != 0) add();
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------------

CGraphView::CGraphView(CGraphDoc* document, IChart* chart) : document_(document) {
    // Frame, document and chart may each be null here. Without a frame, Prefs() answers with the
    // built-in defaults.
    if (FrameServices* frame = GetFrameServices()) preferences_ = frame->GetPreferences();
    if (document_) document_->AddView(this);
    SetChart(chart);
}

CGraphView::~CGraphView() {
    if (document_) document_->RemoveView(this);
    if (chart_) {
        // The handler goes before Destroy, so that no notification sent while the chart closes can
        // call into a view that is being destroyed. The chart object itself is not deleted here.
        chart_->SetNotifyHandler({});
        if (chart_->IsCreated()) chart_->Destroy();
    }
    if (host_) host_->ViewGone();
}

void CGraphView::SetChart(IChart* chart) {
    if (chart_) chart_->SetNotifyHandler({});
    chart_ = chart;
    // The handler remembers which chart it was set on. OnCommand compares that with the current
    // chart, so a late notification from a replaced one is ignored.
    if (chart_) chart_->SetNotifyHandler([this, chart](int code) { OnCommand(code, chart); });
}

const Preferences& CGraphView::Prefs() const {
    // Built-in defaults when there is no frame (the file "" never exists).
    static const Preferences defaults{std::string()};
    return preferences_ ? *preferences_ : defaults;
}

// Callers pass true after changes to texts, grid or cursor, and false after changes to data or
// scales. The chart must be present, as this does not test for it.
void CGraphView::Finish(bool layoutOnly) {
    if (layoutOnly) chart_->ReinitializeLayout();
    else chart_->Reinitialize();
    chart_->Redraw();
}

// ---- Update dispatch ------------------------------------------------------------------------------

void CGraphView::OnUpdate(CGraphDoc& doc, int hint) {
    // The histogram goes first, ahead of the chart test, because Update3DHistogram has messages to
    // show even without a chart and makes that test itself.
    if (doc.hist3D) {
        Update3DHistogram(doc, hint);
        return;
    }
    if (!chart_) return;
    // A new chart carries none of the document's scales or grid, so the refresh after its creation
    // must include them. If creation fails, nothing further is sent.
    if (hint == GRAPH_HINT_NEW_CHART) {
        if (!CreateChart(doc.scale.bPolar ? CHART_OBJECT_POLAR : CHART_OBJECT_CARTESIAN)) return;
        FullRefresh(doc, true);
        return;
    }
    if (!HaveChart()) return;
    switch (hint) {
    case GRAPH_HINT_CROSSHAIRS:
        if (doc.crosshairMode) CrosshairOn();
        else CrosshairOff();
        Finish(true);
        return;
    case GRAPH_HINT_TEXTS:
        ApplyTitles(doc);
        Finish(true);
        return;
    case GRAPH_HINT_GRID:
        ApplyGrid(doc);
        Finish(true);
        return;
    case GRAPH_HINT_CHART_PROPERTIES:
        ApplyGrid(doc);
        Finish(true);
        // The dialog comes after the grid has been applied and laid out, so that it opens on the
        // current settings.
        chart_->ShowPropertyDialog();
        return;
    case GRAPH_HINT_SCALES:
        // X data sent for the other kind of X axis (probability switched in the Scale dialog)
        // must go again: z values on a percent axis show nothing.
        if (probabilityXSent_ && *probabilityXSent_ != (doc.scale.bProbX != 0)) {
            FullRefresh(doc, true);
        } else {
            ApplyScales(doc);
            // The trigger lines span the axes as they are now.
            ShowTriggerLines(doc);
            Finish(false);
        }
        SendChartCommand();
        return;
    case GRAPH_HINT_ITEMS:
        // The zoom belongs to the earlier items, so it is left before the data of the new ones
        // goes in.
        SendChartCommand();
        FullRefresh(doc, true);
        return;
    default:
        // Other hints send data and texts again but leave the scales and grid that the chart has
        // now.
        FullRefresh(doc, false);
        return;
    }
}

// ---- Chart creation ---------------------------------------------------------------------------------

bool CGraphView::CreateChart(int objectType) {
    if (!chart_) return false;
    // These members describe what was sent to the previous chart. They must be reset with it, or
    // later code would clear arrays that the new chart never had, or compare its X data with data
    // it never got.
    probabilityXSent_.reset();
    multiAxisShown_ = annotationsShown_ = probabilityTicksShown_ = false;
    // The size is the one OnSize stored last.
    if (!chart_->Create(objectType, ChartRect{0, 0, clientWidth_, clientHeight_})) return false;
    IChart& c = *chart_;
    const Preferences& p = Prefs();
    const ColorSet& colors = p.Colors;
    c.SetInt(CHART_KEPT_2155, 1);
    c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
    c.SetInt(CHART_KEPT_2919, 4);
    c.SetInt(CHART_KEPT_3092, 1);
    c.SetInt(CHART_KEPT_3063, 0);
    c.SetInt(CHART_KEPT_3057, 0);
    // With the null values registered, a gap can be sent as an ordinary point that holds the
    // marker, which keeps the number of points the same for all items.
    c.SetDouble(CHART_NULL_Y, kChartMissingValue);
    c.SetDouble(CHART_NULL_X, kChartMissingValue);
    c.SetInt(CHART_KEPT_3066, 1);
    std::int32_t styles[16];
    // Styles repeat after CHART_LINE_STYLE_COUNT subsets. With the preference off, all 16 get
    // style 0 and differ by colour alone.
    for (int i = 0; i < 16; ++i) styles[i] = p.LineStyles ? i % CHART_LINE_STYLE_COUNT : 0;
    c.SetArray(CHART_SUBSET_LINE_STYLES, std::span<const std::int32_t>(styles));
    for (int i = 0; i < 16; ++i) c.SetElement(CHART_SUBSET_COLORS, i, std::int32_t(colors.curve[i]));
    c.SetInt(CHART_DESKTOP_COLOR, std::int32_t(colors.desktop));
    c.SetInt(CHART_BACKGROUND_COLOR, std::int32_t(colors.background));
    c.SetInt(CHART_FOREGROUND_COLOR, std::int32_t(colors.foreground));
    c.SetInt(CHART_TEXT_COLOR, std::int32_t(colors.text));
    c.SetInt(CHART_X_AXIS_COLOR, std::int32_t(colors.xaxis));
    c.SetInt(CHART_Y_AXIS_COLOR, std::int32_t(colors.yaxis));
    c.SetInt(CHART_RIGHT_Y_AXIS_COLOR, std::int32_t(colors.yaxis));
    c.SetInt(CHART_SURROUND_COLOR, c.GetInt(CHART_DESKTOP_COLOR));
    c.SetInt(CHART_KEPT_2240, 0);
    c.SetText(CHART_TITLE_FONT, kChartFont);
    c.SetText(CHART_SUBTITLE_FONT, kChartFont);
    c.SetText(CHART_LABEL_FONT, kChartFont);
    return true;
}

// ---- Full refresh -------------------------------------------------------------------------------------

void CGraphView::ResetMultiAxis() {
    // Takes back what the multi-axis layouts of FullRefresh set. A layout added there that uses
    // another property needs its reset here too, or it will show through once the layout changes.
    IChart& c = *chart_;
    c.ClearArray(CHART_SUBSETS_PER_AXIS);
    c.SetInt(CHART_MULTI_AXIS_STYLE, 0);
    c.ClearArray(CHART_AXES_PER_GROUP);
    c.SetInt(CHART_GROUP_AXIS_PLACEMENT, 0);
    c.SetInt(CHART_RIGHT_AXIS_SUBSETS, 0);
    c.SetText(CHART_RIGHT_Y_TITLE, "");
    // ApplyTitles colours the axes of a multi-axis layout like their curves, so the plain axis
    // colour has to be put back.
    c.SetInt(CHART_Y_AXIS_COLOR, std::int32_t(Prefs().Colors.yaxis));
    multiAxisShown_ = false;
}

// The item with the most points decides the buffer size, and shorter items are filled up with
// missing values. With no items or no points, the chart keeps what it shows.
void CGraphView::FullRefresh(CGraphDoc& doc, bool withScalesAndGrid) {
    const std::span<StackObject* const> items = doc.Items();
    if (items.empty()) return;
    IChart& c = *chart_;
    const Preferences& p = Prefs();
    yAxes_ = 1;

    std::size_t points = 0;
    // With the preference on, the count includes the points that null gaps will add, so
    // InsertNullGaps has room for them without dropping points at the end.
    for (const StackObject* item : items) points = std::max(points, CountPlotPoints(item, p.NullGap != 0));
    if (points < 1) return;
    const std::size_t display = p.FilterPoints && points > displayPointCap_ ? displayPointCap_ : points;
    // Dividing instead of multiplying keeps the test itself from overflowing: at 10000 points per
    // item, up to 214748 items pass.
    const std::size_t count = items.size();
    // Flat indexes of the chart's data are ints.
    if (count > std::size_t(std::numeric_limits<std::int32_t>::max()) / display) return;

    c.SetInt(CHART_SUBSETS, std::int32_t(count));
    c.SetInt(CHART_POINTS, std::int32_t(display));

    // A layout of several axes from an earlier list of items must not linger.
    if (multiAxisShown_) ResetMultiAxis();
    if (count > 1) {
        const std::vector<std::int32_t> ones(count, 1);
        switch (doc.layout) {
        case LAYOUT_STACKED_GRAPHS:
            yAxes_ = int(count);
            c.SetArray(CHART_SUBSETS_PER_AXIS, std::span<const std::int32_t>(ones));
            c.SetInt(CHART_MULTI_AXIS_STYLE, CHART_STACKED_BANDS);
            multiAxisShown_ = true;
            break;
        case LAYOUT_STACKED_AXES: {
            yAxes_ = int(count);
            c.SetArray(CHART_SUBSETS_PER_AXIS, std::span<const std::int32_t>(ones));
            // One group holding as many axes as there are items: this single element is what tells
            // the layout apart from stacked graphs, which set a band style instead.
            const std::int32_t group = std::int32_t(count);
            c.SetArray(CHART_AXES_PER_GROUP, std::span<const std::int32_t>(&group, 1));
            c.SetInt(CHART_GROUP_AXIS_PLACEMENT, 2);
            multiAxisShown_ = true;
            break;
        }
        case LAYOUT_LEFT_RIGHT:
            c.SetInt(CHART_RIGHT_AXIS_SUBSETS, 1);
            // The right axis counts as the second one here. ApplyTitles and ApplyScales reach it
            // through the right-axis properties with the work axis at 0.
            yAxes_ = 2;
            multiAxisShown_ = true;
            break;
        default:
            break;
        }
    }

    // The first item sets the bar width for all of them. A polar graph is never drawn as bars,
    // whatever the document says.
    const double barWidth = doc.bars && !doc.scale.bPolar ? BarWidthOf(items.front()) : 0.5;
    for (int i = 0; i < yAxes_; ++i) {
        c.SetInt(CHART_WORK_AXIS, i);
        if (doc.bars && !doc.scale.bPolar) {
            c.SetInt(CHART_PLOT_METHOD, CHART_METHOD_BAR);
            c.SetInt(CHART_BAR_WIDTH_MODE, 1);
            c.SetDouble(CHART_BAR_WIDTH, barWidth);
        } else if (doc.magDur) {
            c.SetInt(CHART_PLOT_METHOD, CHART_METHOD_POINT);
            c.SetInt(CHART_BAR_WIDTH_MODE, 0);
            // Also 0, so that a count from an earlier list does not draw items as lines.
            c.SetInt(CHART_LINE_SUBSETS, std::max(doc.backgroundCount, 0));
        } else {
            c.SetInt(CHART_PLOT_METHOD, CHART_METHOD_LINE);
            c.SetInt(CHART_BAR_WIDTH_MODE, 0);
        }
    }
    c.SetInt(CHART_WORK_AXIS, 0);

    // Stacked graphs hold one curve per band, so all take the first colour and style 0. This must
    // come before ApplyTitles, which reads the subset colours back to colour the axes.
    if (doc.layout == LAYOUT_STACKED_GRAPHS) {
        for (int i = 0; i < yAxes_; ++i) {
            c.SetElement(CHART_SUBSET_LINE_STYLES, i, std::int32_t(0));
            c.SetElement(CHART_SUBSET_COLORS, i, std::int32_t(p.Colors.curve[0]));
        }
    }

    ApplyTitles(doc);
    if (withScalesAndGrid) {
        // Scales go before the steps below, which read their results from the chart:
        // ShowTriggerLines takes the Y limits, and the date flag decides the type of the X data.
        ApplyScales(doc);
        ApplyGrid(doc);
    }
    ShowTriggerLines(doc);

    // The flag is read from the chart and not from the document, so the data fits the axis as it
    // is now, also when this refresh left the scales alone.
    const bool dateX = c.GetInt(CHART_X_DATE) == 1;
    c.SetInt(CHART_USE_XDATA_DOUBLE, dateX ? 1 : 0);
    const bool probabilityX = doc.scale.bProbX && !dateX;
    // An X maximum above 1 means that the values are percentages: 50 becomes 0.5, while data
    // reaching 0.98 is used as it is. SetProbabilityAxis applies the same test to the same
    // maximum; if the two differed, points and ticks would not line up.
    const double f = doc.xMax > 1 ? 0.01 : 1.0;

    // Work buffers hold every point; the chart gets the first display points of them.
    std::vector<float> y(points);
    std::vector<double> x(points);
    std::vector<float> xf(dateX ? 0 : points);
    for (std::size_t k = 0; k < count; ++k) {
        const StackObject* item = items[k];
        // The helper fills the entire buffer, missing markers included, so nothing of the previous
        // item remains when the buffers are reused.
        GetComponentValues(y, item, doc.yChoice);
        if (dateX) {
            // Times stay in double. A float has 24 significant bits, so a count of seconds near
            // 1000000000 could be held only to the nearest multiple of 64.
            FillTimeValues(x, item);
            // Gaps are looked for in the full data. After thinning, the steps between the points
            // left would no longer tell a pause from normal sampling.
            if (p.NullGap) InsertNullGaps(x, y);
        } else {
            GetComponentValues(xf, item, doc.xChoice);
            std::copy(xf.begin(), xf.end(), x.begin());
        }
        if (points > display) DecimateMinMax(x, y, display);
        if (probabilityX) {
            for (std::size_t i = 0; i < display; ++i) {
                if (IsMissing(x[i])) continue;
                const double pr = x[i] * f;
                // 0 and 1 have no quantile: such points are left out.
                x[i] = pr > 0 && pr < 1 ? InverseNormalCdf(pr) : kMissingX;
            }
        }
        // All items have the same number of points, so item k starts at k x display: with 1000
        // points, item 2 starts at index 2000.
        const int first = int(k * display);
        if (dateX) {
            // The change from seconds to OLE dates comes last, because the gap search and the
            // thinning above work on the original times, and the smallest accepted step is meant
            // for those.
            for (std::size_t i = 0; i < display; ++i)
                if (!IsMissing(x[i])) x[i] = SecondsToOleDate(x[i]);
            c.SetData(CHART_XDATA_DOUBLE, first, std::span<const double>(x.data(), display));
        } else {
            for (std::size_t i = 0; i < display; ++i) xf[i] = IsMissing(x[i]) ? kMissing : float(x[i]);
            c.SetData(CHART_XDATA, first, std::span<const float>(xf.data(), display));
        }
        c.SetData(CHART_YDATA, first, std::span<const float>(y.data(), display));
    }
    // Keeps the kind of X axis this data was made for. When the scales change, OnUpdate compares
    // it with the setting to see whether new limits are enough or the data must go again.
    probabilityXSent_ = doc.scale.bProbX != 0;
    Finish(false);
}

// ---- Titles ---------------------------------------------------------------------------------------------

void AppendCommentLines(const std::string& comments, std::vector<std::string>& lines, std::size_t max) {
    // Text is cut at line breaks, tabs and bars, as a bar inside a piece would shift the three
    // fields of a chart line. Empty pieces, such as the one between \r and \n, and pieces longer
    // than kMaxCommentPiece are dropped. "a\r\nb" gives "|a|" and "|b|", both in the centre field.
    std::size_t begin = 0;
    while (begin <= comments.size() && lines.size() < max) {
        const std::size_t end = comments.find_first_of("\n\r\t|", begin);
        const std::size_t stop = end == std::string::npos ? comments.size() : end;
        const std::size_t length = stop - begin;
        if (length >= 1 && length <= CGraphView::kMaxCommentPiece) lines.push_back("|" + comments.substr(begin, length) + "|");
        if (end == std::string::npos) break;
        begin = end + 1;
    }
}

void CGraphView::ApplyTitles(CGraphDoc& doc) {
    IChart& c = *chart_;
    c.SetText(CHART_MAIN_TITLE, doc.title);
    c.SetText(CHART_SUBTITLE, "");

    // The lines of earlier texts go first: fewer lines, or comments turned off, leave none behind.
    c.ClearArray(CHART_TOP_LINES);
    c.ClearArray(CHART_BOTTOM_LINES);
    if (doc.text.useComments || doc.text.useDataBlock) {
        std::vector<std::string> lines;
        // Comments come first and the data block gets what is left: both append to one list that
        // stops at kMaxTextLines.
        if (doc.text.useComments) AppendCommentLines(doc.text.comments, lines, kMaxTextLines);
        if (doc.text.useDataBlock)
            if (const SummaryTable* table = doc.DataBlock()) AppendDataBlockLines(*table, lines, kMaxTextLines);
        const int n = int(lines.size());
        for (int j = 0; j < n; ++j) {
            // Top lines are numbered from 1 upward and bottom lines in reverse, so with three
            // lines below the graph the first text gets index 3 and the last gets index 1.
            if (doc.text.subtitlesOnTop) c.SetElement(CHART_TOP_LINES, j + 1, lines[j]);
            else c.SetElement(CHART_BOTTOM_LINES, n - j, lines[j]);
        }
    }

    const std::uint32_t count = doc.ItemCount();
    c.ClearArray(CHART_SUBSET_LABELS);
    // A label is set for every item, with empty text where the document has none, so the subset
    // never goes without an entry.
    for (std::uint32_t i = 0; i < count; ++i)
        c.SetElement(CHART_SUBSET_LABELS, int(i), i < doc.legendTexts.size() ? doc.legendTexts[i] : std::string());
    c.SetText(CHART_X_TITLE, doc.xAxisTitle);
    const std::uint32_t position = doc.text.legendPosition;
    c.SetInt(CHART_LEGEND_LOCATION, position <= LEGEND_RIGHT ? std::int32_t(position) : 0);
    // A single item needs no legend, so it is treated like LEGEND_NONE: a subset list that holds
    // just -1.
    if (count < 2 || position == LEGEND_NONE) {
        const std::int32_t none = -1;
        c.SetArray(CHART_LEGEND_SUBSETS, std::span<const std::int32_t>(&none, 1));
    } else {
        c.SetElement(CHART_LEGEND_SUBSETS, -1, std::int32_t(0));
    }

    // With several axes, each one takes the name and the curve colour of the item with its index,
    // so the reader can match them; the document's own Y title is not used then.
    if (yAxes_ >= 2) {
        auto name = [&](int i) { return std::size_t(i) < doc.legendNames.size() ? doc.legendNames[i] : std::string(); };
        for (int i = 0; i < yAxes_; ++i) {
            if (doc.layout == LAYOUT_LEFT_RIGHT && i == 1) {
                c.SetInt(CHART_WORK_AXIS, 0);
                c.SetText(CHART_RIGHT_Y_TITLE, name(1));
                c.SetInt(CHART_RIGHT_Y_AXIS_COLOR, SubsetColor(c, 1));
            } else {
                c.SetInt(CHART_WORK_AXIS, i);
                c.SetText(CHART_Y_TITLE, name(i));
                c.SetInt(CHART_Y_AXIS_COLOR, SubsetColor(c, i));
            }
        }
        c.SetInt(CHART_WORK_AXIS, 0);
    } else {
        c.SetText(CHART_Y_TITLE, doc.yAxisTitle);
    }
}

// ---- Trigger lines and crosshairs ----------------------------------------------------------------------

void CGraphView::ShowTriggerLines(CGraphDoc& doc) {
    IChart& c = *chart_;
    struct Line {
        int axis;
        double x;
    };
    std::vector<Line> lines;
    auto triggerX = [](const PlotableStackObject& item) { return ScaleOf(item.x.get()) * item.triggerOffset; };
    const bool stacked = doc.layout == LAYOUT_STACKED_GRAPHS;
    int considered = 1;
    if (stacked) {
        // Stacked graphs get trigger lines on the first three axes at most; with five items, the
        // fourth and fifth stay without one.
        considered = std::min({yAxes_, 3, int(doc.ItemCount())});
        // Each line at its own item's trigger.
        for (int i = 0; i < considered; ++i)
            if (const PlotableStackObject* item = doc.PlotItem(std::uint32_t(i)); item && item->triggerFlag)
                lines.push_back({i, triggerX(*item)});
    } else {
        for (std::uint32_t i = 0; i < doc.ItemCount(); ++i)
            if (const PlotableStackObject* item = doc.PlotItem(i); item && item->triggerFlag) {
                // Where items share the plot, one line is enough: the first item with a trigger
                // supplies it and the search ends.
                lines.push_back({0, triggerX(*item)});
                break;
            }
    }

    std::vector<std::int32_t> types, axes;
    std::vector<double> xs, ys;
    for (const Line& line : lines) {
        // The Y limits belong to the work axis, so it must be selected before they are read;
        // otherwise the line would span the range of another band.
        c.SetInt(CHART_WORK_AXIS, line.axis);
        double low = 0, high = 0;
        c.GetFirst(CHART_Y_MIN, low);
        c.GetFirst(CHART_Y_MAX, high);
        // A line is two annotations at the same X, from the low limit to the high one. The four
        // arrays are parallel and must grow together.
        types.insert(types.end(), {CHART_ANNOTATION_LINE_START, CHART_ANNOTATION_LINE_END});
        xs.insert(xs.end(), {line.x, line.x});
        ys.insert(ys.end(), {low, high});
        axes.insert(axes.end(), {line.axis, line.axis});
    }
    c.SetInt(CHART_WORK_AXIS, 0);

    if (!lines.empty()) {
        c.SetInt(CHART_SHOW_ANNOTATIONS, 1);
        c.SetArray(CHART_ANNOTATION_TYPES, std::span<const std::int32_t>(types));
        c.SetArray(CHART_ANNOTATION_X, std::span<const double>(xs));
        c.SetArray(CHART_ANNOTATION_Y, std::span<const double>(ys));
        // Axis numbers are needed only if more than one axis was considered. Otherwise numbers
        // left from an earlier stacked layout are removed, as they would send the line to the
        // wrong axis.
        if (considered >= 2) c.SetArray(CHART_ANNOTATION_AXES, std::span<const std::int32_t>(axes));
        else if (annotationsShown_) c.ClearArray(CHART_ANNOTATION_AXES);
        annotationsShown_ = true;
    } else if (annotationsShown_) {
        // The lines of an earlier list of items go.
        c.SetInt(CHART_SHOW_ANNOTATIONS, 0);
        c.ClearArray(CHART_ANNOTATION_TYPES);
        c.ClearArray(CHART_ANNOTATION_X);
        c.ClearArray(CHART_ANNOTATION_Y);
        c.ClearArray(CHART_ANNOTATION_AXES);
        annotationsShown_ = false;
    }
}

void CGraphView::CrosshairOn() {
    IChart& c = *chart_;
    c.SetInt(CHART_CURSOR_MODE, CHART_CURSOR_CROSSHAIR);
    c.SetInt(CHART_CURSOR_PROMPT_TRACKS, 1);
    c.SetInt(CHART_MOUSE_MOVES_CURSOR, 1);
    c.SetInt(CHART_SHOW_CURSOR_PROMPT, 1);
    c.SetInt(CHART_CURSOR_PROMPT_STYLE, 3);
    // Zooming is turned off while the crosshair is on, because both are worked with the mouse.
    // CrosshairOff brings back the same style that CreateChart sets.
    c.SetInt(CHART_ZOOM_STYLE, 0);
    c.SetInt(CHART_CURSOR_SUBSET, 0);
    c.SetInt(CHART_CURSOR_POINT, 0);
    if (host_) host_->FocusChart();
}

void CGraphView::CrosshairOff() {
    IChart& c = *chart_;
    c.SetInt(CHART_CURSOR_MODE, 0);
    c.SetInt(CHART_CURSOR_PROMPT_TRACKS, 0);
    c.SetInt(CHART_MOUSE_MOVES_CURSOR, 0);
    c.SetInt(CHART_SHOW_CURSOR_PROMPT, 0);
    c.SetInt(CHART_CURSOR_PROMPT_STYLE, 0);
    c.SetInt(CHART_ZOOM_STYLE, CHART_ZOOM_BOTH);
}

// ---- Scales --------------------------------------------------------------------------------------------

void CGraphView::ApplyScales(CGraphDoc& doc) {
    IChart& c = *chart_;
    const ScaleSettings& s = doc.scale;
    auto itemRange = [&](int i, double& lo, double& hi) {
        // An item without a recorded range gets the empty-range limits, so a short vector is never
        // read past its end.
        lo = std::size_t(i) < doc.itemYMin.size() ? doc.itemYMin[i] : kEmptyRangeMin;
        hi = std::size_t(i) < doc.itemYMax.size() ? doc.itemYMax[i] : kEmptyRangeMax;
    };
    for (int i = 0; i < yAxes_; ++i) {
        c.SetInt(CHART_WORK_AXIS, i);
        // The X scale is set again for each Y axis, since the work axis selects which of them the
        // limits go to.
        if (s.bProbX) {
            SetProbabilityAxis(s.bAutoX, s.fXMin, s.fXMax, doc.xMin, doc.xMax);
        } else {
            SetAxisScale(s.bAutoX, s.bZeroX, s.bSymmetricX, s.bLogX, doc.altStepsX, doc.dateTimeX, s.bPolar, s.fXMin,
                         s.fXMax, s.fGridX, s.uTicX, doc.xMin, doc.xMax, kChartXAxisIds);
        }
        double lo = doc.yMin, hi = doc.yMax;
        const ChartAxisIds* ids = &kChartYAxisIds;
        if (doc.layout == LAYOUT_LEFT_RIGHT && i == 1) {
            c.SetInt(CHART_WORK_AXIS, 0);
            ids = &kChartRightAxisIds;
            itemRange(1, lo, hi);
        } else if (yAxes_ > 1) {
            // With several axes, each is scaled to the range of its own item. A single axis uses
            // the range of the document.
            itemRange(i, lo, hi);
        }
        SetAxisScale(s.bAutoY, s.bZeroY, s.bSymmetricY, s.bLogY, doc.altStepsY, false, false, s.fYMin, s.fYMax, s.fGridY,
                     s.uTicY, lo, hi, *ids);
    }
    c.SetInt(CHART_WORK_AXIS, 0);
}

void CGraphView::SetAxisScale(bool autoScale, bool zero, bool symmetric, bool log, bool alternativeSteps,
                              bool dateTime, bool polar, double settingMin, double settingMax, double gridUnit,
                              int ticsPerGrid, double dataMin, double dataMax, const ChartAxisIds& ids) {
    IChart& c = *chart_;
    const bool isX = ids.log == CHART_X_LOG;
    // A log axis needs data above 0, so other data, NaN included, falls back to linear. The
    // setting can thus say log while the chart is linear, and later code has to ask the chart.
    if (!(dataMin > 0)) log = false;
    c.SetInt(ids.log, log ? CHART_AXIS_LOG : CHART_AXIS_LINEAR);

    double low, high, grid, tick;
    if (!autoScale) {
        // Manual limits are taken as given. A grid unit of 20 with 4 ticks per grid gives a tick
        // unit of 5; with 0 ticks, the tick unit equals the grid unit.
        low = settingMin;
        high = settingMax;
        grid = gridUnit;
        tick = ticsPerGrid != 0 ? grid / ticsPerGrid : grid;
    } else if (polar) {
        // The angle axis covers the full circle in degrees, the unit in which GetComponentValues
        // returns phase.
        low = 0;
        high = 360;
        grid = 30;
        tick = 10;
    } else {
        // The scale object is global and the next Setup overwrites its results, so they are copied
        // out before anything else can use it.
        AxisScale& scale = g_AxisScale;
        scale.Setup(zero, symmetric, log, alternativeSteps, dateTime, dataMin, dataMax);
        if (log) {
            // The limits are widened by a thousandth of a percent, so that a point exactly on a
            // limit is not lost to rounding: 10 to 1000 becomes 9.9999 to 1000.01.
            low = scale.minimum * 0.99999;
            high = scale.maximum * 1.00001;
            grid = 0.1;
            tick = 0.01;
        } else {
            low = scale.minimum;
            high = scale.maximum;
            UnitsFromScale(scale, grid, tick);
        }
    }

    if (!dateTime) {
        // Only the X axis is ever a date axis: a Y axis leaves the flag alone.
        if (isX) c.SetInt(CHART_X_DATE, 0);
        c.SetInt(ids.scaleControl, CHART_SCALE_MANUAL);
        c.SetDouble(ids.minimum, low);
        c.SetDouble(ids.maximum, high);
        c.SetInt(ids.gridSwitch, 1);
        c.SetDouble(ids.gridUnit, grid);
        c.SetDouble(ids.tickUnit, tick);
        if (isX && probabilityTicksShown_) ClearProbabilityTicks();
    } else {
        c.SetInt(CHART_X_DATE, 1);
        // A date axis gets its limits as OLE dates, matching the X data from FullRefresh. The grid
        // and tick units worked out above are not sent for it.
        c.SetInt(ids.gridSwitch, 0);
        c.SetInt(ids.scaleControl, CHART_SCALE_MANUAL);
        c.SetDouble(ids.minimum, SecondsToOleDate(low));
        c.SetDouble(ids.maximum, SecondsToOleDate(high));
        if (isX && probabilityTicksShown_) ClearProbabilityTicks();
    }
}

void CGraphView::ClearProbabilityTicks() {
    IChart& c = *chart_;
    // Undoes the tick settings of SetProbabilityAxis. Without this, percent labels would remain on
    // an ordinary X axis, placed at their z values.
    c.SetInt(CHART_SHOW_CUSTOM_X_TICKS, 0);
    c.SetInt(CHART_X_AUTO_TICKS, 0);
    c.SetText(CHART_X_LABEL_FORMAT, "");
    c.ClearArray(CHART_CUSTOM_X_TICK_POSITIONS);
    c.ClearArray(CHART_CUSTOM_X_TICK_TYPES);
    c.ClearArray(CHART_CUSTOM_X_TICK_LABELS);
    probabilityTicksShown_ = false;
}

void CGraphView::SetProbabilityAxis(bool autoScale, double settingMin, double settingMax, double dataMin,
                                    double dataMax) {
    IChart& c = *chart_;
    const double f = dataMax > 1 ? 0.01 : 1.0;
    // Limits are brought inside the open range from 0 to 1 before the quantile is taken, which
    // would be infinite at either end.
    const double zSettingMin = InverseNormalCdf(LimitProbability(settingMin * f));
    const double zSettingMax = InverseNormalCdf(LimitProbability(settingMax * f));
    const double zDataMin = InverseNormalCdf(LimitProbability(dataMin * f));
    const double zDataMax = InverseNormalCdf(LimitProbability(dataMax * f));

    c.SetInt(CHART_X_DATE, 0);
    c.SetInt(CHART_X_LOG, CHART_AXIS_LINEAR);
    double low = zSettingMin, high = zSettingMax;
    if (autoScale) {
        // Automatic limits are chosen on the z values, where the axis is linear, and not on the
        // percentages.
        g_AxisScale.Setup(false, false, false, false, false, zDataMin, zDataMax);
        low = g_AxisScale.minimum;
        high = g_AxisScale.maximum;
    }
    c.SetInt(CHART_X_SCALE_CONTROL, CHART_SCALE_MANUAL);
    c.SetDouble(CHART_X_MIN, low);
    c.SetDouble(CHART_X_MAX, high);
    c.SetInt(CHART_X_AUTO_TICKS, 4);

    // Ticks of a wider range before must not stay beyond the new ones.
    c.ClearArray(CHART_CUSTOM_X_TICK_POSITIONS);
    c.ClearArray(CHART_CUSTOM_X_TICK_TYPES);
    c.ClearArray(CHART_CUSTOM_X_TICK_LABELS);
    int j = 0;
    for (double percent : kProbabilityTicks) {
        // Ticks stand at z values but are labelled with their percentage: one for 50 would be at z
        // = 0 with the label "|h50". Those outside the limits are skipped without using up an
        // index, so the entries stay contiguous from 1.
        const double z = InverseNormalCdf(percent * 0.01);
        if (z < low || z > high) continue;
        ++j;
        c.SetElement(CHART_CUSTOM_X_TICK_POSITIONS, j, z);
        c.SetElement(CHART_CUSTOM_X_TICK_TYPES, j, std::int32_t(CHART_TICK_GRID_AND_LABEL));
        c.SetElement(CHART_CUSTOM_X_TICK_LABELS, j, StrPrintf("|h%G", percent));
    }
    c.SetInt(CHART_SHOW_CUSTOM_X_TICKS, 1);
    c.SetText(CHART_X_LABEL_FORMAT, "Q");
    c.SetInt(CHART_CUSTOM_TICK_LABEL_SIZE, 100);
    probabilityTicksShown_ = true;
}

// ---- Grid ---------------------------------------------------------------------------------------------

void CGraphView::ApplyGrid(CGraphDoc& doc) {
    IChart& c = *chart_;
    const GridSettings& g = doc.grid;
    c.SetInt(CHART_GRID_IN_FRONT, g.bGridFront);
    // The dialog's numbering (0 thick, 1 thin, 2 dashed, 3 dotted) in the chart's.
    std::int32_t style = 0;
    switch (g.eGrid) {
    case 0: style = 1; break;
    case 1: style = 0; break;
    case 2: style = 3; break;
    case 3: style = 2; break;
    default: style = 0; break;
    }
    c.SetInt(CHART_GRID_LINE_STYLE, style);
    // One number covers both directions: 0 for grid lines of both axes, 1 for Y alone, 2 for X
    // alone and 3 for neither.
    const std::int32_t major = g.bMajorX && g.bMajorY ? 0 : g.bMajorX ? 2 : g.bMajorY ? 1 : 3;
    for (int i = 0; i < yAxes_; ++i) {
        c.SetInt(CHART_WORK_AXIS, i);
        c.SetInt(CHART_MAJOR_GRID, major);
        c.SetInt(CHART_MINOR_X_GRID, g.bMinorX);
        c.SetInt(CHART_MINOR_Y_GRID, g.bMinorY);
    }
    c.SetInt(CHART_WORK_AXIS, 0);
}

// ---- Notifications and zoom ------------------------------------------------------------------------------

bool CGraphView::OnCommand(int code, const IChart* source) {
    // The result tells whether the notification was handled. One from a chart other than the
    // current one is refused.
    if (!source || source != chart_) return false;
    if (code == CHART_NOTIFY_CLICKED) {
        if (FrameServices* frame = GetFrameServices()) frame->SetGraphActive(1);
        return true;
    }
    if (code == CHART_NOTIFY_ZOOMED) {
        OnChartZoom();
        return true;
    }
    return false;
}

int CGraphView::OnChartZoom() {
    CGraphDoc* doc = document_;
    if (!doc || !HaveChart()) return 1;
    // Stacked layouts and polar graphs keep the zoom limits the user drew; snapping is for one
    // plot with a left and perhaps a right axis.
    if ((yAxes_ > 1 && doc->layout != LAYOUT_LEFT_RIGHT) || doc->scale.bPolar) return 1;
    IChart& c = *chart_;
    c.SetInt(CHART_WORK_AXIS, 0);
    // Zoom limits are exponents only where the axis is drawn logarithmic; a log axis of data
    // reaching 0 is drawn linear.
    const bool logX = c.GetInt(CHART_X_LOG) == CHART_AXIS_LOG;
    const bool logY = c.GetInt(CHART_Y_LOG) == CHART_AXIS_LOG;
    auto snap = [&](bool log, bool alt, bool date, int minId, int maxId, int gridId, int tickId) {
        const std::optional<double> lo = c.GetDouble(minId), hi = c.GetDouble(maxId);
        // An axis for which the chart does not report both zoom limits is left alone.
        if (lo && hi) SnapAxisZoom(log, alt, date, *lo, *hi, minId, maxId, gridId, tickId);
    };
    snap(logX, doc->altStepsX, c.GetInt(CHART_X_DATE) == 1, CHART_ZOOM_X_MIN, CHART_ZOOM_X_MAX, CHART_X_GRID_UNIT,
         CHART_X_TICK_UNIT);
    snap(logY, doc->altStepsY, false, CHART_ZOOM_Y_MIN, CHART_ZOOM_Y_MAX, CHART_Y_GRID_UNIT, CHART_Y_TICK_UNIT);
    if (doc->layout == LAYOUT_LEFT_RIGHT && yAxes_ > 1) {
        const bool logRight = c.GetInt(CHART_RIGHT_Y_LOG) == CHART_AXIS_LOG;
        snap(logRight, doc->altStepsY, false, CHART_ZOOM_RIGHT_Y_MIN, CHART_ZOOM_RIGHT_Y_MAX, CHART_RIGHT_Y_GRID_UNIT,
             CHART_RIGHT_Y_TICK_UNIT);
    }
    ShowTriggerLines(*doc);
    return 1;
}

void CGraphView::SnapAxisZoom(bool log, bool alternativeSteps, bool dateTime, double zoomMin, double zoomMax,
                              int minId, int maxId, int gridId, int tickId) {
    // Date axes keep the exact limits that were drawn, as they have no grid units to snap to.
    if (dateTime || !HaveChart()) return;
    IChart& c = *chart_;
    // Zoom limits of a log axis are exponents, while Setup expects values. A limit of 2 goes in as
    // 100; if Setup then answers 1 to 1000, the exponents 0 and 3 go back to the chart.
    if (log) {
        zoomMin = std::pow(10.0, zoomMin);
        zoomMax = std::pow(10.0, zoomMax);
    }
    AxisScale& scale = g_AxisScale;
    scale.Setup(false, false, log, alternativeSteps, false, zoomMin, zoomMax);
    double grid, tick;
    UnitsFromScale(scale, grid, tick);
    double low = scale.minimum, high = scale.maximum;
    if (log) {
        low = std::log10(low);
        high = std::log10(high);
    }
    c.SetDouble(gridId, grid);
    c.SetDouble(tickId, tick);
    c.SetDouble(minId, low);
    c.SetDouble(maxId, high);
}

void CGraphView::SendChartCommand() {
    if (HaveChart()) chart_->SendCommand(CHART_CMD_LEAVE_ZOOM);
}

// ---- Three-dimensional histogram ---------------------------------------------------------------------------

void DetectGridPeriod(std::span<const float> values, std::size_t n, int& rows, int& period) {
    // The first run of equal values gives the period, and whole runs give the rows: 1, 1, 1, 2, 2,
    // 2 has period 3 and 2 rows. An incomplete last row is not counted. Both results are 0 when
    // all values are equal or there are fewer than two.
    rows = period = 0;
    n = std::min(n, values.size());
    if (n <= 1) return;
    std::size_t p = 1;
    while (p < n && values[p] == values[0]) ++p;
    if (p >= n) return;
    period = int(std::min<std::size_t>(p, std::numeric_limits<int>::max()));
    rows = int(std::min<std::size_t>(n / p, std::numeric_limits<int>::max()));
}

std::string FormatMagnitudeBinLabel(int bin, std::span<const float> values, int binCount, int stride,
                                    std::size_t valueCount) {
    if (bin < 0 || bin >= binCount || stride <= 0) return "?";
    valueCount = std::min(valueCount, values.size());
    // The magnitude repeats along a row, so the first value of row bin stands for it and the next
    // row gives the upper edge. Values 10, 10, 20, 20 with stride 2 give "10-20%" for bin 0 and
    // ">20%" for bin 1.
    const std::size_t at = std::size_t(bin) * std::size_t(stride);
    if (at >= valueCount) return "?";
    const std::size_t next = at + std::size_t(stride);
    std::string text = next < valueCount ? StrPrintf("%G-%G", double(values[at]), double(values[next]))
                                         : StrPrintf(">%G", double(values[at]));
    return text + "%";
}

std::string FormatDurationBinLabel(int bin, std::span<const float> edges, int binCount, double cycleFactor) {
    if (bin < 0 || bin >= binCount || std::size_t(bin) >= edges.size()) return "?";
    double lo = edges[std::size_t(bin)];
    // An upper edge of 0 marks the last bin as open. Edges 0.5, 1 and 2 at 60 cycles per second
    // give "30-60c", "1-2s" and ">=2s".
    double hi = bin + 1 < binCount && std::size_t(bin) + 1 < edges.size() ? double(edges[std::size_t(bin) + 1]) : 0.0;
    const char* unit = "s";
    // The lower edge alone picks the unit, and both edges are converted together, so a label never
    // mixes cycles and seconds.
    if (lo < 1) {
        lo *= cycleFactor;
        hi *= cycleFactor;
        unit = "c";
    }
    return (hi > 0 ? StrPrintf("%G-%G", lo, hi) : StrPrintf(">=%G", lo)) + unit;
}

void CGraphView::Update3DHistogram(CGraphDoc& doc, int hint) {
    const char* refusal = hint == GRAPH_HINT_CROSSHAIRS ? "Crosshairs not available on 3D histograms."
                          : hint == GRAPH_HINT_GRID     ? "Grid styles not available on 3D histograms."
                          : hint == GRAPH_HINT_SCALES   ? "Manual scaling and zooming not available on 3D histograms."
                                                        : nullptr;
    // The message does not end the update: the histogram is still built again below.
    if (refusal) GetUi().MessageBox(this, "Not Supported", refusal, MB_OK);

    const PlotableStackObject* item = doc.PlotItem(0);
    if (!item || !chart_) return;
    const std::span<const float> xs = item->XValues(), ys = item->YValues(), edges = item->Y2Values();
    int rows = 0, period = 0;
    DetectGridPeriod(xs, item->pointCount, rows, period);
    if (rows == 0 || period == 0) return;
    // Every bar is addressed by a flat int index.
    if (std::size_t(rows) > std::size_t(std::numeric_limits<std::int32_t>::max()) / std::size_t(period)) return;
    if (!CreateChart(CHART_OBJECT_3D)) return;
    IChart& c = *chart_;
    c.SetInt(CHART_KEPT_4054, 0);
    c.SetInt(CHART_KEPT_2632, 0);
    c.SetInt(CHART_KEPT_4013, 2);
    c.SetInt(CHART_SUBSETS, period);
    c.SetInt(CHART_POINTS, rows);
    for (int x = 0; x < rows; ++x)
        for (int s = 0; s < period; ++s) {
            // The data is one flat list, row after row. Rows are placed in reverse, so with 4 rows
            // the first goes to point 3; the point labels below use the same reversal and must
            // change with it.
            const std::size_t index = std::size_t(x) * std::size_t(period) + std::size_t(s);
            if (index < ys.size() && index < item->pointCount) c.SetPoint(CHART_YDATA, s, rows - 1 - x, ys[index]);
        }
    for (int x = 0; x < rows; ++x)
        c.SetElement(CHART_POINT_LABELS, rows - 1 - x, FormatMagnitudeBinLabel(x, xs, rows, period, item->pointCount));
    const double cycles = Prefs().BaseFrequency;
    for (int s = 0; s < period; ++s) c.SetElement(CHART_SUBSET_LABELS, s, FormatDurationBinLabel(s, edges, period, cycles));

    c.SetText(CHART_MAIN_TITLE, doc.title);
    c.SetText(CHART_SUBTITLE, "");
    if (doc.text.useComments) {
        std::vector<std::string> lines;
        AppendCommentLines(doc.text.comments, lines, kMaxTextLines);
        const int n = int(lines.size());
        for (int j = 0; j < n; ++j) {
            if (doc.text.subtitlesOnTop) c.SetElement(CHART_TOP_LINES, j, lines[j]);
            else c.SetElement(CHART_BOTTOM_LINES, n - 1 - j, lines[j]);
        }
    }
    c.SetText(CHART_X_TITLE, "Magnitude");
    c.SetText(CHART_Y_TITLE, "Rate");
    c.SetText(CHART_Z_TITLE, "Duration");
    c.SetInt(CHART_3D_ELEVATION, 15);
    c.SetInt(CHART_3D_ROTATION, 315);
    c.SetInt(CHART_PLOT_METHOD, CHART_METHOD_POINT);
    float zoom = 0;
    // If the chart reports no zoom, -25 stands in and -27 is set.
    if (!c.GetFirst(CHART_3D_ZOOM, zoom)) zoom = -25;
    c.SetFloat(CHART_3D_ZOOM, zoom - 2);
    Finish(false);
}

// ---- Output ---------------------------------------------------------------------------------------------

ChartPictureSize GetPictureSize(const Preferences& preferences) {
    // The integer part, held to what an int holds (a wild INI value must not overflow).
    auto part = [](double v) {
        // Zero, negative and NaN sizes become 0, and sizes too large for an int become the largest
        // one, since converting such a double directly would be undefined.
        if (!(v > 0)) return 0;
        if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        return int(v);
    };
    // Sizes go out in hundredths of a millimetre: 4 inches become 4 x 25.4 x 100 = 10160, and a
    // size already in millimetres is just multiplied by 100.
    if (preferences.WmfInches)
        return {part(preferences.WmfX * 25.4 * 100), part(preferences.WmfY * 25.4 * 100)};
    return {part(preferences.WmfX * 100), part(preferences.WmfY * 100)};
}

int CGraphView::ExportPicture(const std::string& path) {
    if (!HaveChart()) return 0;
    return chart_->WritePicture(GetPictureSize(Prefs()), path) == 1 ? 1 : 0;
}

void CGraphView::OnEditCopy() {
    if (HaveChart()) chart_->CopyPicture(GetPictureSize(Prefs()));
}

bool CGraphView::OnPrint(ChartPrintSurface& surface, int width, int height) {
    if (!HaveChart() || width <= 0 || height <= 0) return false;
    bool played = false;
    if (chart_->PreparePrint(width, height)) played = chart_->PlayPrint(surface);
    // This runs whether or not the page was played, so the chart is not left prepared for the size
    // of the printed page.
    chart_->PreparePrint(0, 0);
    return played;
}

// ---- The window ------------------------------------------------------------------------------------------

void CGraphView::OnSize(int width, int height) {
    // The size is only stored, for the next CreateChart. Negative values are held to 0, so the
    // rectangle is never inverted.
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
}

void CGraphView::OnSetFocus() {
    if (FrameServices* frame = GetFrameServices()) frame->SetGraphActive(1);
}

void CGraphView::OnKillFocus() {
    if (FrameServices* frame = GetFrameServices()) frame->SetGraphActive(0);
}

std::optional<bool> CGraphView::OnUpdateViewCommand(int commandId) const {
    // Three answers are possible: true and false enable or disable a command of this view, and no
    // value means that the command is not one of its own.
    switch (commandId) {
    case ID_EDIT_COPY: return HaveChart();
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW: return HaveChart() && host_ != nullptr;
    default: return std::nullopt;
    }
}

bool CGraphView::OnViewCommand(int commandId) {
    switch (commandId) {
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_FILE_PRINT:
        // The command counts as handled even if there is nothing to print, so it is not offered
        // elsewhere.
        if (host_ && HaveChart()) host_->PrintView(false);
        return true;
    case ID_FILE_PRINT_PREVIEW:
        if (host_ && HaveChart()) host_->PrintView(true);
        return true;
    default: return false;
    }
}

// ---- Data helpers -----------------------------------------------------------------------------------------

std::size_t CGraphView::CountPlotPoints(const StackObject* item, bool nullGaps) {
    const PlotableStackObject* plot = AsPlot(item);
    if (!plot) return 0;
    std::size_t count = plot->pointCount;
    if (nullGaps && plot->HasTimes() && count >= 3) {
        std::size_t gaps = 0;
        // Uses the same walk as InsertNullGaps, so the number counted here and the points inserted
        // there follow one rule. The callback increases the count and returns true to go on.
        WalkTimeGaps(count, [&](std::size_t i) { return StampAt(*plot, i); }, [&](std::size_t) { return ++gaps, true; });
        count += gaps;
    }
    return count;
}

void CGraphView::GetComponentValues(std::span<float> out, const StackObject* item, std::uint32_t choice) {
    // Values start as missing, so points past the item's end, or with a vector too short to supply
    // them, stay that way without further tests.
    std::fill(out.begin(), out.end(), kMissing);
    const PlotableStackObject* plot = AsPlot(item);
    if (!plot) return;
    const std::size_t n = std::min<std::size_t>(out.size(), plot->pointCount);
    const DataVector* x = plot->x.get();
    const DataVector* y = plot->y.get();
    const DataVector* y2 = plot->y2.get();
    const double xScale = ScaleOf(x), yScale = ScaleOf(y), y2Scale = ScaleOf(y2);
    const std::span<const double> times = plot->TimeValues();
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<float> yv = ValueAt(y, i), y2v = ValueAt(y2, i);
        std::optional<double> v;
        switch (choice) {
        case CHOICE_MAGNITUDE:
            if (yv) v = double(*yv) * yScale;
            break;
        case CHOICE_PHASE:
            // Without a second vector the values are plain numbers: phase and imaginary part are
            // 0, and the real part is the value itself.
            if (!y2) v = 0.0;
            else if (y2v) v = double(*y2v) * y2Scale * kRadiansToDegrees;
            break;
        case CHOICE_REAL:
            if (!y2) {
                if (yv) v = double(*yv) * yScale;
            } else if (yv && y2v) {
                // The second vector holds the angle in radians. A magnitude of 10 at 1.0472 gives
                // a real part of 5, an imaginary part of 8.66 and a phase of 60 degrees.
                v = std::cos(double(*y2v)) * (double(*yv) * yScale);
            }
            break;
        case CHOICE_IMAGINARY:
            if (!y2) v = 0.0;
            else if (yv && y2v) v = std::sin(double(*y2v)) * (double(*yv) * yScale);
            break;
        default:  // the baseline
            if (plot->HasTimes()) {
                if (i < times.size()) v = times[i];
            } else if (const std::optional<float> xv = ValueAt(x, i)) {
                v = double(*xv) * xScale;
            }
            break;
        }
        if (v) out[i] = float(*v);
    }
}

void FillTimeValues(std::span<double> out, const StackObject* item) {
    // An item without times keeps missing X values throughout, so it shows nothing on a date axis.
    std::fill(out.begin(), out.end(), kMissingX);
    const PlotableStackObject* plot = AsPlot(item);
    if (!plot || !plot->HasTimes()) return;
    const std::size_t n = std::min<std::size_t>(out.size(), plot->pointCount);
    for (std::size_t i = 0; i < n; ++i) out[i] = StampAt(*plot, i);
}

void InsertNullGaps(std::span<double> x, std::span<float> y) {
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t m = 0;
    while (m < n && !IsMissing(y[m])) ++m;
    if (m < 3) return;
    std::vector<double> ox;
    std::vector<float> oy;
    ox.reserve(n);
    oy.reserve(n);
    std::size_t next = 0;  // the next input point to copy
    auto copyUpTo = [&](std::size_t end) {
        // The output never grows beyond the input length; once it is full, the remaining points
        // are not copied.
        for (; next < end && ox.size() < n; ++next) {
            ox.push_back(x[next]);
            oy.push_back(y[next]);
        }
    };
    WalkTimeGaps(m, [&](std::size_t i) { return x[i]; }, [&](std::size_t i) {
        copyUpTo(i);
        if (ox.size() >= n) return false;
        // The break is a point halfway across the gap with a missing Y. Times 0, 1, 2, 5, 6 become
        // 0, 1, 2, 3.5, 5, 6, and the line stops at 2 and resumes at 5.
        ox.push_back((x[i - 1] + x[i]) / 2);
        oy.push_back(kMissing);
        return true;
    });
    copyUpTo(m);
    std::copy(ox.begin(), ox.end(), x.begin());
    std::copy(oy.begin(), oy.end(), y.begin());
    std::fill(x.begin() + std::ptrdiff_t(ox.size()), x.begin() + std::ptrdiff_t(n), kMissingX);
    std::fill(y.begin() + std::ptrdiff_t(oy.size()), y.begin() + std::ptrdiff_t(n), kMissing);
}

void DecimateMinMax(std::span<double> x, std::span<float> y, std::size_t cap) {
    const std::size_t n = std::min(x.size(), y.size());
    if (cap >= n) return;
    // The item's own points: the padding after them is not part of its range.
    std::size_t own = n;
    while (own > 0 && IsMissing(x[own - 1])) --own;
    // When the item's own points fit, they are already the first entries of the buffers, and those
    // are what the caller sends.
    if (own <= cap) return;

    std::vector<double> ox;
    std::vector<float> oy;
    ox.reserve(cap);
    oy.reserve(cap);
    // Only the first cap entries are rewritten. What lies beyond them is left over from the input
    // and must not be used.
    auto finish = [&] {
        std::copy(ox.begin(), ox.end(), x.begin());
        std::copy(oy.begin(), oy.end(), y.begin());
        std::fill(x.begin() + std::ptrdiff_t(ox.size()), x.begin() + std::ptrdiff_t(cap), kMissingX);
        std::fill(y.begin() + std::ptrdiff_t(oy.size()), y.begin() + std::ptrdiff_t(cap), kMissing);
    };

    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    bool ordered = true;
    for (std::size_t i = 0; i < own; ++i) {
        if (IsMissing(x[i])) continue;
        // X values may repeat but not fall. A single step back makes the curve unordered and rules
        // out the buckets.
        if (x[i] < hi) ordered = false;
        lo = std::min(lo, x[i]);
        hi = std::max(hi, x[i]);
    }
    // A closed bucket writes two entries at most, so half the cap, less one, always fits: a cap of
    // 1000 gives 499 buckets and up to 998 entries.
    const std::size_t buckets = cap / 2 >= 1 ? cap / 2 - 1 : 0;
    const double width = buckets > 0 ? (hi - lo) / double(buckets) : 0;
    if (!ordered || !(width > 0) || !std::isfinite(width)) {
        // Buckets along X would tear an XY curve or a loop apart: every s-th point instead.
        const std::size_t stride = (own + cap - 1) / cap;
        for (std::size_t i = 0; i < own && ox.size() < cap; i += stride) {
            ox.push_back(x[i]);
            oy.push_back(y[i]);
        }
        finish();
        return;
    }

    // Bucket k ends at lo + (k + 1) x width, each computed from lo so no rounding builds up; the
    // largest X closes the last one.
    auto end = [&](std::size_t k) { return k + 1 < buckets ? lo + double(k + 1) * width : hi; };
    std::size_t k = 0;
    bool has = false, gap = false;
    std::size_t iMin = 0, iMax = 0;
    double prevX = 0;
    bool havePrev = false;
    for (std::size_t i = 0; i < own && ox.size() + 1 < cap; ++i) {
        const double xi = x[i];
        if (IsMissing(xi)) {
            gap = true;  // a point without a place: the line breaks in this bucket
            continue;
        }
        if (xi >= end(k)) {
            // A bucket with a missing value is written as two missing points, its good values
            // included, so that a break in the curve survives the thinning.
            if (gap || !has) {
                ox.push_back(havePrev ? prevX : xi);
                oy.push_back(kMissing);
                ox.push_back(xi);
                oy.push_back(kMissing);
            } else {
                // The lowest and highest points are written in their original order, so spikes
                // survive and the line does not run backwards. Y values 5, 1, 9, 4 leave 1 and 9;
                // if both are the same point, it is written once.
                const std::size_t a = std::min(iMin, iMax), b = std::max(iMin, iMax);
                ox.push_back(x[a]);
                oy.push_back(y[a]);
                if (b != a) {
                    ox.push_back(x[b]);
                    oy.push_back(y[b]);
                }
            }
            // Every bucket starts empty, also after one that held a missing value.
            has = gap = false;
            // Buckets without any point are stepped over and write nothing, so the line runs
            // straight across a sparse stretch.
            ++k;
            while (k < buckets && xi >= end(k)) ++k;
            if (k >= buckets) break;
        }
        if (IsMissing(y[i])) {
            gap = true;
        } else if (!has) {
            has = true;
            iMin = iMax = i;
        } else {
            if (y[i] < y[iMin]) iMin = i;
            if (y[i] > y[iMax]) iMax = i;
        }
        prevX = xi;
        havePrev = true;
    }
    finish();
}

double BarWidthOf(const StackObject* item) {
    const PlotableStackObject* plot = AsPlot(item);
    if (!plot || !plot->x) return 0.5;
    const std::span<const float> xs = plot->XValues();
    double smallest = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        // Repeated X values give a distance of 0 and are ignored, and the order of the values does
        // not matter. With X at 10, 20 and 40 and a display scale of 1, the smallest distance is
        // 10 and the bar width 7.5, which leaves space between neighbours.
        const double d = std::fabs(double(xs[i]) - double(xs[i - 1]));
        if (d > 0 && std::isfinite(d) && (smallest == 0 || d < smallest)) smallest = d;
    }
    if (smallest == 0) return 0.5;
    return smallest * double(plot->x->displayScale) * 0.75;
}
