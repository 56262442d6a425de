/*
 * Builds four kinds of table in one TableGrid and writes any such grid as separated text.
 * BuildTable picks the builder by table type. The two summary builders allocate a fixed grid with
 * a row per item and set its cells one by one, while the two point builders append each plot's
 * vectors as column series with a row per data point. ExportText reads only the grid, so it also
 * serves subclasses that fill the grid themselves.
 */
#include "table/CTableSimpleDoc.h"

#include <cmath>
#include <vector>

#include "export/ExportFile.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "stack/AxisDescriptor.h"
#include "stack/DataVector.h"
#include "stack/PlotableStackObject.h"
#include "stack/Statistics.h"
#include "stack/SummaryData.h"
#include "table/TableTypes.h"

namespace {

constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;

const PlotableStackObject* AsPlot(const StackObject* item) { return dynamic_cast<const PlotableStackObject*>(item); }

// A missing vector gets scale 1, which pairs with the empty values ValuesOf returns for it.
double ScaleOf(const DataVector* v) { return v ? double(v->displayScale) : 1.0; }

// A vector's values as the table reads them: none for a vector the item does not have.
FloatArray ValuesOf(const DataVector* v) { return v ? v->values : FloatArray(); }

void NameColumns(TableGrid& grid, std::initializer_list<std::string> names) {
    std::uint32_t c = 0;
    for (const std::string& name : names) grid.SetColumnName(c++, name);
}

}  // namespace

CTableSimpleDoc::CTableSimpleDoc() { ClearTable(); }

CTableSimpleDoc::~CTableSimpleDoc() { FreeTable(); }

void CTableSimpleDoc::FreeTable() { grid_.Free(); }

void CTableSimpleDoc::ClearTable() { grid_.Free(); }

void CTableSimpleDoc::AllocTable(std::uint32_t rows, std::uint32_t columns, bool rowNames, bool columnNames) {
    // Frees the earlier cells first, so a rebuild with another item count starts from an empty
    // grid.
    FreeTable();
    grid_.Alloc(rows, columns, rowNames ? 1 : 0, columnNames);
}

std::uint64_t CTableSimpleDoc::CountDataPoints() const {
    std::uint64_t n = 0;
    // Items that are not plotable add nothing to the total.
    for (const StackObject* item : Items())
        if (const PlotableStackObject* plot = AsPlot(item)) n += plot->pointCount;
    return n;
}

int CTableSimpleDoc::BuildTable() {
    switch (TableType()) {
    case TABLE_CURVE_MIN_MAX: BuildCurveMinMax(); return 1;
    case TABLE_WAVEFORM_SUMMARY: BuildWaveformSummary(); return 1;
    case TABLE_TIME_POINTS: BuildTimePoints(); return 1;
    case TABLE_FREQUENCY_POINTS: BuildFrequencyPoints(); return 1;
    // Types without a builder here, the harmonic summary among them, leave the grid untouched and
    // report 0.
    default: return 0;
    }
}

void CTableSimpleDoc::BuildCurveMinMax() {
    const std::vector<std::string> labels = DistinctLabels();
    AllocTable(ItemCount(), 4, true, true);
    NameColumns(grid_, {LoadString(IDS_COL_MIN), LoadString(IDS_COL_MAX), LoadString(IDS_COL_ABS_MAX),
                        LoadString(IDS_COL_AVG)});
    for (std::uint32_t r = 0; r < ItemCount(); ++r) {
        grid_.SetRowName(r, labels[r]);
        const PlotableStackObject* plot = AsPlot(Items()[r]);
        const DataVector* y = plot ? plot->y.get() : nullptr;
        // An item without Y data keeps its named row, but no values are set in it.
        if (!y) continue;
        const double scale = ScaleOf(y);
        const double min = double(y->minimum) * scale;
        const double max = double(y->maximum) * scale;
        grid_.SetValue(r, 0, min);
        grid_.SetValue(r, 1, max);
        // The larger of the two magnitudes: a minimum of -5 and a maximum of 3 give 5.
        grid_.SetValue(r, 2, std::fabs(max) >= std::fabs(min) ? std::fabs(max) : std::fabs(min));
        // The sums the summary took, when it took them.
        grid_.SetValue(r, 3, MeanAbs(SumVector(*y, plot->YValues().size())) * scale);
    }
}

void CTableSimpleDoc::BuildWaveformSummary() {
    const std::vector<std::string> labels = DistinctLabels();
    AllocTable(ItemCount(), 7, true, true);
    // Needs the seven string ids from IDS_COL_MIN on to be consecutive and in the order of the
    // values array below; otherwise headings and values no longer match.
    for (std::uint32_t c = 0; c < 7; ++c) grid_.SetColumnName(c, LoadString(IDS_COL_MIN + int(c)));
    for (std::uint32_t r = 0; r < ItemCount(); ++r) {
        grid_.SetRowName(r, labels[r]);
        const auto* summary = dynamic_cast<const WaveSummaryData*>(Items()[r]->GetSummaryData());
        if (!summary) continue;
        const double values[7] = {summary->min, summary->max, summary->abs, summary->avg,
                                  summary->rms, summary->cf,  summary->ff};
        for (std::uint32_t c = 0; c < 7; ++c) grid_.SetValue(r, c, values[c]);
    }
}

