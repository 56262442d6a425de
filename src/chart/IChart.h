// The chart as the graph view drives it: one method per operation, the click and zoom
// notifications and the leave-zoom command. The engine in the shell implements it over a widget;
// RecordingChart implements it over the property store for tests. Property ids, their types and
// meanings are in ChartProperties.h.
//
// Every method but Create, Destroy, IsCreated and SetNotifyHandler needs a created chart; calling
// one without a chart is a programming error (reported in tests, ignored otherwise). A call whose
// value type does not fit the property is a programming error too (see ChartPropertyStore).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chart/ChartProperties.h"

// The chart's area in the view's client coordinates, in pixels.
struct ChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A picture size in hundredths of a millimetre.
struct ChartPictureSize {
    int width = 0;
    int height = 0;
};

// Where a prepared print picture is played. The shell derives its printer painter from it; the
// engine accepts only the shell's own kind and answers false to any other.
class ChartPrintSurface {
public:
    virtual ~ChartPrintSurface() = default;
};

// Called with CHART_NOTIFY_CLICKED or CHART_NOTIFY_ZOOMED, synchronously, after the engine has
// written what the notification reports (zoom limits before CHART_NOTIFY_ZOOMED).
using ChartNotifyHandler = std::function<void(int code)>;

class IChart {
public:
    virtual ~IChart() = default;

    // Make a new chart of object type CHART_OBJECT_CARTESIAN, _POLAR or _3D over the rectangle,
    // visible; an existing chart is destroyed first, and every property starts at its default.
    // False when no chart could be made (the view then stays blank).
    virtual bool Create(int objectType, const ChartRect& rect) = 0;
    // The chart is gone; nothing when there is none.
    virtual void Destroy() = 0;
    virtual bool IsCreated() const = 0;

    // Integers, flags and COLORREF colours.
    virtual void SetInt(int id, std::int32_t value) = 0;
    virtual std::int32_t GetInt(int id) = 0;

    // Arrays (and one-value Float/Double properties): replace the whole value. An empty span, of
    // any element type, empties any array (text arrays too) and returns a one-value property or a
    // text to its default.
    virtual void SetArray(int id, std::span<const double> values) = 0;
    virtual void SetArray(int id, std::span<const float> values) = 0;
    virtual void SetArray(int id, std::span<const std::int32_t> values) = 0;
    // The first element (the value of a one-value property). False, with the default in out,
    // when the array is empty or nothing was written.
    virtual bool GetFirst(int id, double& out) = 0;
    virtual bool GetFirst(int id, float& out) = 0;
    virtual bool GetFirst(int id, std::int32_t& out) = 0;

    // One element; the array grows to hold it. Element -1 only where the table allows it.
    virtual void SetElement(int id, int index, double value) = 0;
    virtual void SetElement(int id, int index, float value) = 0;
    virtual void SetElement(int id, int index, std::int32_t value) = 0;
    virtual void SetElement(int id, int index, std::string_view text) = 0;
    // False, with the element default in out, past the end (arrays that cycle repeat instead).
    virtual bool GetElement(int id, int index, double& out) = 0;
    virtual bool GetElement(int id, int index, float& out) = 0;
    virtual bool GetElement(int id, int index, std::int32_t& out) = 0;
    virtual bool GetElement(int id, int index, std::string& out) = 0;

    virtual void SetText(int id, std::string_view text) = 0;

    // One float of the two-dimensional data (3-D chart: CHART_YDATA at subset, point).
    virtual void SetPoint(int dataId, int subset, int point, float value) = 0;
    // A run of data from a flat index (subset s point p is s * points + p): floats for
    // CHART_XDATA and CHART_YDATA, doubles for CHART_XDATA_DOUBLE.
    virtual void SetData(int dataId, int firstFlat, std::span<const float> values) = 0;
    virtual void SetData(int dataId, int firstFlat, std::span<const double> values) = 0;

    // After data or scale changes: everything is laid out anew from the properties and data.
    virtual void Reinitialize() = 0;
    // After text, grid or crosshair changes: the layout and look anew; the data are kept as laid
    // out.
    virtual void ReinitializeLayout() = 0;
    // Rebuild the chart's image from its current layout.
    virtual void Redraw() = 0;
    // The engine's own property dialog, modal; what the user changes there goes into the
    // properties and is shown on return.
    virtual void ShowPropertyDialog() = 0;
    // The picture at this size onto the clipboard.
    virtual void CopyPicture(const ChartPictureSize& size) = 0;
    // The picture at this size as a metafile at path: 1 when written, 0 when the file could not
    // be written (never 1 for a failure).
    virtual int WritePicture(const ChartPictureSize& size, const std::string& path) = 0;
    // Prepare the print picture for a target of width x height units; (0, 0) releases it.
    // False when it could not be prepared.
    virtual bool PreparePrint(int width, int height) = 0;
    // Play the prepared print picture onto the surface, filling width x height of PreparePrint.
    // False when nothing is prepared or the surface is not one the engine draws on.
    virtual bool PlayPrint(ChartPrintSurface& surface) = 0;

    // A command to the chart: CHART_CMD_LEAVE_ZOOM; others are ignored.
    virtual void SendCommand(int command) = 0;
    // Who hears the notifications (one handler; an empty one stops them). Kept across Create.
    virtual void SetNotifyHandler(ChartNotifyHandler handler) = 0;

    // Conveniences over the operations above, for one-value properties.
    void SetDouble(int id, double value) { SetArray(id, std::span<const double>(&value, 1)); }
    void SetFloat(int id, float value) { SetArray(id, std::span<const float>(&value, 1)); }
    std::optional<double> GetDouble(int id) {
        double value = 0;
        if (GetFirst(id, value)) return value;
        return std::nullopt;
    }
    // Count 0 empties any array (a text array too) or returns a one-value property to its default.
    void ClearArray(int id) { SetArray(id, std::span<const std::int32_t>()); }
    std::optional<float> GetFloat(int id) {
        float value = 0;
        if (GetFirst(id, value)) return value;
        return std::nullopt;
    }
};
