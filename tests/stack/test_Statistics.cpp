/*
 * Checks the numeric kernels against values worked out by hand, first one at a time and then
 * through the column and sample summaries that report the same statistics together. Each test
 * passes raw pointers and counts and reads the results back through output pointers or a returned
 * struct. The sorting kernels change their input, so those tests work on copies. Outputs often
 * start from an impossible or leftover value, which shows that a zero result was really written.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "stack/Statistics.h"

namespace {

using Doubles = std::vector<double>;

TEST(StatisticsKernelsTest, MedianOfEvenOddAndDegenerateCounts) {
    struct Case {
        Doubles values;
        double median;
        Doubles sorted;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 2.5, {1, 2, 3, 4}},
        {{4, 1, 3}, 3, {1, 3, 4}},
        {{7}, 7, {7}},
        {{5, -1}, 2, {-1, 5}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        Doubles v = c.values;
        // No case expects -99, so a median left unwritten would fail, including for the empty
        // input, where 0 must be stored.
        double median = -99;
        Median(v.data(), v.size(), &median);
        EXPECT_EQ(median, c.median) << c.values.size();
        EXPECT_EQ(v, c.sorted) << c.values.size();  // sorted in place
    }
}

// The == operator treats -0.0 and 0.0 as equal, so only their bit patterns can show whether a sort
// swapped them.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

TEST(StatisticsKernelsTest, MedianSortsAsTheInsertionSortDoes) {
    // Repeated values and zeros of both signs: equal values keep their order, bit for bit.
    std::mt19937 random(7);
    // Nine possible values over 2000 slots force many duplicates, and steps of 0.25 are exact in
    // binary.
    std::uniform_int_distribution<int> pick(-4, 4);
    Doubles values(2000);
    for (double& v : values) {
        const int k = pick(random);
        // A zero draws once more to choose its sign. The two zeros compare equal but differ in
        // bits, so they reveal an unstable sort.
        v = k == 0 ? (random() % 2 ? -0.0 : 0.0) : k * 0.25;
    }
    Doubles byInsertion = values, byShell = values, byMedian = values;
    InsertionSortDoubles(byInsertion.data(), byInsertion.size());
    ShellSortDoubles(byShell.data(), byShell.size());
    double median;
    Median(byMedian.data(), byMedian.size(), &median);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(Bits(byMedian[i]), Bits(byInsertion[i])) << i;
        ASSERT_EQ(byShell[i], byInsertion[i]) << i;  // the Shell sort is not stable: values only
    }

    // NaN goes last and leaves the rest in order.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Doubles withNan = {3, nan, 1, 2};
    Median(withNan.data(), withNan.size(), &median);
    // NaN still counts towards the four values: the middle pair of 1, 2, 3, NaN is 2 and 3, hence
    // 2.5.
    EXPECT_EQ(median, 2.5);
    // NaN is unequal even to itself, so the last slot is left out of the vector comparison and
    // tested on its own.
    EXPECT_EQ((Doubles{withNan[0], withNan[1], withNan[2]}), (Doubles{1, 2, 3}));
    EXPECT_TRUE(std::isnan(withNan[3]));
}

TEST(StatisticsKernelsTest, VarianceByTheTextbookSumsAndNothingBelowTwoValues) {
    const Doubles v = {2, 4, 4, 4, 5, 5, 7, 9};
    double sum, mean, variance, deviation;
    Mean(v.data(), v.size(), &sum, &mean);
    EXPECT_EQ(sum, 40);
    EXPECT_EQ(mean, 5);
    // The mean is an input here, so Mean has to run first.
    VarianceStdDev(v.data(), mean, v.size(), &variance, &deviation);
    // (sum of squares - n mean^2) / (n - 1) = (232 - 200) / 7
    EXPECT_DOUBLE_EQ(variance, 32.0 / 7.0);
    EXPECT_DOUBLE_EQ(deviation, std::sqrt(32.0 / 7.0));

    // A mean that is not the values' own gives a negative variance; the deviation takes its size.
    VarianceStdDev(v.data(), 6.0, v.size(), &variance, &deviation);
    // With 6 as the mean, n mean^2 is 8 * 36 = 288, so the variance is -56 / 7 = -8 and the
    // deviation is the root of 8.
    EXPECT_DOUBLE_EQ(variance, (232.0 - 288.0) / 7.0);
    EXPECT_DOUBLE_EQ(deviation, std::sqrt(56.0 / 7.0));

    // One value would make the divisor n - 1 zero, so both counts must give plain zeros in place
    // of the -1 set beforehand.
    for (std::size_t n : {0u, 1u}) {
        variance = deviation = -1;
        VarianceStdDev(v.data(), 2.0, n, &variance, &deviation);
        EXPECT_EQ(variance, 0.0) << n;
        EXPECT_EQ(deviation, 0.0) << n;
    }
    double lo = -1, hi = -1, range = -1;
    MinMaxRange(v.data(), 1, &lo, &hi, &range);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(range, 0);
    // The outputs still hold 2 for both limits, 40 for the sum and 5 for the mean, so the zeros
    // below must come from these two calls.
    MinMaxRange(nullptr, 0, &lo, &hi, &range);
    Mean(nullptr, 0, &sum, &mean);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(range, 0);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(mean, 0);
}

TEST(StatisticsKernelsTest, ColumnStatisticsReadsRowMajorColumns) {
    // Three rows of two columns: a row/column swap would mix the columns' values.
    const Doubles table = {1, 10,   //
                           2, 40,   //
                           6, 20};
    const Doubles before = table;
    double lo[2], hi[2], range[2], sum[2], mean[2], var[2], dev[2], err[2], median[2];
    ColumnStatistics(table.data(), 3, 2, lo, hi, range, sum, mean, var, dev, err, median);
    EXPECT_EQ(table, before);

    EXPECT_EQ(lo[0], 1);
    EXPECT_EQ(hi[0], 6);
    EXPECT_EQ(range[0], 5);
    EXPECT_EQ(sum[0], 9);
    EXPECT_EQ(mean[0], 3);
    EXPECT_EQ(median[0], 2);
    // Column 0 holds 1, 2, 6: the squares add up to 41 and n mean^2 is 3 * 9 = 27, which leaves 14
    // / 2 = 7.
    EXPECT_DOUBLE_EQ(var[0], (41.0 - 27.0) / 2.0);
    EXPECT_DOUBLE_EQ(dev[0], std::sqrt(7.0));
    EXPECT_DOUBLE_EQ(err[0], std::sqrt(7.0) / std::sqrt(3.0));

    EXPECT_EQ(lo[1], 10);
    EXPECT_EQ(hi[1], 40);
    EXPECT_EQ(range[1], 30);
    EXPECT_EQ(sum[1], 70);
    EXPECT_DOUBLE_EQ(mean[1], 70.0 / 3.0);
    EXPECT_EQ(median[1], 20);
    // The squares of 10, 40 and 20 add up to 2100. The mean 70 / 3 has no exact double, hence the
    // tolerant comparison.
    EXPECT_DOUBLE_EQ(var[1], (2100.0 - 3.0 * (70.0 / 3.0) * (70.0 / 3.0)) / 2.0);
    EXPECT_DOUBLE_EQ(err[1], dev[1] / std::sqrt(3.0));

    // No rows: every statistic 0, nothing read.
    ColumnStatistics(nullptr, 0, 2, lo, hi, range, sum, mean, var, dev, err, median);
    // All nine arrays still hold the non-zero results of the call before, so both columns must
    // have been overwritten.
    for (const double* out : {lo, hi, range, sum, mean, var, dev, err, median}) {
        EXPECT_EQ(out[0], 0.0);
        EXPECT_EQ(out[1], 0.0);
    }

    // One value: no spread.
    const double one = 4.5;
    const SampleStatistics s = StatisticsOf(&one, 1);
    EXPECT_EQ(s.minimum, 4.5);
    EXPECT_EQ(s.maximum, 4.5);
    EXPECT_EQ(s.mean, 4.5);
    EXPECT_EQ(s.median, 4.5);
    EXPECT_EQ(s.variance, 0.0);
    EXPECT_EQ(s.deviation, 0.0);
    EXPECT_EQ(s.standardError, 0.0);
}

}  // namespace
