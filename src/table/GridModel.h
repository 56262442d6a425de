// The table views' grid: rows and columns with one fixed row (column letters) and one fixed column
// (row numbers), a current cell that the cell operations act on, per-cell bold, colour and
// alignment, column widths in twips and the selection's text. Texts are kept per column in one
// buffer, so a table of a million rows stays small; formatting is kept only where set. A cell
// source may serve the texts of cells that hold none, so a table of millions of rows keeps no
// text for its data cells at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Ui.h"

// Texts (and alignments) of the cells that hold no text of their own, made when asked for.
class GridCellSource {
public:
    virtual ~GridCellSource() = default;
    virtual std::string Text(int row, int col) const = 0;
    // The alignment code of such a cell; general unless the source says otherwise.
    virtual int Alignment(int row, int col) const;
};

class GridModel {
public:
    // Alignment codes as the table code sets and reads them.
    static constexpr int kAlignLeftCentre = 1;
    static constexpr int kAlignCentreCentre = 4;
    static constexpr int kAlignRightCentre = 7;
    // A cell never aligned: numbers right, text left on screen; never reads back as right-aligned.
    static constexpr int kAlignGeneral = 9;
    static constexpr int kDefaultColWidth = 960;  // twips

    enum class Change { All, Cell, ColWidth, Selection };
    // The view's side: what changed (row and column for a cell, column for a width).
    using Listener = std::function<void(Change, int row, int col)>;

    GridModel();

    int Rows() const { return rows_; }
    void SetRows(int rows);
    int Cols() const { return int(columns_.size()); }
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);

    // The current cell; out-of-range values are ignored.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);

    std::string Text() const { return TextMatrix(row_, col_); }
    void SetText(std::string_view text) { SetTextMatrix(row_, col_, text); }
    void SetCellFontBold(bool bold);
    void SetCellForeColor(COLORREF colour);
    int CellAlignment() const { return Alignment(row_, col_); }
    void SetCellAlignment(int code);

    // Any cell without moving the current one; outside the grid reads "" and writes nothing.
    std::string TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, std::string_view text);
    bool Bold(int row, int col) const;
    // The cell's colour; 0 (black) when never set.
    COLORREF ForeColor(int row, int col) const;
    bool HasForeColor(int row, int col) const;
    int Alignment(int row, int col) const;
    // Where the text stands on screen: left, centre or right; a general cell right when its text,
    // less surrounding blanks, is one number by the program's own number rules, else left.
    int ShownAlignment(int row, int col) const;

    int ColWidth(int col) const;  // twips; 0 outside the grid
    void SetColWidth(int col, int twips);

    bool Redraw() const { return redraw_; }
    // Off while a table is filled: the view hears nothing, then everything at once.
    void SetRedraw(bool on);

    // The selected rectangle (inclusive, any corner order); a selection outside the grid is cut.
    void SetSelection(int row1, int col1, int row2, int col2);
    void ClearSelection() { hasSelection_ = false; }
    // The selected cells' texts: TAB between the cells of a row, CR between rows; the current cell's
    // text when nothing is selected.
    std::string Clip() const;

    // Empties every cell and its formatting and lets go of the cell source; sizes stay as they
    // were.
    void Clear();

    // Serves the cells that hold no text (null: none). The source must outlive its use here.
    void SetCellSource(const GridCellSource* source);
    const GridCellSource* CellSource() const { return source_; }

    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    struct Column {
        std::string pool;                 // texts, appended
        // Per row up to the last row written: rows below it hold no text.
        std::vector<std::uint64_t> start;
        std::vector<std::uint32_t> length;
        std::size_t garbage = 0;          // bytes of overwritten texts
        int width = kDefaultColWidth;
    };
    struct Format {
        bool bold = false;
        bool hasColour = false;
        COLORREF colour = 0;
        int alignment = kAlignGeneral;
    };

    bool Inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < Cols(); }
    std::uint64_t Key(int row, int col) const { return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(col); }
    Format& FormatOf(int row, int col) { return formats_[Key(row, col)]; }
    void Compact(Column& column);
    void Notify(Change change, int row = -1, int col = -1);

    int rows_ = 0;
    std::vector<Column> columns_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0;
    int col_ = 0;
    bool redraw_ = true;
    bool hasSelection_ = false;
    int sel_[4] = {0, 0, 0, 0};
    std::unordered_map<std::uint64_t, Format> formats_;
    const GridCellSource* source_ = nullptr;
    Listener listener_;
};
