/*
 * Keeps chart property values in one map keyed by property id and axis, each value a variant whose
 * kind follows the type in the contract table. Public calls first look up the id and check its
 * type, then read through Find, which never creates an entry, or write through Slot, which does. A
 * missing entry stands for the default, so going back to a default means erasing. The work axis is
 * shared state: moving it with SetInt redirects later calls that take no axis. Writes to data
 * blocks are bounded by subsets times points, so those two counts must be set before the data.
 */
#include "chart/ChartPropertyStore.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/Diagnostics.h"

namespace {

// Float and Double properties are both stored as a single double, so the array and element code
// must branch on this before it asks the variant for a vector.
bool IsOneValue(ChartType type) { return type == ChartType::Float || type == ChartType::Double; }

std::string Describe(const ChartPropertyInfo& info) {
    return "chart property " + std::to_string(info.id) + " (" + info.name + ", " + ChartTypeName(info.type) + ")";
}

// The primary template is left undefined, so using an element type without a specialization fails
// to compile.
template <typename T>
struct Stored;  // the vector type kept for an element type
template <>
struct Stored<std::int32_t> {
    using type = std::vector<std::int32_t>;
};
template <>
struct Stored<float> {
    using type = std::vector<float>;
};
template <>
struct Stored<double> {
    using type = std::vector<double>;
};
template <>
struct Stored<std::string> {
    using type = std::vector<std::string>;
};

// This value fills the gaps when an array grows and is what an unsuccessful ReadElement leaves in
// its output. The constexpr branch keeps the numeric cast from being compiled for strings.
template <typename T>
T ElementDefault(const ChartPropertyInfo& info) {
    if constexpr (std::is_same_v<T, std::string>) return info.defaultText;
    else return static_cast<T>(info.defaultValue);
}

}  // namespace

// Clearing the map is enough to restore the defaults, but the work axis has its own member and
// must be reset with it. Spans handed out earlier by Ints, Floats, Doubles or Texts dangle after
// this.
void ChartPropertyStore::Reset() {
    values_.clear();
    workAxis_ = 0;
}

const ChartPropertyInfo* ChartPropertyStore::Info(int id) const {
    const ChartPropertyInfo* info = FindChartProperty(id);
    if (!info) ReportProgrammingError("chart property " + std::to_string(id) + " is not in the contract");
    return info;
}

// Callers rely on this check for their std::get: Slot picks the variant kind from the same
// info.type, so once the type is accepted here the kind matches. Without it a mismatched call
// would throw std::bad_variant_access. The operation text is used just for the report.
const ChartPropertyInfo* ChartPropertyStore::Checked(int id, const char* operation,
                                                     std::initializer_list<ChartType> allowed) const {
    const ChartPropertyInfo* info = Info(id);
    if (!info) return nullptr;
    if (std::find(allowed.begin(), allowed.end(), info->type) == allowed.end()) {
        ReportProgrammingError(Describe(*info) + " used through " + operation);
        return nullptr;
    }
    return info;
}

// With work axis 2, a per-axis property uses key {id, 2} and one without the flag uses {id, 0}.
// Lookups, inserts and erases must all go through this, or a value written under one key would be
// missed under another.
int ChartPropertyStore::AxisFor(const ChartPropertyInfo& info, int axis) const {
    return (info.flags & CHART_PER_AXIS) ? axis : 0;
}

// Null means unwritten or erased, and the caller supplies the default. Using find instead of
// operator[] keeps a read from making the property count as written.
const ChartPropertyStore::Value* ChartPropertyStore::Find(const ChartPropertyInfo& info, int axis) const {
    auto it = values_.find({info.id, AxisFor(info, axis)});
    return it == values_.end() ? nullptr : &it->second;
}

