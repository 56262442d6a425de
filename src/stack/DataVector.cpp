#include "stack/DataVector.h"

#include <algorithm>

DataVector::DataVector(std::uint32_t n) : count(float(n)), values(n) {}

DataVector DataVector::Unwritten(std::uint32_t n) {
    DataVector v;
    v.count = float(n);
    v.values = FloatArray::Unwritten(n);
    return v;
}

namespace {

// The sweep's bound is the first value equal to the extreme. Equal floats are one value except 0
// and -0, so a bound of zero is the first zero, with its sign.
float FirstZero(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (values[i] == 0.0f) return values[i];
    return 0.0f;
}

}  // namespace

void FindMinMax(const float* values, float* minimum, float* maximum, std::size_t count) {
    float lo = count > 0 ? values[0] : 0.0f;
    float hi = lo;
    std::size_t i = 1;
    // Independent lanes, each keeping the sweep's rule (a NaN never becomes a bound; a NaN first
    // value stays both bounds), so that the compiler can run them side by side.
    constexpr std::size_t kLanes = 16;
    if (count >= 4 * kLanes) {
        float l[kLanes], h[kLanes];
        std::fill(l, l + kLanes, lo);
        std::fill(h, h + kLanes, lo);
        for (; i + kLanes <= count; i += kLanes) {
            for (std::size_t j = 0; j < kLanes; ++j) {
                const float v = values[i + j];
                l[j] = v < l[j] ? v : l[j];
                h[j] = v > h[j] ? v : h[j];
            }
        }
        for (std::size_t j = 0; j < kLanes; ++j) {
            if (l[j] < lo) lo = l[j];
            if (h[j] > hi) hi = h[j];
        }
    }
    for (; i < count; ++i) {
        float v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    if (lo == 0.0f) lo = FirstZero(values, count);
    if (hi == 0.0f) hi = FirstZero(values, count);
    *minimum = lo;
    *maximum = hi;
}

void FinishHeader(DataVector& vector, std::uint32_t count) {
    vector.tag = DataVector::kTag;
    vector.displayScale = 1.0f;
    vector.count = float(count);
}

namespace {

// The pass over a vector's first n values, or what the last one found while the values have not
// changed since. Zeros that nothing wrote are not read: their memory need not be touched.
const ValueSums& Scan(const FloatArray& values, std::size_t n, bool withSums) {
    if (const ValueSums* found = values.Found(n, withSums)) return *found;
    ValueSums s;
    if (values.HoldsOnlyZeros()) {
        s.count = n;
    } else if (withSums) {
        s = SumValues(values.data(), n);
    } else {
        FindMinMax(values.data(), &s.minimum, &s.maximum, n);
        s.count = n;
    }
    values.Remember(s, withSums);
    return *values.Found(n, withSums);
}

}  // namespace

void FindRange(const DataVector& vector, std::size_t n, float* minimum, float* maximum) {
    const ValueSums& s = Scan(vector.values, n, false);
    *minimum = s.minimum;
    *maximum = s.maximum;
}

ValueSums SumVector(const DataVector& vector, std::size_t n) { return Scan(vector.values, n, true); }

void FinishDataVector(DataVector& vector, std::uint32_t count) {
    FindRange(vector, std::min<std::size_t>(count, vector.Size()), &vector.minimum, &vector.maximum);
    FinishHeader(vector, count);
}
