/*
 * Keeps a chart as a property store plus view state (object type and zoom) and draws it afresh
 * through ChartRenderer for each target: widget, image, SVG, metafile or printer. Property calls
 * write to the store and, where the data facts depend on them, mark the cached subset summaries
 * stale; the next paint, layout, zoom or cursor placement rebuilds them. Writing a property does
 * not repaint by itself: Redraw, ReinitializeLayout or Reinitialize does. Create must come first,
 * since most entry points report an error and do nothing without a chart. Zoom and cursor gestures
 * arrive with the layout they were made on, so device positions can be turned back into axis
 * values.
 */
#include "shell/chart/ChartEngine.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "platform/Diagnostics.h"
#include "shell/ShellSupport.h"
#include "shell/chart/AxisLayout.h"
#include "shell/chart/ChartPropertyDialog.h"
#include "shell/chart/ChartWidget.h"
#include "shell/chart/WmfWriter.h"

namespace {

constexpr double kClipboardDpi = 150.0;
// Caps the longer side of PictureImage and PictureSvg; larger requests keep their proportions and
// lose resolution instead.
constexpr int kLargestPictureSide = 8000;  // pixels of a clipboard image

bool IsDataId(int id) { return id == CHART_XDATA || id == CHART_YDATA || id == CHART_XDATA_DOUBLE; }

// Properties whose change alters the per-subset facts.
bool TouchesData(int id) {
    return IsDataId(id) || id == CHART_SUBSETS || id == CHART_POINTS || id == CHART_USE_XDATA_DOUBLE ||
           id == CHART_NULL_X || id == CHART_NULL_Y;
}

}  // namespace

ChartEngine::ChartEngine(QWidget* host) : host_(host) {}

ChartEngine::~ChartEngine() {
    // The host may already have deleted the widget as its child; the QPointer is then null and the
    // delete does nothing.
    delete widget_.data();
}

ChartWidget* ChartEngine::Widget() const { return widget_.data(); }

// Guards the IChart calls: without a chart it reports the operation's name and the caller returns
// a neutral result, such as 0 or false. Methods that test created_ directly fail silently instead.
bool ChartEngine::Usable(const char* operation) const {
    if (created_) return true;
    ReportProgrammingError(std::string("chart engine: ") + operation + " without a chart");
    return false;
}

void ChartEngine::Changed() {
    // Without a host, or after the host is gone, there is nothing to refresh; off-screen output
    // reads the store at the time it is drawn.
    if (widget_) widget_->Invalidate();
}

// ---- Lifecycle ------------------------------------------------------------------------------------------