// Merely calling this makes the property count as written, so validate before calling. A new slot
// starts at zero or empty, not at the contract default, so the caller must assign it straight
// away. A value already of the right kind is kept. The reference survives later inserts because
// std::map does not move its nodes.
ChartPropertyStore::Value& ChartPropertyStore::Slot(const ChartPropertyInfo& info, int axis) {
    Value& value = values_[{info.id, AxisFor(info, axis)}];
    // A fresh slot holds the first alternative (an int); give it the property's own kind.
    switch (info.type) {
    case ChartType::Int:
        if (!std::holds_alternative<std::int32_t>(value)) value = std::int32_t{0};
        break;
    case ChartType::Float:
    case ChartType::Double:
        if (!std::holds_alternative<double>(value)) value = 0.0;
        break;
    case ChartType::Text:
        if (!std::holds_alternative<std::string>(value)) value = std::string();
        break;
    case ChartType::IntArray:
        if (!std::holds_alternative<std::vector<std::int32_t>>(value)) value = std::vector<std::int32_t>();
        break;
    case ChartType::FloatArray:
        if (!std::holds_alternative<std::vector<float>>(value)) value = std::vector<float>();
        break;
    case ChartType::DoubleArray:
        if (!std::holds_alternative<std::vector<double>>(value)) value = std::vector<double>();
        break;
    case ChartType::TextArray:
        if (!std::holds_alternative<std::vector<std::string>>(value)) value = std::vector<std::string>();
        break;
    }
    return value;
}

// The factors are widened to 64 bits before multiplying: 100000 subsets of 100000 points give
// 10000000000, which an int could not hold. While either count is zero or negative the capacity is
// 0 and a data block takes no elements. Lowering a count later does not trim values already
// stored.
std::int64_t ChartPropertyStore::DataCapacity() const {
    const std::int64_t subsets = GetInt(CHART_SUBSETS);
    const std::int64_t points = GetInt(CHART_POINTS);
    return subsets > 0 && points > 0 ? subsets * points : 0;
}

// The end is one past the last index touched, so an end equal to the limit passes. With 3 subsets
// of 4 points, end 12 is accepted and end 13 is reported as reaching index 12.
bool ChartPropertyStore::IndexFits(const ChartPropertyInfo& info, std::int64_t end, const char* operation) const {
    const std::int64_t limit = (info.flags & CHART_DATA) ? DataCapacity() : kMaxElements;
    if (end <= limit) return true;
    ReportProgrammingError(Describe(info) + ": " + operation + " reaches index " + std::to_string(end - 1) +
                      ", beyond " + std::to_string(limit) + ((info.flags & CHART_DATA) ? " (subsets x points)" : ""));
    return false;
}

// ---- Integers ------------------------------------------------------------------------------------

void ChartPropertyStore::SetInt(int id, std::int32_t value) {
    const ChartPropertyInfo* info = Checked(id, "SetInt", {ChartType::Int});
    if (!info) return;
    // The work axis lives both in workAxis_ and in the map. The member is updated first, so the
    // store below and a later GetInt of this id use the same axis.
    if (id == CHART_WORK_AXIS) {
        if (value < 0) {
            ReportProgrammingError("work axis " + std::to_string(value) + " is negative");
            return;
        }
        workAxis_ = value;
    }
    std::get<std::int32_t>(Slot(*info, workAxis_)) = value;
}

std::int32_t ChartPropertyStore::GetInt(int id) const { return IntAt(id, workAxis_); }

void ChartPropertyStore::SetIntAt(int id, int axis, std::int32_t value) {
    // The work axis is refused here because this path writes the map alone and would leave
    // workAxis_ at its old value.
    if (id == CHART_WORK_AXIS || axis < 0) {
        ReportProgrammingError("SetIntAt " + std::to_string(id) + " on axis " + std::to_string(axis));
        return;
    }
    const ChartPropertyInfo* info = Checked(id, "SetIntAt", {ChartType::Int});
    if (info) std::get<std::int32_t>(Slot(*info, axis)) = value;
}

// A Float property given 0.1 keeps about 0.1000000015, the nearest float widened back to double; a
// Double property keeps the argument unchanged.
void ChartPropertyStore::SetNumberAt(int id, int axis, double value) {
    if (axis < 0) {
        ReportProgrammingError("SetNumberAt " + std::to_string(id) + " on axis " + std::to_string(axis));
        return;
    }
    const ChartPropertyInfo* info = Checked(id, "SetNumberAt", {ChartType::Float, ChartType::Double});
    if (!info) return;
    // A Float property keeps float precision, as a float write would.
    std::get<double>(Slot(*info, axis)) = info->type == ChartType::Float ? static_cast<float>(value) : value;
}

