/*
 * Holds one value per shot with the switch times of that shot, and turns the values into
 * percentage curves. CumProb and ProbDist both start from the per-unit magnitudes, multiply by the
 * same factor again for the x axis, and hand the per-unit samples on to the result. Neither
 * changes this item.
 */
#include "stack/StatisticStackObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "stack/HistogramStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/Statistics.h"
#include "stack/SummaryData.h"

namespace {

// Prob Dist's cap: more bins than this takes 0.5 % of the largest value as the width (200 bins).
constexpr double kMaxBinRatio = 300.0;
// Tied to the ratio below: the largest value divided by 0.005 of itself is 200, so the two must
// change together.
constexpr double kCapWidthFraction = 0.005;
constexpr double kCapBinRatio = 200.0;

// The result's first base is the variable's (its label stays the result's own).
void TakeBase(PerUnitBase& to, const PerUnitBase& from) {
    to.perUnitize = from.perUnitize;
    to.base = from.base;
    to.multiplierChoice = from.multiplierChoice;
}

// Each shot's times in one table, a shot given fewer than `switches` (or none) padded with zeros.
StatisticStackObject::SwitchTimeTable TimeTable(std::size_t switches, std::span<const std::vector<double>> times,
                                                std::uint32_t shotCount) {
    // One row per shot: with 3 switches, shot 2 starts at cell 6. Shots beyond shotCount and times
    // beyond the switch count are dropped.
    auto table = std::make_shared<std::vector<double>>(std::size_t(shotCount) * switches, 0.0);
    for (std::size_t shot = 0; shot < std::min<std::size_t>(shotCount, times.size()); ++shot) {
        const std::vector<double>& given = times[shot];
        std::copy_n(given.begin(), std::min(given.size(), switches), table->begin() + std::ptrdiff_t(shot * switches));
    }
    return table;
}

}  // namespace

StatisticStackObject::StatisticStackObject(std::span<const ATOM> switchNames,
                                           std::span<const std::vector<double>> switchTimes, std::uint32_t shotCount)
    : StatisticStackObject(switchNames, TimeTable(switchNames.size(), switchTimes, shotCount), shotCount) {}

StatisticStackObject::StatisticStackObject(std::span<const ATOM> switchNames, SwitchTimeTable switchTimes,
                                           std::uint32_t shotCount)
    : switchNames_(switchNames), switchTimes_(std::move(switchTimes)) {
    Init();
    // SwitchTimes cuts rows out of the table without checking its length, so a null table or one
    // of another size is replaced by zeros here.
    const std::size_t cells = std::size_t(shotCount) * switchNames.size();
    if (!switchTimes_ || switchTimes_->size() != cells)
        switchTimes_ = std::make_shared<std::vector<double>>(cells, 0.0);
    values_.assign(shotCount, 0.0);
}

void StatisticStackObject::Init() {
    kind = KIND_STAT;
    vectorCount = 1;
    comments.reset();
    SetSummaryData(nullptr);
    ClearUnitPrefix(axes[0]);
    axes[0].unitId = UNIT_MAGNITUDE;
    // Must come before the label is set, since it overwrites the whole record.
    bases[0] = PerUnitBase();
    bases[0].labelId = IDS_BASE_QUANTITY;
}

// The span points into the shared table and does not keep it alive. A shot out of range gives an
// empty span.
std::span<const double> StatisticStackObject::SwitchTimes(std::uint32_t shot) const {
    const std::size_t switches = switchNames_.Count();
    if (shot >= values_.size() || !switchTimes_) return {};
    return std::span<const double>(*switchTimes_).subspan(shot * switches, switches);
}

// A factor of 0 counts as 1, so callers can divide by the result.
double StatisticStackObject::PerUnitFactor() const {
    const double b = bases[0].Factor();
    return b == 0.0 ? 1.0 : b;
}