bool ChartEngine::Create(int objectType, const ChartRect& rect) {
    // The old chart goes before the type is checked, so a Create that fails for an unknown type
    // leaves no chart at all.
    Destroy();
    if (objectType != CHART_OBJECT_CARTESIAN && objectType != CHART_OBJECT_POLAR && objectType != CHART_OBJECT_3D)
        return false;
    store_.Reset();
    // The view is replaced before zoom_ leaves its zoom, so both start unzoomed. The notify
    // handler is not reset and carries over to the new chart.
    view_ = ChartViewState{};
    view_.objectType = objectType;
    zoom_.Leave(view_);
    cursorValid_ = false;
    summaries_.clear();
    summariesValid_ = false;
    printWidth_ = printHeight_ = 0;
    created_ = true;
    if (host_) {
        widget_ = new ChartWidget(this, host_);
        // A rectangle whose right or bottom lies before its left or top gives a size of 0, not a
        // negative one.
        widget_->setGeometry(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
        widget_->show();
    }
    return true;
}

void ChartEngine::Destroy() {
    if (widget_) {
        // The member is cleared before the delete, so code that reaches the engine while the
        // widget is being destroyed finds no widget. The store keeps its contents until the next
        // Create resets it.
        ChartWidget* w = widget_;
        widget_ = nullptr;
        delete w;
    }
    created_ = false;
}

// ---- Properties -------------------------------------------------------------------------------------------

void ChartEngine::SetInt(int id, std::int32_t value) {
    if (!Usable("SetInt")) return;
    store_.SetInt(id, value);
    if (TouchesData(id)) DataChanged();
    // Setting either half of the cursor position counts as placing the cursor, so CursorValue
    // starts to report a point even if the user has not clicked.
    if (id == CHART_CURSOR_SUBSET || id == CHART_CURSOR_POINT) cursorValid_ = true;
    // The view gives the chart the keyboard focus with its crosshairs, for the arrow keys.
    if (id == CHART_CURSOR_MODE && value == CHART_CURSOR_CROSSHAIR && widget_) widget_->setFocus(Qt::OtherFocusReason);
}

// Returns 0 without a chart, which a caller cannot tell from a stored 0.
std::int32_t ChartEngine::GetInt(int id) {
    if (!Usable("GetInt")) return 0;
    return store_.GetInt(id);
}

// This and the other array overloads only store and mark the summaries stale, so a caller can set
// many properties in a row and pay for one rebuild and one repaint at the end.
void ChartEngine::SetArray(int id, std::span<const double> values) {
    if (!Usable("SetArray")) return;
    store_.SetArray(id, values);
    if (TouchesData(id)) DataChanged();
}

void ChartEngine::SetArray(int id, std::span<const float> values) {
    if (!Usable("SetArray")) return;
    store_.SetArray(id, values);
    if (TouchesData(id)) DataChanged();
}

void ChartEngine::SetArray(int id, std::span<const std::int32_t> values) {
    if (!Usable("SetArray")) return;
    store_.SetArray(id, values);
    if (TouchesData(id)) DataChanged();
}

// Without a chart the result is false and out keeps the caller's value; the other GetFirst and
// GetElement overloads do the same.
bool ChartEngine::GetFirst(int id, double& out) {
    if (!Usable("GetFirst")) return false;
    return store_.GetFirst(id, out);
}

bool ChartEngine::GetFirst(int id, float& out) {
    if (!Usable("GetFirst")) return false;
    return store_.GetFirst(id, out);
}

bool ChartEngine::GetFirst(int id, std::int32_t& out) {
    if (!Usable("GetFirst")) return false;
    return store_.GetFirst(id, out);
}

void ChartEngine::SetElement(int id, int index, double value) {
    if (!Usable("SetElement")) return;
    store_.SetElement(id, index, value);
    if (TouchesData(id)) DataChanged();
}

void ChartEngine::SetElement(int id, int index, float value) {
    if (!Usable("SetElement")) return;
    store_.SetElement(id, index, value);
    if (TouchesData(id)) DataChanged();
}

void ChartEngine::SetElement(int id, int index, std::int32_t value) {
    if (!Usable("SetElement")) return;
    store_.SetElement(id, index, value);
}

void ChartEngine::SetElement(int id, int index, std::string_view text) {
    if (!Usable("SetElement")) return;
    store_.SetElement(id, index, text);
}

bool ChartEngine::GetElement(int id, int index, double& out) {
    if (!Usable("GetElement")) return false;
    return store_.GetElement(id, index, out);
}

bool ChartEngine::GetElement(int id, int index, float& out) {
    if (!Usable("GetElement")) return false;
    return store_.GetElement(id, index, out);
}

bool ChartEngine::GetElement(int id, int index, std::int32_t& out) {
    if (!Usable("GetElement")) return false;
    return store_.GetElement(id, index, out);
}

bool ChartEngine::GetElement(int id, int index, std::string& out) {
    if (!Usable("GetElement")) return false;
    return store_.GetElement(id, index, out);
}

void ChartEngine::SetText(int id, std::string_view text) {
    if (!Usable("SetText")) return;
    store_.SetText(id, text);
}

void ChartEngine::SetPoint(int dataId, int subset, int point, float value) {
    if (!Usable("SetPoint")) return;
    store_.SetPoint(dataId, subset, point, value);
    // Marked stale without testing the id, because a point write can change what the summaries say
    // about its subset.
    DataChanged();
}

void ChartEngine::SetData(int dataId, int firstFlat, std::span<const float> values) {
    if (!Usable("SetData")) return;
    store_.SetData(dataId, firstFlat, values);
    DataChanged();
}

void ChartEngine::SetData(int dataId, int firstFlat, std::span<const double> values) {
    if (!Usable("SetData")) return;
    store_.SetData(dataId, firstFlat, values);
    DataChanged();
}

// ---- Layout and drawing ------------------------------------------------------------------------------------

const std::vector<SubsetSummary>& ChartEngine::Summaries() {
    if (!summariesValid_) {
        summaries_ = SummariseSubsets(store_);
        summariesValid_ = true;
    }
    return summaries_;
}

void ChartEngine::Reinitialize() {
    if (!Usable("Reinitialize")) return;
    // Forces a rebuild even if no property was set, and does it now, so that the summaries are
    // current before the widget is invalidated.
    DataChanged();
    Summaries();
    Changed();
}

void ChartEngine::ReinitializeLayout() {
    if (!Usable("ReinitializeLayout")) return;
    Changed();
}

void ChartEngine::Redraw() {
    if (!Usable("Redraw")) return;
    Changed();
}

// Shared by all outputs. It does not check for a chart, so callers do that first. The renderer is
// built for this one call from the current store and view.
void ChartEngine::Paint(QPainter& painter, const QRectF& target) {
    ChartRenderer(store_, view_, Summaries()).Paint(painter, target);
}

ChartLayout ChartEngine::Layout(const QRectF& target, double unitsPerInch) {
    return ChartRenderer(store_, view_, Summaries()).Layout(target, unitsPerInch);
}

QImage ChartEngine::Render(QSize pixels, double dpi) {
    // At least one pixel each way, since a QImage with a zero side would be null and could not be
    // painted.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // QImage holds its resolution in dots per metre: 96 dpi / 0.0254 is 3779.5, rounded to 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    // Without a chart the caller still gets a valid, plain white image.
    if (created_) {
        QPainter painter(&image);
        Paint(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    return image;
}

QImage ChartEngine::PictureImage(const ChartPictureSize& size) {
    if (size.width <= 0 || size.height <= 0) return QImage();
    double dpi = kClipboardDpi;
    // Sizes are in hundredths of a millimetre, 2540 to the inch. A picture of 25400 x 12700 is 10
    // x 5 inches, so 1500 x 750 pixels at 150 dpi.
    const double largest = std::max(size.width, size.height) / 2540.0;
    // Past the limit the resolution drops, not the size: 254000 wide is 100 inches, which would
    // need 15000 pixels, so dpi becomes 8000 / 100 = 80. Render stores this dpi in the image,
    // which keeps its physical size.
    if (largest * dpi > kLargestPictureSide) dpi = kLargestPictureSide / largest;
    const QSize pixels(std::max(1, int(std::lround(size.width / 2540.0 * dpi))),
                       std::max(1, int(std::lround(size.height / 2540.0 * dpi))));
    return Render(pixels, dpi);
}

QByteArray ChartEngine::PictureSvg(const ChartPictureSize& size) {
    if (size.width <= 0 || size.height <= 0 || !created_) return QByteArray();
    const double dpi = 96.0;
    const double largest = std::max(size.width, size.height) / 2540.0;
    // Pixels and resolution shrink by the same factor. At 100 inches, 96 dpi would give 9600
    // units, so the scale is 8000 / 9600 and the longer side comes out at 8000.
    const double scale = largest * dpi > kLargestPictureSide ? kLargestPictureSide / (largest * dpi) : 1.0;
    const QSize pixels(std::max(1, int(std::lround(size.width / 2540.0 * dpi * scale))),
                       std::max(1, int(std::lround(size.height / 2540.0 * dpi * scale))));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(pixels);
    svg.setViewBox(QRect(QPoint(0, 0), pixels));
    svg.setResolution(int(dpi * scale));
    svg.setTitle(shell::ToQString(store_.GetText(CHART_MAIN_TITLE)));
    {
        // The inner block ends the painter before the buffer is read; QSvgGenerator writes out its
        // document when painting ends, so reading earlier would give incomplete text.
        QPainter painter(&svg);
        Paint(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    return buffer.data();
}

void ChartEngine::CopyPicture(const ChartPictureSize& size) {
    if (!Usable("CopyPicture")) return;
    const QImage image = PictureImage(size);
    // A width or height of zero or less gives a null image; returning here leaves the present
    // clipboard contents alone.
    if (image.isNull()) return;
    auto* mime = new QMimeData;
    // The same picture is offered as a Qt image, PNG bytes and SVG text, so the pasting program
    // can take the form it understands.
    mime->setImageData(image);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("image/svg+xml"), PictureSvg(size));
    // The clipboard takes ownership of mime, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

int ChartEngine::WritePicture(const ChartPictureSize& size, const std::string& path) {
    if (!Usable("WritePicture")) return 0;
    WmfWriter wmf(QSize(size.width, size.height));
    if (!wmf.IsValid()) return 0;
    {
        // Painting has to finish before Save below, hence the explicit end inside its own block.
        // The chart fills the writer's logical size, not the size passed in.
        QPainter painter;
        if (!painter.begin(&wmf)) return 0;
        Paint(painter, QRectF(QPointF(0, 0), QSizeF(wmf.LogicalSize())));
        painter.end();
    }
    return wmf.Save(QString::fromStdString(path)) ? 1 : 0;
}

bool ChartEngine::PreparePrint(int width, int height) {
    if (!Usable("PreparePrint")) return false;
    // Zero by zero is the request to drop the prepared size, and succeeds; PlayPrint then returns
    // false until a new size is set. Other sizes that are not positive are refused and leave the
    // earlier one in place.
    if (width == 0 && height == 0) {
        printWidth_ = printHeight_ = 0;
        return true;
    }
    if (width <= 0 || height <= 0) return false;
    printWidth_ = width;
    printHeight_ = height;
    return true;
}

// Only the size is prepared beforehand: the chart is drawn here, from the properties as they are
// now. The size is kept, so the same preparation can be played more than once.
bool ChartEngine::PlayPrint(ChartPrintSurface& surface) {
    if (!Usable("PlayPrint")) return false;
    // Only the shell's own surface carries a QPainter; another kind of surface makes the cast null
    // and the call return false. The painter must already be active.
    auto* qt = dynamic_cast<QtChartPrintSurface*>(&surface);
    if (!qt || printWidth_ <= 0 || printHeight_ <= 0 || !qt->Painter().isActive()) return false;
    Paint(qt->Painter(), QRectF(0, 0, printWidth_, printHeight_));
    return true;
}

bool ChartEngine::PrintPage(QPagedPaintDevice& device) {
    if (!created_) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QRect page = painter.viewport();
    Paint(painter, QRectF(page));
    // Ending the painter is part of the result, so a failure at that stage is also returned as
    // false.
    return painter.end();
}

void ChartEngine::ShowPropertyDialog() {
    if (!Usable("ShowPropertyDialog")) return;
    // The dialog works on the live store and runs modally; its parent is the chart widget, or the
    // host when there is no widget.
    ChartPropertyDialog dialog(store_, widget_ ? static_cast<QWidget*>(widget_.data()) : host_.data());
    dialog.Load();
    if (dialog.exec() == QDialog::Accepted) dialog.Apply();
    Changed();
}

void ChartEngine::SendCommand(int command) {
    if (!Usable("SendCommand")) return;
    // Other commands are ignored without an error. Leaving zoom this way sends no zoom
    // notification, unlike UndoZoom.
    if (command != CHART_CMD_LEAVE_ZOOM) return;
    zoom_.Leave(view_);
    Changed();
}

// ---- Zoom ---------------------------------------------------------------------------------------------------

void ChartEngine::Notify(int code) {
    if (notify_) notify_(code);
}

bool ChartEngine::CanZoom() const { return created_ && ChartZoom::Allowed(store_, view_).Any(); }

bool ChartEngine::ZoomTo(const ChartLayout& layout, const QRectF& rubber) {
    if (!CanZoom() || layout.empty || layout.polar || layout.threeD || layout.bands.empty()) return false;
    const QRectF band = rubber.normalized();
    const ChartZoom::Directions allowed = ChartZoom::Allowed(store_, view_);
    // A drag shorter than 1.5 points is taken as a slip: with 4/3 units per point that is 2 units.
    // Only directions in which zoom is allowed are tested, so a flat band will do for zoom in X
    // alone.
    const double least = 3 * layout.unitsPerPoint / 2;
    if ((allowed.x && band.width() < least) || (allowed.y && band.height() < least)) return false;
    int bandIndex = -1;
    for (std::size_t b = 0; b < layout.bands.size(); ++b)
        if (layout.bands[b].plot.adjusted(-least, -least, least, least).contains(band.center())) bandIndex = int(b);
    if (bandIndex < 0) return false;
    const QRectF plot = layout.bands[bandIndex].plot;
    // Clipping keeps the requested limits inside what the plot shows, even if the drag ran past
    // its edge.
    const QRectF clipped = band.intersected(plot);
    if (clipped.isEmpty()) return false;

    // The rectangle in axis values: X, and every Y axis of its band.
    ChartZoom::Request request;
    request.x = ChartZoom::Range{layout.xMap.FromDevice(clipped.left()), layout.xMap.FromDevice(clipped.right())};
    for (int ai : layout.bands[bandIndex].axes) {
        const ChartYAxis& y = layout.yAxes[ai];
        // Device Y grows downwards, so the bottom edge is passed first as the start of the range.
        request.y.push_back({y.index, {y.map.FromDevice(clipped.bottom()), y.map.FromDevice(clipped.top())}});
    }
    if (!zoom_.Zoom(store_, view_, Summaries(), request)) return false;
    Changed();
    Notify(CHART_NOTIFY_ZOOMED);
    // Repaints again after the handler, which may have changed properties in answer to the new
    // limits.
    Changed();
    return true;
}

bool ChartEngine::UndoZoom() {
    // False when there is no chart or no zoom to undo; then neither a repaint nor a notification
    // follows.
    if (!created_ || !zoom_.Undo(store_, view_, Summaries())) return false;
    Changed();
    Notify(CHART_NOTIFY_ZOOMED);
    Changed();
    return true;
}

void ChartEngine::Clicked() {
    Notify(CHART_NOTIFY_CLICKED);
}

// ---- Data cursor -----------------------------------------------------------------------------------------------

bool ChartEngine::CursorEnabled() const {
    return created_ && store_.GetInt(CHART_CURSOR_MODE) == CHART_CURSOR_CROSSHAIR && view_.objectType != CHART_OBJECT_3D;
}

bool ChartEngine::MouseMovesCursor() const {
    return CursorEnabled() && store_.GetInt(CHART_MOUSE_MOVES_CURSOR) == 1;
}

// Gives X and Y of a point, or nothing for a bad index or a missing value. Being const, it cannot
// rebuild the summaries, so callers must make sure they are current: their counts are what keeps
// the reads below in range.
std::optional<std::pair<double, double>> ChartEngine::PointValue(int subset, int point) const {
    if (subset < 0 || subset >= int(summaries_.size()) || point < 0 || point >= summaries_[subset].count) return std::nullopt;
    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    const double x = doubles ? store_.SubsetDoubles(CHART_XDATA_DOUBLE, subset)[point]
                             : double(store_.SubsetFloats(CHART_XDATA, subset)[point]);
    const double y = store_.SubsetFloats(CHART_YDATA, subset)[point];
    if (store_.IsMissingX(x) || store_.IsMissingY(y) || float(y) == kChartMissingFloat) return std::nullopt;
    return std::make_pair(x, y);
}

bool ChartEngine::PlaceCursor(const ChartLayout& layout, const QPointF& position) {
    if (!CursorEnabled() || layout.empty) return false;
    // Brings summaries_ up to date, as PointValue and the loops below read the member directly.
    Summaries();
    int bandIndex = -1;
    double bestBandDistance = 1e300;
    for (std::size_t b = 0; b < layout.bands.size(); ++b) {
        const QRectF p = layout.bands[b].plot;
        // Vertical distance to the plot, 0 inside it. The nearest band is taken, so a click in a
        // margin still finds one; on a tie the first stays.
        const double dy = position.y() < p.top() ? p.top() - position.y() : position.y() > p.bottom() ? position.y() - p.bottom() : 0;
        if (dy < bestBandDistance) {
            bestBandDistance = dy;
            bandIndex = int(b);
        }
    }
    if (bandIndex < 0) return false;
    const bool doubles = store_.GetInt(CHART_USE_XDATA_DOUBLE) == 1;
    double best = 1e300;
    int bestSubset = -1, bestPoint = -1;
    auto deviceOf = [&](const ChartYAxis& axis, int s, int i, QPointF& out) {
        const auto v = PointValue(s, i);
        if (!v) return false;
        // A subset on the right axis must be measured with that axis's scale, not with that of the
        // axis being walked.
        const ChartYAxis& y = (store_.IsOnRightAxis(s) && layout.rightAxis >= 0) ? layout.yAxes[layout.rightAxis] : axis;
        if (layout.polar) {
            const double f = y.map.Fraction(v->second);
            // Polar X is an angle in degrees, counted anticlockwise from the right; the sine is
            // subtracted because device Y grows downwards. Values below the axis start fall on the
            // centre.
            const double a = v->first * M_PI / 180.0;
            const double r = std::max(0.0, f) * layout.polarRadius;
            out = QPointF(layout.polarCentre.x() + r * std::cos(a), layout.polarCentre.y() - r * std::sin(a));
        } else {
            out = QPointF(layout.xMap.ToDevice(v->first), y.map.ToDevice(v->second));
        }
        return std::isfinite(out.x()) && std::isfinite(out.y());
    };
    for (int ai : layout.bands[bandIndex].axes) {
        const ChartYAxis& axis = layout.yAxes[ai];
        std::vector<int> subsets = axis.subsets;
        // The right axis has no turn of its own here, so its subsets are searched along with axis
        // 0.
        if (axis.index == 0 && layout.rightAxis >= 0 && !layout.polar)
            for (int s : layout.yAxes[layout.rightAxis].subsets) subsets.push_back(s);
        if (axis.index < 0) continue;
        for (int s : subsets) {
            const std::int64_t n = summaries_[s].count;
            if (n <= 0) continue;
            std::int64_t from = 0, to = n, stride = 1;
            if (!layout.polar && summaries_[s].xAscending) {
                // Points near the position's X: found by halving, then a short walk either way.
                const double xv = layout.xMap.FromDevice(position.x());
                std::int64_t lo = 0, hi = n;
                // Finds the first point whose X is not below xv; lo equals n if there is none.
                // This relies on ascending X, which is why other subsets are searched from end to
                // end.
                while (lo < hi) {
                    const std::int64_t mid = lo + (hi - lo) / 2;
                    const double x = doubles ? store_.SubsetDoubles(CHART_XDATA_DOUBLE, s)[mid]
                                             : double(store_.SubsetFloats(CHART_XDATA, s)[mid]);
                    if (x < xv) lo = mid + 1;
                    else hi = mid;
                }
                // Searches up to 4000 points either way, cut at the ends of the subset: with lo at
                // 1000 the walk covers 0 to 4999.
                from = std::max<std::int64_t>(0, lo - 4000);
                to = std::min<std::int64_t>(n, lo + 4000);
            } else if (n > 2'000'000) {
                // Bounds the work on very large unsorted or polar subsets: 5000000 points give a
                // stride of 3, so about 1.67 million are tested and the nearest of those is taken.
                stride = n / 2'000'000 + 1;
            }
            for (std::int64_t i = from; i < to; i += stride) {
                QPointF d;
                if (!deviceOf(axis, s, int(i), d)) continue;
                // The squared distance orders points just as the distance does, without a square
                // root.
                const double dist = (d.x() - position.x()) * (d.x() - position.x()) + (d.y() - position.y()) * (d.y() - position.y());
                if (dist < best) {
                    best = dist;
                    bestSubset = s;
                    bestPoint = int(i);
                }
            }
        }
    }
    if (bestSubset < 0) return false;
    store_.SetInt(CHART_CURSOR_SUBSET, bestSubset);
    store_.SetInt(CHART_CURSOR_POINT, bestPoint);
    cursorValid_ = true;
    if (widget_) widget_->update();
    return true;
}

bool ChartEngine::MoveCursor(int points, int subsets) {
    if (!CursorEnabled()) return false;
    const auto& sums = Summaries();
    if (sums.empty()) return false;
    // The stored subset may be out of range, for example after the number of subsets was reduced,
    // so it is clamped before use.
    int s = std::clamp(store_.GetInt(CHART_CURSOR_SUBSET), 0, int(sums.size()) - 1);
    int p = store_.GetInt(CHART_CURSOR_POINT);
    if (subsets != 0) s = std::clamp(s + subsets, 0, int(sums.size()) - 1);
    const std::int64_t n = sums[s].count;
    if (n <= 0) return false;
    p = int(std::clamp<std::int64_t>(p, 0, n - 1));
    if (points != 0) {
        // Each step goes to the next point with a value. From point 4 with point 5 missing, a move
        // of 2 passes 6 and ends on 7. At the end of the subset the cursor stays on the last point
        // it reached, and the call still succeeds.
        const int dir = points > 0 ? 1 : -1;
        int moved = 0;
        std::int64_t i = p;
        // Missing points are stepped over.
        while (moved < std::abs(points)) {
            std::int64_t next = i + dir;
            while (next >= 0 && next < n && !PointValue(s, int(next))) next += dir;
            if (next < 0 || next >= n) break;
            i = next;
            ++moved;
        }
        p = int(i);
    } else if (!PointValue(s, p)) {
        std::int64_t i = p;
        while (i < n && !PointValue(s, int(i))) ++i;
        if (i >= n) return false;
        p = int(i);
    }
    store_.SetInt(CHART_CURSOR_SUBSET, s);
    store_.SetInt(CHART_CURSOR_POINT, p);
    cursorValid_ = true;
    if (widget_) widget_->update();
    return true;
}

std::optional<QPointF> ChartEngine::CursorValue() const {
    // Stale summaries give no cursor, since their counts may not match the data any more; the next
    // paint or Reinitialize rebuilds them.
    if (!cursorValid_ || !summariesValid_) return std::nullopt;
    const auto v = PointValue(store_.GetInt(CHART_CURSOR_SUBSET), store_.GetInt(CHART_CURSOR_POINT));
    if (!v) return std::nullopt;
    return QPointF(v->first, v->second);
}

void ChartEngine::PaintCursor(QPainter& painter, const ChartLayout& layout) const {
    if (!CursorEnabled() || layout.empty) return;
    const auto value = CursorValue();
    if (!value) return;
    const int subset = store_.GetInt(CHART_CURSOR_SUBSET);
    const ChartYAxis* axis = nullptr;
    for (const ChartYAxis& y : layout.yAxes)
        if (y.index == store_.AxisOfSubset(subset)) axis = &y;
    // The right axis overrides the one found by index. With neither there is no scale to place the
    // point on, and nothing is drawn.
    if (store_.IsOnRightAxis(subset) && layout.rightAxis >= 0) axis = &layout.yAxes[layout.rightAxis];
    if (!axis) return;
    QRectF plot = layout.bands[axis->band].plot;
    QPointF p;
    if (layout.polar) {
        const double f = axis->map.Fraction(value->y());
        const double a = value->x() * M_PI / 180.0, r = std::max(0.0, f) * layout.polarRadius;
        p = QPointF(layout.polarCentre.x() + r * std::cos(a), layout.polarCentre.y() - r * std::sin(a));
    } else {
        p = QPointF(layout.xMap.ToDevice(value->x()), axis->map.ToDevice(value->y()));
    }
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
    const double upp = layout.unitsPerPoint;
    const QColor text = ChartRenderer::FromColorRef(store_.GetInt(CHART_TEXT_COLOR));
    const QColor background = ChartRenderer::FromColorRef(store_.GetInt(CHART_BACKGROUND_COLOR));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A point outside the zoomed range must not draw its lines over axes or neighbouring bands;
    // the restore below lifts the clip again.
    painter.setClipRect(plot);
    QPen pen(text, 0.75 * upp);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.drawLine(QPointF(plot.left(), p.y()), QPointF(plot.right(), p.y()));
    painter.drawLine(QPointF(p.x(), plot.top()), QPointF(p.x(), plot.bottom()));
    painter.setPen(QPen(ChartRenderer::FromColorRef([&] {
                            // Black stands in if the subset has no stored colour, as c starts at
                            // 0.
                            std::int32_t c = 0;
                            store_.GetElement(CHART_SUBSET_COLORS, subset, c);
                            return c;
                        }()),
                        1.5 * upp));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(p, 3.5 * upp, 3.5 * upp);
    painter.restore();

    const int style = store_.GetInt(CHART_CURSOR_PROMPT_STYLE);
    if (store_.GetInt(CHART_SHOW_CURSOR_PROMPT) != 1 || style < 1 || style > 3) return;
    const bool date = store_.GetInt(CHART_X_DATE) == 1;
    const QString xs = date ? chartaxis::FormatDate(value->x()) : chartaxis::FormatValue(value->x());
    const QString ys = chartaxis::FormatValue(value->y());
    QString prompt = style == 1 ? QStringLiteral("X: ") + xs : style == 2 ? QStringLiteral("Y: ") + ys
                                                                          : QStringLiteral("X: %1   Y: %2").arg(xs, ys);
    QFont font(ChartRenderer::FontFace(store_.GetText(CHART_LABEL_FONT)));
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Turns 8.5 layout points into a font size for this device. With 4/3 units per point at 96 dpi
    // that is 8.5 * 4/3 * 72 / 96 = 8.5; the floor of 0.5 keeps the size positive on tiny
    // pictures.
    font.setPointSizeF(std::max(0.5, 8.5 * upp * 72.0 / deviceDpi));
    painter.save();
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const double pad = 3 * upp;
    QRectF box(0, 0, fm.horizontalAdvance(prompt) + 2 * pad, fm.height() + 2 * pad);
    if (store_.GetInt(CHART_CURSOR_PROMPT_TRACKS) == 1) {
        // Normally above and to the right of the point; it flips to the left or below when it
        // would leave the plot on that side.
        box.moveTopLeft(p + QPointF(8 * upp, -box.height() - 8 * upp));
        if (box.right() > plot.right()) box.moveRight(p.x() - 8 * upp);
        if (box.top() < plot.top()) box.moveTop(p.y() + 8 * upp);
    } else {
        box.moveTopLeft(plot.topLeft() + QPointF(4 * upp, 4 * upp));
    }
    QColor fill = background;
    fill.setAlpha(230);
    painter.setPen(QPen(text, 0.5 * upp));
    painter.setBrush(fill);
    painter.drawRect(box);
    painter.setPen(text);
    // drawText takes the baseline, so the ascent is added to put the text inside the padding.
    painter.drawText(QPointF(box.left() + pad, box.top() + pad + fm.ascent()), prompt);
    painter.restore();
}