// GetInt passes through here with the work axis, hence the operation name in the report. The axis
// is not checked as it is for writes: an axis with no entry, negative ones included, gives the
// default. A wrong id or type gives 0 instead.
std::int32_t ChartPropertyStore::IntAt(int id, int axis) const {
    const ChartPropertyInfo* info = Checked(id, "GetInt", {ChartType::Int});
    if (!info) return 0;
    const Value* value = Find(*info, axis);
    return value ? std::get<std::int32_t>(*value) : static_cast<std::int32_t>(info->defaultValue);
}

// ---- Arrays and one-value properties ---------------------------------------------------------------

template <typename T>
void ChartPropertyStore::WriteArray(const ChartPropertyInfo& info, std::span<const T> values) {
    if (values.empty()) {
        // Count 0 empties an array and returns a one-value property or a text to its default.
        values_.erase({info.id, AxisFor(info, workAxis_)});
        return;
    }
    // This must come before the vector access below, since a one-value slot holds a double and
    // std::get of a vector would throw.
    if (IsOneValue(info.type)) {
        if (values.size() != 1) {
            ReportProgrammingError(Describe(info) + " holds one value, given " + std::to_string(values.size()));
            return;
        }
        std::get<double>(Slot(info, workAxis_)) = static_cast<double>(values[0]);
        return;
    }
    // The bound is checked before Slot is called, so a rejected array does not leave an empty
    // entry that counts as written.
    if (!IndexFits(info, static_cast<std::int64_t>(values.size()), "SetArray")) return;
    auto& stored = std::get<typename Stored<T>::type>(Slot(info, workAxis_));
    // The whole array is replaced, so a shorter run shrinks it, whereas WriteElements never does.
    stored.assign(values.begin(), values.end());
}

void ChartPropertyStore::SetArray(int id, std::span<const double> values) {
    // An empty run carries no element type, so it empties any array.
    const ChartPropertyInfo* info =
        values.empty() ? Checked(id, "SetArray", {ChartType::Float, ChartType::Double, ChartType::IntArray,
                                                  ChartType::FloatArray, ChartType::DoubleArray, ChartType::Text,
                                                  ChartType::TextArray})
                       : Checked(id, "SetArray of doubles", {ChartType::Double, ChartType::DoubleArray});
    if (info) WriteArray(*info, values);
}

void ChartPropertyStore::SetArray(int id, std::span<const float> values) {
    // Forwarding lets an empty run of floats clear properties that hold no floats, such as texts;
    // the check below would reject them.
    if (values.empty()) return SetArray(id, std::span<const double>());
    const ChartPropertyInfo* info = Checked(id, "SetArray of floats", {ChartType::Float, ChartType::FloatArray});
    if (info) WriteArray(*info, values);
}

void ChartPropertyStore::SetArray(int id, std::span<const std::int32_t> values) {
    if (values.empty()) return SetArray(id, std::span<const double>());
    const ChartPropertyInfo* info = Checked(id, "SetArray of ints", {ChartType::IntArray});
    if (info) WriteArray(*info, values);
}

// Returns true when a stored element was found; otherwise the output holds the property's default.
// An index past the end wraps if the property cycles: with 3 stored elements, index 7 reads
// element 7 % 3 = 1.
template <typename T>
bool ChartPropertyStore::ReadElement(const ChartPropertyInfo& info, int index, T& out) const {
    out = ElementDefault<T>(info);
    if (index < 0) {
        ReportProgrammingError(Describe(info) + ": element " + std::to_string(index) + " read");
        return false;
    }
    const Value* value = Find(info, workAxis_);
    if (!value) return false;
    if constexpr (!std::is_same_v<T, std::string>) {
        if (IsOneValue(info.type)) {
            if (index != 0) return false;
            out = static_cast<T>(std::get<double>(*value));
            return true;
        }
    }
    const auto& stored = std::get<typename Stored<T>::type>(*value);
    // An entry can hold an empty vector, for example after SetData with no values at index 0.
    // Leaving here also keeps the modulo below from dividing by zero.
    if (stored.empty()) return false;
    const auto at = static_cast<std::size_t>(index);
    if (at < stored.size()) {
        out = stored[at];
        return true;
    }
    if (info.flags & CHART_CYCLES) {
        out = stored[at % stored.size()];
        return true;
    }
    return false;
}

