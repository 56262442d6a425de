/*
 * Hosts a table view in a Qt window and prints it. The view decides where the grid goes and what
 * is on each page; the window supplies sizes, focus changes, font measures and a surface to draw
 * on. Neither owns the other, so the one that goes first cuts the link: the destructor clears the
 * view's host, and ViewGone drops the grid and the view pointer. Code that can run afterwards
 * checks those pointers first.
 */
#include "shell/TableWindow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

#include <algorithm>

#include "app/DocTemplate.h"
#include "platform/Ui.h"
#include "shell/GridView.h"
#include "shell/MdiWindowHost.h"
#include "shell/PrintDialogs.h"
#include "shell/ShellSupport.h"

namespace {

// The print fonts, measured on the printer.
class FontMeasure : public TableTextMeasure {
public:
    // Tying the metrics to the printer gives widths in its own pixels, the unit the pages are laid
    // out in.
    FontMeasure(QFont normal, QFont bold, QPaintDevice* device)
        : normal_(normal, device), bold_(bold, device) {}
    int TextWidth(std::string_view text, bool bold) override {
        return (bold ? bold_ : normal_).horizontalAdvance(shell::ToQString(std::string(text)));
    }
    int LineHeight() override { return normal_.height(); }

private:
    QFontMetrics normal_;
    QFontMetrics bold_;
};

// The grid's own font, as the grid shows its cells.
class GridFontMeasure : public TableTextMeasure {
public:
    explicit GridFontMeasure(QWidget& grid) : grid_(grid) {}
    // The bold flag is not used here. The metrics are fetched on each call, so a change of the
    // grid's font counts at once.
    int TextWidth(std::string_view text, bool) override {
        return grid_.fontMetrics().horizontalAdvance(shell::ToQString(std::string(text)));
    }
    int LineHeight() override { return grid_.fontMetrics().height(); }

private:
    QWidget& grid_;
};

// Text drawn on the page by its top edge, as the layout places it.
class PainterSurface : public TablePrintSurface {
public:
    // The fonts are fitted to the painter's device, as in FontMeasure, so that text is drawn as
    // wide as it was measured.
    PainterSurface(QPainter& painter, const QFont& normal, const QFont& bold)
        : painter_(painter), normal_(normal, painter.device()), bold_(bold, painter.device()) {}
    void DrawText(int x, int y, const std::string& text, bool bold, bool rightAligned) override {
        const QString shown = shell::ToQString(text);
        painter_.setFont(bold ? bold_ : normal_);
        const QFontMetrics metrics = painter_.fontMetrics();
        const int left = rightAligned ? x - metrics.horizontalAdvance(shown) : x;
        // drawText wants the baseline, so the ascent is added to the top edge: y 100 with an
        // ascent of 12 draws at 112.
        painter_.drawText(QPoint(left, y + metrics.ascent()), shown);
    }

private:
    QPainter& painter_;
    QFont normal_;
    QFont bold_;
};

}  // namespace

TableWindow::TableWindow(CTableView& view, QWidget* parent)
    : QWidget(parent), view_(&view), grid_(new GridView(view.Grid(), this)), focus_(this, [this](bool inside) {
          // Focus can still change after ViewGone, when there is no view left to tell.
          if (!view_) return;
          if (inside) view_->OnSetFocus();
          else view_->OnKillFocus();
      }) {
    setObjectName(QStringLiteral("tableWindow"));
    grid_->setObjectName(QStringLiteral("tableGrid"));
    setFocusProxy(grid_);
    // The measure must exist before SetHost, since from then on the view can ask for it or move
    // the grid.
    gridMeasure_ = std::make_unique<GridFontMeasure>(*grid_);
    view_->SetHost(this);
    view_->OnSize(width(), height());
    view_->OnInitialUpdate();
}

TableWindow::~TableWindow() {
    if (view_) {
        view_->SetHost(nullptr);
        view_ = nullptr;
    }
}

void TableWindow::ViewGone() {
    // The grid widget shows the view's grid, which goes with the view.
    delete grid_;
    grid_ = nullptr;
    view_ = nullptr;
}

void TableWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_) view_->OnSize(width(), height());
}

void TableWindow::MoveGrid(int x, int y, int cx, int cy) {
    // Qt gets no negative size: a view that works one out, as in a very small window, ends up with
    // an empty grid.
    if (grid_) grid_->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
}

// The measure refers to the grid widget, so it must not be handed out once ViewGone has deleted
// that.
TableTextMeasure* TableWindow::GridMeasure() { return grid_ ? gridMeasure_.get() : nullptr; }

QFont TableWindow::PrintFont(bool bold) {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(10);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

bool TableWindow::PrintTo(QPrinter& printer) {
    if (!view_) return false;
    // Every cell of a long table is measured before the first page.
    WaitCursor wait;
    QPainter painter;
    // The painter has to be active first, because its viewport gives the page height for the
    // layout. OnBeginPrinting in turn comes before the page count is asked for.
    if (!painter.begin(&printer)) return false;
    const QFont normal = PrintFont(false), bold = PrintFont(true);
    FontMeasure measure(normal, bold, &printer);
    view_->OnBeginPrinting(measure, painter.viewport().height());
    const int count = view_->PrintPageCount();
    // Zero means that no range was set. A range is cut to the pages there are: 2 to 9 of a
    // five-page table prints 2 to 5.
    const int first = printer.fromPage() > 0 ? std::min(printer.fromPage(), count) : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
    PainterSurface surface(painter, normal, bold);
    bool printed = false;
    for (int page = first; page <= last; ++page) {
        // The printer starts with a page ready, so a new one is needed only between pages. If that
        // fails the loop stops, but OnEndPrinting still runs.
        if (printed && !printer.newPage()) break;
        view_->OnPrint(surface, page);
        printed = true;
    }
    view_->OnEndPrinting();
    // end() stands first so that the job is closed even when no page was printed.
    return painter.end() && printed;
}

bool TableWindow::PrintView(bool preview) {
    if (!view_) return false;
    return PrintWithDialogs(this, preview, [this](QPrinter& printer) { return PrintTo(printer); });
}

void RegisterTableWindows(MdiWindowHost& host) {
    for (const char* kind : {kTableDocument, kHarmonicTableDocument, kStatTableDocument, k519TableDocument}) {
        host.RegisterViewFactory(kind, [](const DocumentWindowRequest& request) -> QWidget* {
            // A request with another kind of view, or none, gets no window.
            auto* view = dynamic_cast<CTableView*>(request.view);
            return view ? new TableWindow(*view) : nullptr;
        });
    }
}
