// The chart on screen: paints the engine's picture (kept as an image until the chart changes or
// the size does), the data cursor over it, and the rubber band of a mouse zoom. Clicks, zoom and
// its undo (right button or Esc), and the cursor keys go back to the engine.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "shell/chart/ChartRenderer.h"

class ChartEngine;

class ChartWidget : public QWidget {
    Q_OBJECT

public:
    ChartWidget(ChartEngine* engine, QWidget* parent);

    // The picture is painted anew on the next paint.
    void Invalidate();
    // The layout of the last painted picture, in widget coordinates.
    const ChartLayout& CurrentLayout();
    // The picture as last painted (for tests).
    QImage CachedImage() const { return cache_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild();

    ChartEngine* engine_;
    QImage cache_;
    ChartLayout layout_;
    bool valid_ = false;
    bool dragging_ = false;
    QPoint pressAt_, dragTo_;
};
