/*
 * Fills a grid control from a table document and passes sizing, copying and printing on to it, the
 * host window and the print layout. A fill runs in a fixed order: BeginFill empties and sizes the
 * grid and turns redraw off, SetCell writes the headers, ServeCells attaches the source of the
 * data cells, and EndFill turns redraw on again. The grid holds only a plain pointer to that
 * source, which cells_ owns, so the two have to be changed together.
 */
#include "table/CTableView.h"

#include <algorithm>
#include <climits>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "table/CTableSimpleDoc.h"
#include "table/TableTypes.h"

namespace {

// The desktop's dialog font, where the window gives no font of the grid's.
class UiMeasure : public TableTextMeasure {
public:
    int TextWidth(std::string_view text, bool) override { return GetUi().TextExtent(std::string(text)); }
    int LineHeight() override { return GetUi().DialogBaseUnitY(); }
};

}  // namespace

CTableView::CTableView(CTableDoc* document) : document_(document) {
    if (document_) document_->AddView(this);
}

// The host is told first, while the view is still whole. The source is withdrawn because cells_ is
// declared after grid_ and so is destroyed before it.
CTableView::~CTableView() {
    if (host_) host_->ViewGone();
    grid_.SetCellSource(nullptr);
    if (document_) document_->RemoveView(this);
}

void CTableView::OnInitialUpdate() {
    SizeGrid(clientWidth_, clientHeight_);
    if (document_) OnUpdate(*document_, TABLE_HINT_ALL);
}

std::string CTableView::ColumnLetters(int column) {
    if (column < 1) return {};
    // The letter cycles every 26 columns and the number counts the full cycles: column 28 gives 27
    // % 26 = 1, "B", and 27 / 26 = 1, so "B1".
    std::string text(1, char('A' + (column - 1) % 26));
    if (column > 26) text += std::to_string((column - 1) / 26);
    return text;
}

bool CTableView::BeginFill(long long rows, long long columns) {
    // Clear drops the grid's pointer to the old source, so it must come before the reset that
    // destroys that source.
    grid_.Clear();
    cells_.reset();
    const long long most = INT_MAX;
    grid_.SetRows(int(std::min(rows, most)));
    grid_.SetCols(int(std::min(columns, most)));
    // Leaving before redraw is turned off means a caller that gets false must not need EndFill.
    if (rows < 2 || columns < 2) return false;
    grid_.SetRedraw(false);
    grid_.SetFixedRows(1);
    grid_.SetFixedCols(1);
    return true;
}

void CTableView::SetCell(int row, int col, const std::string& text, bool bold, int alignment) {
    grid_.SetRow(row);
    grid_.SetCol(col);
    grid_.SetText(text);
    if (bold) grid_.SetCellFontBold(true);
    grid_.SetCellAlignment(alignment);
}

// Call it after BeginFill, which has let go of the former source; replacing cells_ destroys
// whatever it still holds.
void CTableView::ServeCells(const TableGrid& table, int firstRow, int nameColumns, std::vector<TableCellForm> forms) {
    cells_ = std::make_unique<TableGridCells>(table, firstRow, nameColumns, std::move(forms));
    grid_.SetCellSource(cells_.get());
}

