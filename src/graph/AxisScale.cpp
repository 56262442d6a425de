/*
 * Turns a requested data range into an axis: its ends, a number of grids and the tics in each.
 * Setup clears the last result, puts 0 to 1 in place of unusable ends, and passes the range to one
 * computation, testing log first, then date-time, then linear. The linear one takes a nice step
 * times a power of ten and alone heeds the zero, symmetry and alternative-step options. The log
 * one goes by whole decades, and the time one searches paired tables of spans and steps. The
 * inverse normal function at the end stands apart from this.
 */
#include "graph/AxisScale.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

AxisScale g_AxisScale;

namespace {

// The sentinels lie far outside the quotients of 1 to 10 that get looked up, so the real steps
// start at index 1 and the tics for steps[i] are at tics[i - 1].
constexpr double kSentinelLow = -9e10;
constexpr double kSentinelHigh = 9e10;

// The steps as the tables hold them (1.2 and 2.4 are floats), each between the sentinels, and the
// tics per grid of each step in the same order.
constexpr double kNormalSteps[] = {kSentinelLow, 1, 2, 5, 10, kSentinelHigh};
constexpr int kNormalTics[] = {10, 2, 5, 5};
constexpr double kAlternativeSteps[] = {kSentinelLow, 1, double(1.2f), 2, double(2.4f), 3, 6, 10, kSentinelHigh};
// A 1.2 step in 4 tics puts them 0.3 apart, and a 2.4 step in 4 puts them 0.6 apart.
constexpr int kAlternativeTics[] = {10, 4, 5, 4, 3, 3, 10};

// Row i of a span table belongs with row i of the step table under it, both in the table's own
// unit. Spans must rise, because FindTimeStep takes the first row that fits.
constexpr int kMinuteSpans[] = {5, 10, 30, 60, 120, 180, 240};
constexpr int kMinuteSteps[] = {1, 2, 5, 10, 30, 30, 60};
constexpr int kHourSpans[] = {4, 6, 8, 10, 12, 14, 16, 20, 24, 36, 48};
constexpr int kHourSteps[] = {1, 1, 2, 2, 2, 2, 4, 4, 4, 6, 12};
constexpr int kDaySpans[] = {3,   4,   6,   7,    10,   14,   16,   21,   24,   28,   35,   42,   49,
                             56,  70,  84,  105,  140,  175,  240,  360,  540,  720,  1080, 1350, 1461,
                             1825, 2190, 2920, 3650, 4380, 5475, 6570, 7300, 8760, 10950, 14600, 18250};
// Steps need not rise with the spans: 16 days go by 4, 21 by 7 and 24 by 4 again.
constexpr int kDaySteps[] = {1,   1,   1,   1,   2,   2,   4,    7,    4,    7,    7,    7,    7,
                             14,  14,  21,  21,  28,  35,  42,   90,   90,   120,  180,  270,  365,
                             365, 365, 730, 730, 730, 1095, 1095, 1460, 3650, 3650, 3650, 3650};
static_assert(std::size(kMinuteSpans) == 7 && std::size(kHourSpans) == 11 && std::size(kDaySpans) == 38);
static_assert(std::size(kMinuteSteps) == 7 && std::size(kHourSteps) == 11 && std::size(kDaySteps) == 38);

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

// Beyond this many seconds (about 30 million years) a time is no date the axis can show, and the
// 64-bit arithmetic below could overflow.
constexpr double kLargestTime = 1e15;

// Floor division and modulo: times before 1970 round down too.
std::int64_t FloorMod(std::int64_t v, std::int64_t m) {
    // The remainder takes the sign of v, so a negative one is moved up by m, which must be
    // positive. For -30 and 60 it becomes 30, hence FloorTo gives -60 and CeilTo 0.
    std::int64_t r = v % m;
    return r < 0 ? r + m : r;
}
std::int64_t FloorTo(std::int64_t v, std::int64_t m) { return v - FloorMod(v, m); }
std::int64_t CeilTo(std::int64_t v, std::int64_t m) {
    std::int64_t r = FloorMod(v, m);
    return r == 0 ? v : v - r + m;
}

// Keeping both ends below the float maximum also keeps their difference finite in double.
bool Usable(double v) { return std::isfinite(v) && std::fabs(v) < double(std::numeric_limits<float>::max()); }

// A count of intervals as an integer, never past what the integer holds.
std::int32_t ToCount(double v) {
    // Written as a negation so that NaN gives 0 too; converting NaN or an oversized double to an
    // integer is undefined.
    if (!(v > 0)) return 0;
    if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v);
}

}  // namespace

void AxisScale::Reset() {
    forceZero = forceSymmetry = log = alternativeSteps = dateTime = 0;
    requestedMinimum = requestedMaximum = 0.0;
    gridCount = ticsPerGrid = 0;
    minimum = maximum = 0.0;
    gridUnit_ = 0.0;
    lowDecade_ = highDecade_ = 1.0;
}

