/*
 * Stores a grid's texts, formats, current cell and selection, and reports changes to one listener.
 * Each column appends its texts to a pool and finds them by start and length per row; overwritten
 * bytes stay as garbage until Compact rebuilds the pool. Reading a cell tries its own text first
 * and then the cell source, so a source can serve a large table without anything being stored.
 * Formats sit in a map keyed by row and column. Notifications pass through Notify, which drops
 * them while redraw is off.
 */
#include "table/GridModel.h"

#include <algorithm>
#include <cctype>

#include "platform/Numbers.h"

int GridCellSource::Alignment(int, int) const { return GridModel::kAlignGeneral; }

GridModel::GridModel() = default;

void GridModel::Notify(Change change, int row, int col) {
    if (redraw_ && listener_) listener_(change, row, col);
}

void GridModel::SetRows(int rows) {
    rows = std::max(rows, 0);
    if (rows == rows_) return;
    for (Column& c : columns_) {
        if (std::size_t(rows) < c.length.size()) {
            // Texts of the removed rows stay in the pool and are only counted as garbage; a later
            // SetTextMatrix in that column may compact them away.
            for (std::size_t r = std::size_t(rows); r < c.length.size(); ++r) c.garbage += c.length[r];
            c.start.resize(std::size_t(rows));
            c.length.resize(std::size_t(rows));
        }
    }
    if (rows < rows_) {
        // The key's upper 32 bits hold the row and the lower 32 the column. Formats of removed
        // rows must go, or they would reappear if the grid grew again.
        std::erase_if(formats_, [rows](const auto& kv) { return int(kv.first >> 32) >= rows; });
    }
    rows_ = rows;
    row_ = std::min(row_, std::max(rows_ - 1, 0));
    fixedRows_ = std::min(fixedRows_, rows_);
    Notify(Change::All);
}

void GridModel::SetCols(int cols) {
    cols = std::max(cols, 0);
    if (cols == Cols()) return;
    if (cols < Cols()) {
        std::erase_if(formats_, [cols](const auto& kv) { return int(kv.first & 0xFFFFFFFFu) >= cols; });
    }
    // Removed columns take their texts and widths with them; added ones start empty at the default
    // width.
    columns_.resize(cols);
    col_ = std::min(col_, std::max(cols - 1, 0));
    fixedCols_ = std::min(fixedCols_, cols);
    Notify(Change::All);
}

void GridModel::SetFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, rows_);
    Notify(Change::All);
}

void GridModel::SetFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, Cols());
    Notify(Change::All);
}

void GridModel::SetRow(int row) {
    if (row >= 0 && row < rows_) row_ = row;
}

void GridModel::SetCol(int col) {
    if (col >= 0 && col < Cols()) col_ = col;
}

std::string GridModel::TextMatrix(int row, int col) const {
    if (!Inside(row, col)) return {};
    const Column& c = columns_[col];
    // Length 0 means no text of its own, so writing "" to a served cell brings the source's text
    // back instead of blanking it.
    if (std::size_t(row) < c.length.size() && c.length[row] > 0) return c.pool.substr(c.start[row], c.length[row]);
    return source_ ? source_->Text(row, col) : std::string();
}

void GridModel::SetTextMatrix(int row, int col, std::string_view text) {
    if (!Inside(row, col)) return;
    Column& c = columns_[col];
    if (std::size_t(row) >= c.length.size()) {
        // A row past the stored ones already has no text, so an empty text need not extend the
        // arrays.
        if (text.empty()) return;
        c.start.resize(std::size_t(row) + 1, 0);
        c.length.resize(std::size_t(row) + 1, 0);
    }
    // An unchanged text returns here, adding no garbage and sending no notification.
    if (c.length[row] == text.size() && c.pool.compare(c.start[row], text.size(), text) == 0) return;
    c.garbage += c.length[row];
    c.start[row] = c.pool.size();
    c.length[row] = std::uint32_t(text.size());
    c.pool.append(text);
    // Both limits must be passed, so small pools are left alone and the copying stays rare: 5001
    // garbage bytes in a pool of 10000 compact it, 4000 in 5000 do not.
    if (c.garbage > 4096 && c.garbage > c.pool.size() / 2) Compact(c);
    Notify(Change::Cell, row, col);
}

void GridModel::Compact(Column& column) {
    std::string pool;
    pool.reserve(column.pool.size() - column.garbage);
    for (std::size_t r = 0; r < column.start.size(); ++r) {
        // The new offset is taken before the append, and the old one is overwritten only after its
        // text has been copied.
        std::uint64_t at = pool.size();
        pool.append(column.pool, column.start[r], column.length[r]);
        column.start[r] = at;
    }
    column.pool = std::move(pool);
    column.garbage = 0;
}