void CTableView::OnUpdate(CTableDoc& doc, int) {
    auto* simple = dynamic_cast<CTableSimpleDoc*>(&doc);
    if (!simple) return;
    const TableGrid& table = simple->Grid();
    const bool rowNames = table.HasRowNames(), columnNames = table.HasColumnNames();
    // Grid row 0 has the column letters, so data starts in row 1, or in row 2 below the column
    // names. Columns follow the same pattern after the row numbers. A table without rows is thus
    // filled when it has column names (0 + 2 rows) and left clear when it has none (0 + 1).
    const int firstRow = columnNames ? 2 : 1;
    const int firstCol = rowNames ? 2 : 1;
    if (!BeginFill((long long)table.RowCount() + firstRow, (long long)table.ColumnCount() + firstCol)) return;

    for (int c = 1; c < grid_.Cols(); ++c) SetCell(0, c, ColumnLetters(c), false, GridModel::kAlignCentreCentre);
    if (columnNames) {
        if (rowNames) SetCell(1, 1, "Name", true, GridModel::kAlignLeftCentre);
        for (std::uint32_t c = 0; c < table.ColumnCount(); ++c)
            SetCell(1, firstCol + int(c), table.ColumnName(c), true, GridModel::kAlignRightCentre);
    }
    // Time and date columns show as times of day and dates; their export keeps the numbers.
    const std::string time = LoadString(IDS_COL_TIME), dateTime = LoadString(IDS_COL_DATE_TIME);
    // One form per table column, in column order. The kind is recognised by the column's name
    // alone.
    std::vector<TableCellForm> forms;
    for (std::uint32_t c = 0; c < table.ColumnCount(); ++c) {
        const std::string& name = table.ColumnName(c);
        forms.push_back(AtomTextEquals(name, time)       ? TableCellForm::TimeOfDay
                        : AtomTextEquals(name, dateTime) ? TableCellForm::DateTime
                                                   : TableCellForm::Number);
    }
    ServeCells(table, firstRow, rowNames ? 1 : 0, std::move(forms));
    // Point tables hold too many rows to measure.
    const std::uint32_t type = doc.TableType();
    if (type != TABLE_TIME_POINTS && type != TABLE_FREQUENCY_POINTS)
        for (int c = 1; c < grid_.Cols(); ++c) AutosizeColumn(c);
    EndFill();
}

void CTableView::SizeGrid(int cx, int cy) {
    if (host_) host_->MoveGrid(0, 0, cx, cy);
}

// The size is kept as well as applied, so that OnInitialUpdate can place the grid even if no host
// was set when the size arrived.
void CTableView::OnSize(int cx, int cy) {
    clientWidth_ = std::max(0, cx);
    clientHeight_ = std::max(0, cy);
    SizeGrid(clientWidth_, clientHeight_);
}

void CTableView::OnSetFocus() {
    if (FrameServices* frame = GetFrameServices()) frame->SetTableActive(1);
}

void CTableView::OnKillFocus() {
    if (FrameServices* frame = GetFrameServices()) frame->SetTableActive(0);
}

// The host is asked on each call, so setting another host takes effect at once. Without a host, or
// when it gives no measure, the shared desktop measure serves.
TableTextMeasure& CTableView::Measure() {
    static UiMeasure ui;
    TableTextMeasure* own = host_ ? host_->GridMeasure() : nullptr;
    return own ? *own : ui;
}

void CTableView::AutosizeColumn(int column) {
    if (column < 0 || column >= grid_.Cols()) return;
    TableTextMeasure& measure = Measure();
    int widest = 0;
    for (int r = grid_.FixedRows(); r < grid_.Rows(); ++r)
        widest = std::max(widest, measure.TextWidth(grid_.TextMatrix(r, column), false));
    // The product is formed in 64 bits and then capped to int. A text 60 pixels wide asks for 1200
    // twips and widens a default column of 960; one of 40 pixels asks for 800 and changes nothing.
    const long long twips = std::min<long long>(20LL * widest, INT_MAX);
    if (twips > grid_.ColWidth(column)) grid_.SetColWidth(column, int(twips));
}

void CTableView::OnEditCopy() { GetUi().SetClipboard({{"text/plain", grid_.Clip()}}); }

void CTableView::OnBeginPrinting(TableTextMeasure& measure, int pageHeight) {
    // Any earlier layout is dropped first. OnPrint draws from print_, so it belongs between this
    // call and OnEndPrinting.
    OnEndPrinting();
    print_ = LayOutTablePrint(grid_, measure, pageHeight);
}

void CTableView::OnPrint(TablePrintSurface& surface, int page) {
    PrintTablePage(print_, grid_, page, document_ ? document_->GetTitle() : std::string(), surface);
}

void CTableView::OnEndPrinting() { print_ = TablePrintLayout(); }

std::optional<bool> CTableView::OnUpdateViewCommand(int commandId) const {
    switch (commandId) {
    case ID_EDIT_COPY: return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW: return host_ != nullptr;
    default: return std::nullopt;
    }
}

// True means the command was this view's, not that it succeeded: a print command without a host
// does nothing and still returns true, as does a cancelled one.
bool CTableView::OnViewCommand(int commandId) {
    switch (commandId) {
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_FILE_PRINT:
        if (host_) host_->PrintView(false);
        return true;
    case ID_FILE_PRINT_PREVIEW:
        if (host_) host_->PrintView(true);
        return true;
    default: return false;
    }
}
