// The simple tables: 2200 "Curve Minimum and Maximum" and 2201 "Waveform Summary" (a row of
// numbers per item), 2202 "Time Domain Data Points" and 2203 "Frequency Data Points" (a row per
// point of every item, read from the items' own series). Row names and column names are always
// present. The harmonic table derives from it and uses its cells, export and grid filling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/CTableDoc.h"
#include "table/TableGrid.h"

class CTableSimpleDoc : public CTableDoc {
public:
    CTableSimpleDoc();
    ~CTableSimpleDoc() override;

    // 2200 to 2203; 0 for any other type.
    int BuildTable() override;
    // A "Name" header and the column names, then each row's name and its numbers "%G" (time
    // and date columns as plain numbers), each line ending in CR LF.
    int ExportText(const std::string& path, std::string_view separator) override;
    void FreeTable() override;
    void ClearTable() override;

    // FreeTable, then rows x columns cells of 0 with empty row and column names as asked.
    void AllocTable(std::uint32_t rows, std::uint32_t columns, bool rowNames, bool columnNames);
    // The sum of the items' point counts (0 for an item that is not plotted).
    std::uint64_t CountDataPoints() const;

    const TableGrid& Grid() const { return grid_; }
    TableGrid& Grid() { return grid_; }

private:
    void BuildCurveMinMax();
    void BuildWaveformSummary();
    void BuildTimePoints();
    void BuildFrequencyPoints();

    TableGrid grid_;
};