void GridModel::SetCellFontBold(bool bold) {
    if (!Inside(row_, col_)) return;
    FormatOf(row_, col_).bold = bold;
    Notify(Change::Cell, row_, col_);
}

void GridModel::SetCellForeColor(COLORREF colour) {
    if (!Inside(row_, col_)) return;
    Format& f = FormatOf(row_, col_);
    f.hasColour = true;
    f.colour = colour;
    Notify(Change::Cell, row_, col_);
}

void GridModel::SetCellAlignment(int code) {
    if (!Inside(row_, col_)) return;
    FormatOf(row_, col_).alignment = code;
    Notify(Change::Cell, row_, col_);
}

bool GridModel::Bold(int row, int col) const {
    auto it = formats_.find(Key(row, col));
    return it != formats_.end() && it->second.bold;
}

COLORREF GridModel::ForeColor(int row, int col) const {
    auto it = formats_.find(Key(row, col));
    return it != formats_.end() && it->second.hasColour ? it->second.colour : 0;
}

bool GridModel::HasForeColor(int row, int col) const {
    auto it = formats_.find(Key(row, col));
    return it != formats_.end() && it->second.hasColour;
}

int GridModel::Alignment(int row, int col) const {
    auto it = formats_.find(Key(row, col));
    // Any format entry decides, even one made only by a bold or colour call: such a cell reads as
    // general and the source is not asked.
    if (it != formats_.end()) return it->second.alignment;
    if (!source_ || !Inside(row, col)) return kAlignGeneral;
    // A cell with a text of its own was set by hand: the source does not align it.
    const Column& c = columns_[col];
    if (std::size_t(row) < c.length.size() && c.length[row] > 0) return kAlignGeneral;
    return source_->Alignment(row, col);
}

int GridModel::ShownAlignment(int row, int col) const {
    const int code = Alignment(row, col);
    if (code != kAlignGeneral) return code;
    const std::string text = TextMatrix(row, col);
    std::size_t used = 0;
    ParseLeadingDouble(text, &used);
    if (used == 0) return kAlignLeftCentre;
    // After a leading number only blanks may follow. "12.5 " stands right; "3 of 4" stops at the
    // "o" and stands left, as does "Name", where no number is found.
    for (std::size_t i = used; i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i]))) return kAlignLeftCentre;
    return kAlignRightCentre;
}

int GridModel::ColWidth(int col) const {
    return col >= 0 && col < Cols() ? columns_[col].width : 0;
}

void GridModel::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols() || twips < 0) return;
    columns_[col].width = twips;
    Notify(Change::ColWidth, -1, col);
}

void GridModel::SetRedraw(bool on) {
    if (redraw_ == on) return;
    // The flag changes before Notify, so turning redraw off is silent and turning it on sends the
    // one Change::All that stands for the notifications dropped meanwhile.
    redraw_ = on;
    Notify(Change::All);
}

void GridModel::SetSelection(int row1, int col1, int row2, int col2) {
    if (rows_ == 0 || Cols() == 0) {
        hasSelection_ = false;
        return;
    }
    // The corners are ordered first and then clamped: in a grid of 10 rows, rows 12 to 3 become 3
    // to 9.
    sel_[0] = std::clamp(std::min(row1, row2), 0, rows_ - 1);
    sel_[1] = std::clamp(std::min(col1, col2), 0, Cols() - 1);
    sel_[2] = std::clamp(std::max(row1, row2), 0, rows_ - 1);
    sel_[3] = std::clamp(std::max(col1, col2), 0, Cols() - 1);
    hasSelection_ = true;
    Notify(Change::Selection);
}

std::string GridModel::Clip() const {
    if (!hasSelection_) return Text();
    std::string out;
    // The limits are checked again because the grid may have shrunk since the selection was made;
    // SetRows and SetCols do not adjust it.
    for (int r = sel_[0]; r <= sel_[2] && r < rows_; ++r) {
        if (r > sel_[0]) out += '\r';
        for (int c = sel_[1]; c <= sel_[3] && c < Cols(); ++c) {
            if (c > sel_[1]) out += '\t';
            out += TextMatrix(r, c);
        }
    }
    return out;
}

void GridModel::Clear() {
    for (Column& c : columns_) {
        c.pool.clear();
        c.garbage = 0;
        c.start.clear();
        c.start.shrink_to_fit();
        c.length.clear();
        c.length.shrink_to_fit();
    }
    formats_.clear();
    // Dropped before the notification, so a listener that reads cells back finds them empty.
    // Column widths, the current cell and the selection are kept.
    source_ = nullptr;
    Notify(Change::All);
}

// The grid does not own the source: its owner must replace it, pass null or call Clear before
// destroying it.
void GridModel::SetCellSource(const GridCellSource* source) {
    source_ = source;
    Notify(Change::All);
}
