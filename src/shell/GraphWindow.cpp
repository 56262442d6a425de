/*
 * Joins a CGraphView to the chart engine's widget. Size and focus go from the window to the view,
 * while printing runs the other way round: the view draws on a surface the window sets up. Either
 * side may go first, so each use of view_ after construction tests it for null.
 */
#include "shell/GraphWindow.h"

#include <QChildEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

#include "app/DocTemplate.h"
#include "shell/MdiWindowHost.h"
#include "shell/PrintDialogs.h"
#include "shell/chart/ChartWidget.h"

GraphWindow::GraphWindow(CGraphView& view, QWidget* parent)
    : QWidget(parent), view_(&view), engine_(this), focus_(this, [this](bool inside) {
          if (!view_) return;
          if (inside) view_->OnSetFocus();
          else view_->OnKillFocus();
      }) {
    setObjectName(QStringLiteral("graphWindow"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The view learns the window's size before it is given the engine.
    view_->OnSize(width(), height());
    view_->SetHost(this);
    view_->SetChart(&engine_);
}

GraphWindow::~GraphWindow() {
    if (view_) {
        view_->SetHost(nullptr);
        view_->SetChart(nullptr);
        view_ = nullptr;
    }
}

void GraphWindow::ViewGone() { view_ = nullptr; }

void GraphWindow::FitChart() {
    if (ChartWidget* chart = engine_.Widget()) chart->setGeometry(rect());
}

void GraphWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->OnSize(width(), height());
    FitChart();
}

// Waits for ChildPolished because a child may not be fully constructed when ChildAdded arrives.
void GraphWindow::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // A new chart covers the whole window, whatever size the view last heard of.
    if (event->type() == QEvent::ChildPolished && event->child() == engine_.Widget()) FitChart();
}

void GraphWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Passing the focus on stays inside the window for FocusWatch, so the view gets no
    // OnKillFocus() here.
    if (ChartWidget* chart = engine_.Widget()) chart->setFocus(event->reason());
}

void GraphWindow::FocusChart() {
    if (ChartWidget* chart = engine_.Widget()) chart->setFocus(Qt::OtherFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

bool GraphWindow::PrintTo(QPrinter& printer) {
    if (!view_) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The prepared picture fills the page's print area: its size in device units is the extent.
    const QRect area = painter.viewport();
    // Makes one logical unit one device unit with the origin at 0, 0: a viewport of 4800 by 6800
    // gives OnPrint() exactly that extent.
    painter.setWindow(QRect(0, 0, area.width(), area.height()));
    QtChartPrintSurface surface(painter);
    const bool printed = view_->OnPrint(surface, area.width(), area.height());
    // end() stands first so that it runs even when OnPrint() returned false.
    return painter.end() && printed;
}

bool GraphWindow::PrintView(bool preview) {
    if (!view_) return false;
    return PrintWithDialogs(this, preview, [this](QPrinter& printer) { return PrintTo(printer); });
}

void RegisterGraphWindows(MdiWindowHost& host) {
    host.RegisterViewFactory(kGraphDocument, [](const DocumentWindowRequest& request) -> QWidget* {
        // A view of another type gives null, not a window.
        auto* view = dynamic_cast<CGraphView*>(request.view);
        return view ? new GraphWindow(*view) : nullptr;
    });
}
