/*
 * Computes sample statistics in two ways. Float samples go through SumValues once, and Rms and
 * MeanAbs then divide the sums it kept, so one pass serves both figures. Double samples go through
 * ColumnStatistics, which copies a column, sorts it for the median and then feeds the same copy to
 * the range, mean and variance kernels; the variance needs the mean, so Mean runs first.
 * StatisticsOf treats a plain array as a table of one column.
 */
#include "stack/Statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

// For {3, -4} this gives minimum -4, maximum 3, squares 25 and absolutes 7, hence an rms of
// sqrt(12.5) = 3.536 and a mean absolute value of 3.5.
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

void InsertionSortDoubles(double* values, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) {
        const double v = values[i];
        std::size_t j = i;
        // The strict comparison stops at an equal value, so equal values never pass each other.
        for (; j > 0 && values[j - 1] > v; --j) values[j] = values[j - 1];
        values[j] = v;
    }
}

void ShellSortDoubles(double* values, std::size_t n) {
    // For n = 10 the gaps are 5, 2 and 1. The last pass, at gap 1, is a plain insertion sort and
    // completes the order; the wider ones only shorten its moves.
    for (std::size_t gap = n / 2; gap > 0; gap /= 2)
        for (std::size_t i = gap; i < n; ++i) {
            const double v = values[i];
            std::size_t j = i;
            for (; j >= gap && values[j - gap] > v; j -= gap) values[j] = values[j - gap];
            values[j] = v;
        }
}

void Median(double* values, std::size_t n, double* median) {
    *median = 0.0;
    // Without this return the even branch would compute n / 2 - 1 from an unsigned 0 and index far
    // outside the array.
    if (n == 0) return;
    // Stable, so that equal values (0 and -0) keep their order as an insertion sort keeps it; NaN
    // goes last, which also keeps the comparison a strict weak order.
    std::stable_sort(values, values + n, [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    *median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void MinMaxRange(const double* values, std::size_t n, double* minimum, double* maximum, double* range) {
    double lo = 0.0, hi = 0.0;
    if (n > 0) {
        lo = hi = values[0];
        for (std::size_t i = 1; i < n; ++i) {
            if (values[i] < lo) lo = values[i];
            if (values[i] > hi) hi = values[i];
        }
    }
    *minimum = lo;
    *maximum = hi;
    *range = hi - lo;
}

void Mean(const double* values, std::size_t n, double* sum, double* mean) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += values[i];
    *sum = s;
    *mean = n > 0 ? s / double(n) : 0.0;
}

// The mean must be that of these same values. For {1, 2, 3, 4} with mean 2.5: (30 - 25) / 3 =
// 1.667, deviation 1.291. Rounding can leave the difference slightly below 0 for nearly equal
// values, and the magnitude keeps the root from becoming NaN.
void VarianceStdDev(const double* values, double mean, std::size_t n, double* variance, double* deviation) {
    *variance = 0.0;
    *deviation = 0.0;
    if (n < 2) return;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) squares += values[i] * values[i];
    *variance = (squares - double(n) * mean * mean) / double(n - 1);
    *deviation = std::sqrt(std::fabs(*variance));
}

void ColumnStatistics(const double* table, std::size_t rows, std::size_t columns, double* minimum, double* maximum,
                      double* range, double* sum, double* mean, double* variance, double* deviation,
                      double* standardError, double* median) {
    std::vector<double> column(rows);
    for (std::size_t j = 0; j < columns; ++j) {
        for (std::size_t r = 0; r < rows; ++r) column[r] = table[r * columns + j];
        // Sorts the copy, not the table. It puts NaN last, so the range sweep that follows starts
        // from a number unless the whole column is NaN.
        Median(column.data(), rows, &median[j]);
        MinMaxRange(column.data(), rows, &minimum[j], &maximum[j], &range[j]);
        Mean(column.data(), rows, &sum[j], &mean[j]);
        VarianceStdDev(column.data(), mean[j], rows, &variance[j], &deviation[j]);
        standardError[j] = rows > 0 ? deviation[j] / std::sqrt(double(rows)) : 0.0;
    }
}

SampleStatistics StatisticsOf(const double* values, std::size_t n) {
    SampleStatistics s;
    double sum;
    // With one column, r * columns + j is just r, so the array is read as it lies. The sum has to
    // go somewhere but is not part of the result.
    ColumnStatistics(values, n, 1, &s.minimum, &s.maximum, &s.range, &sum, &s.mean, &s.variance, &s.deviation,
                     &s.standardError, &s.median);
    return s;
}
