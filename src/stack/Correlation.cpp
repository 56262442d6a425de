/*
 * Computes auto- and cross-correlations of sampled signals by direct summation and derives
 * transfer and coherence functions from their spectra. The kernels work on raw float arrays and
 * put each lag through LagIntegral, so single-lag and full-range results agree. The
 * WaveStackObject methods wrap them: they ask before long runs, bring the samples to a common
 * length and build the result item. For the responses, both signals are filtered, correlated,
 * transformed at fixed frequencies and divided line by line; ResponseItem then passes the Response
 * to a callback that shapes it into a scan or trend item.
 */
#include "stack/Correlation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "stack/Dft.h"
#include "stack/Filters.h"
#include "stack/FloatKernels.h"
#include "stack/OperationMessages.h"
#include "stack/ScanStackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

// The transfer and coherence functions' preparation of both signals.
constexpr float kResponseCorner = 120.0f;
constexpr int kResponseSections = 3;
// Their lines: every 10 Hz up to 1200 Hz.
constexpr double kResponseStepHz = 10.0;
constexpr double kResponseTopHz = 1200.0;

// The sum of the float products a[i] b[i], i = 0..m-1, in double, eight partial sums side by side
// so that the sum vectorises.
double SumOfProducts(const float* a, const float* b, long m) {
    constexpr int kPartials = 8;
    double partial[kPartials] = {};
    long i = 0;
    // With m = 19, two blocks of eight are summed here and the last three products go to rest.
    for (; i + kPartials <= m; i += kPartials)
        for (int j = 0; j < kPartials; ++j) partial[j] += double(a[i + j] * b[i + j]);
    double rest = 0.0;
    for (; i < m; ++i) rest += double(a[i] * b[i]);
    // The order of these additions decides how the sum rounds, so regrouping them can change the
    // last digits of a result.
    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) +
           ((partial[4] + partial[5]) + (partial[6] + partial[7])) + rest;
}

// The trapezoid integral over i = 0..n-1 of the products x[i] y[i+k] (0 outside the overlap):
// the sum of all of them less half of the two ends.
float LagIntegral(const float* x, const float* y, long n, long k, float dx) {
    if (n < 1) return 0.0f;
    // Giving 0 for a partner outside the array lets the end correction below use the same formula
    // at any lag.
    auto product = [&](long i) {
        const long j = i + k;
        return j >= 0 && j < n ? double(x[i] * y[j]) : 0.0;
    };
    // A single sample is both ends at once, so the general formula would subtract its whole
    // product and give 0; here it counts in full, times dx.
    if (n == 1) return float(double(dx) * product(0));
    // The range of i for which i + k is also a valid index. For n = 5, k = 2 gives 0..2 and k = -2
    // gives 2..4; at k = 5 or k = -5 last falls below first and the sum is 0.
    const long first = std::max(0L, -k), last = std::min(n - 1, n - 1 - k);
    const double sum = first <= last ? SumOfProducts(x + first, y + first + k, last - first + 1) : 0.0;
    // For x = y = {1, 2, 3}, k = 1 and dx = 1 the products are 2, 6 and 0: the sum 8 less half of
    // 2 + 0 gives 7.
    return float(double(dx) * (sum - (product(0) + product(n - 1)) / 2.0));
}

// Values beyond n are dropped and missing ones become 0, so the kernels can read n samples from an
// operand of any length.
std::vector<float> Padded(std::span<const float> values, std::size_t n) {
    std::vector<float> out(n, 0.0f);
    std::copy(values.begin(), values.begin() + std::ptrdiff_t(std::min(n, values.size())), out.begin());
    return out;
}

