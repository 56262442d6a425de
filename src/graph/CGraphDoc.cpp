/*
 * Turns a list of borrowed stack items into what a chart view draws, and tells the views what to
 * redo. Setup stores the choices and settings; SetItems then swaps the items, sets the flags by
 * the first item's kind, appends tolerance curves for a magnitude-duration item and ends in
 * BuildTitles and ComputeRanges. Later commands change a setting or recompute, then pass a hint to
 * UpdateAllViews, which runs the views at once, so the members must be final before that call. In
 * items_ the shown items come first and the owned curves last, an order that releasing and range
 * limiting both rely on.
 */
#include "graph/CGraphDoc.h"

#include <algorithm>
#include <cmath>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "export/ComtradeWriter.h"
#include "export/DelimitedTextWriter.h"
#include "graph/MagDurCurves.h"
#include "pqdif/PQDIFConfigWriter.h"
#include "pqdif/PQDIFWriter.h"
#include "platform/StringTable.h"
#include "stack/AxisDescriptor.h"
#include "stack/DataVector.h"
#include "stack/PlotableStackObject.h"
#include "stack/StackObject.h"
#include "stack/SummaryData.h"


namespace {

constexpr double kRadiansToDegrees = 57.29577951;

// What the graph takes of the frame's preferences; the built-in defaults without a frame.
struct GraphDefaults {
    int legendActive = 1;
    int initialCB = 0;
    int initialDB = 0;
    int magDur = 0;
    ScaleSettings scale;
    GridSettings grid;
};

// Copies the values at each call, so nothing here points into the preferences. Setup takes scale,
// grid and texts once; SetItems calls again for the tolerance set, so a changed set shows at the
// next selection.
GraphDefaults FrameDefaults() {
    GraphDefaults d;
    FrameServices* frame = GetFrameServices();
    if (const Preferences* p = frame ? frame->GetPreferences() : nullptr) {
        d.legendActive = p->LegendActive;
        d.initialCB = p->InitialCB;
        d.initialDB = p->InitialDB;
        d.magDur = p->MagDur;
        d.scale = p->Scale;
        d.grid = p->Grid;
    }
    return d;
}

// The live preferences rather than a copy, for the export writers; null without a frame.
Preferences* FramePreferences() {
    FrameServices* frame = GetFrameServices();
    return frame ? frame->GetPreferences() : nullptr;
}

struct Range {
    double min = kEmptyRangeMin;
    double max = kEmptyRangeMax;
    // Two separate tests, not an else: the first value put into an empty range has to set both
    // ends. A NaN fails both and is skipped.
    void Widen(double v) {
        if (v < min) min = v;
        if (v > max) max = v;
    }
};

// Choices 1 to 4 pick their pair; any other value the baseline pair.
void WidenRangeByChoice(std::uint32_t choice, const Range (&pairs)[5], double& min, double& max) {
    const Range& r = pairs[choice >= 1 && choice <= 4 ? choice : 0];
    // An empty pair has +3.4e38 as minimum and -3.4e38 as maximum, so neither test passes: an item
    // without the chosen quantity leaves the range as it was.
    if (r.min < min) min = r.min;
    if (r.max > max) max = r.max;
}

// Both ends go through Widen because a negative factor or scale swaps them: 1 to 3 with a scale of
// -2 gives -2 and -6, kept as -6 to -2.
void WidenByVector(Range& range, const DataVector& v, double factor) {
    range.Widen(factor * double(v.displayScale) * double(v.minimum));
    range.Widen(factor * double(v.displayScale) * double(v.maximum));
}

}  // namespace

CGraphDoc::CGraphDoc() { ClearMembers(); }

CGraphDoc::~CGraphDoc() {
    legendTexts.clear();
    legendNames.clear();
    itemYMin.clear();
    itemYMax.clear();
    // Drops the document counts of the shown items, which would otherwise stay raised after the
    // graph is gone.
    ReleaseItems();
}

// Empties the lists without dropping a document count, so it fits only a document that holds no
// items, as in the constructor. Held items have to go through ReleaseItems.
void CGraphDoc::ClearMembers() {
    layout = LAYOUT_SUPERIMPOSE;
    crosshairMode = 0;
    items_.clear();
    curves_.clear();
    backgroundCount = 0;
    legendTexts.clear();
    legendNames.clear();
    itemYMin.clear();
    itemYMax.clear();
    text.comments.clear();
}

