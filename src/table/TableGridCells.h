// The grid cells a table view serves from its document when the grid asks for them, so a table
// of millions of rows keeps no text for them: the row numbers of the fixed column, and from the
// first data row on the table's row names and its numbers, as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/GridModel.h"

class TableGrid;

// How a column's numbers show.
enum class TableCellForm : std::uint8_t {
    Number,    // "%G"
    TimeOfDay, // cut to whole seconds, "%X" in UTC
    DateTime,  // cut to whole seconds, "%x %X" in UTC
};

// The text of a number in a form; a time that cannot be broken down shows its number.
std::string FormatTableCell(double value, TableCellForm form);

class TableGridCells : public GridCellSource {
public:
    // The table's row r shows in grid row firstRow + r: its nameColumns names in grid columns 1
    // on, then its numbers, column c in the form of forms[c] (a number without one).
    TableGridCells(const TableGrid& table, int firstRow, int nameColumns, std::vector<TableCellForm> forms);

    // Grid rows 1 and up are numbered in the fixed column, centred; names stand left; numbers
    // keep the general alignment.
    std::string Text(int row, int col) const override;
    int Alignment(int row, int col) const override;

private:
    const TableGrid& table_;
    int firstRow_;
    int nameColumns_;
    std::vector<TableCellForm> forms_;
};
