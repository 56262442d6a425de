// The window of one table: a GridView of the view's grid filling the window where the view puts
// it, and what the desktop does for the view: focus in and out, the size, the grid font's
// measure, printing and print preview in a fixed-pitch 10-point font.
#pragma once

#include <QFont>
#include <QWidget>

#include <memory>

#include "shell/FocusWatch.h"
#include "table/CTableView.h"

class GridView;
class MdiWindowHost;
class QPrinter;

class TableWindow : public QWidget, public TableViewHost {
    Q_OBJECT

public:
    explicit TableWindow(CTableView& view, QWidget* parent = nullptr);
    ~TableWindow() override;
    TableWindow(const TableWindow&) = delete;
    TableWindow& operator=(const TableWindow&) = delete;

    // Null once the view has gone.
    CTableView* View() const { return view_; }
    GridView* Grid() const { return grid_; }

    // Every page (or the printer's page range) on a printer or PDF writer set up by the caller.
    // False when nothing was printed.
    bool PrintTo(QPrinter& printer);
    // The print fonts: 10 points, fixed pitch, normal or bold.
    static QFont PrintFont(bool bold);

    // ---- TableViewHost ----
    void MoveGrid(int x, int y, int cx, int cy) override;
    bool PrintView(bool preview) override;
    TableTextMeasure* GridMeasure() override;
    void ViewGone() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CTableView* view_;
    GridView* grid_;
    std::unique_ptr<TableTextMeasure> gridMeasure_;
    FocusWatch focus_;
};

// Table documents of every kind show in a TableWindow from now on.
void RegisterTableWindows(MdiWindowHost& host);