void CGraphDoc::Setup(std::uint32_t newLayout, std::uint32_t newXChoice, std::uint32_t newYChoice, bool xLog,
                      bool xProbability, bool yLog, bool polar, std::span<StackObject* const> items) {
    const GraphDefaults prefs = FrameDefaults();
    layout = newLayout;
    xChoice = newXChoice;
    yChoice = newYChoice;
    text.legendPosition = prefs.legendActive ? LEGEND_TOP : LEGEND_NONE;
    text.subtitlesOnTop = 1;
    text.useComments = prefs.initialCB;
    text.useDataBlock = prefs.initialDB;
    CopyScaleSettings(scale, prefs.scale);
    CopyGridSettings(grid, prefs.grid);
    // Set after the copy, so that the caller's axis types replace those from the preferences, and
    // before SetItems, which forces a log X for magnitude-duration items.
    scale.bProbX = xProbability;
    scale.bLogY = yLog;
    scale.bLogX = xLog;
    scale.bPolar = polar;
    // The hint below makes the chart anew anyway, so no polar switch may stay pending for
    // OnScaleChanged.
    polarChanged = 0;
    SetItems(items);
    UpdateAllViews(GRAPH_HINT_NEW_CHART);
}

void CGraphDoc::SetItems(std::span<StackObject* const> given) {
    // The caller may hand back this document's own list: copy it first, and leave out the
    // tolerance curves, which go with the old items and are made anew.
    std::vector<StackObject*> incoming;
    for (StackObject* item : given) {
        const bool ownCurve = std::any_of(curves_.begin(), curves_.end(), [item](const auto& c) { return c.get() == item; });
        if (!ownCurve) incoming.push_back(item);
    }
    legendTexts.clear();
    legendNames.clear();
    itemYMin.clear();
    itemYMax.clear();
    // Must follow the copy above, since the given list may be items_ itself and this call empties
    // it and deletes the curves. An item in both the old and the new list has its count lowered
    // here and raised again below.
    ReleaseItems();

    const StackObject* first = incoming.empty() ? nullptr : incoming.front();
    const auto* firstPlot = dynamic_cast<const PlotableStackObject*>(first);
    const std::uint32_t kind = first ? first->GetKind() : 0;
    const bool hasTimes = firstPlot && firstPlot->HasTimes();
    // A negative preference is no set, as any value above 5 is.
    const std::uint32_t set = std::uint32_t(FrameDefaults().magDur);

    altStepsX = altStepsY = dateTimeX = bars = hist3D = magDur = 0;
    backgroundCount = 0;

    items_ = incoming;
    // Runs before the curves are appended, so only borrowed items are counted; ReleaseItems lowers
    // exactly these.
    for (StackObject* item : items_) item->AddDocumentRef();

    // Kept apart from the chain below, because a spectrum needs both the bars and the alternative
    // steps.
    if (kind == KIND_HIST || kind == KIND_SPEC) bars = 1;
    if (kind == KIND_HST3) {
        hist3D = 1;
    } else if (kind == KIND_MGDR) {
        magDur = 1;
        scale.bLogX = 1;
        scale.bProbX = 0;
        MakeBackgroundCurves(set);
    } else if (kind == KIND_SPEC || kind == KIND_SCAN) {
        // The alternative steps go only to an axis that shows the baseline; an axis with any other
        // quantity keeps the normal ones.
        altStepsX = xChoice == CHOICE_BASELINE;
        altStepsY = yChoice == CHOICE_BASELINE;
    }
    // Time stamps make a date axis only where X shows the baseline; with another X quantity the
    // stamps would be drawn against limits computed from that quantity, and nothing would show.
    dateTimeX = hasTimes && xChoice == CHOICE_BASELINE;

    // Both calls size their per-item lists by items_, so the curves have to be in it by now.
    BuildTitles();
    ComputeRanges();
}

// Appends one owned curve for each curve of the set, with X and Y of equal length. A set without
// curves leaves backgroundCount at 0 and the items unchanged.
void CGraphDoc::MakeBackgroundCurves(std::uint32_t set) {
    const std::uint32_t count = MagDurCurveCount(set);
    for (std::uint32_t k = 0; k < count; ++k) {
        auto curve = std::make_unique<PlotableStackObject>();
        const std::uint32_t n = MagDurPointCount(set, k);
        curve->vectorCount = 2;
        curve->pointCount = n;
        DataVector& x = curve->x.emplace(n);
        DataVector& y = curve->y.emplace(n);
        MagDurCurvePoints(set, int(k), 1.0, x.Values(), y.Values(), int(n));
        FinishDataVector(x, n);
        FinishDataVector(y, n);
        // No prefix rather than a zero multiplier, for the writers that divide by it.
        ClearUnitPrefix(curve->axes[0]);
        ClearUnitPrefix(curve->axes[1]);
        const char* name = MagDurCurveName(set, k);
        curve->SetIdentity("", "BACKGROUND", name ? name : "", "", "", "", "");
        // The raw pointer stays good after the move in the next line: ownership passes on, the
        // object stays where it is.
        items_.push_back(curve.get());
        curves_.push_back(std::move(curve));
    }
    backgroundCount = std::int32_t(count);
}

