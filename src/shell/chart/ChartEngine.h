// The chart engine: implements IChart over a property store and paints what the store holds
// with QPainter on any paint device (the on-screen ChartWidget, an image, SVG, PDF, the printer,
// a placeable WMF). It also holds what the user does to the chart: zoom and its undo, the data
// cursor, clicks, and the engine's own property dialog.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <optional>
#include <vector>

#include "chart/ChartPropertyStore.h"
#include "chart/ChartZoom.h"
#include "chart/IChart.h"
#include "shell/chart/ChartRenderer.h"

class ChartWidget;
class QPainter;
class QPagedPaintDevice;

// The print surface of the shell: the painter the prepared picture is played on, its logical
// coordinates already mapped so that the prepared width x height fill the page's print area.
class QtChartPrintSurface : public ChartPrintSurface {
public:
    explicit QtChartPrintSurface(QPainter& painter) : painter_(painter) {}
    QPainter& Painter() const { return painter_; }

private:
    QPainter& painter_;
};

class ChartEngine : public IChart {
public:
    // Charts made by Create become ChartWidgets inside host; without a host the engine draws only
    // off screen (pictures, print, tests).
    explicit ChartEngine(QWidget* host = nullptr);
    ~ChartEngine() override;
    ChartEngine(const ChartEngine&) = delete;
    ChartEngine& operator=(const ChartEngine&) = delete;

    // ---- IChart ----
    bool Create(int objectType, const ChartRect& rect) override;
    void Destroy() override;
    bool IsCreated() const override { return created_; }
    void SetInt(int id, std::int32_t value) override;
    std::int32_t GetInt(int id) override;
    void SetArray(int id, std::span<const double> values) override;
    void SetArray(int id, std::span<const float> values) override;
    void SetArray(int id, std::span<const std::int32_t> values) override;
    bool GetFirst(int id, double& out) override;
    bool GetFirst(int id, float& out) override;
    bool GetFirst(int id, std::int32_t& out) override;
    void SetElement(int id, int index, double value) override;
    void SetElement(int id, int index, float value) override;
    void SetElement(int id, int index, std::int32_t value) override;
    void SetElement(int id, int index, std::string_view text) override;
    bool GetElement(int id, int index, double& out) override;
    bool GetElement(int id, int index, float& out) override;
    bool GetElement(int id, int index, std::int32_t& out) override;
    bool GetElement(int id, int index, std::string& out) override;
    void SetText(int id, std::string_view text) override;
    void SetPoint(int dataId, int subset, int point, float value) override;
    void SetData(int dataId, int firstFlat, std::span<const float> values) override;
    void SetData(int dataId, int firstFlat, std::span<const double> values) override;
    void Reinitialize() override;
    void ReinitializeLayout() override;
    void Redraw() override;
    void ShowPropertyDialog() override;
    void CopyPicture(const ChartPictureSize& size) override;
    int WritePicture(const ChartPictureSize& size, const std::string& path) override;
    bool PreparePrint(int width, int height) override;
    bool PlayPrint(ChartPrintSurface& surface) override;
    void SendCommand(int command) override;
    void SetNotifyHandler(ChartNotifyHandler handler) override { notify_ = std::move(handler); }

    // ---- Drawing ----
    // The whole chart into target, in the painter's logical units.
    void Paint(QPainter& painter, const QRectF& target);
    // The chart as an image of that many pixels at a resolution (the screen's is 96).
    QImage Render(QSize pixels, double dpi = 96.0);
    // The layout a paint of target at unitsPerInch uses (axes, ticks, plot rectangles).
    ChartLayout Layout(const QRectF& target, double unitsPerInch = 96.0);
    // The picture at a size in hundredths of a millimetre: PNG pixels (at 150 dpi, fewer for very
    // large pictures) and SVG text, as the clipboard gets them.
    QImage PictureImage(const ChartPictureSize& size);
    QByteArray PictureSvg(const ChartPictureSize& size);
    // One page on a printer or PDF writer: the chart fills the printable area. False without a chart
    // or when the device cannot be painted.
    bool PrintPage(QPagedPaintDevice& device);

    ChartPropertyStore& Store() { return store_; }
    const ChartPropertyStore& Store() const { return store_; }
    int ObjectType() const { return view_.objectType; }
    ChartWidget* Widget() const;

    // ---- What the user does (the widget calls these) ----
    // Zoom is allowed by 3282, never on polar or three-dimensional charts.
    bool CanZoom() const;
    bool IsZoomed() const { return view_.zoomed; }
    // A rubber band in the device coordinates of layout: writes the zoom limits and notifies.
    bool ZoomTo(const ChartLayout& layout, const QRectF& band);
    // Back to the zoom before the last one (or out of zoom): writes the limits and notifies.
    bool UndoZoom();
    void Clicked();

    bool CursorEnabled() const;  // 2617 = 2
    bool MouseMovesCursor() const;  // 3210 = 1
    // The data cursor onto the point nearest a device position of layout.
    bool PlaceCursor(const ChartLayout& layout, const QPointF& position);
    // The cursor by points along its subset and by subsets; false when it has no point.
    bool MoveCursor(int points, int subsets);
    // The cursor's point in data units, when it has one.
    std::optional<QPointF> CursorValue() const;
    // Crosshair and prompt over a painted chart.
    void PaintCursor(QPainter& painter, const ChartLayout& layout) const;

private:
    bool Usable(const char* operation) const;
    void DataChanged() { summariesValid_ = false; }
    void Changed();
    const std::vector<SubsetSummary>& Summaries();
    void Notify(int code);
    std::optional<std::pair<double, double>> PointValue(int subset, int point) const;

    QPointer<QWidget> host_;
    QPointer<ChartWidget> widget_;  // gone with its host, too
    ChartPropertyStore store_;
    ChartViewState view_;
    bool created_ = false;
    std::vector<SubsetSummary> summaries_;
    bool summariesValid_ = false;
    ChartNotifyHandler notify_;
    ChartZoom zoom_;
    bool cursorValid_ = false;
    int printWidth_ = 0, printHeight_ = 0;
};
