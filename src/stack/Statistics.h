// Statistics kernels over sample arrays. Sums run in double whatever the samples are.
#pragma once

#include <cstddef>

// What one pass over a series gives: its smallest and largest value (as FindMinMax finds them)
// and the sums its rms and mean of absolute values come from, each summed in index order.
struct ValueSums {
    float minimum = 0.0f;
    float maximum = 0.0f;
    double squares = 0.0;
    double absolutes = 0.0;
    std::size_t count = 0;
};

ValueSums SumValues(const float* values, std::size_t n);

// sqrt(sum of squares / n); 0 for no values.
double Rms(const float* values, std::size_t n);
double Rms(const ValueSums& sums);
// sum of |value| / n; 0 for no values.
double MeanAbs(const float* values, std::size_t n);
double MeanAbs(const ValueSums& sums);