// The curves never had a document count raised, so only the items before them are released: 5
// items with 2 curves give 3 releases. A second call finds empty lists and does nothing.
void CGraphDoc::ReleaseItems() {
    const std::size_t shown = items_.size() - std::min(items_.size(), curves_.size());
    for (std::size_t i = 0; i < shown; ++i) items_[i]->ReleaseDocumentRef();
    items_.clear();
    curves_.clear();
    backgroundCount = 0;
}

bool CGraphDoc::ContainsStackObject(StackObject* item) {
    return item && std::find(items_.begin(), items_.end(), item) != items_.end();
}

bool CGraphDoc::StackObjectChanged(StackObject* item) {
    // An item that is not a plotted one becomes null here, which PlotObjectChanged treats as not
    // shown, so nothing is rebuilt.
    PlotObjectChanged(dynamic_cast<PlotableStackObject*>(item));
    return true;
}

bool CGraphDoc::PlotObjectChanged(PlotableStackObject* item) {
    if (!ContainsStackObject(item)) return false;
    RebuildAll();
    return true;
}

void CGraphDoc::RebuildAll() {
    legendTexts.clear();
    legendNames.clear();
    BuildTitles();
    itemYMin.clear();
    itemYMax.clear();
    ComputeRanges();
    UpdateAllViews(GRAPH_HINT_ITEMS);
}

// Leaves the titles and legends alone, so texts the user edited survive, unlike in RebuildAll.
void CGraphDoc::RebuildScales() {
    itemYMin.clear();
    itemYMax.clear();
    ComputeRanges();
    UpdateAllViews(GRAPH_HINT_RANGES);
}

void CGraphDoc::OnReselect(std::span<StackObject* const> items) {
    SetItems(items);
    UpdateAllViews(GRAPH_HINT_ITEMS);
}

void CGraphDoc::OnScaleChanged() {
    // The flag is cleared only after the update, so views still see it set while they rebuild.
    UpdateAllViews(polarChanged ? GRAPH_HINT_NEW_CHART : GRAPH_HINT_SCALES);
    polarChanged = 0;
}

void CGraphDoc::OnGridChanged() { UpdateAllViews(GRAPH_HINT_GRID); }

void CGraphDoc::OnTextChanged() { UpdateAllViews(GRAPH_HINT_TEXTS); }

// Needs no new ranges: the data ranges do not depend on the scale settings.
void CGraphDoc::OnAutoscale() {
    scale.bAutoX = 1;
    scale.bAutoY = 1;
    UpdateAllViews(GRAPH_HINT_SCALES);
}

void CGraphDoc::OnCrosshairMode() {
    crosshairMode = crosshairMode ? 0 : 1;
    UpdateAllViews(GRAPH_HINT_CROSSHAIRS);
}

void CGraphDoc::OnEditChartProperties() { UpdateAllViews(GRAPH_HINT_CHART_PROPERTIES); }

int CGraphDoc::Export(const std::string& path, int typeId) {
    // Every item, the tolerance curves too.
    const std::span<StackObject* const> items = items_;
    switch (typeId) {
    case EXPORT_TABBED_TEXT:
        return WriteDelimitedText(path, items, 1, kTabSeparator, FramePreferences());
    case EXPORT_COMMA_SEPARATED:
        return WriteDelimitedText(path, items, 1, kCommaSeparator, FramePreferences());
    case EXPORT_METAFILE:
        return FirstView() ? FirstView()->ExportPicture(path) : 0;
    case EXPORT_COMTRADE:
        return WriteComtrade(path, items);
    case EXPORT_PQDIF: {
        // Only plotted items have series to write; a graph shows nothing else.
        std::vector<PlotableStackObject*> plotted;
        for (StackObject* item : items)
            if (auto* p = dynamic_cast<PlotableStackObject*>(item)) plotted.push_back(p);
        return WritePQDIFFile(path, plotted, FramePreferences());
    }
    case EXPORT_PQDIF_CONFIG:
        return WritePQDIFConfig(path, items, FramePreferences());
    // EXPORT_PNG ends here too.
    default:
        return kExportTypeNotWritten;
    }
}

