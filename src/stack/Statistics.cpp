#include "stack/Statistics.h"

#include <cmath>

// An empty series has no mean; 0 keeps NaN out of summaries and the ratios built on them.
double Rms(const float* values, std::size_t n) {
    if (n == 0 || !values) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double v = values[i];
        sum += v * v;
    }
    return std::sqrt(sum / double(n));
}

double MeanAbs(const float* values, std::size_t n) {
    if (n == 0 || !values) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += std::fabs(double(values[i]));
    return sum / double(n);
}