// One-value properties can be read this way because ReadElement treats them as having just element
// 0. The int overload accepts int arrays; a plain Int property goes through GetInt.
bool ChartPropertyStore::GetFirst(int id, double& out) const { return GetElement(id, 0, out); }
bool ChartPropertyStore::GetFirst(int id, float& out) const { return GetElement(id, 0, out); }
bool ChartPropertyStore::GetFirst(int id, std::int32_t& out) const { return GetElement(id, 0, out); }

// The output is zeroed first so that a rejected id or type does not leave the caller's old value
// in place. Once the type is accepted, ReadElement replaces the zero with the property's default.
bool ChartPropertyStore::GetElement(int id, int index, double& out) const {
    out = 0;
    const ChartPropertyInfo* info = Checked(id, "a double read", {ChartType::Double, ChartType::DoubleArray});
    return info && ReadElement(*info, index, out);
}

bool ChartPropertyStore::GetElement(int id, int index, float& out) const {
    out = 0;
    const ChartPropertyInfo* info = Checked(id, "a float read", {ChartType::Float, ChartType::FloatArray});
    return info && ReadElement(*info, index, out);
}

bool ChartPropertyStore::GetElement(int id, int index, std::int32_t& out) const {
    out = 0;
    const ChartPropertyInfo* info = Checked(id, "an int element read", {ChartType::IntArray});
    return info && ReadElement(*info, index, out);
}

bool ChartPropertyStore::GetElement(int id, int index, std::string& out) const {
    out.clear();
    const ChartPropertyInfo* info = Checked(id, "a text element read", {ChartType::TextArray});
    return info && ReadElement(*info, index, out);
}

// ---- Elements ----------------------------------------------------------------------------------------

template <typename T>
void ChartPropertyStore::WriteElements(const ChartPropertyInfo& info, std::int64_t first, std::span<const T> values) {
    if (first < 0) {
        ReportProgrammingError(Describe(info) + ": element " + std::to_string(first) + " written");
        return;
    }
    if constexpr (!std::is_same_v<T, std::string>) {
        if (IsOneValue(info.type)) {
            if (first != 0 || values.size() != 1) {
                ReportProgrammingError(Describe(info) + " holds one value, element " + std::to_string(first) + " written");
                return;
            }
            std::get<double>(Slot(info, workAxis_)) = static_cast<double>(values[0]);
            return;
        }
    }
    // The sum is made in 64 bits, so a first index near the int maximum cannot wrap around and
    // slip under the limit.
    const std::int64_t end = first + static_cast<std::int64_t>(values.size());
    if (!IndexFits(info, end, "a write")) return;
    auto& stored = std::get<typename Stored<T>::type>(Slot(info, workAxis_));
    // Writing one value at index 5 of a 2-element array resizes it to 6: elements 2 to 4 keep the
    // default and element 5 is then overwritten. Those filled elements count as stored, so
    // ReadElement returns true for them. Elements beyond the end of the run are left alone.
    if (stored.size() < static_cast<std::size_t>(end)) stored.resize(static_cast<std::size_t>(end), ElementDefault<T>(info));
    std::copy(values.begin(), values.end(), stored.begin() + first);
}

void ChartPropertyStore::SetElement(int id, int index, double value) {
    const ChartPropertyInfo* info = Checked(id, "a double element", {ChartType::Double, ChartType::DoubleArray});
    if (info) WriteElements(*info, index, std::span<const double>(&value, 1));
}

void ChartPropertyStore::SetElement(int id, int index, float value) {
    const ChartPropertyInfo* info = Checked(id, "a float element", {ChartType::Float, ChartType::FloatArray});
    if (info) WriteElements(*info, index, std::span<const float>(&value, 1));
}

void ChartPropertyStore::SetElement(int id, int index, std::int32_t value) {
    const ChartPropertyInfo* info = Checked(id, "an int element", {ChartType::IntArray});
    if (!info) return;
    // In this case the value argument is ignored. Without the flag, -1 falls through to
    // WriteElements, which reports it as a negative index.
    if (index == -1 && (info->flags & CHART_MINUS_ONE)) {
        values_.erase({info->id, AxisFor(*info, workAxis_)});  // 2624: back to every subset
        return;
    }
    WriteElements(*info, index, std::span<const std::int32_t>(&value, 1));
}

