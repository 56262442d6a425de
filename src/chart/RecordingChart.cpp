/*
 * Each method of the chart interface appends a ChartCall to calls_ first, then asks NeedChart
 * whether a chart exists, and only then touches store_, zoom_ or the print flag. A refused call
 * therefore still appears in the log. Reads copy what the store answered back into their own
 * entry, so the log shows both sides. Log, CallsOf, Count and LastWrite work on that list alone,
 * while the User methods act on the store directly and call the notify handler without logging
 * anything themselves. Create has to succeed before other operations take effect, and PreparePrint
 * before PlayPrint can answer true.
 */
#include "chart/RecordingChart.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "platform/Diagnostics.h"

namespace {

const char* OpName(ChartOp op) {
    switch (op) {
    case ChartOp::Create: return "Create";
    case ChartOp::Destroy: return "Destroy";
    case ChartOp::SetInt: return "SetInt";
    case ChartOp::GetInt: return "GetInt";
    case ChartOp::SetArray: return "SetArray";
    case ChartOp::GetFirst: return "GetFirst";
    case ChartOp::SetElement: return "SetElement";
    case ChartOp::GetElement: return "GetElement";
    case ChartOp::SetText: return "SetText";
    case ChartOp::SetPoint: return "SetPoint";
    case ChartOp::SetData: return "SetData";
    case ChartOp::Reinitialize: return "Reinitialize";
    case ChartOp::ReinitializeLayout: return "ReinitializeLayout";
    case ChartOp::Redraw: return "Redraw";
    case ChartOp::ShowPropertyDialog: return "ShowPropertyDialog";
    case ChartOp::CopyPicture: return "CopyPicture";
    case ChartOp::WritePicture: return "WritePicture";
    case ChartOp::PreparePrint: return "PreparePrint";
    case ChartOp::PlayPrint: return "PlayPrint";
    case ChartOp::SendCommand: return "SendCommand";
    }
    return "?";
}

// Decides what Log(false) leaves out; a new reading operation has to be added here or it will show
// up among the writes.
bool IsRead(ChartOp op) { return op == ChartOp::GetInt || op == ChartOp::GetFirst || op == ChartOp::GetElement; }

std::string Number(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Float and int32 both fit a double exactly, so the log loses nothing by holding one number type.
template <typename T>
std::vector<double> Widen(std::span<const T> values) {
    return std::vector<double>(values.begin(), values.end());
}

// An id that is not in the property table counts as not per-axis.
bool IsPerAxis(int id) {
    const ChartPropertyInfo* info = FindChartProperty(id);
    return info && (info->flags & CHART_PER_AXIS);
}

}  // namespace

// Which fields are printed depends on the operation, since the same field has different meanings.
// The axis suffix is worked out up front from the id, but only the property operations print it.
std::string ChartCall::ToString() const {
    std::string line = OpName(op);
    const std::string axisPart = IsPerAxis(id) ? " @" + std::to_string(axis) : "";
    auto list = [this] {
        std::string s = "[";
        for (std::size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + Number(values[i]);
        return s + "]";
    };
    switch (op) {
    case ChartOp::Create: return line + " " + std::to_string(id) + " " + std::to_string(width) + "x" + std::to_string(height);
    // at(0) throws on an entry without a number, so a ChartCall built by hand needs its value
    // filled in before it is printed.
    case ChartOp::SetInt: return line + " " + std::to_string(id) + axisPart + " = " + Number(values.at(0));
    case ChartOp::GetInt: return line + " " + std::to_string(id) + axisPart + " -> " + Number(values.at(0));
    case ChartOp::SetArray: return line + " " + std::to_string(id) + axisPart + " = " + list();
    case ChartOp::GetFirst:
        // The answer flag decides, not the value: a failed read still has a 0 in values, which
        // would otherwise look like a real zero.
        return line + " " + std::to_string(id) + axisPart + " -> " + (answer ? Number(values.at(0)) : "none");
    case ChartOp::SetElement:
        // An empty values list marks the text overload, so the text is printed in quotes even when
        // it is empty.
        return line + " " + std::to_string(id) + axisPart + "[" + std::to_string(index) + "] = " +
               (values.empty() ? "\"" + text + "\"" : Number(values[0]));
    case ChartOp::GetElement:
        // The answer is tested first because a failed numeric read still holds a 0 and a failed
        // text read an empty string.
        return line + " " + std::to_string(id) + axisPart + "[" + std::to_string(index) + "] -> " +
               (!answer ? std::string("none") : values.empty() ? "\"" + text + "\"" : Number(values[0]));
    case ChartOp::SetText: return line + " " + std::to_string(id) + axisPart + " = \"" + text + "\"";
    case ChartOp::SetPoint:
        return line + " " + std::to_string(id) + " (" + std::to_string(index) + ", " + std::to_string(point) +
               ") = " + Number(values.at(0));
    // Only the start and the number of values are printed; the values themselves stay available in
    // the entry.
    case ChartOp::SetData:
        return line + " " + std::to_string(id) + " from " + std::to_string(index) + " (" + std::to_string(values.size()) +
               " values)";
    case ChartOp::CopyPicture: return line + " " + std::to_string(width) + "x" + std::to_string(height);
    case ChartOp::WritePicture:
        return line + " " + std::to_string(width) + "x" + std::to_string(height) + " \"" + text + "\" -> " +
               std::to_string(result);
    case ChartOp::PreparePrint: return line + " " + std::to_string(width) + "x" + std::to_string(height);
    case ChartOp::SendCommand: return line + " " + std::to_string(id);
    // Destroy, both reinitialize calls, Redraw, ShowPropertyDialog and PlayPrint print their name
    // alone; PlayPrint's answer has to be read from the entry.
    default: return line;
    }
}

// The returned reference points into calls_, so it is good only until the next Record or
// ClearCalls; callers finish filling the entry before anything else is logged. The work axis is
// read before the call acts on the store, so a write that changes the work axis is itself logged
// under the old one.
ChartCall& RecordingChart::Record(ChartOp op, int id) {
    ChartCall call;
    call.op = op;
    call.id = id;
    call.axis = store_.WorkAxis();
    calls_.push_back(std::move(call));
    return calls_.back();
}

// Callers log first and ask afterwards, so a call without a chart leaves its entry as well as the
// report. The result tells them whether to go on to the store.
bool RecordingChart::NeedChart(const char* operation) {
    if (created_) return true;
    ReportProgrammingError(std::string("chart ") + operation + " without a chart");
    return false;
}

// Starts from nothing each time: the old chart, zoom, print preparation and stored properties are
// dropped before the type is checked. A refused or failed Create therefore leaves no chart at all,
// not the previous one. Values preset through Store() must be set after this call, because Reset
// discards them.
bool RecordingChart::Create(int objectType, const ChartRect& rect) {
    ChartCall& call = Record(ChartOp::Create, objectType);
    // The log keeps the size only, not the position: a rectangle from (10, 10) to (110, 90) is
    // logged as 100x80.
    call.width = rect.right - rect.left;
    call.height = rect.bottom - rect.top;
    created_ = false;
    zoom_.Leave(view_);
    printPrepared_ = false;
    store_.Reset();
    if (objectType != CHART_OBJECT_CARTESIAN && objectType != CHART_OBJECT_POLAR && objectType != CHART_OBJECT_3D) {
        ReportProgrammingError("chart object type " + std::to_string(objectType) + " is not 304, 308 or 312");
        return call.answer = false;
    }
    // With createSucceeds false the type is still noted in view_, but ObjectType() answers 0 as
    // long as created_ is false.
    created_ = createSucceeds;
    view_.objectType = objectType;
    return call.answer = created_;
}

// Does not ask NeedChart, so destroying twice is logged twice and reported never. The store is
// left alone: its properties can still be inspected afterwards, until the next Create resets them.
void RecordingChart::Destroy() {
    Record(ChartOp::Destroy);
    created_ = false;
    zoom_.Leave(view_);
    printPrepared_ = false;
}

void RecordingChart::SetInt(int id, std::int32_t value) {
    Record(ChartOp::SetInt, id).values = {static_cast<double>(value)};
    if (NeedChart("SetInt")) store_.SetInt(id, value);
}

// Without a chart the value is 0 and answer is still true, so the log line reads "-> 0", unlike
// GetFirst and GetElement, which show "none".
std::int32_t RecordingChart::GetInt(int id) {
    ChartCall& call = Record(ChartOp::GetInt, id);
    const std::int32_t value = NeedChart("GetInt") ? store_.GetInt(id) : 0;
    call.values = {static_cast<double>(value)};
    call.answer = true;
    return value;
}

// The three overloads log the same widened numbers but hand the store the caller's own element
// type, so an entry does not tell which overload was used.
void RecordingChart::SetArray(int id, std::span<const double> values) {
    Record(ChartOp::SetArray, id).values = Widen(values);
    if (NeedChart("SetArray")) store_.SetArray(id, values);
}

void RecordingChart::SetArray(int id, std::span<const float> values) {
    Record(ChartOp::SetArray, id).values = Widen(values);
    if (NeedChart("SetArray")) store_.SetArray(id, values);
}

void RecordingChart::SetArray(int id, std::span<const std::int32_t> values) {
    Record(ChartOp::SetArray, id).values = Widen(values);
    if (NeedChart("SetArray")) store_.SetArray(id, values);
}

namespace {
// Shared tail of the GetFirst and GetElement overloads. The output is cleared first, so without a
// chart the caller gets 0 or an empty string, not its old content. The read callback fills the
// same variable by reference, which is why it has to run before the value is copied into the
// entry. Text goes to text and leaves values empty, the mark ToString uses to tell text from
// numbers.
template <typename T>
bool LoggedRead(ChartCall& call, bool haveChart, T& out, auto&& read) {
    out = T{};
    // The short circuit keeps the store from being asked when there is no chart.
    call.answer = haveChart && read();
    if constexpr (std::is_same_v<T, std::string>) call.text = out;
    else call.values = {static_cast<double>(out)};
    return call.answer;
}
}  // namespace

// The entry is made before NeedChart runs as an argument of LoggedRead, so the log has the call by
// the time an error is reported. The other overloads follow the same order.
bool RecordingChart::GetFirst(int id, double& out) {
    ChartCall& call = Record(ChartOp::GetFirst, id);
    return LoggedRead(call, NeedChart("GetFirst"), out, [&] { return store_.GetFirst(id, out); });
}

bool RecordingChart::GetFirst(int id, float& out) {
    ChartCall& call = Record(ChartOp::GetFirst, id);
    return LoggedRead(call, NeedChart("GetFirst"), out, [&] { return store_.GetFirst(id, out); });
}

bool RecordingChart::GetFirst(int id, std::int32_t& out) {
    ChartCall& call = Record(ChartOp::GetFirst, id);
    return LoggedRead(call, NeedChart("GetFirst"), out, [&] { return store_.GetFirst(id, out); });
}

// The index is logged as given and handed on unchecked; range handling is left to the store.
void RecordingChart::SetElement(int id, int index, double value) {
    ChartCall& call = Record(ChartOp::SetElement, id);
    call.index = index;
    call.values = {value};
    if (NeedChart("SetElement")) store_.SetElement(id, index, value);
}

void RecordingChart::SetElement(int id, int index, float value) {
    ChartCall& call = Record(ChartOp::SetElement, id);
    call.index = index;
    call.values = {static_cast<double>(value)};
    if (NeedChart("SetElement")) store_.SetElement(id, index, value);
}

void RecordingChart::SetElement(int id, int index, std::int32_t value) {
    ChartCall& call = Record(ChartOp::SetElement, id);
    call.index = index;
    call.values = {static_cast<double>(value)};
    if (NeedChart("SetElement")) store_.SetElement(id, index, value);
}

// values stays empty here, which makes ToString print the text in quotes instead of a number.
void RecordingChart::SetElement(int id, int index, std::string_view text) {
    ChartCall& call = Record(ChartOp::SetElement, id);
    call.index = index;
    call.text = std::string(text);
    if (NeedChart("SetElement")) store_.SetElement(id, index, text);
}

bool RecordingChart::GetElement(int id, int index, double& out) {
    ChartCall& call = Record(ChartOp::GetElement, id);
    call.index = index;
    return LoggedRead(call, NeedChart("GetElement"), out, [&] { return store_.GetElement(id, index, out); });
}

bool RecordingChart::GetElement(int id, int index, float& out) {
    ChartCall& call = Record(ChartOp::GetElement, id);
    call.index = index;
    return LoggedRead(call, NeedChart("GetElement"), out, [&] { return store_.GetElement(id, index, out); });
}

bool RecordingChart::GetElement(int id, int index, std::int32_t& out) {
    ChartCall& call = Record(ChartOp::GetElement, id);
    call.index = index;
    return LoggedRead(call, NeedChart("GetElement"), out, [&] { return store_.GetElement(id, index, out); });
}

// The text overload takes the string branch of LoggedRead, so the result lands in text and not in
// values.
bool RecordingChart::GetElement(int id, int index, std::string& out) {
    ChartCall& call = Record(ChartOp::GetElement, id);
    call.index = index;
    return LoggedRead(call, NeedChart("GetElement"), out, [&] { return store_.GetElement(id, index, out); });
}

void RecordingChart::SetText(int id, std::string_view text) {
    Record(ChartOp::SetText, id).text = std::string(text);
    if (NeedChart("SetText")) store_.SetText(id, text);
}

// index holds the subset and point the position in it, so subset 1, point 4 of data id 2140 prints
// as "SetPoint 2140 (1, 4) = ...".
void RecordingChart::SetPoint(int dataId, int subset, int point, float value) {
    ChartCall& call = Record(ChartOp::SetPoint, dataId);
    call.index = subset;
    call.point = point;
    call.values = {static_cast<double>(value)};
    if (NeedChart("SetPoint")) store_.SetPoint(dataId, subset, point, value);
}

// The values are copied into the log whole, so the caller's buffer may change afterwards without
// altering the entry.
void RecordingChart::SetData(int dataId, int firstFlat, std::span<const float> values) {
    ChartCall& call = Record(ChartOp::SetData, dataId);
    call.index = firstFlat;
    call.values = Widen(values);
    if (NeedChart("SetData")) store_.SetData(dataId, firstFlat, values);
}

void RecordingChart::SetData(int dataId, int firstFlat, std::span<const double> values) {
    ChartCall& call = Record(ChartOp::SetData, dataId);
    call.index = firstFlat;
    call.values = Widen(values);
    if (NeedChart("SetData")) store_.SetData(dataId, firstFlat, values);
}

// Nothing is recomputed here or in the next three methods: they leave the store and the zoom as
// they are, and only the log and the check for a chart remain.
void RecordingChart::Reinitialize() {
    Record(ChartOp::Reinitialize);
    NeedChart("Reinitialize");
}

void RecordingChart::ReinitializeLayout() {
    Record(ChartOp::ReinitializeLayout);
    NeedChart("ReinitializeLayout");
}

void RecordingChart::Redraw() {
    Record(ChartOp::Redraw);
    NeedChart("Redraw");
}

void RecordingChart::ShowPropertyDialog() {
    Record(ChartOp::ShowPropertyDialog);
    NeedChart("ShowPropertyDialog");
}

void RecordingChart::CopyPicture(const ChartPictureSize& size) {
    ChartCall& call = Record(ChartOp::CopyPicture);
    call.width = size.width;
    call.height = size.height;
    NeedChart("CopyPicture");
}

// No file is made; the path is only logged. The result is writePictureResult, or 0 without a
// chart.
int RecordingChart::WritePicture(const ChartPictureSize& size, const std::string& path) {
    ChartCall& call = Record(ChartOp::WritePicture);
    call.width = size.width;
    call.height = size.height;
    call.text = path;
    call.result = NeedChart("WritePicture") ? writePictureResult : 0;
    return call.result;
}

// A size of 0 by 0 ends the preparation and succeeds whatever preparePrintSucceeds says. With any
// other size that flag decides, and a failure also cancels an earlier preparation. So
// PreparePrint(800, 600) followed by PreparePrint(0, 0) makes PlayPrint answer false.
bool RecordingChart::PreparePrint(int width, int height) {
    ChartCall& call = Record(ChartOp::PreparePrint);
    call.width = width;
    call.height = height;
    if (!NeedChart("PreparePrint")) return call.answer = false;
    if (width == 0 && height == 0) {
        printPrepared_ = false;
        return call.answer = true;
    }
    printPrepared_ = preparePrintSucceeds;
    return call.answer = printPrepared_;
}

// Draws nothing on the surface. The preparation is not used up, so playing several times after one
// PreparePrint succeeds each time.
bool RecordingChart::PlayPrint(ChartPrintSurface&) {
    ChartCall& call = Record(ChartOp::PlayPrint);
    return call.answer = NeedChart("PlayPrint") && printPrepared_;
}

// The command is logged in the id field. Leaving the zoom is the one command with an effect here;
// the others are logged only.
void RecordingChart::SendCommand(int command) {
    Record(ChartOp::SendCommand, command);
    if (NeedChart("SendCommand") && command == CHART_CMD_LEAVE_ZOOM) zoom_.Leave(view_);
}

// Returns copies, which stay usable after further calls or ClearCalls, unlike references into
// Calls().
std::vector<ChartCall> RecordingChart::CallsOf(ChartOp op) const {
    std::vector<ChartCall> found;
    for (const ChartCall& call : calls_)
        if (call.op == op) found.push_back(call);
    return found;
}

// Each comparison adds 0 or 1.
std::size_t RecordingChart::Count(ChartOp op) const {
    std::size_t count = 0;
    for (const ChartCall& call : calls_) count += call.op == op;
    return count;
}

std::vector<std::string> RecordingChart::Log(bool withReads) const {
    std::vector<std::string> lines;
    for (const ChartCall& call : calls_)
        if (withReads || !IsRead(call.op)) lines.push_back(call.ToString());
    return lines;
}

// Searches from the newest entry back. The axis is compared only for per-axis properties; for
// others the argument is ignored. Writes refused for want of a chart are found too, since they
// were logged. The pointer leads into calls_ and must not be kept past the next logged call or
// ClearCalls.
const ChartCall* RecordingChart::LastWrite(int id, int axis) const {
    const bool perAxis = IsPerAxis(id);
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        const bool write = it->op == ChartOp::SetInt || it->op == ChartOp::SetArray || it->op == ChartOp::SetElement ||
                           it->op == ChartOp::SetText || it->op == ChartOp::SetData || it->op == ChartOp::SetPoint;
        if (write && it->id == id && (!perAxis || it->axis == axis)) return &*it;
    }
    return nullptr;
}

// Without a handler the notification is dropped silently.
void RecordingChart::Notify(int code) {
    if (handler_) handler_(code);
}

void RecordingChart::UserClick() {
    if (NeedChart("click")) Notify(CHART_NOTIFY_CLICKED);
}

void RecordingChart::UserZoom(double xMin, double xMax, double yMin, double yMax, double rightMin, double rightMax) {
    ChartZoom::Request request;
    request.x = ChartZoom::Range{xMin, xMax};
    request.y.push_back({0, {yMin, yMax}});
    // NaN stands for a range not given. One real end is enough to add the right axis, entry -1,
    // and the other end is then passed on as NaN.
    if (!std::isnan(rightMin) || !std::isnan(rightMax)) request.y.push_back({-1, {rightMin, rightMax}});
    UserZoom(request);
}

// The subset facts are taken afresh for each zoom, because tests can change the data through
// Store() at any time. Zoom works on the store directly, so what it writes there does not appear
// in the log and LastWrite cannot find it. The handler runs last, after the zoom is done, and not
// at all when Zoom answers false.
void RecordingChart::UserZoom(const ChartZoom::Request& request) {
    if (!NeedChart("zoom")) return;
    if (zoom_.Zoom(store_, view_, SummariseSubsets(store_), request)) Notify(CHART_NOTIFY_ZOOMED);
}

// Same order as zooming: the handler is called only when Undo reports that it did something.
void RecordingChart::UserUndoZoom() {
    if (!NeedChart("undo zoom")) return;
    if (zoom_.Undo(store_, view_, SummariseSubsets(store_))) Notify(CHART_NOTIFY_ZOOMED);
}
