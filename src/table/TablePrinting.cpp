/*
 * Splits a grid into printed pages in two steps. LayOutTablePrint measures the text once and fixes
 * the page count and column positions; PrintTablePage then draws any single page from that layout,
 * in any order. Both take the first row after the fixed ones as the column names, so the grid must
 * not change in between.
 */
#include "table/TablePrinting.h"

#include <algorithm>

#include "table/GridModel.h"

TablePrintLayout LayOutTablePrint(const GridModel& grid, TableTextMeasure& measure, int pageHeight) {
    TablePrintLayout layout;
    layout.pageHeight = pageHeight;
    layout.lineHeight = std::max(1, measure.LineHeight());
    layout.dataRows = grid.Rows() - grid.FixedRows() - 1;
    layout.columns = grid.Cols() - grid.FixedCols();
    // Leaves columnX empty and rowsPerPage 0, which makes PrintTablePage draw the footer alone.
    if (layout.dataRows <= 0 || layout.columns <= 0) {
        layout.dataRows = std::max(layout.dataRows, 0);
        layout.columns = std::max(layout.columns, 0);
        layout.pageCount = 1;
        return layout;
    }
    layout.rowsPerPage = std::max(1, pageHeight / layout.lineHeight - 3);
    // Rounds up: 100 rows at 63 a page give 162 / 63 = 2 pages.
    layout.pageCount = (layout.dataRows + layout.rowsPerPage - 1) / layout.rowsPerPage;

    const int first = grid.FixedRows();
    const int blanks = measure.TextWidth("  ", false);
    int x = 0;
    for (int c = 0; c < layout.columns; ++c) {
        const int column = grid.FixedCols() + c;
        const bool right = grid.Alignment(first, column) == GridModel::kAlignRightCentre;
        int width = 0;
        // Builds and measures the text of each row, so the time grows with the size of the table.
        for (int r = first; r < grid.Rows(); ++r)
            width = std::max(width, measure.TextWidth(grid.TextMatrix(r, column), false));
        layout.rightAligned.push_back(right);
        layout.columnX.push_back(right ? x + width : x);
        x += width + blanks;
    }
    return layout;
}

void PrintTablePage(const TablePrintLayout& layout, const GridModel& grid, int page, const std::string& title,
                    TablePrintSurface& surface) {
    if (page < 1 || page > layout.pageCount) return;
    const int header = grid.FixedRows();
    const int columns = std::min<int>(layout.columns, int(layout.columnX.size()));
    for (int c = 0; c < columns; ++c) {
        const std::string name = grid.TextMatrix(header, grid.FixedCols() + c);
        surface.DrawText(layout.columnX[c], 0, name, true, layout.rightAligned[c]);
    }
    if (layout.rowsPerPage > 0) {
        // With one fixed row and 63 rows a page, page 2 starts at grid row 2 + 63 = 65. The 64-bit
        // type keeps the product from overflowing before it is compared with the row count.
        const long long first = header + 1 + (long long)(page - 1) * layout.rowsPerPage;
        for (int i = 0; i < layout.rowsPerPage && first + i < grid.Rows(); ++i) {
            const int row = int(first + i);
            for (int c = 0; c < columns; ++c)
                surface.DrawText(layout.columnX[c], (i + 1) * layout.lineHeight,
                                 grid.TextMatrix(row, grid.FixedCols() + c), false, layout.rightAligned[c]);
        }
    }
    const std::string footer = title + "   Page " + std::to_string(page) + " of " + std::to_string(layout.pageCount);
    surface.DrawText(0, layout.pageHeight - layout.lineHeight, footer, false, false);
}
