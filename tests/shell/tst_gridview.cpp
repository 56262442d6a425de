// The grid on a real table view: headers from the fixed cells, formatting, widths, the user's
// selection as Clip text, and a million rows served on demand.
#include <QtTest>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "shell/GridView.h"
#include "table/GridModel.h"

// Each test fills a GridModel, puts a GridView over it and reads the result back through the
// view's table model or the grid's Clip text. Grid coordinates count the fixed row and column,
// while model indexes start after them: with one of each, grid cell (2, 1) is model index (1, 0).
// Some edits come after the view is built, so the view has to report later changes too.
class TestGridView : public QObject {
    Q_OBJECT

private slots:
    void showsCellsHeadersAndFormats() {
        GridModel grid;
        grid.SetRows(4);
        grid.SetCols(3);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        GridView view(grid);
        grid.SetTextMatrix(0, 1, "A");
        grid.SetTextMatrix(2, 0, "2");
        grid.SetTextMatrix(2, 1, "12.5");
        grid.SetTextMatrix(1, 2, "name");
        // SetRow and SetCol pick the current cell that the two format calls then change; grid cell
        // (1, 2) is read back as index (0, 1).
        grid.SetRow(1);
        grid.SetCol(2);
        grid.SetCellFontBold(true);
        grid.SetCellForeColor(192);
        GridTableModel* m = view.Model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->columnCount(), 2);
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("A"));
        QCOMPARE(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
        QCOMPARE(m->data(m->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("12.5"));
        QVERIFY(m->data(m->index(0, 1), Qt::FontRole).value<QFont>().bold());
        // Red is the low byte of the colour number, so 192 gives pure red.
        QCOMPARE(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(192, 0, 0));
        // General alignment: numbers right, text left.
        QVERIFY(m->data(m->index(1, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QVERIFY(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    }

    void widthsInTwipsAndSelectionAsClip() {
        GridModel grid;
        grid.SetRows(3);
        grid.SetCols(4);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        // The six data cells get a to f by rows; r = 2, c = 3 gives offset 3 + 2 = 5, hence f.
        for (int r = 1; r < 3; ++r)
            for (int c = 1; c < 4; ++c) grid.SetTextMatrix(r, c, std::string(1, char('a' + (r - 1) * 3 + c - 1)));
        GridView view(grid);
        grid.SetColWidth(2, 2880);
        // Grid column 2 is view column 1, and 2880 twips are two inches at 1440 to the inch.
        QCOMPARE(view.columnWidth(1), view.TwipsToPixels(2880));
        QCOMPARE(view.TwipsToPixels(1440), view.logicalDpiX());
        view.selectionModel()->select(QItemSelection(view.Model()->index(0, 0), view.Model()->index(1, 2)),
                                      QItemSelectionModel::ClearAndSelect);
        QCOMPARE(QString::fromStdString(grid.Clip()), QStringLiteral("a\tb\tc\rd\te\tf"));
    }

    void aMillionRowsAreServedOnDemand() {
        GridModel grid;
        grid.SetRedraw(false);
        // One fixed row plus a million data rows, so the last grid row, 1000000, is model row
        // 999999.
        grid.SetRows(1000001);
        grid.SetCols(3);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        for (int r = 1; r <= 1000000; ++r) grid.SetTextMatrix(r, 1, std::to_string(r));
        grid.SetRedraw(true);
        GridView view(grid);
        view.resize(400, 300);
        view.show();
        QCOMPARE(view.Model()->rowCount(), 1000000);
        view.scrollToBottom();
        QCOMPARE(view.Model()->data(view.Model()->index(999999, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("1000000"));
    }
};

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
