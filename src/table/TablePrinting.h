// The printed form of a table grid: the column-name row as every page's header, the rows below it
// in pages that fit the page height, and a footer with the title and the page number. Laid out
// over a text measure and drawn on a surface, so the layout is tested without a printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class GridModel;

// Text measured in the device units of the page.
class TableTextMeasure {
public:
    virtual ~TableTextMeasure() = default;
    virtual int TextWidth(std::string_view text, bool bold) = 0;
    // The height of the normal font.
    virtual int LineHeight() = 0;
};

// Where printed text goes: its top at y, its left edge at x, or its right edge when rightAligned.
class TablePrintSurface {
public:
    virtual ~TablePrintSurface() = default;
    virtual void DrawText(int x, int y, const std::string& text, bool bold, bool rightAligned) = 0;
};

struct TablePrintLayout {
    int rowsPerPage = 0;
    int dataRows = 0;  // the grid's rows below the column-name row
    int columns = 0;   // the grid's columns right of the fixed one
    int pageHeight = 0;
    int lineHeight = 0;
    int pageCount = 1;
    std::vector<int> columnX;        // the left edge, or the right edge of a right-aligned column
    std::vector<bool> rightAligned;  // as the column's name is aligned
};

// Lines per page = page height / line height - 3 (at least 1); each column as wide as its widest
// text from the column-name row down (normal font), two blanks between columns. A table without
// rows or columns prints one page with the footer alone.
TablePrintLayout LayOutTablePrint(const GridModel& grid, TableTextMeasure& measure, int pageHeight);

// Page 1 and up: the column names in bold at the top, the page's rows one line each below them,
// and "title   Page n of count" on the last line.
void PrintTablePage(const TablePrintLayout& layout, const GridModel& grid, int page, const std::string& title,
                    TablePrintSurface& surface);
