#include "stack/Dft.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "res/StringIds.h"
#include "stack/Fft.h"
#include "stack/Filters.h"
#include "stack/OperationMessages.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Statistics.h"
#include "stack/TransformParams.h"
#include "stack/WaveStackObject.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
// A rotation by theta drifts from cos and sin of k theta by about an ulp a step: it is taken
// afresh this often.
constexpr long kReseed = 64;
// Lines summed in one sweep over the samples: independent rotations that run side by side.
constexpr int kLanes = 8;
// The relative rounding of a window length from float operands: a step and a spacing, each within
// half an ulp of a float.
constexpr double kFloatOperandsRounding = 1.0 / (1 << 22);
// A computed cycle count is kept in 16 bits.
constexpr long kMaxCycles = 32767;
constexpr float kFinderCorner = 120.0f;
constexpr int kFinderSections = 3;
constexpr float kFallbackFundamental = 60.0f;

// The sums of y[k] cos(k theta) and y[k] sin(k theta), k = 0..N-1, for L angles at once.
template <int L>
void SumLines(const float* y, long N, const double* theta, double* sumCos, double* sumSin) {
    double ac[L] = {}, as[L] = {}, rc[L], rs[L];
    for (int l = 0; l < L; ++l) {
        rc[l] = std::cos(theta[l]);
        rs[l] = std::sin(theta[l]);
    }
    for (long k0 = 0; k0 < N; k0 += kReseed) {
        double c[L], s[L];
        for (int l = 0; l < L; ++l) {
            const double angle = double(k0) * theta[l];
            c[l] = std::cos(angle);
            s[l] = std::sin(angle);
        }
        const long end = std::min(N, k0 + kReseed);
        for (long k = k0; k < end; ++k) {
            const double v = y[k];
            for (int l = 0; l < L; ++l) {
                ac[l] += v * c[l];
                as[l] += v * s[l];
                const double t = c[l];
                c[l] = t * rc[l] - s[l] * rs[l];
                s[l] = t * rs[l] + s[l] * rc[l];
            }
        }
    }
    for (int l = 0; l < L; ++l) {
        sumCos[l] = ac[l];
        sumSin[l] = as[l];
    }
}

// The parts of a line from its sums, 1/N scaled with N as a float.
void StoreLine(double sumCos, double sumSin, long N, float* real, float* imaginary) {
    const double n = float(N);
    *real = float(sumCos / n);
    *imaginary = float(-sumSin / n);
}

}  // namespace

double TruncWhole(double q) { return std::trunc(q + std::fabs(q) * kFloatOperandsRounding); }

int DftBin(const float* samples, long N, float w, float dt, float* real, float* imaginary) {
    *real = *imaginary = 0.0f;
    if (N < 1) return 0;
    const double theta = float(double(w) * double(dt));
    double c, s;
    SumLines<1>(samples, N, &theta, &c, &s);
    StoreLine(c, s, N, real, imaginary);
    return 0;
}

void DftRange(const float* samples, long N, float dt, long count, float dw, float* real, float* imaginary) {
    for (long j0 = 0; j0 < count; j0 += kLanes) {
        const long lanes = std::min<long>(kLanes, count - j0);
        // Lanes past the last line turn at 0 and are not stored.
        double theta[kLanes] = {}, c[kLanes], s[kLanes];
        for (long l = 0; l < lanes; ++l) {
            const float w = float(double(j0 + l) * double(dw));
            theta[l] = float(double(w) * double(dt));
        }
        if (N >= 1) SumLines<kLanes>(samples, N, theta, c, s);
        for (long l = 0; l < lanes; ++l) {
            if (N >= 1)
                StoreLine(c[l], s[l], N, real + j0 + l, imaginary + j0 + l);
            else
                real[j0 + l] = imaginary[j0 + l] = 0.0f;
        }
    }
}

int FindFundamentalFrequency(const float* x, const float* y, long n, float* fundamental) {
    *fundamental = kFallbackFundamental;
    if (n < 2) return 0;
    const float dt = x[1] - x[0];
    if (!(dt > 0.0f)) return 0;
    std::vector<float> v(y, y + n);
    ButterworthLowPassFilter(v.data(), n, dt, kFinderCorner, kFinderSections, v.data());
    // A fall counts at the last value at or above 0, a rise at the first one.
    long crossing[3];
    int found = 0;
    for (long k = 1; found < 3 && k + 1 < n; ++k) {
        if (v[k - 1] >= 0.0f && v[k] < 0.0f)
            crossing[found++] = k - 1;
        else if (v[k - 1] < 0.0f && v[k] >= 0.0f)
            crossing[found++] = k;
    }
    if (found < 3) return 0;
    const double period = double(crossing[2] - crossing[0]) * double(dt);
    *fundamental = float(std::trunc(10.0 / period + 0.5) * 0.1);
    return 1;
}

