/*
 * Writes a graph's items as a text table, one column per item beside a shared first column.
 * WriteDelimitedText puts the header, collects spans over each item's values, then walks the rows
 * of the first item, which alone decides the row count and whether dates replace X. Output gathers
 * in an ExportFile, and a failure on the way surfaces at Finish.
 */
#include "export/DelimitedTextWriter.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "common/Preferences.h"
#include "export/ExportFile.h"
#include "stack/PlotableStackObject.h"

namespace {

constexpr int kLabelSize = 256;

// What one item gives the table: its values, never more than its vectors hold.
struct Column {
    std::span<const float> x;
    std::span<const float> y;
    std::span<const double> times;
};

// A null item, or one that is not plotable, gives empty spans; its column stays in the table
// without values.
Column ColumnOf(const StackObject* item) {
    Column column;
    if (const auto* plotted = dynamic_cast<const PlotableStackObject*>(item)) {
        column.x = plotted->XValues();
        column.y = plotted->YValues();
        column.times = plotted->TimeValues();
    }
    return column;
}

}  // namespace

std::string FormatTrendTime(double time, char separator) {
    std::string text;
    // Beyond about 3e11 years no calendar breaks the time down.
    const double rounded = std::trunc(time + 0.5);
    std::tm parts{};
    // Tested before the cast, since converting a NaN or an out-of-range double to an integer is
    // undefined. A time of 1.6 becomes 2.1, then 2.
    if (std::isfinite(rounded) && std::fabs(rounded) < 1e16) {
        const std::time_t seconds = static_cast<std::time_t>(rounded);
        if (gmtime_r(&seconds, &parts)) {
            // The C locale's "%x %X", whatever the user's locale.
            char buffer[128];
            const std::size_t n = std::strftime(buffer, sizeof buffer, "%m/%d/%y %H:%M:%S", &parts);
            text.assign(buffer, n);
        }
    }
    return separator == kCommaSeparator ? "\"" + text + "\"" : text;
}

bool WriteTrendTime(std::FILE* file, double time, char separator) {
    const std::string text = FormatTrendTime(time, separator);
    // A null stream and a short write both give false.
    return file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

int WriteDelimitedText(const std::string& path, std::span<StackObject* const> items, std::uint32_t /*commonX*/,
                       char separator, const Preferences* preferences) {
    ExportFile out;
    if (!out.Create(path)) return 0;

    out.Put('X');
    for (const StackObject* item : items) {
        const std::string label = item ? item->GetDisplayLabel(kLabelSize) : std::string();
        out.Put(separator);
        if (separator == kCommaSeparator) {
            out.Put('"');
            out.Put(label);
            out.Put('"');
        } else {
            out.Put(label);
        }
    }
    out.PutCrLf();

    std::vector<Column> columns;
    columns.reserve(items.size());
    for (const StackObject* item : items) columns.push_back(ColumnOf(item));
    if (!columns.empty()) {
        const Column& first = columns.front();
        const bool dates = preferences && preferences->DateExport && !first.times.empty();
        // The row count comes from the same span the first column is read from, so its index k
        // stays in range.
        const std::size_t rows = dates ? first.times.size() : first.x.size();
        for (std::size_t k = 0; k < rows && !out.Failed(); ++k) {
            if (dates)
                out.Put(FormatTrendTime(first.times[k], separator));
            else
                out.PutG(first.x[k], 9);
            for (const Column& column : columns) {
                // The separator goes out even when the item has run out of points, so later
                // columns keep their place.
                out.Put(separator);
                if (k < column.y.size()) out.PutG(column.y[k], 9);
            }
            out.PutCrLf();
        }
    }
    // Finish puts the new file in place only if every write succeeded.
    return out.Finish() ? 1 : 0;
}
