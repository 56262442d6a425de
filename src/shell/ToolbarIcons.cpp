/*
 * Supplies a toolbar icon for a command number. CommandIcon takes two icons from the widget style;
 * for the others it passes a lambda to Drawn, which runs it on a transparent pixmap and wraps the
 * result as an icon. Coordinates are pixels on a 40 by 40 canvas with y growing downwards, and
 * later shapes cover earlier ones. The shape helpers leave their pen and brush set in the painter,
 * so a lambda that draws by itself after them sets its own first.
 */
#include "shell/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <cmath>
#include <functional>

namespace shell {
namespace {

// The shapes below use fixed coordinates made for this size, so changing it alone would crop them
// or leave an empty margin.
constexpr int kSize = 40;  // drawn large, scaled down by the toolbar

const QColor kInk(40, 48, 64);
const QColor kBlue(40, 110, 200);
const QColor kRed(200, 60, 50);
const QColor kGreen(40, 150, 80);
const QColor kPaper(250, 250, 245);

QIcon Drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Painting has to finish before the pixmap is handed on to the icon.
    p.end();
    return QIcon(pixmap);
}

// Round caps and joins let separate strokes, such as the three of an arrow, meet without notches.
QPen Pen(const QColor& colour, double width = 2.5) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The paper is opaque, so a page hides whatever was drawn beneath it.
void Page(QPainter& p, const QRectF& r) {
    p.setPen(Pen(kInk, 2));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(Pen(colour, 3));
    p.drawLine(from, to);
    // The head is two 7-pixel strokes going back from the tip, each 0.5 radians (about 29 degrees)
    // off the shaft. An arrow from (16, 20) to (36, 20) has angle 0, and its strokes end near
    // (29.9, 23.4) and (29.9, 16.6).
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double l = 7;
    p.drawLine(to, to - QPointF(l * std::cos(a - 0.5), l * std::sin(a - 0.5)));
    p.drawLine(to, to - QPointF(l * std::cos(a + 0.5), l * std::sin(a + 0.5)));
}

void Wave(QPainter& p, const QRectF& r, const QColor& colour) {
    QPainterPath path;
    for (int i = 0; i <= 40; ++i) {
        const double x = r.left() + r.width() * i / 40.0;
        // One full sine period in 40 short segments. The minus sign makes it rise first, as y
        // grows downwards: in a box with top 8 and height 20, the centre is 18 and point 10 is at
        // the top, 8.
        const double y = r.center().y() - r.height() / 2 * std::sin(i / 40.0 * 2 * M_PI);
        if (i == 0) path.moveTo(x, y);
        else path.lineTo(x, y);
    }
    p.setPen(Pen(colour, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Axes(QPainter& p) {
    p.setPen(Pen(kInk, 2.5));
    p.drawLine(QPointF(6, 4), QPointF(6, 34));
    p.drawLine(QPointF(6, 34), QPointF(36, 34));
}

// Stacks from the bottom up, 8 pixels apart: three layers have their tops at 30, 22 and 14. The
// lowest is the darkest. Four fit; a fifth would start above the canvas.
void Layers(QPainter& p, int count) {
    for (int i = 0; i < count; ++i) {
        p.setPen(Pen(kInk, 2));
        p.setBrush(i == 0 ? QColor(200, 220, 245) : QColor(225, 235, 250));
        p.drawRoundedRect(QRectF(4, 30 - i * 8, 24, 7), 2, 2);
    }
}

}  // namespace

// The style may be null: only the two standard icons need it, and they are then empty. An unknown
// command also gives an empty icon.
QIcon CommandIcon(int commandId, const QStyle* style) {
    switch (commandId) {
        case 57601:  // Open
            return style ? style->standardIcon(QStyle::SP_DialogOpenButton) : QIcon();
        case 57607:  // Print
            return Drawn([](QPainter& p) {
                // Drawn from back to front: the sheet going in, the printer's body over its lower
                // edge, then the sheet coming out over the body.
                Page(p, QRectF(11, 4, 18, 12));
                p.setPen(Pen(kInk, 2));
                p.setBrush(QColor(190, 195, 205));
                p.drawRoundedRect(QRectF(4, 15, 32, 14), 3, 3);
                Page(p, QRectF(11, 24, 18, 12));
            });
        case 32788:  // Export
            return Drawn([](QPainter& p) {
                Page(p, QRectF(6, 4, 20, 28));
                // The arrow starts inside the page and ends 10 pixels beyond its right edge at 26.
                Arrow(p, QPointF(16, 20), QPointF(36, 20), kGreen);
            });
        case 57634:  // Copy
            return Drawn([](QPainter& p) {
                Page(p, QRectF(5, 4, 18, 22));
                Page(p, QRectF(15, 13, 18, 22));
            });
        case 32775:  // Stack Load
            return Drawn([](QPainter& p) {
                Layers(p, 3);
                // The layers end at x 28, which leaves room for the arrow beside them.
                Arrow(p, QPointF(33, 4), QPointF(33, 26), kGreen);
            });
        case 32776:  // Discard
            return Drawn([](QPainter& p) {
                Layers(p, 3);
                p.setPen(Pen(kRed, 3.5));
                p.drawLine(QPointF(26, 6), QPointF(37, 17));
                p.drawLine(QPointF(37, 6), QPointF(26, 17));
            });
        case 32809:  // Refresh
            return Drawn([](QPainter& p) {
                p.setPen(Pen(kBlue, 3.5));
                // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This
                // one runs from 60 to 340 degrees, and the arrow sits at the start of the
                // 80-degree gap.
                p.drawArc(QRectF(7, 7, 26, 26), 60 * 16, 280 * 16);
                Arrow(p, QPointF(27, 6), QPointF(33, 12), kBlue);
            });
        case 32777:  // Kelm Calc
            return Drawn([](QPainter& p) {
                Wave(p, QRectF(4, 6, 20, 12), kBlue);
                // A plus sign centred on (30, 28), between the blue and the red wave.
                p.setPen(Pen(kInk, 3));
                p.drawLine(QPointF(24, 28), QPointF(36, 28));
                p.drawLine(QPointF(30, 22), QPointF(30, 34));
                Wave(p, QRectF(4, 22, 16, 12), kRed);
            });
        case 32804:  // Expression
            return Drawn([](QPainter& p) {
                QFont f(QStringLiteral("serif"));
                f.setItalic(true);
                // A size in pixels keeps the text fitted to the canvas whatever the screen's
                // resolution.
                f.setPixelSize(22);
                p.setFont(f);
                p.setPen(kInk);
                p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("f(x)"));
            });
        case 32778:  // New Graph
            return Drawn([](QPainter& p) {
                Axes(p);
                Wave(p, QRectF(8, 8, 28, 20), kBlue);
            });
        case 32779:  // Autoscale
            return Drawn([](QPainter& p) {
                Axes(p);
                // Both arrows start from the same point and pull apart along the diagonal.
                Arrow(p, QPointF(16, 24), QPointF(34, 6), kGreen);
                Arrow(p, QPointF(16, 24), QPointF(8, 32), kGreen);
            });
        case 32781:  // Crosshair Mode
            return Drawn([](QPainter& p) {
                p.setPen(Pen(kRed, 2.5));
                // No brush has been set, so the circle stays hollow.
                p.drawEllipse(QRectF(10, 10, 20, 20));
                p.drawLine(QPointF(20, 3), QPointF(20, 37));
                p.drawLine(QPointF(3, 20), QPointF(37, 20));
            });
        case 32840:  // Edit Chart Properties
            return Drawn([](QPainter& p) {
                Axes(p);
                p.setPen(Pen(kInk, 2));
                p.setBrush(QColor(240, 200, 80));
                QPolygonF pencil;
                // The last point, (12, 36), is the pencil's tip; drawPolygon closes the outline
                // back to the first.
                pencil << QPointF(14, 30) << QPointF(32, 8) << QPointF(37, 12) << QPointF(19, 34) << QPointF(12, 36);
                p.drawPolygon(pencil);
            });
        case 32783:  // Table Select
            return Drawn([](QPainter& p) {
                p.setPen(Pen(kInk, 2));
                p.setBrush(kPaper);
                p.drawRect(QRectF(4, 6, 32, 28));
                // The header's fill comes before the grid lines, which would otherwise be partly
                // covered.
                p.fillRect(QRectF(5, 7, 31, 6), QColor(200, 220, 245));
                for (int y : {13, 20, 27}) p.drawLine(QPointF(4, y), QPointF(36, y));
                for (int x : {15, 26}) p.drawLine(QPointF(x, 6), QPointF(x, 34));
            });
        case 32773:  // Calculator
            return Drawn([](QPainter& p) {
                p.setPen(Pen(kInk, 2));
                p.setBrush(QColor(210, 214, 222));
                p.drawRoundedRect(QRectF(8, 3, 24, 34), 3, 3);
                p.setBrush(QColor(190, 230, 200));
                p.drawRect(QRectF(11, 6, 18, 8));
                p.setBrush(kPaper);
                // Keys of 4.5 pixels every 6.5: the third column runs from 24 to 28.5, just inside
                // the display's right edge at 29.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) p.drawRect(QRectF(11 + c * 6.5, 17 + r * 6.5, 4.5, 4.5));
            });
        case 57667:  // Help Topics
            return style ? style->standardIcon(QStyle::SP_DialogHelpButton) : QIcon();
        default: return {};
    }
}

}  // namespace shell
