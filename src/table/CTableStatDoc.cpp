/*
 * Turns statistics items into a grid and writes that grid out as text. BuildTable sizes the grid
 * through CountRows and AllocTable before filling it, giving each item a block: one row for the
 * item, then one per switch. ExportText reads the grid and not the items, so it writes whatever
 * the last build left, and after FreeTable or before a build there is nothing to put below the
 * headers.
 */
#include "table/CTableStatDoc.h"

#include <vector>

#include "common/KelmHelpers.h"
#include "export/ExportFile.h"
#include "stack/StatisticStackObject.h"
#include "table/TableTypes.h"

CTableStatDoc::CTableStatDoc() { ClearTable(); }

CTableStatDoc::~CTableStatDoc() { FreeTable(); }

void CTableStatDoc::FreeTable() { grid_.Free(); }

void CTableStatDoc::ClearTable() { grid_.Free(); }

void CTableStatDoc::AllocTable(std::uint32_t rows) {
    FreeTable();
    grid_.Alloc(rows, kValueColumns, 2, false);
}

// An item that is not a statistics variable still counts as one row, matching the name-only row
// BuildTable gives it. Two variables with 4 switches each give 10 rows.
std::uint64_t CTableStatDoc::CountRows() const {
    std::uint64_t n = 0;
    for (const StackObject* item : Items()) {
        const auto* stat = dynamic_cast<const StatisticStackObject*>(item);
        n += (stat ? stat->SwitchCount() : 0) + 1;
    }
    return n;
}

std::string CTableStatDoc::GetHeaderText(int row, int column) {
    static const char* const kHeaders[2][5] = {
        {"Node Name", "", "Highest", "Second Highest", "Third Highest"},
        {"", "Switch", "Time Closed 1", "Time Closed 2", "Time Closed 3"},
    };
    if (row < 0 || row > 1 || column < 0 || column > 4) return {};
    return kHeaders[row][column];
}

int CTableStatDoc::BuildTable() {
    if (TableType() != TABLE_SWITCH_STATISTICS) return 0;
    const std::vector<std::string> labels = DistinctLabels();
    const std::uint64_t rows = CountRows();
    // The cap is applied in 64 bits, before the narrowing, so a huge count cannot wrap to a small
    // one. The fill loops test RowCount again because a capped grid may end in the middle of an
    // item's block.
    AllocTable(rows > TableGrid::kMaxRows ? TableGrid::kMaxRows : std::uint32_t(rows));
    std::uint32_t r = 0;
    for (std::uint32_t i = 0; i < ItemCount() && r < grid_.RowCount(); ++i) {
        grid_.SetRowName(r, labels[i], 0);
        const auto* stat = dynamic_cast<const StatisticStackObject*>(Items()[i]);
        if (!stat) {
            ++r;
            continue;
        }
        // The highest values as displayed: per unit when X is, in the prefix's units.
        const double factor = stat->PerUnitFactor();
        // A multiplier of 0 counts as 1, so the division below stays defined. With factor 1 and
        // multiplier 1000, a stored 2000 shows as 2.
        const double multiplier = stat->axes[0].multiplier != 0.0 ? stat->axes[0].multiplier : 1.0;
        // A shot index the variable does not have (a short or damaged file) leaves its cells empty.
        for (std::uint32_t k = 0; k < kValueColumns; ++k) {
            const std::uint32_t shot = stat->highestShots[k];
            if (shot < stat->ShotCount()) grid_.SetValue(r, k, stat->Values()[shot] / factor / multiplier);
            else grid_.SetEmpty(r, k);
        }
        ++r;
        for (std::uint32_t s = 0; s < stat->SwitchCount() && r < grid_.RowCount(); ++s, ++r) {
            grid_.SetRowName(r, CutToBytes(stat->SwitchName(s), kSwitchNameChars), 1);
            for (std::uint32_t k = 0; k < kValueColumns; ++k) {
                // Column k uses the same shot as the item's k-th highest value, so the closing
                // times stand under the value they led to. They are stored unscaled.
                const std::span<const double> times = stat->SwitchTimes(stat->highestShots[k]);
                if (s < times.size()) grid_.SetValue(r, k, times[s]);
                else grid_.SetEmpty(r, k);
            }
        }
    }
    return 1;
}

int CTableStatDoc::ExportText(const std::string& path, std::string_view separator) {
    ExportFile out;
    if (!out.Create(path)) return 0;
    for (int h = 0; h < 2; ++h) {
        for (int c = 0; c < 5; ++c) {
            if (c > 0) out.Put(separator);
            PutTableField(out, GetHeaderText(h, c), separator);
        }
        out.PutCrLf();
    }
    for (std::uint32_t r = 0; r < grid_.RowCount() && !out.Failed(); ++r) {
        PutTableField(out, grid_.RowName(r, 0), separator);
        out.Put(separator);
        PutTableField(out, grid_.RowName(r, 1), separator);
        for (std::uint32_t c = 0; c < kValueColumns; ++c) {
            out.Put(separator);
            double value;
            // The separator is already out, so an empty cell still holds its place and later
            // values stay in their columns.
            if (grid_.Cell(r, c, value)) out.PutG(value, 6, true);
        }
        out.PutCrLf();
    }
    return out.Finish() ? 1 : 0;
}