// A correlation of more than kLongCorrelationPoints points runs only when the user says so.
bool ConfirmLongCorrelation(std::size_t n) {
    // The limit itself passes without a question: 200000 points run at once, 200001 ask.
    if (n <= kLongCorrelationPoints) return true;
    GetUi().Beep(BEEP_DEFAULT);
    return GetUi().MessageBox(nullptr, "KELM", StrPrintf(kLongCorrelationText, n), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

// The second operand of a slot: a plotted item (else refused as not supported), its samples read
// by index over this item's points.
const PlotableStackObject* SecondOperand(const StackObject* other) {
    const PlotableStackObject* b = PlotableStackObject::CheckOperand(other, false);
    if (!b) StackObject::NotSupported();
    return b;
}

// The transfer and coherence functions of a and b at the response lines: zeros for fewer than two
// points, which have no step.
struct Response {
    long count = 0;
    float dw = 0.0f;
    std::vector<float> frequency, transferRe, transferIm, coherenceRe, coherenceIm;

    Response(const PlotableStackObject& a, const PlotableStackObject& b) {
        dw = float(kTwoPi * kResponseStepHz);
        // As a float, dw lies just below 20 pi, so the quotient comes out just above 120 and
        // truncation keeps the 1200 Hz line: 121 lines with 0 Hz. A step that rounded upwards
        // would lose the last one.
        count = long(std::trunc(kTwoPi * kResponseTopHz / double(dw))) + 1;
        const auto lines = std::size_t(count);
        frequency.resize(lines);
        for (long k = 0; k < count; ++k) frequency[std::size_t(k)] = float(double(k) * double(dw) / kTwoPi);
        transferRe.assign(lines, 0.0f);
        transferIm.assign(lines, 0.0f);
        coherenceRe.assign(lines, 0.0f);
        coherenceIm.assign(lines, 0.0f);
        const std::span<const float> xs = a.XValues();
        const std::size_t n = a.YValues().size();
        if (n < 2 || xs.size() < 2) return;
        // The first signal sets the length for both, and its first X spacing serves as the time
        // step of both.
        const std::vector<float> x = Padded(a.YValues(), n), y = Padded(b.YValues(), n);
        ComputeTransferAndCoherence(x.data(), y.data(), long(n), xs[1] - xs[0], count, dw, transferRe.data(),
                                    transferIm.data(), coherenceRe.data(), coherenceIm.data());
    }
};

// Squaring in double keeps large float parts from overflowing before the root is taken.
float Magnitude(float re, float im) { return float(std::sqrt(double(re) * re + double(im) * im)); }

}  // namespace

float TrapezoidIntegral(const float* values, long first, long last, float dx) {
    if (last < first) return 0.0f;
    // When first equals last the two halves add up to the one value, so a single point contributes
    // dx times itself.
    double sum = (double(values[first]) + double(values[last])) / 2.0;
    for (long i = first + 1; i < last; ++i) sum += values[i];
    return float(double(dx) * sum);
}

float AutoCorrelationAtLag(const float* x, long n, long k, float dx) { return LagIntegral(x, x, n, k, dx); }

float CrossCorrelationAtLag(const float* x, const float* y, long n, long k, float dx) {
    return LagIntegral(x, y, n, k, dx);
}

void AutoCorrelate(const float* x, long n, float dx, float* out) {
    for (long k = 0; k < n; ++k) out[k] = LagIntegral(x, x, n, k, dx);
}

void CrossCorrelate(const float* x, const float* y, long n, float dx, float* out) {
    // For n = 3, k runs from -2 to 2 into out[0] to out[4], with lag 0 at out[2].
    for (long k = 1 - n; k <= n - 1; ++k) out[k + n - 1] = LagIntegral(x, y, n, k, dx);
}

void ComputeTransferAndCoherence(const float* x, const float* y, long n, float dt, long count, float dw,
                                 float* transferRe, float* transferIm, float* coherenceRe, float* coherenceIm) {
    // The outputs are cleared before the size check, so a caller gets zeros when there are no
    // samples to work on.
    std::fill(transferRe, transferRe + count, 0.0f);
    std::fill(transferIm, transferIm + count, 0.0f);
    std::fill(coherenceRe, coherenceRe + count, 0.0f);
    std::fill(coherenceIm, coherenceIm + count, 0.0f);
    if (n < 1 || count < 1) return;
    const auto size = std::size_t(n), lines = std::size_t(count);
    std::vector<float> a(size), b(size);
    ZeroPhaseHighPass(x, n, dt, kResponseCorner, kResponseSections, a.data());
    ZeroPhaseHighPass(y, n, dt, kResponseCorner, kResponseSections, b.data());
    // The check above guarantees size >= 1; with 0 the unsigned 2 * size - 1 would wrap to a huge
    // length.
    std::vector<float> raa(size), rbb(size), rab(2 * size - 1);
    AutoCorrelate(a.data(), n, dt, raa.data());
    AutoCorrelate(b.data(), n, dt, rbb.data());
    CrossCorrelate(a.data(), b.data(), n, dt, rab.data());
    std::vector<float> aaRe(lines), aaIm(lines), bbRe(lines), bbIm(lines), abRe(lines), abIm(lines);
    DftRange(raa.data(), n, dt, count, dw, aaRe.data(), aaIm.data());
    DftRange(rbb.data(), n, dt, count, dw, bbRe.data(), bbIm.data());
    DftRange(rab.data(), 2 * n - 1, dt, count, dw, abRe.data(), abIm.data());
    for (std::size_t j = 0; j < lines; ++j) {
        ComplexDivide(aaRe[j], aaIm[j], abRe[j], abIm[j], &transferRe[j], &transferIm[j]);
        float re, im;
        // Raa and Rbb hold only the lags from 0 up, so their spectra generally have imaginary
        // parts and the denominator has to stay complex.
        ComplexMultiply(bbRe[j], bbIm[j], aaRe[j], aaIm[j], &re, &im);
        // Rab begins at lag 1 - n, but that shift of the time origin changes only the phase of
        // Sab, not this squared magnitude.
        const float power = float(ComplexMagnitudeSquared(Complex{abRe[j], abIm[j]}));
        ComplexDivide(power, 0.0f, re, im, &coherenceRe[j], &coherenceIm[j]);
    }
}

std::unique_ptr<StackObject> WaveStackObject::AutoCorrelation() const {
    if (!ConfirmLongCorrelation(pointCount)) return nullptr;
    return DeriveItem<WaveStackObject>([&](PlotableStackObject& r) {
        return RunOperation(r, [&] {
            // The copy comes first because the sample count below is read from r.
            r.CopyFrom(*this);
            // The kernel reads this separate copy, so writing the result cannot disturb the
            // samples still needed for later lags.
            const std::vector<float> y = Padded(YValues(), r.pointCount);
            const std::span<const float> xs = XValues();
            AutoCorrelate(y.data(), long(r.pointCount), IntegralStep(xs.data(), xs.size()),
                          r.y.Mutable().values.Overwrite());
            return true;
        });
    });
}

std::unique_ptr<StackObject> WaveStackObject::CrossCorrelation(const StackObject* other) const {
    const PlotableStackObject* b = SecondOperand(other);
    if (!b) return nullptr;
    const std::size_t n = pointCount;
    if (!ConfirmLongCorrelation(n)) return nullptr;
    // The test for 0 prevents an unsigned wrap; 1000 points give 1999 lags.
    const std::size_t m = n == 0 ? 0 : 2 * n - 1;
    // The limit is checked before the count is narrowed to 32 bits and the vectors are made.
    if (m > kMaxDerivedPoints) {
        ShowNotEnoughMemory();
        return nullptr;
    }
    return DeriveItem<WaveStackObject>([&](PlotableStackObject& r) {
        return RunOperation(r, [&] {
            r.pointCount = std::uint32_t(m);
            r.axes[1].unitId = axes[1].unitId;
            r.x = DataVector::Unwritten(r.pointCount);
            r.y = DataVector::Unwritten(r.pointCount);
            // The lags in seconds from the first sample: the first X's own lag is 0.
            const std::vector<float> xs = Padded(XValues(), n);
            float* lag = r.x.Mutable().values.Overwrite();
            const double x0 = n > 0 ? xs[0] : 0.0;
            // X values 0, 1, 3 give the lags -3, -1, 0 here and 1, 3 in the next loop, which
            // starts at 1 because lag 0 is already written.
            for (std::size_t i = 0; i < n; ++i) lag[i] = float(x0 - double(xs[n - 1 - i]));
            for (std::size_t i = 1; i < n; ++i) lag[n - 1 + i] = float(double(xs[i]) - x0);
            const std::vector<float> ya = Padded(YValues(), n), yb = Padded(b->YValues(), n);
            CrossCorrelate(ya.data(), yb.data(), long(n), IntegralStep(xs.data(), n),
                           r.y.Mutable().values.Overwrite());
            return true;
        });
    });
}

namespace {

// The item `make` builds (it runs UpdateRanges) from the responses of a with the other; null after
// a refusal.
template <class Make>
std::unique_ptr<StackObject> ResponseItem(const PlotableStackObject& a, const StackObject* other, Make make) {
    const PlotableStackObject* b = SecondOperand(other);
    // The operand is checked first, so no question is asked about a run that would be refused
    // anyway.
    if (!b || !ConfirmLongCorrelation(a.pointCount)) return nullptr;
    // Both the Response and the item built from it allocate inside this block, so running out of
    // memory in either ends in a message and a null result.
    try {
        return make(Response(a, *b));
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory();
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<StackObject> WaveStackObject::TransferFunction(const StackObject* other) const {
    return ResponseItem(*this, other, [](const Response& response) {
        auto scan = std::make_unique<ScanStackObject>(std::uint32_t(response.count), UNIT_OHMS);
        float* f = scan->x.Mutable().Values();
        float* magnitude = scan->y.Mutable().Values();
        float* angle = scan->y2.Mutable().Values();
        for (std::size_t k = 0; k < std::size_t(response.count); ++k) {
            const float re = response.transferRe[k], im = response.transferIm[k];
            f[k] = response.frequency[k];
            magnitude[k] = Magnitude(re, im);
            angle[k] = float(ComplexPhase(Complex{re, im}));
        }
        // The ranges depend on the samples, so they are updated after the loop has filled them.
        scan->UpdateRanges();
        return std::unique_ptr<StackObject>(std::move(scan));
    });
}

std::unique_ptr<StackObject> WaveStackObject::CoherenceFunction(const StackObject* other) const {
    return ResponseItem(*this, other, [](const Response& response) {
        auto trend = std::make_unique<TrendStackObject>(std::uint32_t(response.count), UNIT_HERTZ, UNIT_MAGNITUDE);
        float* f = trend->x.Mutable().Values();
        float* magnitude = trend->y.Mutable().Values();
        for (std::size_t k = 0; k < std::size_t(response.count); ++k) {
            f[k] = response.frequency[k];
            // Only the magnitude of the complex coherence is kept; its phase is dropped.
            magnitude[k] = Magnitude(response.coherenceRe[k], response.coherenceIm[k]);
        }
        trend->UpdateRanges();
        return std::unique_ptr<StackObject>(std::move(trend));
    });
}
