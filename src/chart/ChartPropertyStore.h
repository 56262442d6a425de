// The chart's property values, typed by the contract table (ChartProperties.h): per work axis for
// the properties kept per axis, defaults until written, arrays that grow by element. A call whose
// value type does not fit the property, an id outside the table, a negative work axis or an index
// out of bounds is a programming error (platform/Diagnostics.h): it is reported and changes
// nothing; reads then give the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "chart/ChartProperties.h"

class ChartPropertyStore {
public:
    // Elements an array other than a data block may hold: far above any subset or tick count the
    // view writes, low enough that a wild index cannot take the memory.
    static constexpr int kMaxElements = 1 << 20;

    // Every property back to its default, work axis 0, data empty (a new chart).
    void Reset();
    int WorkAxis() const { return workAxis_; }

    // The operations, as IChart states them; per-axis properties use the current work axis.
    void SetInt(int id, std::int32_t value);
    std::int32_t GetInt(int id) const;
    void SetArray(int id, std::span<const double> values);
    void SetArray(int id, std::span<const float> values);
    void SetArray(int id, std::span<const std::int32_t> values);
    bool GetFirst(int id, double& out) const;
    bool GetFirst(int id, float& out) const;
    bool GetFirst(int id, std::int32_t& out) const;
    void SetElement(int id, int index, double value);
    void SetElement(int id, int index, float value);
    void SetElement(int id, int index, std::int32_t value);
    void SetElement(int id, int index, std::string_view text);
    bool GetElement(int id, int index, double& out) const;
    bool GetElement(int id, int index, float& out) const;
    bool GetElement(int id, int index, std::int32_t& out) const;
    bool GetElement(int id, int index, std::string& out) const;
    void SetText(int id, std::string_view text);
    std::string GetText(int id) const;
    void SetPoint(int dataId, int subset, int point, float value);
    void SetData(int dataId, int firstFlat, std::span<const float> values);
    void SetData(int dataId, int firstFlat, std::span<const double> values);

    // For the engine: any axis without moving the work axis (the axis is ignored for properties
    // not kept per axis). Type errors are reported as above.
    bool IsWritten(int id, int axis = 0) const;
    std::int32_t IntAt(int id, int axis) const;
    double NumberAt(int id, int axis) const;  // a Float or Double property
    std::string TextAt(int id, int axis) const;
    // Writes of one value on any axis, as the engine makes them (zoom limits, the data cursor).
    void SetIntAt(int id, int axis, std::int32_t value);
    void SetNumberAt(int id, int axis, double value);  // a Float or Double property
    // Whole arrays as written (not kept per axis).
    std::span<const std::int32_t> Ints(int id) const;
    std::span<const float> Floats(int id) const;
    std::span<const double> Doubles(int id) const;
    std::span<const std::string> Texts(int id) const;
    // The written part of one subset of a data block (shorter than the point count, or empty,
    // where nothing was written: those points are missing).
    std::span<const float> SubsetFloats(int dataId, int subset) const;
    std::span<const double> SubsetDoubles(int dataId, int subset) const;

    // The rules the contract states for the Y axes and for missing points.
    int YAxisCount() const;                 // axes of 3001 (the right axis not counted)
    int AxisOfSubset(int subset) const;     // by 3001
    bool IsOnRightAxis(int subset) const;   // by 3225
    bool IsMissingX(double x) const;        // NaN or the value of 3656
    bool IsMissingY(double y) const;        // NaN or the value of 3268
    std::int64_t DataCapacity() const;      // subsets x points

private:
    using Value = std::variant<std::int32_t, double, std::string, std::vector<std::int32_t>, std::vector<float>,
                               std::vector<double>, std::vector<std::string>>;
    using Key = std::pair<int, int>;  // id, axis (0 for properties not kept per axis)

    const ChartPropertyInfo* Info(int id) const;
    // The entry if its type is one of the allowed ones, else null after reporting.
    const ChartPropertyInfo* Checked(int id, const char* operation, std::initializer_list<ChartType> allowed) const;
    int AxisFor(const ChartPropertyInfo& info, int axis) const;
    const Value* Find(const ChartPropertyInfo& info, int axis) const;
    Value& Slot(const ChartPropertyInfo& info, int axis);
    bool IndexFits(const ChartPropertyInfo& info, std::int64_t end, const char* operation) const;
    template <typename T>
    void WriteArray(const ChartPropertyInfo& info, std::span<const T> values);
    template <typename T>
    void WriteElements(const ChartPropertyInfo& info, std::int64_t first, std::span<const T> values);
    template <typename T>
    bool ReadElement(const ChartPropertyInfo& info, int index, T& out) const;

    std::map<Key, Value> values_;
    int workAxis_ = 0;
};
