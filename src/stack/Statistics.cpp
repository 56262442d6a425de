#include "stack/Statistics.h"

#include <cmath>

ValueSums SumValues(const float* values, std::size_t n) {
    ValueSums s;
    if (n == 0 || !values) return s;
    float lo = values[0], hi = lo;
    double squares = 0.0, absolutes = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
        const double d = v;
        squares += d * d;
        absolutes += std::fabs(d);
    }
    s.minimum = lo;
    s.maximum = hi;
    s.squares = squares;
    s.absolutes = absolutes;
    s.count = n;
    return s;
}

// An empty series has no mean; 0 keeps NaN out of summaries and the ratios built on them.
double Rms(const ValueSums& sums) { return sums.count == 0 ? 0.0 : std::sqrt(sums.squares / double(sums.count)); }

double MeanAbs(const ValueSums& sums) { return sums.count == 0 ? 0.0 : sums.absolutes / double(sums.count); }

double Rms(const float* values, std::size_t n) { return Rms(SumValues(values, n)); }

double MeanAbs(const float* values, std::size_t n) { return MeanAbs(SumValues(values, n)); }
