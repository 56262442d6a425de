// One series of an item: a five-float header and the values as 32-bit floats in one array, which
// the chart and the writers read directly. A copy is cheap: it shares the values until one of the
// copies writes them (FloatArray).
#pragma once

#include <cstddef>
#include <cstdint>

#include "stack/FloatArray.h"
#include "stack/Statistics.h"

struct DataVector {
    static constexpr float kTag = -3.0f;

    DataVector() = default;
    // count zero values; header tag, scale 1.0 and count set, minimum and maximum 0.
    explicit DataVector(std::uint32_t count);
    // The same header, with count values left for a writer that fills every one of them.
    static DataVector Unwritten(std::uint32_t count);

    float* Values() { return values.data(); }
    const float* Values() const { return values.data(); }
    // The number of values held. The header's float count is inexact above 2^24, so nothing
    // sizes or loops by it.
    std::size_t Size() const { return values.size(); }

    // Displayed value = raw value times the display scale.
    float tag = kTag;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float displayScale = 1.0f;
    float count = 0.0f;
    FloatArray values;
};

// Smallest and largest of the values in one sweep. Fewer than two values: both bounds are the
// first, 0 for none.
void FindMinMax(const float* values, float* minimum, float* maximum, std::size_t count);

// The range (as FindMinMax) and the sums (as SumValues) of a vector's first n values, from one
// pass that the values remember until they are next written: ranging a vector whose sums were
// taken, or summing one again, does not walk it. A creator that finishes a vector whose summary
// sums it (a waveform's Y) takes SumVector first, so that both come from one pass.
void FindRange(const DataVector& vector, std::size_t n, float* minimum, float* maximum);
ValueSums SumVector(const DataVector& vector, std::size_t n);

// The header of a vector an item takes from its creator: tag, scale 1.0 and count; its range is
// left to UpdateRanges.
void FinishHeader(DataVector& vector, std::uint32_t count);
// Completes the header once the values are written: tag, minimum and maximum over the first count
// values (those the vector holds), scale 1.0, count.
void FinishDataVector(DataVector& vector, std::uint32_t count);
