/*
 * Maps grid positions to table positions and makes the text anew at each request. The table is
 * held by reference, so it must outlive this object. Grid column 0 is the row number, then come
 * the names, then the numbers.
 */
#include "table/TableGridCells.h"

#include <cmath>

#include "common/KelmHelpers.h"
#include "export/ExportFile.h"
#include "table/TableGrid.h"

std::string FormatTableCell(double value, TableCellForm form) {
    // The bound keeps the cast below within 64 bits, whose limit is about 9.22e18; NaN and
    // infinity show as numbers.
    if (form != TableCellForm::Number && std::isfinite(value) && std::fabs(value) < 9.0e18) {
        // The C locale's "%X" and "%x %X", whatever the user's.
        const char* format = form == TableCellForm::TimeOfDay ? "%H:%M:%S" : "%m/%d/%y %H:%M:%S";
        std::string text = FormatTime(false, format, std::int64_t(std::trunc(value)));
        if (!text.empty()) return text;
    }
    return FormatG(value, 6, true);
}

TableGridCells::TableGridCells(const TableGrid& table, int firstRow, int nameColumns, std::vector<TableCellForm> forms)
    : table_(table), firstRow_(firstRow), nameColumns_(nameColumns), forms_(std::move(forms)) {}

std::string TableGridCells::Text(int row, int col) const {
    if (col == 0) return row >= 1 ? std::to_string(row) : std::string();
    if (row < firstRow_) return {};
    const std::uint32_t r = std::uint32_t(row - firstRow_);
    if (col <= nameColumns_) return table_.RowName(r, col - 1);
    // With 2 name columns, grid column 3 is table column 0.
    const std::uint32_t c = std::uint32_t(col - 1 - nameColumns_);
    double value;
    if (!table_.Cell(r, c, value)) return {};
    return FormatTableCell(value, c < forms_.size() ? forms_[c] : TableCellForm::Number);
}

int TableGridCells::Alignment(int row, int col) const {
    if (col == 0) return row >= 1 ? GridModel::kAlignCentreCentre : GridModel::kAlignGeneral;
    if (row >= firstRow_ && col <= nameColumns_) return GridModel::kAlignLeftCentre;
    return GridModel::kAlignGeneral;
}
