// A graph: the document behind one chart view. It borrows a list of stack items and holds what the
// view needs to draw them: the layout and the quantity on each axis, its own copies of the scale
// and grid settings, the titles and legends, the value ranges of the data and the flags that decide
// how the chart is set up. A magnitude-duration graph also owns the tolerance curves drawn behind
// its items. Graphs are never modified and never saved.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/CKelm32Doc.h"
#include "common/GraphSettingsDocument.h"
#include "common/Preferences.h"

class CGraphDoc;
class PlotableStackObject;
class StackObject;
class SummaryTable;

// What the document tells its views, as the hint of its update.
enum : int {
    GRAPH_HINT_NEW_CHART = 0,         // make the chart anew (polar or cartesian) and set everything
    GRAPH_HINT_ITEMS = 1,             // items changed: data, texts and scales again
    GRAPH_HINT_TEXTS = 2,             // texts only
    GRAPH_HINT_CROSSHAIRS = 3,        // crosshairs on or off
    GRAPH_HINT_GRID = 4,              // grid only
    GRAPH_HINT_SCALES = 5,            // scales only
    GRAPH_HINT_RANGES = 6,            // data and texts again; scales and grid stay as they are
    GRAPH_HINT_CHART_PROPERTIES = 7,  // grid, then the chart's own property dialog
};

// Layouts of several items.
enum : std::uint32_t {
    LAYOUT_SUPERIMPOSE = 0,
    LAYOUT_STACKED_GRAPHS = 1,
    LAYOUT_STACKED_AXES = 2,
    LAYOUT_LEFT_RIGHT = 3,
    LAYOUT_AUTO_WINDOWS = 4,  // one document per item, each drawn as Superimpose
};

// The quantity plotted on an axis.
enum : std::uint32_t {
    CHOICE_BASELINE = 0,  // the X values, or the time stamps
    CHOICE_MAGNITUDE = 1,
    CHOICE_PHASE = 2,  // Y2 in degrees
    CHOICE_REAL = 3,
    CHOICE_IMAGINARY = 4,
};

enum : std::uint32_t { LEGEND_TOP = 0, LEGEND_BOTTOM = 1, LEGEND_LEFT = 2, LEGEND_RIGHT = 3, LEGEND_NONE = 4 };

// File Export types: the string ids of their texts.
enum : int {
    EXPORT_TABBED_TEXT = 2400,
    EXPORT_COMMA_SEPARATED = 2402,
    EXPORT_METAFILE = 2404,
    EXPORT_COMTRADE = 2405,
    EXPORT_PNG = 2406,
    EXPORT_PQDIF = 2407,
    EXPORT_PQDIF_CONFIG = 2408,
};
// What Export returns for a type it does not write.
inline constexpr int kExportTypeNotWritten = 5;

// Longest title, axis title and legend text; longest legend name and the short label in it.
inline constexpr std::size_t kGraphTextChars = 337;
inline constexpr std::size_t kLegendNameChars = 47;
inline constexpr std::size_t kLegendLabelChars = 35;
inline constexpr std::size_t kCommentLineChars = 126;

// The largest float: ranges start empty as (+it, -it).
inline constexpr double kEmptyRangeMin = 3.4028234663852886e38;
inline constexpr double kEmptyRangeMax = -3.4028234663852886e38;

// A view of a graph document. The document keeps its views in the order they were added and
// updates them synchronously.
class IGraphDocView {
public:
    virtual ~IGraphDocView() = default;
    // hint: GRAPH_HINT_...
    virtual void OnUpdate(CGraphDoc& doc, int hint) = 0;
    // The chart as a metafile at path: 1 when written, 0 when not (also without a chart).
    virtual int ExportPicture(const std::string& path) = 0;
};

struct GraphTextSettings {
    std::uint32_t legendPosition = LEGEND_TOP;  // LEGEND_...
    std::uint32_t useComments = 0;
    std::uint32_t useDataBlock = 0;
    std::uint32_t subtitlesOnTop = 1;  // 1 top, 0 bottom
    std::string comments;              // lines separated by "\r\n"
};

class CGraphDoc : public CKelm32Doc, public GraphSettingsDocument {
public:
    // Layout 0, crosshairs off, no items, no legends, no ranges.
    CGraphDoc();
    ~CGraphDoc() override;
    CGraphDoc(const CGraphDoc&) = delete;
    CGraphDoc& operator=(const CGraphDoc&) = delete;

    // Once, right after the document was made: the choices, the texts' flags and the scale and
    // grid settings from the frame's preferences (with the four axis types given here), then the
    // items; ends with GRAPH_HINT_NEW_CHART.
    void Setup(std::uint32_t layout, std::uint32_t xChoice, std::uint32_t yChoice, bool xLog, bool xProbability,
               bool yLog, bool polar, std::span<StackObject* const> items);
    // Replaces the shown items: flags by the first item's kind, tolerance curves for a
    // magnitude-duration item, titles, legends and ranges anew. Sends no hint.
    void SetItems(std::span<StackObject* const> items);

