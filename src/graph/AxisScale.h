// Nice axis limits for the chart view: the limits, the number of grid intervals between them and
// the tick intervals per grid interval, for linear (steps of 1, 2, 5, or an alternative set that
// suits harmonic frequencies), logarithmic (whole decades) and date/time axes (whole minutes, hours
// or days from fixed tables); and the inverse normal distribution that places probability ticks.
#pragma once

#include <cstdint>

class AxisScale {
public:
    static constexpr int kDefaultGridCount = 6;

    AxisScale() { Reset(); }

    // Every input and result zero, the decade exponents 1.
    void Reset();
    // Resets, stores the inputs and computes the results: log before date/time before linear.
    // A request that has no finite, non-empty meaning (a NaN or infinite end, or an end at the
    // largest float, which marks an empty range or a missing value) is scaled as 0 to 1.
    void Setup(bool forceZero, bool forceSymmetry, bool log, bool alternativeSteps, bool dateTime,
               double minimum, double maximum);

    // Inputs.
    std::uint32_t forceZero = 0;
    std::uint32_t forceSymmetry = 0;
    std::uint32_t log = 0;
    std::uint32_t alternativeSteps = 0;
    std::uint32_t dateTime = 0;
    double requestedMinimum = 0.0;
    double requestedMaximum = 0.0;

    // Results.
    std::int32_t gridCount = 0;
    std::int32_t ticsPerGrid = 0;
    double minimum = 0.0;
    double maximum = 0.0;

private:
    void ComputeLinear(double min, double max);
    void ComputeLog(double min, double max);
    void ComputeTime(double min, double max);

    double gridUnit_ = 0.0;
    double lowDecade_ = 1.0;
    double highDecade_ = 1.0;
};

// The one instance the chart view scales every axis with, one axis at a time.
extern AxisScale g_AxisScale;

// The standard normal quantile of p (Abramowitz and Stegun 26.2.23, absolute error below 4.5e-4).
// The quantile of 0 and 1 is infinite; p at or beyond them is taken as 1e-5 or 1 - 1e-5, so that
// a curve that reaches 0 % or 100 % still lands on the axis. A NaN gives NaN.
double InverseNormalCdf(double p);
inline constexpr double kProbabilityLimit = 1e-5;

// The smallest table entry not below value. The table is ascending and begins and ends with a
// sentinel (-9e10, 9e10); index starts at an entry (2 for the step sets), walks down past larger
// entries and then up to the first entry not below the value, and is left there.
double NiceTableLookup(double value, int entryCount, const double* table, int& index);
// floor(v / g) * g, or v when that product exceeds v.
double FloorToGrid(double v, double g);
// ceil(v / g) * g, or v when that product is below v.
double CeilToGrid(double v, double g);
// The first row whose span (unit * spans[row]) holds high - low and whose window, low aligned down
// to the row's step, still reaches high; low and high become that window. -1 when no row fits
// (low and high unchanged).
int FindTimeStep(std::int64_t& low, std::int64_t& high, const int* spans, const int* steps, int rowCount,
                 std::int64_t unitSeconds);
