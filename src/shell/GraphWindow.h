// The window of one graph: hosts the chart engine's widget for a CGraphView and keeps it filling
// the window, and hands the view what the desktop does: focus in and out, the size, printing and
// print preview. The chart's clicks and zooms reach the view through the engine's notification
// handler, which the view installs when the window gives it the engine.
#pragma once

#include <QMetaObject>
#include <QWidget>

#include "graph/CGraphView.h"
#include "shell/FocusWatch.h"
#include "shell/chart/ChartEngine.h"

class MdiWindowHost;
class QPrinter;

class GraphWindow : public QWidget, public GraphViewHost {
    Q_OBJECT

public:
    explicit GraphWindow(CGraphView& view, QWidget* parent = nullptr);
    ~GraphWindow() override;
    GraphWindow(const GraphWindow&) = delete;
    GraphWindow& operator=(const GraphWindow&) = delete;

    // Null once the view has gone.
    CGraphView* View() const { return view_; }
    ChartEngine& Engine() { return engine_; }

    // The one page on a printer or PDF writer set up by the caller: the chart fills its printable
    // area. False when nothing was printed.
    bool PrintTo(QPrinter& printer);

    // ---- GraphViewHost ----
    void FocusChart() override;
    bool PrintView(bool preview) override;
    void ViewGone() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void FitChart();

    CGraphView* view_;
    ChartEngine engine_;
    // The chart widget, not this window, holds the focus; and it is made anew with every chart.
    FocusWatch focus_;
};

// Graph documents ("KelmGraph") show in a GraphWindow from now on.
void RegisterGraphWindows(MdiWindowHost& host);