void ChartPropertyStore::SetElement(int id, int index, std::string_view text) {
    const ChartPropertyInfo* info = Checked(id, "a text element", {ChartType::TextArray});
    if (!info) return;
    // The array holds std::string, so the view is copied into one that the one-element span can
    // point at during the call.
    const std::string value(text);
    WriteElements(*info, index, std::span<const std::string>(&value, 1));
}

// ---- Texts -----------------------------------------------------------------------------------------------

void ChartPropertyStore::SetText(int id, std::string_view text) {
    // An empty text is stored as a written value, so GetText then returns an empty string. To get
    // the default text back, pass an empty run to SetArray.
    const ChartPropertyInfo* info = Checked(id, "SetText", {ChartType::Text});
    if (info) std::get<std::string>(Slot(*info, workAxis_)) = std::string(text);
}

std::string ChartPropertyStore::GetText(int id) const { return TextAt(id, workAxis_); }

std::string ChartPropertyStore::TextAt(int id, int axis) const {
    const ChartPropertyInfo* info = Checked(id, "GetText", {ChartType::Text});
    if (!info) return {};
    const Value* value = Find(*info, axis);
    return value ? std::get<std::string>(*value) : std::string(info->defaultText);
}

// ---- Data ----------------------------------------------------------------------------------------------------

void ChartPropertyStore::SetPoint(int dataId, int subset, int point, float value) {
    const ChartPropertyInfo* info = Checked(dataId, "SetPoint", {ChartType::FloatArray});
    if (!info) return;
    if (!(info->flags & CHART_DATA)) {
        ReportProgrammingError(Describe(*info) + " is not a data block");
        return;
    }
    const std::int64_t points = GetInt(CHART_POINTS);
    // The point has to be checked here because WriteElements sees just the flat index: with 4
    // points per subset, point 4 of subset 0 would land on point 0 of subset 1. The upper bound on
    // the subset is left to IndexFits.
    if (subset < 0 || point < 0 || point >= points) {
        ReportProgrammingError(Describe(*info) + ": point " + std::to_string(point) + " of subset " + std::to_string(subset) +
                          " outside the data");
        return;
    }
    // With 4 points per subset, point 1 of subset 2 goes to flat index 9. The product is 64-bit
    // because points is. Stored values are not rearranged when the point count changes later, so
    // set the count first.
    WriteElements(*info, subset * points + point, std::span<const float>(&value, 1));
}

// The index is flat, so a run may cross subsets: with 4 points per subset, 6 values from index 2
// fill the last two points of subset 0 and all of subset 1.
void ChartPropertyStore::SetData(int dataId, int firstFlat, std::span<const float> values) {
    const ChartPropertyInfo* info = Checked(dataId, "SetData of floats", {ChartType::FloatArray});
    if (!info) return;
    if (!(info->flags & CHART_DATA)) {
        ReportProgrammingError(Describe(*info) + " is not a data block");
        return;
    }
    WriteElements(*info, firstFlat, values);
}

void ChartPropertyStore::SetData(int dataId, int firstFlat, std::span<const double> values) {
    const ChartPropertyInfo* info = Checked(dataId, "SetData of doubles", {ChartType::DoubleArray});
    if (!info) return;
    if (!(info->flags & CHART_DATA)) {
        ReportProgrammingError(Describe(*info) + " is not a data block");
        return;
    }
    WriteElements(*info, firstFlat, values);
}

// ---- Whole values for the engine ----------------------------------------------------------------------------

bool ChartPropertyStore::IsWritten(int id, int axis) const {
    // Info is used instead of Checked because the question makes sense for a property of any type.
    // A value equal to the default still counts as written.
    const ChartPropertyInfo* info = Info(id);
    return info && Find(*info, axis) != nullptr;
}

double ChartPropertyStore::NumberAt(int id, int axis) const {
    const ChartPropertyInfo* info = Checked(id, "NumberAt", {ChartType::Float, ChartType::Double});
    if (!info) return 0;
    const Value* value = Find(*info, axis);
    return value ? std::get<double>(*value) : info->defaultValue;
}

// The span points into the vector held by the map, so use it before the next write to this
// property or Reset, either of which may free or move the elements. An unwritten array gives an
// empty span, not a default.
std::span<const std::int32_t> ChartPropertyStore::Ints(int id) const {
    const ChartPropertyInfo* info = Checked(id, "Ints", {ChartType::IntArray});
    const Value* value = info ? Find(*info, workAxis_) : nullptr;
    if (!value) return {};
    return std::get<std::vector<std::int32_t>>(*value);
}