void AxisScale::Setup(bool zero, bool symmetry, bool logAxis, bool alternative, bool dateTimeAxis, double min,
                      double max) {
    // Needed on each call: the log path does not set gridUnit_, and the other two leave the
    // decades alone.
    Reset();
    forceZero = zero;
    forceSymmetry = symmetry;
    log = logAxis;
    alternativeSteps = alternative;
    dateTime = dateTimeAxis;
    // The request is kept as given, even when the working ends are replaced below.
    requestedMinimum = min;
    requestedMaximum = max;
    if (!Usable(min) || !Usable(max) || (dateTimeAxis && (std::fabs(min) > kLargestTime || std::fabs(max) > kLargestTime))) {
        min = 0.0;
        max = 1.0;
    }
    if (log)
        ComputeLog(min, max);
    else if (dateTime)
        ComputeTime(min, max);
    else
        ComputeLinear(min, max);
}

void AxisScale::ComputeLinear(double min, double max) {
    if (forceZero) {
        if (max > min) {
            if (min > 0) min = 0;
            else if (max < 0) max = 0;
        } else if (max < min) {
            if (min < 0) min = 0;
            else if (max > 0) max = 0;
        }
    }
    // Runs after the zero option and overrides its ends: -3 to 8 becomes -8 to 8.
    if (forceSymmetry) {
        double m = std::fabs(min) >= std::fabs(max) ? std::fabs(min) : std::fabs(max);
        min = -m;
        max = m;
    }
    // Equal ends would give a zero range and no usable step, so they are spread by 1% each way: 5
    // becomes 4.95 to 5.05.
    if (min == max) {
        if (min == 0) {
            min = -double(0.01f);
            max = double(0.01f);
        } else {
            min = min - std::fabs(min) * 0.01;
            max = max + std::fabs(max) * 0.01;
        }
    }
    double range = std::fabs(max - min);
    double unit = range / kDefaultGridCount;
    if (!std::isfinite(unit) || unit <= 0) {
        // Ends too far apart (or too close) for a double: scale the default range instead.
        min = 0.0;
        max = 1.0;
        unit = 1.0 / kDefaultGridCount;
    }
    // Splits the raw step into a power of ten and a quotient of about 1 to 10. A raw step of 0.35
    // gives p = 0.1 and 3.5; the normal table raises that to 5, so the grid unit is 0.5 with 5
    // tics.
    const int e = int(std::floor(std::log10(unit)));
    const double p = std::pow(10.0, e);

    const double* steps = alternativeSteps ? kAlternativeSteps : kNormalSteps;
    const int* tics = alternativeSteps ? kAlternativeTics : kNormalTics;
    const int stepCount = alternativeSteps ? int(std::size(kAlternativeSteps)) : int(std::size(kNormalSteps));
    int index = 2;
    double step = NiceTableLookup(unit / p, stepCount, steps, index);
    // A quotient that rounded past the last step would stop at the sentinel: take the last step.
    if (index >= stepCount - 1) {
        index = stepCount - 2;
        step = steps[index];
    } else if (index < 1) {
        index = 1;
        step = steps[index];
    }
    unit = step * p;
    gridUnit_ = unit;

    const double low = FloorToGrid(min, unit);
    const double high = CeilToGrid(max, unit);
    // The small addition keeps a quotient such as 4.9999999 from being cut to 4 intervals.
    gridCount = ToCount(std::fabs(high - low) / unit + double(0.0001f));
    ticsPerGrid = tics[index - 1];
    minimum = low;
    maximum = low + gridCount * unit;
}

void AxisScale::ComputeLog(double min, double max) {
    // A log axis shows positive values only; an end at or below 0 takes the substitute of 0.
    double a = min > 0 ? min : double(1e-4f);
    double b = max > 0 ? max : double(0.001f);
    if (b < a) std::swap(a, b);
    // The 1e-7 pushes a low end that is exactly a decade down to the next one, so equal ends still
    // span a decade: 10 to 10 gives 1 to 10, and 10 to 1000 gives 1 to 1000 in three grids.
    lowDecade_ = std::floor(std::log10(a) - 1e-7);
    highDecade_ = std::ceil(std::log10(b));
    gridCount = ToCount(highDecade_ - lowDecade_ + 0.5);
    ticsPerGrid = 10;
    minimum = std::pow(10.0, lowDecade_);
    maximum = std::pow(10.0, highDecade_);
}