    // The stack's notifications.
    bool ContainsStackObject(StackObject* item) override;
    // Always true, also for an item the graph does not show.
    bool StackObjectChanged(StackObject* item) override;
    // False when the graph does not show the item; else RebuildAll.
    bool PlotObjectChanged(PlotableStackObject* item) override;
    // Titles, legends and ranges anew from the items (texts edited by the user are replaced);
    // GRAPH_HINT_ITEMS.
    void RebuildAll() override;
    // Ranges anew; GRAPH_HINT_RANGES.
    void RebuildScales() override;
    // Deletes the tolerance curves and lets go of the shown items (their document counts drop).
    void ReleaseItems() override;

    // What the scale and grid dialogs edit.
    ScaleSettings& ScaleRecord() override { return scale; }
    GridSettings& GridRecord() override { return grid; }
    double DataXMax() const override { return xMax; }
    double DataYMax() const override { return yMax; }
    double DataXMin() const override { return xMin; }
    double DataYMin() const override { return yMin; }
    void SetPolarChanged(bool changed) override { polarChanged = changed ? 1 : 0; }

    // The frame's commands on the active graph; each ends in its hint.
    void OnReselect(std::span<StackObject* const> items);  // SetItems; GRAPH_HINT_ITEMS
    void OnScaleChanged();  // GRAPH_HINT_NEW_CHART after a polar switch, else GRAPH_HINT_SCALES
    void OnGridChanged();
    void OnTextChanged();
    void OnAutoscale();  // bAutoX and bAutoY on
    void OnCrosshairMode();
    void OnEditChartProperties();

    // File Export by type id (EXPORT_...), with every item, tolerance curves included. The
    // writer's or the view's result; 0 for a picture without a view; kExportTypeNotWritten for a
    // type not written.
    int Export(const std::string& path, int typeId);

    // Views, in the order they were added; the first one exports the picture.
    void AddView(IGraphDocView* view);
    void RemoveView(IGraphDocView* view);
    const std::vector<IGraphDocView*>& Views() const { return views_; }
    IGraphDocView* FirstView() const { return views_.empty() ? nullptr : views_.front(); }
    void UpdateAllViews(int hint);

    // The shown items first, then the tolerance curves.
    std::span<StackObject* const> Items() const { return items_; }
    std::uint32_t ItemCount() const { return std::uint32_t(items_.size()); }
    std::uint32_t ShownCount() const { return ItemCount() - std::uint32_t(backgroundCount); }
    StackObject* Item(std::uint32_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    // The item as a plotted item; null when it is not one (or out of range).
    PlotableStackObject* PlotItem(std::uint32_t index) const;

    // The text table of the first item's summary, or null. Read anew each time: a summary is
    // replaced whenever its item's data, units or bases change.
    const SummaryTable* DataBlock() const;

    // The item axis a quantity choice reads: 2 (Y2) for phase, 1 (Y) for the other non-zero
    // choices, 0 (X) for the baseline.
    static std::uint32_t AxisIndexOfChoice(std::uint32_t choice);

    // Pieces of SetItems and RebuildAll.
    void BuildTitles();
    void ComputeRanges();

    // Flags.
    std::uint32_t crosshairMode = 0;
    std::uint32_t altStepsX = 0;  // alternative nice steps on X
    std::uint32_t altStepsY = 0;
    std::uint32_t dateTimeX = 0;  // the first item's time stamps are the X axis
    std::uint32_t bars = 0;       // the first item is a histogram or a spectrum
    std::uint32_t hist3D = 0;     // the first item is a three-dimensional histogram
    std::uint32_t magDur = 0;     // the first item is a magnitude-duration item
    std::int32_t backgroundCount = 0;  // tolerance curves at the end of the items

    // Texts: at most kGraphTextChars each; one legend text and one legend name (at most
    // kLegendNameChars) per item, tolerance curves included.
    std::string title;
    std::string xAxisTitle;
    std::string yAxisTitle;
    std::vector<std::string> legendTexts;
    std::vector<std::string> legendNames;
    GraphTextSettings text;

    // Value ranges in display units (phases in degrees, time stamps in seconds since 1970). Kept
    // in double: seconds since 1970 as floats would move by up to a minute.
    double xMax = kEmptyRangeMax;
    double yMax = kEmptyRangeMax;
    double xMin = kEmptyRangeMin;
    double yMin = kEmptyRangeMin;
    std::uint32_t polarChanged = 0;  // set by the scale dialog when it switched polar
    // Per item (tolerance curves included): the range of its Y quantity.
    std::vector<double> itemYMin;
    std::vector<double> itemYMax;

    ScaleSettings scale;
    GridSettings grid;
    std::uint32_t layout = LAYOUT_SUPERIMPOSE;
    std::uint32_t xChoice = CHOICE_BASELINE;
    std::uint32_t yChoice = CHOICE_BASELINE;

private:
    void ClearMembers();
    void MakeBackgroundCurves(std::uint32_t set);

    std::vector<StackObject*> items_;
    std::vector<std::unique_ptr<PlotableStackObject>> curves_;  // the last backgroundCount items
    std::vector<IGraphDocView*> views_;
};

// The label of one of an item's three axes from its unit text "quantity,unit,abbreviation": the
// quantity (nothing when noName), then " (", the metric prefix, the abbreviation when there is
// one, " pu" when per-unitised, ")". False, out unchanged, when the unit has no text.
bool GetAxisLabel(const StackObject* item, std::uint32_t axis, std::string& out, bool noName);
