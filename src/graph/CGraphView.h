// The chart view of a graph document: turns the document's items, layout, texts, scale and grid
// settings into chart properties and data blocks, reacts to the document's update hints, follows
// the chart's click and zoom notifications, copies, exports and prints the chart. It drives the
// chart only through IChart, so it runs on RecordingChart in tests and on the engine in the shell;
// the window that shows it (GraphViewHost) supplies the chart, its size and focus, and printing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/IChart.h"
#include "graph/CGraphDoc.h"
#include "platform/Wnd.h"

class Preferences;
class StackObject;

// What the view asks of the window that shows it.
class GraphViewHost {
public:
    virtual ~GraphViewHost() = default;
    // Crosshairs on: the chart window takes the keyboard focus.
    virtual void FocusChart() = 0;
    // File Print (preview false) and Print Preview: the printing dialogs, then OnPrint for the one
    // page. False when cancelled or when nothing could be printed.
    virtual bool PrintView(bool preview) = 0;
    // The view is being destroyed: the window lets go of it.
    virtual void ViewGone() = 0;
};

// The seven property ids of one axis, in the order SetAxisScale takes them.
struct ChartAxisIds {
    int log;
    int scaleControl;
    int minimum;
    int maximum;
    int gridSwitch;
    int gridUnit;
    int tickUnit;
};
inline constexpr ChartAxisIds kChartXAxisIds{CHART_X_LOG,         CHART_X_SCALE_CONTROL, CHART_X_MIN,      CHART_X_MAX,
                                             CHART_X_GRID_SWITCH, CHART_X_GRID_UNIT,     CHART_X_TICK_UNIT};
inline constexpr ChartAxisIds kChartYAxisIds{CHART_Y_LOG,         CHART_Y_SCALE_CONTROL, CHART_Y_MIN,      CHART_Y_MAX,
                                             CHART_Y_GRID_SWITCH, CHART_Y_GRID_UNIT,     CHART_Y_TICK_UNIT};
inline constexpr ChartAxisIds kChartRightAxisIds{CHART_RIGHT_Y_LOG,         CHART_RIGHT_Y_SCALE_CONTROL,
                                                 CHART_RIGHT_Y_MIN,         CHART_RIGHT_Y_MAX,
                                                 CHART_RIGHT_Y_GRID_SWITCH, CHART_RIGHT_Y_GRID_UNIT,
                                                 CHART_RIGHT_Y_TICK_UNIT};

// The probabilities (in percent) that label a probability axis.
inline constexpr double kProbabilityTicks[] = {0.1, 0.5, 1, 5, 10, 30, 50, 70, 90, 95, 98, 99, 99.8, 99.99};

class CGraphView : public CWnd, public IGraphDocView {
public:
    // At most this many points per curve reach the chart when the preference FilterPoints is set.
    static constexpr std::size_t kDisplayPointCap = 3000;
    // The most subtitle lines that comments and the data block give together.
    static constexpr std::size_t kMaxTextLines = 10;
    static constexpr std::size_t kMaxCommentPiece = 254;

    // Registers with the document (which must outlive the view) and takes the frame's
    // preferences. The chart is given by the window that shows the view, before the document's
    // first hint; without one every hint leaves the view blank.
    explicit CGraphView(CGraphDoc* document, IChart* chart = nullptr);
    ~CGraphView() override;
    CGraphView(const CGraphView&) = delete;
    CGraphView& operator=(const CGraphView&) = delete;

    // The chart this view drives (null: none); the view hears its notifications from then on.
    void SetChart(IChart* chart);
    IChart* Chart() const { return chart_; }
    void SetHost(GraphViewHost* host) { host_ = host; }
    GraphViewHost* Host() const { return host_; }
    CGraphDoc* GetDocument() const { return document_; }
    // Y axes in use; 1 until a refresh lays out several.
    int YAxes() const { return yAxes_; }

    // ---- The document's hints (GRAPH_HINT_...) ----
    void OnUpdate(CGraphDoc& doc, int hint) override;
    // Nothing: the chart is made by the first hint.
    void OnInitialUpdate() {}

    // ---- Pieces of a refresh ----
    // A new chart of the object type over the client area with its initial properties; false when
    // none could be made (the view then stays blank).
    bool CreateChart(int objectType);
    void ApplyTitles(CGraphDoc& doc);
    void ShowTriggerLines(CGraphDoc& doc);
    void CrosshairOn();
    void CrosshairOff();
    void ApplyScales(CGraphDoc& doc);
    // One axis: autoscale, zero, symmetry, log, alternative steps, date/time and polar flags, the
    // settings' limits, grid unit and tics per grid, the data's range, the axis's property ids.
    void SetAxisScale(bool autoScale, bool zero, bool symmetric, bool log, bool alternativeSteps, bool dateTime,
                      bool polar, double settingMin, double settingMax, double gridUnit, int ticsPerGrid,
                      double dataMin, double dataMax, const ChartAxisIds& ids);
    void SetProbabilityAxis(bool autoScale, double settingMin, double settingMax, double dataMin, double dataMax);
    void ApplyGrid(CGraphDoc& doc);
    // The three-dimensional histogram chart, made anew for every hint.
    void Update3DHistogram(CGraphDoc& doc, int hint);