int SynthesizeHarmonics(long n, double dt, float* x, float* y, long lines, const float* frequencies,
                        const float* magnitudes, const float* phases, bool sine) {
    for (long i = 0; i < n; ++i) x[i] = float(double(i) * dt);
    for (long j = 0; j < lines; ++j) {
        const double a = magnitudes[j];
        if (frequencies[j] == 0.0f) {
            for (long i = 0; i < n; ++i) y[i] = float(double(y[i]) + a);
            continue;
        }
        const double amplitude = kSqrt2 * a;
        const double step = kTwoPi * double(frequencies[j]) * dt;
        const double rc = std::cos(step), rs = std::sin(step);
        for (long i0 = 0; i0 < n; i0 += kReseed) {
            const double angle = kTwoPi * double(frequencies[j]) * double(i0) * dt + double(phases[j]);
            double c = std::cos(angle), s = std::sin(angle);
            const long end = std::min(n, i0 + kReseed);
            for (long i = i0; i < end; ++i) {
                y[i] = float(double(y[i]) + amplitude * (sine ? s : c));
                const double t = c;
                c = t * rc - s * rs;
                s = t * rs + s * rc;
            }
        }
    }
    return 1;
}

std::unique_ptr<StackObject> WaveStackObject::Dft(DftParams& params) const {
    const std::span<const float> xs = XValues(), ys = YValues();
    const std::size_t n = std::min(xs.size(), ys.size());
    const float dt = n >= 2 ? xs[1] - xs[0] : 0.0f;
    if (!(dt > 0.0f)) {
        ShowOperationMessage(kFftCaption, kFftNoTimeStepText);
        return nullptr;
    }
    // The first sample at or after the start; the first of all when none is.
    const auto at = std::find_if(xs.begin(), xs.begin() + std::ptrdiff_t(n),
                                 [&](float v) { return v >= params.start; });
    const std::size_t first = at == xs.begin() + std::ptrdiff_t(n) ? 0 : std::size_t(at - xs.begin());
    const long count = long(n - first);
    try {
        if (params.findFundamental) {
            float f0;
            FindFundamentalFrequency(xs.data() + first, ys.data() + first, count, &f0);
            params.fundamental = f0;
        }
        const double f0 = params.fundamental;
        if (!(f0 > 0.0) || !std::isfinite(f0)) {
            ShowOperationMessageById(IDS_FFT_INVALID_FUNDAMENTAL);
            return nullptr;
        }
        if (params.cycles == 0) {
            ShowOperationMessageById(IDS_FFT_INVALID_CYCLES);
            return nullptr;
        }
        long cycles = std::abs(long(params.cycles));
        if (params.cycles < 0) {
            const double c = std::trunc(double(count) * f0 * double(dt) + 0.5);
            cycles = !(c >= 1.0) ? 1 : c > double(kMaxCycles) ? kMaxCycles : long(c);
            params.cycles = std::int16_t(cycles);
        }
        const float df = float(f0 / double(cycles));
        // The window's last sample, counted from the first X: one period from the start.
        const double end =
            TruncWhole((1.0 / double(df) + double(params.start) - double(xs[0]) - double(dt)) / double(dt));
        std::size_t last = n - 1;
        if (!(end >= 0.0) || end > double(n - 1))
            ShowOperationMessage(kFftWarningCaption, kDftTooFewPointsText);
        else
            last = std::size_t(end);
        if (params.type == 1 && !(params.step > 0.0f)) {
            ShowOperationMessage(kFftCaption, kDftInvalidStepText);
            return nullptr;
        }
        if (params.type != 0) {
            ShowOperationMessage(kFftCaption, kDftSlidingText);
            return nullptr;
        }
        // A window shorter than one sample.
        if (last < first) {
            ShowOperationMessage(kFftCaption, kDftNoSamplesText);
            return nullptr;
        }
        // No harmonics at all (a negative last harmonic) leaves no lines.
        const long long lines = (long long)params.lastHarmonic * cycles + 1;
        if (lines > (long long)kMaxDerivedPoints) {
            ShowNotEnoughMemory();
            return nullptr;
        }
        const std::size_t lineCount = lines > 0 ? std::size_t(lines) : 0;

        const long N = long(last - first + 1);
        std::vector<float> samples(ys.begin() + std::ptrdiff_t(first), ys.begin() + std::ptrdiff_t(last) + 1);
        const double w = ApplyWindow(samples.data(), N, params.window);
        const double rms = Rms(samples.data(), samples.size());
        const auto L = long(lineCount);
        std::vector<float> re(lineCount), im(lineCount);
        DftRange(samples.data(), N, dt, L, float(kTwoPi * double(df)), re.data(), im.data());

        DataVector f = DataVector::Unwritten(std::uint32_t(L)), m = DataVector::Unwritten(std::uint32_t(L)),
                   ph = DataVector::Unwritten(std::uint32_t(L));
        for (long j = 0; j < L; ++j) {
            const double a = std::sqrt(double(re[j]) * double(re[j]) + double(im[j]) * double(im[j]));
            f.Values()[j] = float(double(j) * double(df));
            // Line 0 the mean value, the others rms values.
            m.Values()[j] = float(j == 0 ? a / w : a * kSqrt2 / w);
            ph.Values()[j] = re[j] == 0.0f && im[j] == 0.0f ? 0.0f : float(std::atan2(double(im[j]), double(re[j])));
        }
        auto spectrum = std::make_unique<SpectrumStackObject>(std::uint32_t(L), axes[1].unitId, std::move(f),
                                                              std::move(m), std::move(ph));
        spectrum->lineSpacing = df;
        spectrum->rms = float(rms);
        spectrum->fundamentalFrequency = params.fundamental;
        spectrum->peak = y ? std::max(std::fabs(y->minimum), std::fabs(y->maximum)) : 0.0f;
        spectrum->fundamentalIndex = std::int32_t(std::trunc(double(params.fundamental) / double(df) + 0.5));
        spectrum->UpdateRanges();
        return spectrum;
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory();
        return nullptr;
    }
}

