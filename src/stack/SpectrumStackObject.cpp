#include "stack/SpectrumStackObject.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

namespace {

// The telephone influence weighting, (Hz, weight) in ascending frequency. The 5000 Hz point ends
// the table; above 4380 Hz the weight follows the formula instead.
struct TifPoint {
    double frequency;
    double weight;
};
constexpr TifPoint kTifTable[] = {
    {60, 0.5},     {180, 30},     {300, 225},    {360, 400},    {420, 650},    {540, 1320},   {660, 2260},
    {720, 2760},   {780, 3360},   {900, 4350},   {1000, 5000},  {1020, 5100},  {1080, 5400},  {1140, 5630},
    {1260, 6050},  {1380, 6370},  {1440, 6650},  {1500, 6680},  {1620, 6790},  {1740, 7320},  {1800, 7570},
    {1860, 7820},  {1980, 8330},  {2100, 8830},  {2160, 9080},  {2220, 9330},  {2340, 9840},  {2460, 10340},
    {2580, 10600}, {2820, 10210}, {2940, 9820},  {3000, 9670},  {3180, 8740},  {3300, 8090},  {3540, 6730},
    {3660, 6130},  {3900, 4400},  {4020, 3700},  {4260, 2750},  {4380, 2190},  {5000, 840},
};

// A harmonic lies within this of a whole multiple of the fundamental (above it only: fmod).
constexpr double kHarmonicTolerance = 0.1;
// The fundamental's line lies within this of the X per-unit base's value.
constexpr double kFundamentalTolerance = 0.1;

// The line of the fundamental among n > 0 lines: the first whose frequency lies near the expected
// fundamental, else the largest (line 0 when no magnitude is above 0).
std::int32_t FindFundamentalLine(std::span<const float> f, std::span<const float> m, std::size_t n,
                                 double expected) {
    std::int32_t largest = -1;
    float largestMagnitude = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (m[i] > largestMagnitude) {
            largest = std::int32_t(i);
            largestMagnitude = m[i];
        }
        if (std::fabs(double(f[i]) - expected) < kFundamentalTolerance) return std::int32_t(i);
    }
    return largest < 0 ? 0 : largest;
}

}  // namespace

double TifWeight(double f) {
    if (f < 180.0) return std::max(0.0, 30.0 - (180.0 - f) * 0.2125);
    if (f <= 4380.0) {
        // The first point at or above f; the one before it lies below (f >= 180 > the first point).
        const TifPoint* hi =
            std::lower_bound(std::begin(kTifTable), std::end(kTifTable), f,
                             [](const TifPoint& p, double value) { return p.frequency < value; });
        const TifPoint* lo = hi - 1;
        return lo->weight + (hi->weight - lo->weight) * (f - lo->frequency) / (hi->frequency - lo->frequency);
    }
    return std::max(0.0, 2190.0 - (f - 4380.0) * 2.1774193548387095);
}

SpectrumStackObject::SpectrumStackObject(std::uint32_t n, std::uint16_t yUnitId, DataVector xs, DataVector ys,
                                         DataVector phase) {
    Init();
    pointCount = n;
    axes[1].unitId = yUnitId;
    for (DataVector* v : {&xs, &ys, &phase}) FinishHeader(*v, n);
    x = std::move(xs);
    y = std::move(ys);
    y2 = std::move(phase);
}

void SpectrumStackObject::Init() {
    InitEmpty(KIND_SPEC, 3);
    fundamentalIndex = -1;

    for (AxisDescriptor& axis : axes) ClearUnitPrefix(axis);
    axes[0].unitId = UNIT_HERTZ;
    axes[1].unitId = 0;
    axes[2].unitId = UNIT_DEGREES;
    const std::uint16_t labels[3] = {IDS_BASE_X_AXIS, IDS_BASE_Y_AXIS_MAG, IDS_BASE_Y_AXIS_ANG};
    for (int a = 0; a < 3; ++a) {
        bases[a] = PerUnitBase();
        bases[a].labelId = labels[a];
    }
}

