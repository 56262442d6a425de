/*
 * Puts a GridModel behind Qt's model and view classes without copying its cells. GridTableModel
 * turns the grid's change notices into model signals and reads text, colours and alignment from
 * the grid when asked. GridView sets widths from those signals and writes the user's selection
 * back. Grid coordinates count the fixed rows and columns and view coordinates do not, so each
 * crossing between the two adds or subtracts them.
 */
#include "shell/GridView.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "shell/ShellSupport.h"
#include "table/GridModel.h"

namespace {

// Any other code falls back to left, centred vertically.
Qt::Alignment AlignmentOf(int code) {
    switch (code) {
        case GridModel::kAlignCentreCentre: return Qt::AlignCenter;
        case GridModel::kAlignRightCentre: return Qt::AlignRight | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QColor ColourOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// The grid is held by reference and must outlive this model, whose destructor still calls it.
GridTableModel::GridTableModel(GridModel& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    grid_.SetListener([this](GridModel::Change change, int row, int col) {
        switch (change) {
            case GridModel::Change::All:
                // Nothing stands between the two calls because no rows are cached here; the reset
                // makes views read counts and cells anew, and GridView also reapplies the widths.
                beginResetModel();
                endResetModel();
                break;
            case GridModel::Change::Cell: {
                // Fixed cells are header sections, not model cells. With one fixed row and column,
                // a change at (0, 3) updates horizontal section 2, one at (3, 0) vertical section
                // 2, and the corner (0, 0) signals nothing.
                if (row < grid_.FixedRows() || col < grid_.FixedCols()) {
                    if (row < grid_.FixedRows() && col >= grid_.FixedCols())
                        emit headerDataChanged(Qt::Horizontal, col - grid_.FixedCols(), col - grid_.FixedCols());
                    else if (col < grid_.FixedCols() && row >= grid_.FixedRows())
                        emit headerDataChanged(Qt::Vertical, row - grid_.FixedRows(), row - grid_.FixedRows());
                    break;
                }
                QModelIndex at = index(row - grid_.FixedRows(), col - grid_.FixedCols());
                emit dataChanged(at, at);
                break;
            }
            case GridModel::Change::ColWidth:
                emit widthChanged(col - grid_.FixedCols());
                break;
            // Nothing goes to the view, so SetSelection() called from SelectionToGrid() cannot
            // loop back.
            case GridModel::Change::Selection:
                break;
        }
    });
}

// The listener holds this pointer, so it must not stay in the grid.
GridTableModel::~GridTableModel() { grid_.SetListener(nullptr); }

int GridTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, hence 0 under a valid parent. The maximum keeps a grid with 0
    // rows and 1 fixed row from giving -1.
    return parent.isValid() ? 0 : std::max(grid_.Rows() - grid_.FixedRows(), 0);
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(grid_.Cols() - grid_.FixedCols(), 0);
}

int GridTableModel::GridRow(int viewRow) const { return viewRow + grid_.FixedRows(); }
int GridTableModel::GridCol(int viewCol) const { return viewCol + grid_.FixedCols(); }

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    int r = GridRow(index.row()), c = GridCol(index.column());
    switch (role) {
        case Qt::DisplayRole: return shell::ToQString(grid_.TextMatrix(r, c));
        case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(grid_.ShownAlignment(r, c)));
        case Qt::FontRole:
            if (grid_.Bold(r, c)) {
                // Only the weight is set, so the rest still comes from the view's font.
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::ForegroundRole:
            if (grid_.HasForeColor(r, c)) return ColourOf(grid_.ForeColor(r, c));
            return {};
        default: return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the text comes from the grid, from its first fixed row or column; with one fixed
    // column, horizontal section 2 reads cell (0, 3).
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return grid_.FixedRows() > 0 ? shell::ToQString(grid_.TextMatrix(0, GridCol(section))) : QVariant();
    return grid_.FixedCols() > 0 ? shell::ToQString(grid_.TextMatrix(GridRow(section), 0)) : QVariant();
}

GridView::GridView(GridModel& grid, QWidget* parent) : QTableView(parent), model_(new GridTableModel(grid, this)) {
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setWordWrap(false);
    // Fixed-height rows keep scrolling through a million rows cheap.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(model_, &GridTableModel::widthChanged, this, [this](int viewCol) {
        // A fixed column arrives as a negative number and has no section to resize.
        if (viewCol >= 0) setColumnWidth(viewCol, TwipsToPixels(model_->Grid().ColWidth(model_->GridCol(viewCol))));
    });
    // Connected after setModel(), so the view's own reset slots have run before the widths are
    // set.
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::ApplyWidths);
    // setModel() creates the selection model, so another setModel() would need this connection
    // made again.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridView::SelectionToGrid);
    ApplyWidths();
}

// A twip is 1/1440 inch. Multiplying first keeps the precision, and the division drops the
// fraction: 1000 twips at 96 dpi give 66 pixels.
int GridView::TwipsToPixels(int twips) const { return twips * logicalDpiX() / 1440; }

void GridView::ApplyWidths() {
    GridModel& g = model_->Grid();
    for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, TwipsToPixels(g.ColWidth(model_->GridCol(c))));
    if (g.FixedCols() > 0) verticalHeader()->setMinimumWidth(TwipsToPixels(g.ColWidth(0)));
}

// The grid takes a single rectangle, so several ranges are joined into the one that encloses them:
// view rows 2 to 3 and 4 to 6 become 2 to 6, which is grid rows 3 to 7 with one fixed row.
void GridView::SelectionToGrid() {
    GridModel& g = model_->Grid();
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty()) {
        g.ClearSelection();
        return;
    }
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange& range : sel) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    g.SetSelection(model_->GridRow(top), model_->GridCol(left), model_->GridRow(bottom), model_->GridCol(right));
}
