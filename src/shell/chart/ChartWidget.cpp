/*
 * Shows the engine's chart from a cached image and turns mouse and key input into engine calls.
 * Invalidate and a resize only mark the cache stale; the next paint or CurrentLayout call rebuilds
 * image and layout together, so hit tests use the geometry of the picture. The data cursor and the
 * zoom band are drawn over the image on each paint and never enter it. A drag runs from a left
 * press inside a plot to the release, which hands the band to the engine, unless Esc or a right
 * press ends it first.
 */
#include "shell/chart/ChartWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "shell/chart/ChartEngine.h"

namespace {
constexpr double kScreenDpi = 96.0;  // the widget's logical pixels per inch
}

ChartWidget::ChartWidget(ChartEngine* engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt then does not clear the background, so paintEvent has to cover the whole widget, which
    // the cached image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartWidget::Invalidate() {
    valid_ = false;
    update();
}

void ChartWidget::Rebuild() {
    const qreal ratio = devicePixelRatioF();
    // Device pixels, rounded: 301 x 200 at ratio 1.5 gives 452 x 300. The lower bound of one pixel
    // avoids a null image, on which QPainter cannot paint.
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (cache_.size() != pixels) cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(ratio);
    // 96 / 0.0254 is 3779.5, rounded to 3780 dots per metre. The painter reads its resolution from
    // the image, so this has to be set before painting.
    const int dpm = int(kScreenDpi / 0.0254 + 0.5);
    cache_.setDotsPerMeterX(dpm);
    cache_.setDotsPerMeterY(dpm);
    cache_.fill(Qt::white);
    {
        QPainter painter(&cache_);
        engine_->Paint(painter, QRectF(rect()));
    }
    layout_ = engine_->Layout(QRectF(rect()), kScreenDpi);
    valid_ = true;
}

const ChartLayout& ChartWidget::CurrentLayout() {
    if (!valid_) Rebuild();
    return layout_;
}

void ChartWidget::paintEvent(QPaintEvent*) {
    if (!valid_) Rebuild();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), cache_);
    engine_->PaintCursor(painter, layout_);
    if (dragging_) {
        QRect band = QRect(pressAt_, dragTo_).normalized();
        const int style = engine_->Store().GetInt(CHART_ZOOM_STYLE);
        // A band on one axis spans the whole plot the other way.
        for (const ChartBand& b : layout_.bands) {
            // Only the plot where the drag began widens the band: style 1 keeps the dragged X
            // range at full plot height, style 2 the dragged Y range at full width.
            // mouseReleaseEvent repeats this and must stay the same, so that the zoom matches the
            // band shown.
            if (!b.plot.contains(pressAt_)) continue;
            if (style == 1) band = QRect(QPoint(band.left(), int(b.plot.top())), QPoint(band.right(), int(b.plot.bottom())));
            if (style == 2) band = QRect(QPoint(int(b.plot.left()), band.top()), QPoint(int(b.plot.right()), band.bottom()));
        }
        QColor fill = palette().highlight().color();
        fill.setAlpha(50);
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.setBrush(fill);
        painter.drawRect(band);
    }
}

void ChartWidget::resizeEvent(QResizeEvent*) {
    // No update() is needed, as Qt sends a paint event after the resize.
    valid_ = false;
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    engine_->Clicked();
    if (event->button() == Qt::RightButton) {
        dragging_ = false;
        engine_->UndoZoom();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // Moving the cursor takes precedence: while the mouse does that, a left press never starts a
    // zoom.
    if (engine_->MouseMovesCursor()) {
        engine_->PlaceCursor(CurrentLayout(), at);
        return;
    }
    if (!engine_->CanZoom()) return;
    for (const ChartBand& b : CurrentLayout().bands)
        if (b.plot.contains(at)) {
            dragging_ = true;
            pressAt_ = dragTo_ = at;
        }
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        dragTo_ = at;
        update();
        return;
    }
    // Mouse tracking delivers moves without a button held, so the cursor follows the pointer.
    if (engine_->MouseMovesCursor())
        engine_->PlaceCursor(CurrentLayout(), at);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragTo_ = event->position().toPoint();
    QRect band = QRect(pressAt_, dragTo_).normalized();
    const int style = engine_->Store().GetInt(CHART_ZOOM_STYLE);
    for (const ChartBand& b : layout_.bands) {
        if (!b.plot.contains(pressAt_)) continue;
        if (style == 1) band = QRect(QPoint(band.left(), int(b.plot.top())), QPoint(band.right(), int(b.plot.bottom())));
        if (style == 2) band = QRect(QPoint(int(b.plot.left()), band.top()), QPoint(int(b.plot.right()), band.bottom()));
    }
    engine_->ZoomTo(layout_, QRectF(band));
    update();
}

void ChartWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // During a drag, Esc only drops the band; it takes another press to undo a zoom.
        if (dragging_) {
            dragging_ = false;
            update();
        } else {
            engine_->UndoZoom();
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without a cursor the arrow keys fall through to QWidget, which leaves them to the
        // parent. Shift moves ten points at a time, but still one subset.
        if (engine_->CursorEnabled()) {
            const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
            const int points = event->key() == Qt::Key_Left ? -step : event->key() == Qt::Key_Right ? step : 0;
            const int subsets = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
            engine_->MoveCursor(points, subsets);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