void CGraphDoc::AddView(IGraphDocView* view) {
    // Refuses duplicates, so that one hint reaches a view once.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

// The document does not own its views, so a view has to be removed before it is destroyed;
// UpdateAllViews would otherwise call a dead pointer.
void CGraphDoc::RemoveView(IGraphDocView* view) { std::erase(views_, view); }

void CGraphDoc::UpdateAllViews(int hint) {
    // A view may go while it updates (its window closed from a dialog it opened).
    const std::vector<IGraphDocView*> views = views_;
    // Walks the copy but checks the live list before each call, so a view removed during the round
    // is skipped. A view added during it waits for the next hint.
    for (IGraphDocView* view : views)
        if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->OnUpdate(*this, hint);
}

PlotableStackObject* CGraphDoc::PlotItem(std::uint32_t index) const {
    return dynamic_cast<PlotableStackObject*>(Item(index));
}

const SummaryTable* CGraphDoc::DataBlock() const {
    const StackObject* first = Item(0);
    const SummaryData* summary = first ? first->GetSummaryData() : nullptr;
    return summary ? summary->GetTable() : nullptr;
}

// Real and imaginary parts carry the unit of the magnitude, hence the Y axis; only phase has the
// unit of Y2.
std::uint32_t CGraphDoc::AxisIndexOfChoice(std::uint32_t choice) {
    if (choice == CHOICE_PHASE) return 2;
    return choice != CHOICE_BASELINE ? 1 : 0;
}

void CGraphDoc::BuildTitles() {
    legendTexts.assign(items_.size(), std::string());
    legendNames.assign(items_.size(), std::string());
    // Without items the legends are emptied, but the titles and comments keep their last texts.
    if (items_.empty()) return;
    const StackObject* first = items_.front();

    title = first->GetDisplayLabel(int(kGraphTextChars + 1));
    std::string label;
    if (GetAxisLabel(first, AxisIndexOfChoice(xChoice), label, false)) xAxisTitle = CutToBytes(label, kGraphTextChars);
    else xAxisTitle = "X Axis";
    label.clear();
    if (GetAxisLabel(first, AxisIndexOfChoice(yChoice), label, false)) yAxisTitle = CutToBytes(label, kGraphTextChars);
    else yAxisTitle = "Y Axis";

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const StackObject* item = items_[i];
        legendTexts[i] = item->GetDisplayLabel(int(kGraphTextChars + 1));
        // The short label, two blanks, then the unit in parentheses; cut where it does not fit.
        std::string name = CutToBytes(item->GetShortLabel(), kLegendLabelChars);
        std::string unit;
        // The unit comes without its name but with its leading blank, so "Va" and kilovolts give
        // "Va  (kV)". A short label of the full 35 bytes leaves 12 of the 47 for the blanks and
        // the unit.
        if (GetAxisLabel(item, AxisIndexOfChoice(yChoice), unit, true)) name += " " + unit;
        legendNames[i] = CutToBytes(std::move(name), kLegendNameChars);
    }

    text.comments.clear();
    if (first->comments) {
        for (std::uint32_t line = 0; line < first->comments->Count(); ++line) {
            if (line > 0) text.comments += "\r\n";
            text.comments += CutToBytes(first->comments->GetName(line), kCommentLineChars);
        }
    }
}