std::unique_ptr<StackObject> SpectrumStackObject::Idft(IdftParams& params) const {
    const std::span<const float> f = XValues(), a = YValues(), p = Y2Values();
    const std::size_t m = std::min(f.size(), a.size());
    // The fundamental's line; without one (or one the lines no longer hold) the first line, or the
    // second when the first is the mean.
    double f1 = 0.0;
    if (m > 0) {
        if (fundamentalIndex >= 0 && std::size_t(fundamentalIndex) < m)
            f1 = f[std::size_t(fundamentalIndex)];
        else if (f[0] != 0.0f)
            f1 = f[0];
        else if (m > 1)
            f1 = f[1];
    }
    if (!(f1 > 0.0) || !std::isfinite(f1)) {
        ShowOperationMessage(kFftCaption, kIdftNoFundamentalText);
        return nullptr;
    }
    if (params.cycles <= 0) {
        ShowOperationMessageById(IDS_FFT_INVALID_CYCLES);
        return nullptr;
    }
    const double cycles = params.cycles;
    const double T = cycles / f1;
    // 128 samples a cycle, or two a period of the highest line when that is finer.
    double dt = T * 0.0078125 / cycles;
    const double highest = f[m - 1];
    if (highest > 0.0) dt = std::min(dt, 0.5 / highest);
    const double count = TruncWhole(T / dt);
    if (!(count <= double(kMaxDerivedPoints))) {
        ShowNotEnoughMemory();
        return nullptr;
    }
    try {
        const auto n = std::uint32_t(count);
        auto wave = std::make_unique<WaveStackObject>();
        wave->axes[1].unitId = axes[1].unitId;
        wave->pointCount = n;
        DataVector xs = DataVector::Unwritten(n), ys(n);
        // A spectrum without phases synthesises every line at phase 0.
        std::vector<float> phases(m, 0.0f);
        std::copy(p.begin(), p.begin() + std::ptrdiff_t(std::min(m, p.size())), phases.begin());
        SynthesizeHarmonics(long(n), dt, xs.Values(), ys.Values(), long(m), f.data(), a.data(), phases.data(),
                            params.series != 0);
        FinishHeader(xs, n);
        FinishHeader(ys, n);
        wave->x = std::move(xs);
        wave->y = std::move(ys);
        wave->UpdateRanges();
        return wave;
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory();
        return nullptr;
    }
}
