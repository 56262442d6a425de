// A chart without pixels: the property store plus a log of every call, for testing the graph
// view's logic. Reads answer from the store (tests preset values through Store(), unlogged); the
// user's click and zoom are simulated. A call that needs a chart while none is created is logged
// and reported as a programming error.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartPropertyStore.h"
#include "chart/ChartZoom.h"
#include "chart/IChart.h"

enum class ChartOp {
    Create,
    Destroy,
    SetInt,
    GetInt,
    SetArray,
    GetFirst,
    SetElement,
    GetElement,
    SetText,
    SetPoint,
    SetData,
    Reinitialize,
    ReinitializeLayout,
    Redraw,
    ShowPropertyDialog,
    CopyPicture,
    WritePicture,
    PreparePrint,
    PlayPrint,
    SendCommand,
};

struct ChartCall {
    ChartOp op{};
    int id = 0;     // property or data id; object type (Create); command (SendCommand)
    int axis = 0;   // the work axis when the call was made
    int index = 0;  // element index; subset (SetPoint); first flat index (SetData)
    int point = 0;  // SetPoint
    std::vector<double> values;  // numbers written, or the one read, widened to double
    std::string text;            // text written or read; path (WritePicture)
    int width = 0;               // Create: rectangle; pictures: 0.01 mm; PreparePrint: units
    int height = 0;
    bool answer = false;         // reads: whether a value was there; results of the others
    int result = 0;              // WritePicture's result

    // One line: "SetInt 2115 = 3", "SetInt 3090 @1 = 1" (per-axis, work axis 1),
    // "SetArray 3001 = [1, 1]", "SetElement 2630[1] = \"|a|\"", "GetInt 3018 -> 0",
    // "SetData 2140 from 0 (100 values)", "Create 304 100x80", "Redraw".
    std::string ToString() const;
};

class RecordingChart : public IChart {
public:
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
    void SetNotifyHandler(ChartNotifyHandler handler) override { handler_ = std::move(handler); }

    // What the fake answers.
    bool createSucceeds = true;
    int writePictureResult = 1;
    bool preparePrintSucceeds = true;

    ChartPropertyStore& Store() { return store_; }
    const ChartPropertyStore& Store() const { return store_; }
    int ObjectType() const { return created_ ? view_.objectType : 0; }
    bool IsZoomed() const { return view_.zoomed; }
    bool IsPrintPrepared() const { return printPrepared_; }

    const std::vector<ChartCall>& Calls() const { return calls_; }
    std::vector<ChartCall> CallsOf(ChartOp op) const;
    std::size_t Count(ChartOp op) const;
    // The log as ToString lines; with reads or without (the writes and actions only).
    std::vector<std::string> Log(bool withReads = true) const;
    // The last write of a property (for per-axis properties, on that work axis), or null.
    const ChartCall* LastWrite(int id, int axis = 0) const;
    void ClearCalls() { calls_.clear(); }

    // The user clicks: CHART_NOTIFY_CLICKED.
    void UserClick();
    // The user zooms to a rectangle of axis values, as on the engine (ChartZoom): the zoom limits
    // are written, the chart is zoomed, then CHART_NOTIFY_ZOOMED. The Y range is work axis 0's;
    // the right axis keeps what it shows unless its range is given. Nothing happens where the
    // engine would not zoom (CHART_ZOOM_STYLE, polar and 3-D charts).
    void UserZoom(double xMin, double xMax, double yMin, double yMax,
                  double rightMin = std::numeric_limits<double>::quiet_NaN(),
                  double rightMax = std::numeric_limits<double>::quiet_NaN());
    void UserZoom(const ChartZoom::Request& request);
    // The user undoes the zoom, one step, as on the engine; then CHART_NOTIFY_ZOOMED.
    void UserUndoZoom();

private:
    ChartCall& Record(ChartOp op, int id = 0);
    bool NeedChart(const char* operation);
    void Notify(int code);

    ChartPropertyStore store_;
    std::vector<ChartCall> calls_;
    ChartNotifyHandler handler_;
    bool created_ = false;
    ChartViewState view_;
    ChartZoom zoom_;
    bool printPrepared_ = false;
};