void AxisScale::ComputeTime(double min, double max) {
    // Seconds in 64 bits: nothing wraps in 2038, and nice highs beyond it stay right.
    std::int64_t lo = FloorTo(std::int64_t(std::floor(min)), kMinute);
    std::int64_t hi = CeilTo(std::int64_t(max), kMinute);
    // Ends within the same minute still need a span above zero.
    if (lo == hi) hi += kMinute;
    if (hi < lo) std::swap(lo, hi);

    const std::int64_t minutes = (hi - lo) / kMinute;
    const std::int64_t hours = minutes / 60;
    const int* spans;
    const int* steps;
    int rows;
    std::int64_t unit;
    int fallbackTics;
    auto useMinutes = [&] { spans = kMinuteSpans; steps = kMinuteSteps; rows = 7; unit = kMinute; fallbackTics = 2; };
    auto useHours = [&] { spans = kHourSpans; steps = kHourSteps; rows = 11; unit = kHour; fallbackTics = 4; };
    auto useDays = [&] { spans = kDaySpans; steps = kDaySteps; rows = 38; unit = kDay; fallbackTics = 7; };
    if (minutes <= 240) {
        // Counts the clock hours touched, not the length. 10:30 to 14:15 is only 225 minutes but
        // touches five hours; the 240-minute row would start at 10:00 and stop at 14:00, short of
        // the end, so the hour table is used.
        const std::int64_t clockHours = (CeilTo(hi, kHour) - FloorTo(lo, kHour)) / kHour;
        if (clockHours > 4) useHours();
        else useMinutes();
    } else if (hours <= 48) {
        // The hour count drops odd minutes, so 48 h 59 min also gets here; it touches at least
        // three days and goes to the day table.
        const std::int64_t days = (CeilTo(hi, kDay) - FloorTo(lo, kDay)) / kDay;
        if (days > 2) useDays();
        else useHours();
    } else {
        useDays();
    }

    const int row = FindTimeStep(lo, hi, spans, steps, rows, unit);
    if (row >= 0) {
        // One tic falls on each table unit: a 30-minute row with 5-minute steps gives 6 grids of 5
        // tics and a grid unit of 300 seconds.
        gridCount = spans[row] / steps[row];
        ticsPerGrid = steps[row];
        gridUnit_ = double(unit * steps[row]);
    } else {
        // A range no row can cover, such as one longer than 18250 days, keeps its ends in whole
        // minutes, and gridUnit_ stays 0 from Reset.
        gridCount = 4;
        ticsPerGrid = fallbackTics;
    }
    minimum = double(lo);
    maximum = double(hi);
}

double InverseNormalCdf(double p) {
    // NaN would slip through both limits below, as its comparisons are false. The limits keep p
    // off 0 and 1, where the logarithm has no finite result.
    if (std::isnan(p)) return p;
    if (p < kProbabilityLimit) p = kProbabilityLimit;
    if (p > 1.0 - kProbabilityLimit) p = 1.0 - kProbabilityLimit;
    // The rational approximation works on the smaller tail, and the sign is restored at the end:
    // 0.975 gives about 1.960, 0.025 the same negated.
    const double q = p < 0.5 ? p : 1.0 - p;
    const double t = std::sqrt(std::log(1.0 / (q * q)));
    const double x = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                             (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
    return p < 0.5 ? -x : x;
}

// Finds the first entry not below value, or the last entry if there is none. The table must ascend
// and hold at least one entry; index is where the walk starts and returns the entry's position.
double NiceTableLookup(double value, int entryCount, const double* table, int& index) {
    if (index < 0) index = 0;
    if (index > entryCount - 1) index = entryCount - 1;
    while (index > 0 && table[index] > value) --index;
    while (index < entryCount - 1 && table[index] < value) ++index;
    return table[index];
}

double FloorToGrid(double v, double g) {
    const double r = std::floor(v / g) * g;
    // The division can round up to a whole number and put r just above v; returning v then keeps
    // the result from passing it. CeilToGrid guards the other side likewise.
    return r > v ? v : r;
}

double CeilToGrid(double v, double g) {
    const double r = std::ceil(v / g) * g;
    return r < v ? v : r;
}

int FindTimeStep(std::int64_t& low, std::int64_t& high, const int* spans, const int* steps, int rowCount,
                 std::int64_t unitSeconds) {
    for (int row = 0; row < rowCount; ++row) {
        const std::int64_t span = unitSeconds * spans[row];
        // A long enough row can still fail once its start is rounded down. 10:09 to 10:19 fits 10
        // minutes, but 2-minute steps move it to 10:08 to 10:18, so the 30-minute row is taken:
        // 10:05 to 10:35.
        if (high - low > span) continue;
        const std::int64_t step = unitSeconds * steps[row];
        const std::int64_t newLow = FloorTo(low, step);
        const std::int64_t newHigh = newLow + span;
        if (newHigh >= high) {
            // The caller's ends change only when a row fits; on -1 they are untouched.
            low = newLow;
            high = newHigh;
            return row;
        }
    }
    return -1;
}