std::vector<double> StatisticStackObject::PerUnitMagnitudes() const {
    const double b = PerUnitFactor();
    std::vector<double> v(values_.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::fabs(values_[i]) / b;
    return v;
}

// Ranks the sorted magnitudes evenly from 0 to 100 %: five shots give 0, 25, 50, 75 and 100.
// Counting down from the top makes the last point exactly 100.
std::unique_ptr<StackObject> StatisticStackObject::CumProb() const {
    const double b = PerUnitFactor();
    std::vector<double> v = PerUnitMagnitudes();
    ShellSortDoubles(v.data(), v.size());
    const std::uint32_t n = std::uint32_t(v.size());

    auto result = std::make_unique<ProbabilityStackObject>(n, axes[0].unitId, UNIT_PROBABILITY_PERCENT);
    TakeBase(result->bases[0], bases[0]);
    float* x = result->x.Mutable().Values();
    float* y = result->y.Mutable().Values();
    // In single precision, as the curve is stored. One shot has no step: it is the largest, 100 %.
    const float step = n > 1 ? 100.0f / float(n - 1) : 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        x[i] = float(b * v[i]);
        y[i] = 100.0f - step * float(n - 1 - i);
    }
    result->samples = std::move(v);
    result->UpdateRanges();
    return result;
}

// The width is used on the scale of the per-unit magnitudes. Largest value 2 and width 0.5 give
// ratio 4 and 5 bins, with 2 itself in the last. Width 0.001 would give 2000, so the width becomes
// 0.01 and there are 201 bins.
std::unique_ptr<StackObject> StatisticStackObject::ProbDist(double binSizePercent) const {
    const double b = PerUnitFactor();
    std::vector<double> v = PerUnitMagnitudes();
    double m = 0.0;
    for (double value : v)
        if (std::isfinite(value) && value > m) m = value;

    double w = binSizePercent;
    double r;
    // Written as a negation so that NaN is caught along with zero, negative and infinite widths.
    if (!(std::isfinite(w) && w > 0.0)) {
        // No width to bin by: the cap's width, or one bin at 0 when every value is 0.
        w = m * kCapWidthFraction;
        r = m > 0.0 ? kCapBinRatio : 0.0;
    } else {
        r = m / w;
        if (r > kMaxBinRatio) {
            w = m * kCapWidthFraction;
            r = kCapBinRatio;
        }
    }
    // The cap keeps the ratio at 300 or below, so the conversion cannot overflow. The extra bin
    // takes the largest value when it falls exactly on an edge.
    const std::uint32_t bins = std::uint32_t(std::floor(r)) + 1;

    auto result = std::make_unique<HistogramStackObject>(bins, axes[0].unitId, UNIT_PROBABILITY_PERCENT);
    TakeBase(result->bases[0], bases[0]);
    float* x = result->x.Mutable().Values();
    float* y = result->y.Mutable().Values();
    for (std::uint32_t k = 0; k < bins; ++k) x[k] = float((double(k) + 0.5) * w * b);
    // Shots that are not finite count here but enter no bin: with one such shot among four, the
    // bins add up to 75.
    const float share = v.empty() ? 0.0f : 100.0f / float(v.size());
    for (double value : v) {
        if (!std::isfinite(value)) continue;
        // The largest value's quotient can round just past the last bin.
        const double q = w > 0.0 ? std::floor(value / w) : 0.0;
        // The comparison is made in double, so a quotient that is too large is never converted.
        const std::uint32_t k = q < double(bins) ? std::uint32_t(std::max(q, 0.0)) : bins - 1;
        y[k] += share;
    }
    // These samples stay in shot order, while CumProb hands over sorted ones.
    result->samples = std::move(v);
    result->UpdateRanges();
    return result;
}

void StatisticStackObject::BuildSummaryData() {
    auto summary = std::make_unique<StatisticSummaryData>();
    summary->samples = double(ShotCount());
    // The count is held as a double, as %lg requires; 250 shots print as " 250".
    summary->table = SampleSummaryTable(StrPrintf(" %lg", summary->samples), summary->statistics);
    SetSummaryData(std::move(summary));
}