std::span<const float> ChartPropertyStore::Floats(int id) const {
    const ChartPropertyInfo* info = Checked(id, "Floats", {ChartType::FloatArray});
    const Value* value = info ? Find(*info, workAxis_) : nullptr;
    if (!value) return {};
    return std::get<std::vector<float>>(*value);
}

std::span<const double> ChartPropertyStore::Doubles(int id) const {
    const ChartPropertyInfo* info = Checked(id, "Doubles", {ChartType::DoubleArray});
    const Value* value = info ? Find(*info, workAxis_) : nullptr;
    if (!value) return {};
    return std::get<std::vector<double>>(*value);
}

std::span<const std::string> ChartPropertyStore::Texts(int id) const {
    const ChartPropertyInfo* info = Checked(id, "Texts", {ChartType::TextArray});
    const Value* value = info ? Find(*info, workAxis_) : nullptr;
    if (!value) return {};
    return std::get<std::vector<std::string>>(*value);
}

namespace {
// With 4 points per subset and 10 stored values, subset 2 begins at 8 and gets the remaining 2
// values, while subset 3 would begin at 12 and gets an empty span. The early return keeps subspan
// within its range.
template <typename T>
std::span<const T> SubsetOf(std::span<const T> all, std::int64_t points, int subset) {
    if (subset < 0 || points <= 0) return {};
    const std::int64_t begin = subset * points;
    const std::int64_t size = static_cast<std::int64_t>(all.size());
    if (begin >= size) return {};
    return all.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(std::min(points, size - begin)));
}
}  // namespace

// The split uses the point count at the time of the call, not the one in force when the data was
// written.
std::span<const float> ChartPropertyStore::SubsetFloats(int dataId, int subset) const {
    return SubsetOf(Floats(dataId), GetInt(CHART_POINTS), subset);
}

std::span<const double> ChartPropertyStore::SubsetDoubles(int dataId, int subset) const {
    return SubsetOf(Doubles(dataId), GetInt(CHART_POINTS), subset);
}

// ---- Rules of the contract ---------------------------------------------------------------------------------------

int ChartPropertyStore::YAxisCount() const {
    // Each entry counts as an axis, even one that assigns no subsets; with nothing written there
    // is a single axis.
    const auto perAxis = Ints(CHART_SUBSETS_PER_AXIS);
    return perAxis.empty() ? 1 : static_cast<int>(perAxis.size());
}

// Walks a running total of subsets per axis. With counts 2, 0, 3 the totals are 2, 2, 5, so subset
// 1 is on axis 0 and subset 2 on axis 2, skipping the empty axis. Negative counts add nothing, and
// a subset beyond the total, such as 7, falls to the last axis.
int ChartPropertyStore::AxisOfSubset(int subset) const {
    const auto perAxis = Ints(CHART_SUBSETS_PER_AXIS);
    if (perAxis.empty() || subset < 0) return 0;
    std::int64_t end = 0;
    for (std::size_t axis = 0; axis < perAxis.size(); ++axis) {
        end += std::max<std::int32_t>(perAxis[axis], 0);
        if (subset < end) return static_cast<int>(axis);
    }
    return static_cast<int>(perAxis.size()) - 1;
}

// The right axis takes subsets counted from 1, so a value of 2 covers subsets 1 and 2, and subset
// 0 is never on it.
bool ChartPropertyStore::IsOnRightAxis(int subset) const {
    const std::int32_t right = GetInt(CHART_RIGHT_AXIS_SUBSETS);
    return right > 0 && subset >= 1 && subset <= right;
}

// NaN needs its own test because it compares unequal to everything, itself included. The marker
// value is read on axis 0, whatever the work axis is.
bool ChartPropertyStore::IsMissingX(double x) const { return std::isnan(x) || x == NumberAt(CHART_NULL_X, 0); }

// The comparison is exact, with no tolerance, so a sample from a float block matches only if it
// equals the marker once widened to double.
bool ChartPropertyStore::IsMissingY(double y) const { return std::isnan(y) || y == NumberAt(CHART_NULL_Y, 0); }
