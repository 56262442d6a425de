// Statistics kernels over sample arrays. Sums run in double whatever the samples are. No kernel
// reads a value of an empty array: the statistics of no values are all 0.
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

// Ascending sorts in place; nothing happens for fewer than two values. NaN compares false, so
// where these leave one is their own affair.
void InsertionSortDoubles(double* values, std::size_t n);
void ShellSortDoubles(double* values, std::size_t n);  // gaps n/2, n/4 ... 1

// Sorts the values in place (ascending, equal values in their order, NaN last) and gives the
// value at index n/2 for odd n, the mean of those at n/2 - 1 and n/2 for even n; 0 for none.
// O(n log n), with the order an insertion sort gives for ordinary values.
void Median(double* values, std::size_t n, double* median);
// Smallest, largest and their difference in one sweep; all three 0 for no values.
void MinMaxRange(const double* values, std::size_t n, double* minimum, double* maximum, double* range);
// The sum and sum / n; both 0 for no values.
void Mean(const double* values, std::size_t n, double* sum, double* mean);
// (sum of squares - n mean^2) / (n - 1) and the square root of its magnitude; both 0 for fewer
// than two values, where n - 1 leaves nothing to divide by.
void VarianceStdDev(const double* values, double mean, std::size_t n, double* variance, double* deviation);

// Per column j of a row-major table of rows x columns (row r, column j at r * columns + j), into
// the arrays of columns values each: minimum, maximum, range, sum, mean, variance, deviation,
// standard error (deviation / sqrt(rows)) and median. The table is left as it was.
void ColumnStatistics(const double* table, std::size_t rows, std::size_t columns, double* minimum, double* maximum,
                      double* range, double* sum, double* mean, double* variance, double* deviation,
                      double* standardError, double* median);

// What the summaries of sampled items show: ColumnStatistics of one column.
struct SampleStatistics {
    double minimum = 0.0;
    double maximum = 0.0;
    double range = 0.0;
    double mean = 0.0;
    double deviation = 0.0;
    double variance = 0.0;
    double standardError = 0.0;
    double median = 0.0;
};
SampleStatistics StatisticsOf(const double* values, std::size_t n);
