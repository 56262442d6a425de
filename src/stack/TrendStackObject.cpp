/*
 * Builds trend items, summarises them and derives new trends from them by arithmetic. Both
 * constructors run Init first and then set the point count, data and units over its defaults.
 * BuildSummaryData scales Y to displayed values, takes their statistics and lays them out in a
 * short or a long table, depending on whether the points have time stamps. Each operation hands
 * DeriveItem a lambda that names the kernel to run on the result item.
 */
#include "stack/TrendStackObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/KelmHelpers.h"
#include "stack/Statistics.h"

namespace {

// A time stamp rounded to the second (0.5 added, then truncated) as date and time texts in local
// time; empty texts for a stamp that cannot be broken down.
void FormatStamp(double stamp, std::string& date, std::string& time) {
    const double rounded = std::trunc(stamp + 0.5);
    // Written as a negation so that NaN fails too. The bound lies just under the largest 64-bit
    // integer, about 9.22e18, which keeps the conversion below defined.
    if (!(std::fabs(rounded) < 9.0e18)) return;
    const auto seconds = std::int64_t(rounded);
    // The cut holds each text to the 15 bytes that the summary allows.
    date = CutToBytes(FormatTime(true, "%m/%d/%y", seconds), TrendSummaryData::kTextChars);
    time = CutToBytes(FormatTime(true, "%H:%M:%S", seconds), TrendSummaryData::kTextChars);
}

}  // namespace

// The units come after Init, which sets both to 0.
TrendStackObject::TrendStackObject(std::uint32_t n, std::uint16_t xUnitId, std::uint16_t yUnitId) {
    Init();
    AllocateZeros(n, false);
    axes[0].unitId = xUnitId;
    axes[1].unitId = yUnitId;
}

// n is taken as given and not compared with the length of the vectors or of the stamps, so the
// caller must pass matching sizes.
TrendStackObject::TrendStackObject(std::uint32_t n, std::uint16_t xUnitId, std::uint16_t yUnitId, DataVector xs,
                                   DataVector ys, std::unique_ptr<std::vector<double>> stamps) {
    Init();
    pointCount = n;
    axes[0].unitId = xUnitId;
    axes[1].unitId = yUnitId;
    // The headers are completed while xs and ys still own their data; after the moves below these
    // names no longer refer to it.
    for (DataVector* v : {&xs, &ys}) FinishHeader(*v, n);
    x = std::move(xs);
    y = std::move(ys);
    // Without stamps the member stays as Init left it, and the summary takes its short form.
    if (stamps) times = std::move(stamps);
}

void TrendStackObject::Init() {
    InitEmpty(KIND_TRND, 2);

    for (AxisDescriptor& axis : axes) ClearUnitPrefix(axis);
    axes[0].unitId = 0;
    axes[1].unitId = 0;
    // Assigning a fresh base clears the old one whole, so the label has to be set after it.
    bases[0] = PerUnitBase();
    bases[0].labelId = IDS_BASE_X_AXIS;
    bases[1] = PerUnitBase();
    bases[1].labelId = IDS_BASE_Y_AXIS_MAG;
}

