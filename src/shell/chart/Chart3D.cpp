// ChartRenderer: three-dimensional bar charts: a box of bars (points across, subsets in depth,
// values upwards) turned and tilted as the view asks, with back walls and a floor grid, shaded
// faces painted farthest first, and the labels of the three axes.
#include "shell/chart/ChartRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chart/ChartPropertyStore.h"
#include "shell/ShellSupport.h"
#include "shell/chart/ChartPainting.h"

using namespace chartpaint;

namespace {

constexpr double kBarShare = 0.7;  // of a cell's shorter side
constexpr double kHeightShare = 0.6;  // the box's height to its longer side

// The convex hull of a few points, counter-clockwise on screen.
QPolygonF ConvexHull(std::vector<QPointF> pts) {
    // Sorts by x, then y, and builds the hull as two chains, one left to right and one back.
    // Sorting also puts the corners shared by a bar's faces side by side, where the turn test
    // drops the repeats.
    std::sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    if (pts.size() < 3) return QPolygonF(QList<QPointF>(pts.begin(), pts.end()));
    // The sign tells which way the path o, a, b turns; 0 means the three are in line or two of
    // them coincide. Both chains drop a middle point at 0, so only true corners stay.
    auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull(2 * pts.size());
    std::size_t k = 0;
    for (const QPointF& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The return chain begins at the second-last point, as the last one already ends the first
    // chain. The bound in lower stops it from removing points of the first chain.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The return chain ends on the starting point again, so that repeat is cut off.
    hull.resize(k - 1);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

double DegreesToRadians(double d) { return d * M_PI / 180.0; }

}  // namespace

// Turns the point about the vertical axis through the box's centre, then tilts it. There is no
// division by distance, so parallel edges stay parallel and far bars are not drawn smaller. With a
// tilt of 0 only the height moves a point up; at 90 degrees only its depth does, as seen from
// above. The subtraction is there because screen y grows downwards.
QPointF Chart3DScene::Project(double x, double y, double z) const {
    const double cx = x - width / 2, cy = y - height / 2, cz = z - depth / 2;
    const double across = cx * cosTurn + cz * sinTurn;
    const double ahead = -cx * sinTurn + cz * cosTurn;
    const double up = cy * cosTilt + ahead * sinTilt;
    return QPointF(origin.x() + across * scale, origin.y() - up * scale);
}

// The depth along the line of sight after the same turn and tilt as in Project; larger is farther.
// It is in box units and serves to compare points, so scale and origin play no part.
double Chart3DScene::Distance(double x, double y, double z) const {
    const double cx = x - width / 2, cy = y - height / 2, cz = z - depth / 2;
    const double ahead = -cx * sinTurn + cz * cosTurn;
    return ahead * cosTilt - cy * sinTilt;
}

// Fills layout.scene, from which Paint3D draws. The order matters: the value range fixes the ticks
// and the height map, the angles and the label room fix scale and origin, and only then can the
// bars be projected, since their faces are stored as finished screen polygons.
void ChartRenderer::Layout3D(ChartLayout& layout, const Fonts& fonts, QRectF inner) const {
    Chart3DScene& scene = layout.scene;
    const int subsets = store_.GetInt(CHART_SUBSETS), points = store_.GetInt(CHART_POINTS);
    const double upp = layout.unitsPerPoint;

    // The values' range, from 0 (or below) to a whole major step above the largest.
    double lo = 0, hi = 0;
    // Shared by the range scan here and the bar loop below, so a value that counts as missing
    // neither stretches the axis nor gets a bar.
    auto present = [&](float v) { return !std::isnan(v) && !store_.IsMissingY(v) && v != kChartMissingFloat; };
    for (int s = 0; s < subsets; ++s) {
        const std::span<const float> ys = store_.SubsetFloats(CHART_YDATA, s);
        for (int p = 0; p < points && std::size_t(p) < ys.size(); ++p)
            if (present(ys[std::size_t(p)]) && std::isfinite(ys[std::size_t(p)])) {
                // Both limits start at 0, so zero is within the range and bars have a base to
                // stand on: values of 3 to 8 give 0..8, values of -5 to -2 give -5..0.
                lo = std::min(lo, double(ys[std::size_t(p)]));
                hi = std::max(hi, double(ys[std::size_t(p)]));
            }
    }
    // Without values, or with nothing but zeros, the range would be empty and give no ticks, so it
    // becomes one unit high.
    if (!(hi > lo)) hi = lo + 1;
    scene.yTicks = chartaxis::LinearTicks(lo, hi, 0, 0, 6);
    if (scene.yTicks.step > 0) {
        // Rounds the range up to whole steps above lo: 0..8.5 with a step of 2 is 4.25 steps, so
        // hi becomes 10. The 1e-9 keeps a range that already fits from gaining a step through
        // rounding. The ticks are then made again for the wider range.
        hi = lo + std::ceil((hi - lo) / scene.yTicks.step - 1e-9) * scene.yTicks.step;
        scene.yTicks = chartaxis::LinearTicks(lo, hi, 0, 0, 6);
    }

    scene.width = 1;
    // At least a square floor, so a few subsets still get room for their labels; the bars
    // stand on square footprints whatever the cells' shape.
    scene.depth = std::clamp(double(subsets) / double(points), 1.0, 1.5);
    // Box sizes are relative to a width of 1. Four subsets of two points ask for a depth of 2, are
    // held to 1.5, and so get a height of 0.9.
    scene.height = kHeightShare * std::max(scene.width, scene.depth);
    scene.yMap.lo = lo;
    scene.yMap.hi = hi;
    // This map leads to heights inside the box, not to the screen; Project does the rest.
    scene.yMap.from = 0;
    scene.yMap.to = scene.height;
    // Brings any rotation into 0..359, so -30 becomes 330.
    const double turn = DegreesToRadians(double(((store_.GetInt(CHART_3D_ROTATION) % 360) + 360) % 360));
    // The view is kept between level and straight down, never from below. The bars rely on this:
    // they get a top face but no bottom one.
    const double tilt = DegreesToRadians(double(std::clamp(store_.GetInt(CHART_3D_ELEVATION), 0, 90)));
    scene.cosTurn = std::cos(turn);
    scene.sinTurn = std::sin(turn);
    scene.cosTilt = std::cos(tilt);
    scene.sinTilt = std::sin(tilt);

    // Room for the labels around the box, then the box as large as the zoom allows.
    const QFontMetricsF fm = Metrics(fonts.label);
    const double h = fm.height();
    double labelWidth = 0, numberWidth = 0;
    std::string text;
    for (int p = 0; p < points; ++p)
        if (store_.GetElement(CHART_POINT_LABELS, p, text)) labelWidth = std::max(labelWidth, fm.horizontalAdvance(shell::ToQString(text)));
    for (int s = 0; s < subsets; ++s)
        if (store_.GetElement(CHART_SUBSET_LABELS, s, text)) labelWidth = std::max(labelWidth, fm.horizontalAdvance(shell::ToQString(text)));
    for (const chartaxis::Tick& t : scene.yTicks.major) numberWidth = std::max(numberWidth, fm.horizontalAdvance(t.label));
    const double side = labelWidth + h;
    // The left margin holds either the side labels or the value numbers with their title,
    // whichever needs more. The bottom leaves three lines for labels and titles.
    QRectF area = inner.adjusted(std::max(side, numberWidth + 2.5 * h), h, -side, -3 * h);
    // If the margins leave under ten points either way, they are given up and the box takes the
    // whole inner area.
    if (area.width() < 10 * upp || area.height() < 10 * upp) area = inner;
    scene.plot = area;
    float zoom = -25;
    store_.GetFirst(CHART_3D_ZOOM, zoom);
    // A zoom of -25 makes the box three quarters of the size that fits. Values above 0 stop at the
    // full fit and those below -90 at a tenth.
    const double share = std::clamp((100.0 + double(zoom)) / 100.0, 0.1, 1.0);

    // The box is first projected at unit scale around the origin to measure its outline; the real
    // scale and origin follow from that.
    scene.scale = 1;
    scene.origin = QPointF(0, 0);
    QRectF box;
    for (double x : {0.0, scene.width})
        for (double y : {0.0, scene.height})
            for (double z : {0.0, scene.depth}) {
                const QPointF p = scene.Project(x, y, z);
                // The tiny size keeps a single point's rectangle from counting as null, which
                // united would ignore.
                box = box.isNull() ? QRectF(p, QSizeF(1e-9, 1e-9)) : box.united(QRectF(p, QSizeF(1e-9, 1e-9)));
            }
    // The smaller ratio makes the box fit both ways without distortion.
    scene.scale = std::min(area.width() / std::max(box.width(), 1e-9), area.height() / std::max(box.height(), 1e-9)) * share;
    // The measured centre, brought to the final scale, is subtracted so that the outline rather
    // than the box's own centre lands in the middle of the area.
    scene.origin = area.center() - box.center() * scene.scale;

    // The bars, farthest first, each with the faces the eye sees.
    const double cw = scene.width / points, cd = scene.depth / subsets;
    // The shorter side of the cell sets a square footprint. Four points and two subsets give cells
    // of 0.25 by 0.5, so bars are 0.175 wide and leave 0.0375 free on either side of the narrow
    // direction.
    const double side3 = kBarShare * std::min(cw, cd);
    const double base = scene.yMap.ToDevice(0);
    const double nearZ = scene.NearZ(), nearX = scene.NearX();
    for (int s = 0; s < subsets; ++s) {
        const std::span<const float> ys = store_.SubsetFloats(CHART_YDATA, s);
        const QColor color = SubsetColor(s);
        for (int p = 0; p < points && std::size_t(p) < ys.size(); ++p) {
            const float v = ys[std::size_t(p)];
            if (!present(v) || !std::isfinite(v)) continue;
            const double x0 = (p + 0.5) * cw - side3 / 2, x1 = x0 + side3;
            const double z0 = (s + 0.5) * cd - side3 / 2, z1 = z0 + side3;
            // Negative values hang down from the zero level, so for them the base is the top and
            // the value the bottom.
            const double top = std::max(base, scene.yMap.ToDevice(v)), bottom = std::min(base, scene.yMap.ToDevice(v));
            // Of two opposite sides at most one faces the eye, so one side per direction is
            // enough. The near edges of the box tell which.
            const double zFace = nearZ == 0 ? z0 : z1, xFace = nearX == 0 ? x0 : x1;
            ChartBar3D bar;
            bar.subset = s;
            bar.point = p;
            bar.color = color;
            bar.distance = scene.Distance((x0 + x1) / 2, (top + bottom) / 2, (z0 + z1) / 2);
            auto project = [&](std::initializer_list<std::array<double, 3>> corners) {
                QPolygonF face;
                for (const auto& c : corners) face << scene.Project(c[0], c[1], c[2]);
                return face;
            };
            // The faces are added as top, z side, x side. Paint3D shades them by that position, so
            // the order must match its shades.
            bar.faces.push_back(project({{x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}}));
            bar.faces.push_back(project({{x0, bottom, zFace}, {x1, bottom, zFace}, {x1, top, zFace}, {x0, top, zFace}}));
            bar.faces.push_back(project({{xFace, bottom, z0}, {xFace, bottom, z1}, {xFace, top, z1}, {xFace, top, z0}}));
            std::vector<QPointF> corners;
            for (const QPolygonF& f : bar.faces) corners.insert(corners.end(), f.begin(), f.end());
            // The three faces hold twelve corners, only seven of them distinct; the hull joins
            // them into one silhouette.
            bar.outline = ConvexHull(std::move(corners));
            scene.bars.push_back(std::move(bar));
        }
    }
    // Paint3D draws in this order and relies on it to hide what is behind. A stable sort leaves
    // bars at equal distance in subset and point order.
    std::stable_sort(scene.bars.begin(), scene.bars.end(),
                     [](const ChartBar3D& a, const ChartBar3D& b) { return a.distance > b.distance; });
    layout.bands.push_back({area, {}});
}

// Draws the scene that Layout3D prepared, back to front: walls and floor, grid, bars, then text.
// Nothing tests depth while painting, so moving a step would let hidden parts cover nearer ones.
// Walls, grid and labels are projected here with the scene's scale and origin, which must still be
// those the bars were laid out with.
void ChartRenderer::Paint3D(QPainter& painter, const ChartLayout& layout, const Fonts& fonts) const {
    const Chart3DScene& scene = layout.scene;
    const double upp = layout.unitsPerPoint;
    const int subsets = store_.GetInt(CHART_SUBSETS), points = store_.GetInt(CHART_POINTS);
    const QColor background = FromColorRef(store_.GetInt(CHART_BACKGROUND_COLOR));
    const QColor fg = FromColorRef(store_.GetInt(CHART_FOREGROUND_COLOR));
    const QColor textColor = FromColorRef(store_.GetInt(CHART_TEXT_COLOR));
    const double W = scene.width, D = scene.depth, H = scene.height;
    const double nearZ = scene.NearZ(), nearX = scene.NearX();
    const double farZ = D - nearZ, farX = W - nearX;
    // Layout3D keeps the lower limit at or below 0, so the floor lies at the lowest value and bars
    // below zero stay above it.
    const double floorY = scene.yMap.ToDevice(std::min(0.0, scene.yMap.lo));

    // Back walls and floor, a shade apart so the box reads as a room.
    auto quad = [&](std::array<std::array<double, 3>, 4> c) {
        QPolygonF q;
        for (const auto& p : c) q << scene.Project(p[0], p[1], p[2]);
        return q;
    };
    const QPen edge(Blend(fg, background, 0.35), 0.6 * upp);
    painter.setPen(edge);
    painter.setBrush(Blend(background, fg, 0.04));
    painter.drawPolygon(quad({{{0, floorY, farZ}, {W, floorY, farZ}, {W, H, farZ}, {0, H, farZ}}}));
    painter.setBrush(Blend(background, fg, 0.07));
    painter.drawPolygon(quad({{{farX, floorY, 0}, {farX, floorY, D}, {farX, H, D}, {farX, H, 0}}}));
    painter.setBrush(Blend(background, fg, 0.11));
    painter.drawPolygon(quad({{{0, floorY, 0}, {W, floorY, 0}, {W, floorY, D}, {0, floorY, D}}}));

    // The grid: the values' lines on the walls, the cells' lines on the floor.
    const QPen grid(Blend(fg, background, 0.7), 0.5 * upp, Qt::SolidLine);
    painter.setPen(grid);
    for (const chartaxis::Tick& t : scene.yTicks.major) {
        const double y = scene.yMap.ToDevice(t.value);
        // The line at floor level is left out because the walls' lower edges already mark it. The
        // margin on the upper side keeps a line lying exactly at the top of the box.
        if (y <= floorY + 1e-9 || y > H + 1e-9) continue;
        // Each value gives two lines, one on each back wall, which meet in the far corner.
        painter.drawLine(scene.Project(0, y, farZ), scene.Project(W, y, farZ));
        painter.drawLine(scene.Project(farX, y, 0), scene.Project(farX, y, D));
    }
    // Only inner cell borders are drawn, as the floor's outline supplies the outer ones: four
    // points give lines at a quarter, a half and three quarters of the width.
    for (int p = 1; p < points; ++p) {
        const double x = W * p / points;
        painter.drawLine(scene.Project(x, floorY, 0), scene.Project(x, floorY, D));
    }
    for (int s = 1; s < subsets; ++s) {
        const double z = D * s / subsets;
        painter.drawLine(scene.Project(0, floorY, z), scene.Project(W, floorY, z));
    }

    // The bars, farthest first so nearer ones cover them: a light top and two darker sides.
    for (const ChartBar3D& bar : scene.bars) {
        // A dark colour cannot get darker: its faces and edges step up towards white instead.
        const QColor& c = bar.color;
        const bool dark = c.lightness() < 64;
        // In the order of the faces from Layout3D: top, z side, x side. The loop below stops at
        // three faces because there are three shades.
        const QColor shades[3] = {Blend(c, Qt::white, dark ? 0.45 : 0.3), dark ? Blend(c, Qt::white, 0.22) : c.darker(115),
                                  dark ? Blend(c, Qt::white, 0.08) : c.darker(150)};
        painter.setPen(QPen(dark ? Blend(c, Qt::white, 0.6) : c.darker(220), 0.4 * upp));
        for (std::size_t f = 0; f < bar.faces.size() && f < 3; ++f) {
            painter.setBrush(shades[f]);
            painter.drawPolygon(bar.faces[f]);
        }
    }

    // Labels: points along the front edge, subsets along the flank, values up the left corner.
    painter.setFont(fonts.label);
    painter.setPen(textColor);
    const double gap = 3 * upp;
    // Rectangles of the labels drawn with keepClear. Titles neither look here nor add themselves,
    // so they are drawn even over a label.
    std::vector<QRectF> taken;
    // Text centred beyond an anchor, away from a point inside the box; nothing when it would
    // overlap a label already drawn. Returns how far its far side stands from the anchor.
    auto place = [&](const QString& label, QPointF anchor, QPointF inside, double beyond, bool keepClear) {
        QPointF dir = anchor - inside;
        const double len = std::hypot(dir.x(), dir.y());
        // Anchor and inside point coincide on screen when, for example, rotation and elevation are
        // both 0 and the floor is seen edge on. The text then goes straight down.
        dir = len > 0 ? dir / len : QPointF(0, 1);
        const QSizeF size = TextSize(Metrics(painter.font()), label);
        // Half the text's extent along the direction, so that its near side clears the anchor by
        // the gap. A 40 by 12 label placed straight down reaches 6; sideways it reaches 20.
        const double reach = std::abs(dir.x()) * size.width() / 2 + std::abs(dir.y()) * size.height() / 2;
        const QPointF centre = anchor + dir * (gap + beyond + reach);
        const QRectF rect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
        if (keepClear) {
            // The first label drawn wins. A refused one returns 0 and so does not push the title
            // outwards.
            for (const QRectF& r : taken)
                if (r.intersects(rect)) return 0.0;
            taken.push_back(rect);
        }
        painter.drawText(rect, Qt::AlignCenter, label);
        return beyond + 2 * reach;
    };
    std::string text;
    double pointReach = 0, subsetReach = 0;
    for (int p = 0; p < points; ++p) {
        if (!store_.GetElement(CHART_POINT_LABELS, p, text) || text.empty()) continue;
        const double x = W * (p + 0.5) / points;
        // The greatest reach is kept so that the title can stand beyond the widest label.
        pointReach = std::max(pointReach, place(shell::ToQString(text), scene.Project(x, floorY, nearZ),
                                                scene.Project(x, floorY, D / 2), 0, true));
    }
    // Subset labels are checked against the same list, so near the shared corner they give way to
    // point labels.
    for (int s = 0; s < subsets; ++s) {
        if (!store_.GetElement(CHART_SUBSET_LABELS, s, text) || text.empty()) continue;
        const double z = D * (s + 0.5) / subsets;
        subsetReach = std::max(subsetReach, place(shell::ToQString(text), scene.Project(nearX, floorY, z),
                                                  scene.Project(W / 2, floorY, z), 0, true));
    }
    // The font must be set before place is called, because place measures with the painter's
    // current font.
    painter.setFont(fonts.axisTitle);
    const QString xTitle = shell::ToQString(store_.GetText(CHART_X_TITLE));
    const QString zTitle = shell::ToQString(store_.GetText(CHART_Z_TITLE));
    // A label runs from gap to gap + reach. Passing the reach plus another gap starts the title
    // one gap beyond the longest label.
    if (!xTitle.isEmpty())
        place(xTitle, scene.Project(W / 2, floorY, nearZ), scene.Project(W / 2, floorY, D / 2), pointReach + gap, false);
    if (!zTitle.isEmpty())
        place(zTitle, scene.Project(nearX, floorY, D / 2), scene.Project(W / 2, floorY, D / 2), subsetReach + gap, false);

    // The value axis stands at the corner farthest left on the screen.
    double cornerX = 0, cornerZ = 0, leftmost = 1e300;
    for (double x : {0.0, W})
        for (double z : {0.0, D}) {
            const double sx = scene.Project(x, floorY, z).x();
            // The strict comparison keeps the first corner found when two are equally far left.
            if (sx < leftmost) {
                leftmost = sx;
                cornerX = x;
                cornerZ = z;
            }
        }
    painter.setFont(fonts.label);
    const QFontMetricsF fm = Metrics(fonts.label);
    painter.setPen(edge);
    painter.drawLine(scene.Project(cornerX, floorY, cornerZ), scene.Project(cornerX, H, cornerZ));
    painter.setPen(textColor);
    double numbers = 0;
    for (const chartaxis::Tick& t : scene.yTicks.major) {
        const double y = scene.yMap.ToDevice(t.value);
        // Unlike the grid lines, the number at floor level is wanted here, so the margin lets it
        // through.
        if (y < floorY - 1e-9 || y > H + 1e-9) continue;
        const QPointF at = scene.Project(cornerX, y, cornerZ);
        const double w = fm.horizontalAdvance(t.label);
        // The widest number decides how far left the axis title has to stand.
        numbers = std::max(numbers, w);
        painter.drawLine(at, at - QPointF(kTickPt * upp, 0));
        // Moving left by the text's own width aligns the numbers on the right, next to their tick
        // marks; the font's ascent turns the centred position into a baseline.
        painter.drawText(QPointF(at.x() - kTickPt * upp - gap / 2 - w, at.y() - fm.height() / 2 + fm.ascent()), t.label);
    }
    const QString yTitle = shell::ToQString(store_.TextAt(CHART_Y_TITLE, 0));
    if (!yTitle.isEmpty()) {
        painter.setFont(fonts.axisTitle);
        const QFontMetricsF tm = Metrics(fonts.axisTitle);
        const QPointF mid = (scene.Project(cornerX, floorY, cornerZ) + scene.Project(cornerX, H, cornerZ)) / 2;
        painter.save();
        // After the quarter turn the letters' undersides face the numbers, so the baseline moves a
        // further descent to the left to keep them apart.
        painter.translate(mid.x() - kTickPt * upp - gap - numbers - tm.descent(), mid.y());
        painter.rotate(-90);
        // Text now runs up the screen, so starting half its length back centres it on the axis.
        painter.drawText(QPointF(-tm.horizontalAdvance(yTitle) / 2, 0), yTitle);
        // Undoes the move and turn, which would otherwise apply to whatever this painter draws
        // next.
        painter.restore();
    }
    // The brush still holds the last bar's shade and would fill shapes drawn later with the same
    // painter.
    painter.setBrush(Qt::NoBrush);
}
