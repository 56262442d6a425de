// Statistics kernels over sample arrays. Sums run in double whatever the samples are.
#pragma once

#include <cstddef>

// sqrt(sum of squares / n); 0 for no values.
double Rms(const float* values, std::size_t n);
// sum of |value| / n; 0 for no values.
double MeanAbs(const float* values, std::size_t n);