void CTableSimpleDoc::BuildTimePoints() {
    const std::vector<std::string> labels = DistinctLabels();
    grid_.AllocSeries(2, 1, true);
    // The first item alone decides the column names for the whole table, even if later items are
    // of another kind. With no items the kind is 0 and the default names apply.
    const std::uint32_t kind = ItemCount() > 0 ? Items()[0]->GetKind() : 0;
    switch (kind) {
    case KIND_XY: NameColumns(grid_, {"X", "Y"}); break;
    case KIND_HIST: NameColumns(grid_, {LoadString(IDS_COL_BIN_MIDPOINT), LoadString(IDS_COL_PROBABILITY)}); break;
    case KIND_PROB: NameColumns(grid_, {LoadString(IDS_COL_VALUE), LoadString(IDS_COL_PROBABILITY)}); break;
    case KIND_MGDR: NameColumns(grid_, {LoadString(IDS_COL_DURATION), LoadString(IDS_COL_MAGNITUDE_PERCENT)}); break;
    default: NameColumns(grid_, {LoadString(IDS_COL_TIME), LoadString(IDS_COL_VALUE)}); break;
    }
    bool stamps = false;
    for (std::uint32_t i = 0; i < ItemCount(); ++i) {
        const PlotableStackObject* plot = AsPlot(Items()[i]);
        if (!plot) continue;
        // A new vector for each item, because the last one was moved into the grid.
        std::vector<TableSeries> series(2);
        // Time stamps are seconds since 1970 as they stand: a display scale of X (a prefix, a
        // per-unit base) would move the dates shown.
        if (plot->HasTimes()) {
            series[0] = TableSeries::OfDoubles(plot->times, 1.0);
            stamps = true;
        } else {
            series[0] = TableSeries::OfFloats(ValuesOf(plot->x.get()), ScaleOf(plot->x.get()));
        }
        series[1] = TableSeries::OfFloats(ValuesOf(plot->y.get()), ScaleOf(plot->y.get()));
        // Each item adds pointCount rows under its own label, so the items stand one after another
        // in the table.
        grid_.AppendSeriesRows(plot->pointCount, labels[i], std::move(series));
    }
    // Done after the loop because one item with time stamps is enough to rename the column for all
    // items, replacing the name chosen by kind above.
    if (stamps) grid_.SetColumnName(0, LoadString(IDS_COL_DATE_TIME));
}

void CTableSimpleDoc::BuildFrequencyPoints() {
    const std::vector<std::string> labels = DistinctLabels();
    grid_.AllocSeries(3, 1, true);
    const std::uint32_t kind = ItemCount() > 0 ? Items()[0]->GetKind() : 0;
    switch (kind) {
    case KIND_XY: NameColumns(grid_, {"X", LoadString(IDS_COL_Y_MAGNITUDE), LoadString(IDS_COL_Y_ANGLE)}); break;
    case KIND_HST3:
        NameColumns(grid_, {LoadString(IDS_COL_LOWER_MAG_BIN), LoadString(IDS_COL_COUNT),
                            LoadString(IDS_COL_LOWER_DUR_BIN)});
        break;
    default:
        NameColumns(grid_, {LoadString(IDS_COL_FREQUENCY), LoadString(IDS_COL_MAGNITUDE), LoadString(IDS_COL_ANGLE)});
        break;
    }
    for (std::uint32_t i = 0; i < ItemCount(); ++i) {
        const PlotableStackObject* plot = AsPlot(Items()[i]);
        if (!plot) continue;
        std::vector<TableSeries> series(3);
        series[0] = TableSeries::OfFloats(ValuesOf(plot->x.get()), ScaleOf(plot->x.get()));
        series[1] = TableSeries::OfFloats(ValuesOf(plot->y.get()), ScaleOf(plot->y.get()));
        // Y2 is an angle in radians, but a three-dimensional histogram's is a duration. Without
        // Y2 the angle reads 0.
        const double toDegrees = plot->GetKind() == KIND_HST3 ? 1.0 : kRadiansToDegrees;
        // The display scale and the conversion to degrees go in as one factor: at scale 1 an angle
        // of 3.14159 radians reads about 180, while a histogram's duration is only multiplied by
        // its scale.
        series[2] = TableSeries::OfFloats(ValuesOf(plot->y2.get()), ScaleOf(plot->y2.get()) * toDegrees);
        grid_.AppendSeriesRows(plot->pointCount, labels[i], std::move(series));
    }
}

int CTableSimpleDoc::ExportText(const std::string& path, std::string_view separator) {
    ExportFile out;
    // If the file cannot be created, nothing is written and the result is 0.
    if (!out.Create(path)) return 0;
    const std::uint32_t rows = grid_.RowCount(), columns = grid_.ColumnCount();
    if (grid_.HasRowNames()) {
        PutTableField(out, "Name", separator);
        out.Put(separator);
    }
    if (grid_.HasColumnNames()) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            if (c > 0) out.Put(separator);
            PutTableField(out, grid_.ColumnName(c), separator);
        }
        out.PutCrLf();
    }
    // Stops at the first row after a failed write, so a full disk does not cost a pass over the
    // remaining points.
    for (std::uint32_t r = 0; r < rows && !out.Failed(); ++r) {
        if (grid_.HasRowNames()) {
            // Labels may hold commas or quotes, so they go through PutTableField; the numbers
            // below are written directly.
            PutTableField(out, grid_.RowName(r), separator);
            out.Put(separator);
        }
        for (std::uint32_t c = 0; c < columns; ++c) {
            // The separator is written even when the cell beside it is empty, which keeps later
            // columns in place: row A with 1, no value and 3 becomes A,1,,3 in comma-separated
            // text.
            if (c > 0) out.Put(separator);
            double value;
            if (grid_.Cell(r, c, value)) out.PutG(value, 6, true);
        }
        out.PutCrLf();
    }
    // Finish has the last word on success, so 1 is returned only after it has reported that the
    // file is complete.
    return out.Finish() ? 1 : 0;
}