// Builds for each item a range per quantity, then widens the X and Y ranges by the two chosen
// ones. An item that is not a plotted one keeps five empty ranges and so changes nothing.
void CGraphDoc::ComputeRanges() {
    const std::size_t count = items_.size();
    itemYMin.assign(count, kEmptyRangeMin);
    itemYMax.assign(count, kEmptyRangeMax);
    xMin = yMin = kEmptyRangeMin;
    xMax = yMax = kEmptyRangeMax;

    const bool needReal = xChoice == CHOICE_REAL || yChoice == CHOICE_REAL;
    const bool needImaginary = xChoice == CHOICE_IMAGINARY || yChoice == CHOICE_IMAGINARY;

    // The tolerance curves may widen the ranges up to this box (or the shown items' own ranges
    // where those are wider), never beyond.
    Range boxX, boxY;
    if (magDur) {
        boxX = {0.1, 1000.0};
        boxY = {0.0, 150.0};
    }
    const std::size_t shown = count - std::min<std::size_t>(count, std::size_t(std::max(backgroundCount, 0)));

    for (std::size_t i = 0; i < count; ++i) {
        Range pairs[5];
        if (const auto* item = dynamic_cast<const PlotableStackObject*>(items_[i])) {
            const std::span<const double> times = item->TimeValues();
            if (item->HasTimes()) {
                if (!times.empty()) {
                    // Only the ends are read, so the stamps have to be in time order; one out of
                    // order in the middle would be missed.
                    pairs[CHOICE_BASELINE].Widen(times.front());
                    pairs[CHOICE_BASELINE].Widen(times.back());
                }
            } else if (item->x) {
                WidenByVector(pairs[CHOICE_BASELINE], *item->x, 1.0);
            }
            if (item->y) WidenByVector(pairs[CHOICE_MAGNITUDE], *item->y, 1.0);
            // Without Y2 the view draws a phase of 0, so the range is that of what is drawn.
            if (item->y2) WidenByVector(pairs[CHOICE_PHASE], *item->y2, kRadiansToDegrees);
            else if (item->pointCount > 0) pairs[CHOICE_PHASE].Widen(0.0);

            const std::span<const float> y = item->YValues();
            const std::span<const float> y2 = item->Y2Values();
            const double yScale = item->y ? double(item->y->displayScale) : 1.0;
            const std::size_t n = std::min(y.size(), y2.size());
            // The extremes of magnitude times cosine cannot be had from the extremes of the two
            // vectors, so every point is visited, and only when an axis shows this quantity. A
            // magnitude of 10 at 1.0472 radians widens the range by 5. Without Y2 the phase counts
            // as 0, its cosine is 1 and the real part is the magnitude.
            if (needReal && item->y) {
                if (item->y2) {
                    for (std::size_t k = 0; k < n; ++k)
                        pairs[CHOICE_REAL].Widen(std::cos(double(y2[k])) * (yScale * double(y[k])));
                } else {
                    pairs[CHOICE_REAL] = pairs[CHOICE_MAGNITUDE];
                }
            }
            if (needImaginary && item->y) {
                if (item->y2) {
                    for (std::size_t k = 0; k < n; ++k)
                        pairs[CHOICE_IMAGINARY].Widen(std::sin(double(y2[k])) * (yScale * double(y[k])));
                } else {
                    // The sine of the phase 0 assumed without Y2.
                    pairs[CHOICE_IMAGINARY].Widen(0.0);
                }
            }
        }

        WidenRangeByChoice(xChoice, pairs, xMin, xMax);
        WidenRangeByChoice(yChoice, pairs, yMin, yMax);

        if (magDur) {
            if (i < shown) {
                // Shown items enlarge the box before the limits below apply, so their own data is
                // never cut. With shown X values from 0.5 to 2000 the box becomes 0.1 to 2000, and
                // a later curve from 0.001 to 10000 ends up limited to that. This works only
                // because the curves come last.
                if (xMin < boxX.min) boxX.min = xMin;
                if (xMax > boxX.max) boxX.max = xMax;
                if (yMin < boxY.min) boxY.min = yMin;
                if (yMax > boxY.max) boxY.max = yMax;
            }
            if (xMin < boxX.min) xMin = boxX.min;
            if (xMax > boxX.max) xMax = boxX.max;
            if (yMin < boxY.min) yMin = boxY.min;
            if (yMax > boxY.max) yMax = boxY.max;
        }

        // Taken from the item's own range, so a tolerance curve keeps its full Y extent here even
        // where the box cut the common range.
        WidenRangeByChoice(yChoice, pairs, itemYMin[i], itemYMax[i]);
    }
}

// Writes to out only after the last failing test, which keeps it unchanged on false.
// "Voltage,Volts,V" with the prefix k gives "Voltage (kV)", or " (kV)" with noName.
bool GetAxisLabel(const StackObject* item, std::uint32_t axis, std::string& out, bool noName) {
    if (!item || axis > 2) return false;
    const AxisDescriptor& descriptor = item->axes[axis];
    const std::string unitText = CutToBytes(LoadString(descriptor.unitId), kGraphTextChars);
    if (unitText.empty()) return false;

    std::string parts[3];
    int fields = 0;
    std::size_t begin = 0;
    // Stops after three fields, so text behind a third comma is ignored.
    while (fields < 3) {
        const std::size_t comma = unitText.find(',', begin);
        parts[fields++] = unitText.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }

    out = noName ? std::string() : parts[0];
    out += " (";
    out += descriptor.prefixLetter;
    // With fewer than three fields the parentheses still appear, holding just the prefix and any "
    // pu".
    if (fields >= 3) out += parts[2];
    if (item->bases[axis].perUnitize) out += " pu";
    out += ")";
    return true;
}
