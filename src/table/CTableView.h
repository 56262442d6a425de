// The view of a table document: fills its grid from the document (the column letters and row
// numbers, the bold column names, the row names and numbers, served on demand), sizes the grid
// and its columns, copies the selection and prints. The window that shows it (TableViewHost)
// places the grid, measures with the grid's font and runs the printer. CTableView fills the
// simple tables (and the harmonic table); other tables' views derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Wnd.h"
#include "table/CTableDoc.h"
#include "table/GridModel.h"
#include "table/TableGridCells.h"
#include "table/TablePrinting.h"

class TableGrid;

// What the view asks of the window that shows it.
class TableViewHost {
public:
    virtual ~TableViewHost() = default;
    // Moves the grid within the window, without repainting it.
    virtual void MoveGrid(int x, int y, int cx, int cy) = 0;
    // File Print (preview false) and Print Preview: the printing dialogs, then the pages. False
    // when cancelled or when nothing was printed.
    virtual bool PrintView(bool preview) = 0;
    // The grid's own font; null for the desktop's dialog font.
    virtual TableTextMeasure* GridMeasure() = 0;
    // The view is being destroyed: the window lets go of it.
    virtual void ViewGone() = 0;
};

class CTableView : public CWnd, public ITableDocView {
public:
    static constexpr int IDC_GRID = 1080;

    // Registers with the document, which must outlive the view.
    explicit CTableView(CTableDoc* document);
    ~CTableView() override;
    CTableView(const CTableView&) = delete;
    CTableView& operator=(const CTableView&) = delete;

    CTableDoc* GetDocument() const { return document_; }
    // The grid control the view fills; the window shows it.
    GridModel& Grid() { return grid_; }
    const GridModel& Grid() const { return grid_; }
    void SetHost(TableViewHost* host) { host_ = host; }
    TableViewHost* Host() const { return host_; }

    // After the window is made: the grid fills the client area and the document's table.
    void OnInitialUpdate();
    // A simple (or harmonic) table anew; nothing for another document.
    void OnUpdate(CTableDoc& doc, int hint) override;
    // The grid fills the client area.
    virtual void SizeGrid(int cx, int cy);
    void OnSize(int cx, int cy);
    void OnSetFocus();
    void OnKillFocus();

    // Widens a column to its widest text from the first data row down (in pixels, times 20 as
    // twips), never narrows it.
    void AutosizeColumn(int column);
    // The selection's text (cells TAB, rows CR) as plain text on the clipboard.
    void OnEditCopy();

    // Printing: the layout for the page height (device units) with the print fonts' measure,
    // the pages, and the end.
    void OnBeginPrinting(TableTextMeasure& measure, int pageHeight);
    int PrintPageCount() const { return print_.pageCount; }
    const TablePrintLayout& PrintLayout() const { return print_; }
    void OnPrint(TablePrintSurface& surface, int page);
    void OnEndPrinting();

    // Edit Copy, File Print and Print Preview, the view's own commands: whether enabled, or
    // nothing for a command the view does not handle; running one (false when not handled).
    std::optional<bool> OnUpdateViewCommand(int commandId) const;
    bool OnViewCommand(int commandId);

    // The letters of grid column c (1 up): "A" to "Z", then "A1" to "Z1", "A2" and so on.
    static std::string ColumnLetters(int column);

protected:
    // Clears the grid and sizes it rows x columns with one fixed row and column; false (the grid
    // left clear) when it is under 2 rows or columns. Redraw is off afterwards until EndFill.
    bool BeginFill(long long rows, long long columns);
    // A text of the grid's own, with its boldness and alignment.
    void SetCell(int row, int col, const std::string& text, bool bold, int alignment);
    // The table's rows from grid row firstRow on, served from the document.
    void ServeCells(const TableGrid& table, int firstRow, int nameColumns, std::vector<TableCellForm> forms);
    void EndFill() { grid_.SetRedraw(true); }

private:
    TableTextMeasure& Measure();

    CTableDoc* document_;
    TableViewHost* host_ = nullptr;
    GridModel grid_;
    std::unique_ptr<TableGridCells> cells_;
    TablePrintLayout print_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
};