void SpectrumStackObject::BuildSummaryData() {
    auto s = std::make_unique<SpectrumSummaryData>();
    const std::span<const float> f = XValues(), m = YValues();
    const std::size_t n = std::min(f.size(), m.size());
    // An index kept from lines that were since replaced (a refresh, a new size) is found again.
    if (fundamentalIndex < 0 || std::size_t(fundamentalIndex) >= n)
        fundamentalIndex = n > 0 ? FindFundamentalLine(f, m, n, bases[0].base) : -1;

    if (n > 0) {
        const double f1 = f[std::size_t(fundamentalIndex)];
        const double fundamental = m[std::size_t(fundamentalIndex)];
        // RMS and RMSfh from one loop in one order, so that equal sums stay equal.
        double squares = 0.0, harmonicSquares = 0.0, sum = 0.0, weightedSquares = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double mi = m[i], fi = f[i];
            squares += mi * mi;
            if (f1 == 0.0) continue;
            if (std::fmod(fi, f1) < kHarmonicTolerance) harmonicSquares += mi * mi;
            sum += mi;
            const double weighted = mi * TifWeight(fi);
            weightedSquares += weighted * weighted;
        }
        const double F = fundamental;
        s->rms = std::sqrt(squares);
        s->rmsFh = f1 != 0.0 ? std::sqrt(harmonicSquares) : 0.0;
        s->rmsH = s->rmsFh > F ? std::sqrt(s->rmsFh * s->rmsFh - F * F) : 0.0;
        s->rmsI = s->rms > s->rmsFh ? std::sqrt(s->rms * s->rms - s->rmsFh * s->rmsFh) : 0.0;
        s->td = F != 0.0 && s->rms > F ? 100.0 * std::sqrt(s->rms * s->rms - F * F) / F : 0.0;
        s->thd = F != 0.0 && s->rmsFh > F ? 100.0 * std::sqrt(s->rmsFh * s->rmsFh - F * F) / F : 0.0;
        s->tid = s->td > s->thd ? std::sqrt(s->td * s->td - s->thd * s->thd) : 0.0;
        s->asum = f1 != 0.0 ? sum : 0.0;
        s->it = f1 != 0.0 ? std::sqrt(weightedSquares) : 0.0;
        s->tif = f1 != 0.0 && squares != 0.0 ? std::sqrt(weightedSquares) / std::sqrt(squares) : 0.0;

        const double xs = x->displayScale, ys = y->displayScale;
        s->freq = f1 * xs;
        s->fund = F * ys;
        for (double* v : {&s->rms, &s->rmsFh, &s->rmsH, &s->rmsI, &s->asum, &s->it}) *v *= ys;
    }

    static constexpr const char* labels[12] = {"Freq :", "Fund :", "THD  :", "TID  :", "TD   :", "RMSh :",
                                               "RMSi :", "RMSfh:", "RMS  :", "ASUM :", "TIF  :", "IT   :"};
    const double values[12] = {s->freq, s->fund, s->thd,  s->tid,  s->td,  s->rmsH,
                               s->rmsI, s->rmsFh, s->rms, s->asum, s->tif, s->it};
    auto table = std::make_unique<SummaryTable>(24, 12, 9);
    for (std::uint32_t r = 0; r < 12; ++r) SetSummaryCell(*table, r, r, 3, 5, 1, "%s", labels[r]);
    for (std::uint32_t r = 0; r < 12; ++r) SetSummaryCell(*table, 12 + r, r, 3, 5, 0, " %lg", values[r]);
    s->table = std::move(table);
    SetSummaryData(std::move(s));
}

int SpectrumStackObject::FindHarmonic(int harmonic, double* magnitude) const {
    if (magnitude) *magnitude = 0.0;
    const auto* s = dynamic_cast<const SpectrumSummaryData*>(GetSummaryData());
    if (!s) return -1;
    const std::span<const float> f = XValues(), m = YValues();
    const std::size_t n = std::min(f.size(), m.size());
    const double target = double(harmonic) * s->freq;
    const double xs = x->displayScale;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(double(f[i]) * xs - target) <= 0.01 * target) {
            if (magnitude) *magnitude = double(m[i]) * double(y->displayScale);
            return int(i);
        }
    }
    return -1;
}
