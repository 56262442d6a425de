#include "stack/DataVector.h"

#include <algorithm>

DataVector::DataVector(std::uint32_t n) : count(float(n)), values(n, 0.0f) {}

void FindMinMax(const float* values, float* minimum, float* maximum, std::size_t count) {
    float lo = count > 0 ? values[0] : 0.0f;
    float hi = lo;
    for (std::size_t i = 1; i < count; ++i) {
        float v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    *minimum = lo;
    *maximum = hi;
}

void FinishDataVector(DataVector& vector, std::uint32_t count) {
    vector.tag = DataVector::kTag;
    FindMinMax(vector.values.data(), &vector.minimum, &vector.maximum,
               std::min<std::size_t>(count, vector.values.size()));
    vector.displayScale = 1.0f;
    vector.count = float(count);
}