// The statistics come from a scaled copy in double, so the item's own samples stay unscaled and
// unsorted. The summary is assembled completely before SetSummaryData receives it.
void TrendStackObject::BuildSummaryData() {
    auto s = std::make_unique<TrendSummaryData>();
    const std::span<const float> ys = YValues();
    std::vector<double> values(ys.size());
    // The display scale is kept with the Y vector, so it can be read only when there is one.
    if (y) {
        const double scale = y->displayScale;
        for (std::size_t i = 0; i < ys.size(); ++i) values[i] = double(ys[i]) * scale;
    }
    s->samples = pointCount;
    const SampleStatistics stats = StatisticsOf(values.data(), values.size());
    s->min = stats.minimum;
    s->max = stats.maximum;
    s->range = stats.range;
    s->mean = stats.mean;
    s->var = stats.variance;
    s->stdDev = stats.deviation;
    s->stdErr = stats.standardError;
    s->median = stats.median;

    std::unique_ptr<SummaryTable> table;
    if (!HasTimes()) {
        // Five labels in cells 0 to 4, five values in cells 5 to 9.
        table = std::make_unique<SummaryTable>(10, 5, 10);
        static constexpr const char* labels[5] = {"Samples:", "Min    :", "Max    :", "Avg    :", "Range  :"};
        for (std::uint32_t r = 0; r < 5; ++r) SetSummaryCell(*table, r, r, 4, 4, 1, "%s", labels[r]);
        SetSummaryCell(*table, 5, 0, 4, 6, 0, " %u", s->samples);
        // Here the mean, labelled "Avg", stands before the range; the long table below has them
        // the other way round. Each array must follow its own labels.
        const double rest[4] = {s->min, s->max, s->mean, s->range};
        for (std::uint32_t r = 1; r < 5; ++r) SetSummaryCell(*table, 5 + r, r, 4, 6, 0, " %lg", rest[r - 1]);
    } else {
        const std::span<const double> stamps = TimeValues();
        // These are the first and last stamps in stored order, not the smallest and largest. With
        // no stamps the four texts stay empty and their rows show only labels.
        if (!stamps.empty()) {
            FormatStamp(stamps.front(), s->fromDate, s->fromTime);
            FormatStamp(stamps.back(), s->toDate, s->toTime);
        }
        table = std::make_unique<SummaryTable>(26, 13, 10);
        // The blank labels belong to the two time rows, each under its date, and are as wide as
        // the others so that the values line up.
        static constexpr const char* labels[13] = {"   From:", "        ", "     To:", "        ", "Samples:",
                                                   "Min    :", "Max    :", "Range  :", "Mean   :", "Std Dev:",
                                                   "Var    :", "Std Err:", "Mode   :"};
        for (std::uint32_t r = 0; r < 13; ++r) SetSummaryCell(*table, r, r, 4, 4, 1, "%s", labels[r]);
        // Pointers into the summary's own strings, so they are valid only while s still owns the
        // summary.
        const std::string* texts[4] = {&s->fromDate, &s->fromTime, &s->toDate, &s->toTime};
        for (std::uint32_t r = 0; r < 4; ++r) SetSummaryCell(*table, 13 + r, r, 4, 6, 0, " %s", texts[r]->c_str());
        SetSummaryCell(*table, 17, 4, 4, 6, 0, " %u", s->samples);
        // Labels take cells 0 to 12 and row r has its value in cell 13 + r. The count is row 4, so
        // the numbers start at row 5: the mean is rest[3], in row 8 and cell 21.
        const double rest[8] = {s->min, s->max, s->range, s->mean, s->stdDev, s->var, s->stdErr, s->median};
        for (std::uint32_t r = 5; r < 13; ++r) SetSummaryCell(*table, 13 + r, r, 4, 6, 0, " %lg", rest[r - 5]);
    }
    s->table = std::move(table);
    SetSummaryData(std::move(s));
}

// The mode is left unnamed because trend arithmetic does not use it; the same holds for the next
// three operations. The lambda captures the arguments by reference, so it must run before this
// call returns and must not be stored.
std::unique_ptr<StackObject> TrendStackObject::Add(const StackObject* other, std::uint16_t, float constant) const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyAdd(r, other, constant); });
}

std::unique_ptr<StackObject> TrendStackObject::Subtract(const StackObject* other, std::uint16_t, float constant) const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplySubtract(r, other, constant); });
}

std::unique_ptr<StackObject> TrendStackObject::Multiply(const StackObject* other, std::uint16_t, float constant) const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyMultiply(r, other, constant); });
}

std::unique_ptr<StackObject> TrendStackObject::Divide(const StackObject* other, std::uint16_t, float constant) const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyDivide(r, other, constant); });
}

// The operations on a single item pass the kernel nothing but the result item. The template
// argument of DeriveItem is what makes the result a trend, while the kernel sees it as a
// PlotableStackObject.
std::unique_ptr<StackObject> TrendStackObject::Negate() const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyNegate(r); });
}

std::unique_ptr<StackObject> TrendStackObject::Invert() const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyInvert(r); });
}

std::unique_ptr<StackObject> TrendStackObject::Square() const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplySquare(r); });
}

std::unique_ptr<StackObject> TrendStackObject::SquareRoot() const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplySquareRoot(r); });
}

std::unique_ptr<StackObject> TrendStackObject::AbsValue() const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyAbsValue(r); });
}

// The reference goes to the kernel as given, and so does other, with no check here.
std::unique_ptr<StackObject> TrendStackObject::VIdBRatio(const StackObject* other, float reference) const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyVIdBRatio(r, other, reference); });
}

std::unique_ptr<StackObject> TrendStackObject::PwrdBRatio(const StackObject* other, float reference) const {
    return DeriveItem<TrendStackObject>([&](PlotableStackObject& r) { return ApplyPwrdBRatio(r, other, reference); });
}