    // ---- The chart's notifications ----
    // CHART_NOTIFY_CLICKED makes the graph active, CHART_NOTIFY_ZOOMED snaps the zoom; false for
    // other codes and for a chart that is not this view's.
    bool OnCommand(int code, const IChart* source);
    // Snaps the zoomed limits to nice ones (one Y axis or Left-Right, not polar); always 1.
    int OnChartZoom();
    // Limits are decade exponents on a log axis; nothing on a date/time axis.
    void SnapAxisZoom(bool log, bool alternativeSteps, bool dateTime, double zoomMin, double zoomMax, int minId,
                      int maxId, int gridId, int tickId);
    // Leave any zoom (after item and scale changes); nothing without a chart.
    void SendChartCommand();

    // ---- Output ----
    // The chart as a metafile at path at the preferences' picture size: 1 written, 0 when not
    // (or without a chart).
    int ExportPicture(const std::string& path) override;
    void OnEditCopy();
    // The one page: the chart fills width x height units of the surface, which the host has mapped
    // onto the page's print area. False without a chart or when nothing was played.
    bool OnPrint(ChartPrintSurface& surface, int width, int height);

    // ---- The window ----
    // The client area's new size; the next chart is made over it (the host moves the chart window).
    void OnSize(int width, int height);
    void OnSetFocus();
    void OnKillFocus();
    // Edit Copy, File Print and Print Preview, the view's own commands: whether enabled, or
    // nothing for a command the view does not handle; running one (false when not handled).
    std::optional<bool> OnUpdateViewCommand(int commandId) const;
    bool OnViewCommand(int commandId);

    // ---- Data helpers ----
    // The points an item gives the chart: its point count, plus one per time gap with null gaps.
    static std::size_t CountPlotPoints(const StackObject* item, bool nullGaps);
    // The item's values of a quantity choice in display units (phase in degrees); entries from
    // the item's point count on are the missing-value marker.
    static void GetComponentValues(std::span<float> out, const StackObject* item, std::uint32_t choice);

private:
    bool HaveChart() const { return chart_ && chart_->IsCreated(); }
    const Preferences& Prefs() const;
    // Re-initialise (layout only, or with data and scales), then redraw.
    void Finish(bool layoutOnly);
    void FullRefresh(CGraphDoc& doc, bool withScalesAndGrid);
    void ResetMultiAxis();
    void ClearProbabilityTicks();

    CGraphDoc* document_;
    IChart* chart_ = nullptr;
    GraphViewHost* host_ = nullptr;
    const Preferences* preferences_ = nullptr;  // the frame's, borrowed
    int yAxes_ = 1;
    std::size_t displayPointCap_ = kDisplayPointCap;
    int clientWidth_ = 0;
    int clientHeight_ = 0;

    // What the current chart shows, so that settings that no longer apply are taken back.
    std::optional<bool> probabilityXSent_;  // bProbX of the X data last sent
    bool multiAxisShown_ = false;
    bool annotationsShown_ = false;
    bool probabilityTicksShown_ = false;
};

// The item's time stamps as doubles; the marker for a stamp of 0, for an item without stamps and
// from the item's point count on.
void FillTimeValues(std::span<double> out, const StackObject* item);
// A point with the Y marker at the middle of each time gap, before the point after it; X and Y
// hold the data up to the first Y marker and are never written past their ends (points beyond
// them are dropped).
void InsertNullGaps(std::span<double> x, std::span<float> y);
// Reduces the points to at most cap, written to the first cap entries; the entries left up to
// cap become markers (X and Y). With X in order: buckets of equal width over the range of the
// item's own X (padding markers not counted), each giving its lowest and highest point in X order,
// or two markers where it held a missing value. X not in order is thinned by a plain stride.
// Points that fit the cap are left as they are.
void DecimateMinMax(std::span<double> x, std::span<float> y, std::size_t cap);
// The bar width of the first item: 0.75 x its smallest positive X step in display units, or 0.5.
double BarWidthOf(const StackObject* item);
// The picture size in hundredths of a millimetre from the preferences WmfX, WmfY and WmfInches.
ChartPictureSize GetPictureSize(const Preferences& preferences);

// The comment lines a graph prints: the comments split at any of "\n\r\t|", each piece of 1 to
// 254 characters framed "|%s|", while fewer than max lines exist.
void AppendCommentLines(const std::string& comments, std::vector<std::string>& lines, std::size_t max);

// Three-dimensional histograms: the magnitude-bin grid of X (period: the index of the first X
// that differs from the first; rows: point count / period; both 0 when none differs).
void DetectGridPeriod(std::span<const float> values, std::size_t n, int& rows, int& period);
// "a-b%" or ">a%" of magnitude bin `bin`; "?" outside the bins.
std::string FormatMagnitudeBinLabel(int bin, std::span<const float> values, int binCount, int stride,
                                    std::size_t valueCount);
// "a-bs", ">=as", or in cycles ("c", times cycleFactor) for edges below 1 s; "?" outside.
std::string FormatDurationBinLabel(int bin, std::span<const float> edges, int binCount, double cycleFactor);
