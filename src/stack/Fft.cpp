#include "stack/Fft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <span>
#include <utility>

#include "platform/Diagnostics.h"
#include "res/StringIds.h"
#include "stack/OperationMessages.h"
#include "stack/SpectrumStackObject.h"
#include "stack/TransformParams.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Stages whose butterflies span at most this many points run block by block: the two float arrays
// of one block (32 KiB) stay in the first-level cache through all of them.
constexpr int kBlockExponent = 12;
// Plans up to this size keep the pairs their bit reversal swaps (at most 16 KiB of them); larger
// ones reverse in tiles.
constexpr int kPairedExponents = 12;
// A computed cycle count is kept in 16 bits.
constexpr double kMaxCycles = 32767.0;

// The pairs the classic bit-reversal loop swaps (j counting from 1), 0-based.
std::vector<std::uint32_t> BitReversalPairs(std::size_t m) {
    std::vector<std::uint32_t> pairs;
    std::size_t j = 1;
    for (std::size_t i = 1; i < m; ++i) {
        if (i < j) {
            pairs.push_back(std::uint32_t(i - 1));
            pairs.push_back(std::uint32_t(j - 1));
        }
        std::size_t k = m / 2;
        while (k > 0 && k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    return pairs;
}

// The lowest `bits` bits of v in reverse order.
std::size_t ReverseBits(std::size_t v, int bits) {
    std::size_t r = 0;
    for (int b = 0; b < bits; ++b, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

// The bit-reversal permutation of large arrays, in tiles: swapping single elements walks the
// arrays at power-of-two strides, which keeps missing the cache. An index is (a, b, c), a and c of
// kTileBits bits each; it goes to (rev c, rev b, rev a). For each pair b, rev b the tiles of all a
// and c are read row by row (a row is 2^kTileBits neighbours) and written back row by row to each
// other's place.
constexpr int kTileBits = 4;
void BitReverseTiled(float* re, float* im, int p) {
    constexpr std::size_t kSide = std::size_t(1) << kTileBits;
    std::size_t rev[kSide];
    for (std::size_t i = 0; i < kSide; ++i) rev[i] = ReverseBits(i, kTileBits);
    const int middleBits = p - 2 * kTileBits;
    const int highShift = p - kTileBits;
    float tile[4][kSide * kSide];  // re and im of the tile of b, then of rev b
    auto at = [&](std::size_t a, std::size_t b, std::size_t c) { return (a << highShift) | (b << kTileBits) | c; };
    auto load = [&](std::size_t b, float* r, float* i) {
        for (std::size_t a = 0; a < kSide; ++a)
            for (std::size_t c = 0; c < kSide; ++c) {
                r[a * kSide + c] = re[at(a, b, c)];
                i[a * kSide + c] = im[at(a, b, c)];
            }
    };
    // The tile read at b goes to rev b: its element (a, c) to (rev c, rev a).
    auto store = [&](std::size_t b, const float* r, const float* i) {
        for (std::size_t c = 0; c < kSide; ++c)
            for (std::size_t a = 0; a < kSide; ++a) {
                re[at(rev[c], b, rev[a])] = r[a * kSide + c];
                im[at(rev[c], b, rev[a])] = i[a * kSide + c];
            }
    };
    for (std::size_t b = 0; b < (std::size_t(1) << middleBits); ++b) {
        const std::size_t rb = ReverseBits(b, middleBits);
        if (rb < b) continue;
        load(b, tile[0], tile[1]);
        if (rb != b) {
            load(rb, tile[2], tile[3]);
            store(b, tile[2], tile[3]);
        }
        store(rb, tile[0], tile[1]);
    }
}

// The butterfly loops also come in a version for processors with 256-bit vectors, chosen at load
// time. Vector arithmetic is the scalar IEEE arithmetic lane by lane (nothing is fused), so both
// give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
#define KELM_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KELM_WIDE_VECTORS
#endif

// The butterfly t = u b, b = a - t, a = a + t of one element pair, in float.
inline void Butterfly(float& ar, float& ai, float& br, float& bi, float ur, float ui) {
    const float tr = ur * br - ui * bi;
    const float ti = ur * bi + ui * br;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// The h butterflies of one block of one stage, column by column.
KELM_WIDE_VECTORS void Butterflies(float* __restrict ar, float* __restrict ai, float* __restrict br,
                                   float* __restrict bi, const float* __restrict ur, const float* __restrict ui,
                                   std::size_t h) {
    for (std::size_t c = 0; c < h; ++c) Butterfly(ar[c], ai[c], br[c], bi[c], ur[c], ui[c]);
}

// The butterflies of two stages in one sweep: the stage of half length h on the quarters 0,1 and
// 2,3 of each block of 4h (twiddles u), then the next on the quarters 0,2 (twiddles v) and 1,3
// (twiddles v + h). Each butterfly is the one of its stage, from the same inputs.
KELM_WIDE_VECTORS void TwoStageButterflies(float* __restrict r0, float* __restrict i0, float* __restrict r1,
                                           float* __restrict i1, float* __restrict r2, float* __restrict i2,
                                           float* __restrict r3, float* __restrict i3, const float* __restrict ur,
                                           const float* __restrict ui, const float* __restrict vr,
                                           const float* __restrict vi, std::size_t h) {
    for (std::size_t c = 0; c < h; ++c) {
        float a0 = r0[c], b0 = i0[c], a1 = r1[c], b1 = i1[c], a2 = r2[c], b2 = i2[c], a3 = r3[c], b3 = i3[c];
        Butterfly(a0, b0, a1, b1, ur[c], ui[c]);
        Butterfly(a2, b2, a3, b3, ur[c], ui[c]);
        Butterfly(a0, b0, a2, b2, vr[c], vi[c]);
        Butterfly(a1, b1, a3, b3, vr[c + h], vi[c + h]);
        r0[c] = a0;
        i0[c] = b0;
        r1[c] = a1;
        i1[c] = b1;
        r2[c] = a2;
        i2[c] = b2;
        r3[c] = a3;
        i3[c] = b3;
    }
}

// The first two stages (half lengths 1 and 2), four points at a time.
void FirstTwoStages(float* re, float* im, std::size_t begin, std::size_t end, const float* vr, const float* vi) {
    for (std::size_t b = begin; b < end; b += 4) {
        float a0 = re[b], b0 = im[b], a1 = re[b + 1], b1 = im[b + 1];
        float a2 = re[b + 2], b2 = im[b + 2], a3 = re[b + 3], b3 = im[b + 3];
        Butterfly(a0, b0, a1, b1, 1.0f, 0.0f);
        Butterfly(a2, b2, a3, b3, 1.0f, 0.0f);
        Butterfly(a0, b0, a2, b2, vr[0], vi[0]);
        Butterfly(a1, b1, a3, b3, vr[1], vi[1]);
        re[b] = a0;
        im[b] = b0;
        re[b + 1] = a1;
        im[b + 1] = b1;
        re[b + 2] = a2;
        im[b + 2] = b2;
        re[b + 3] = a3;
        im[b + 3] = b3;
    }
}

double WindowWeight(long i, long n, int window) {
    const double half = double(n) / 2.0;
    switch (window) {
    case WINDOW_HANNING: return 0.5 * (1.0 - std::cos(2.0 * kPi * double(i) / double(n)));
    case WINDOW_WELCH: {
        const double a = (double(i) - half) / half;
        return 1.0 - a * a;
    }
    default: return 1.0 - std::fabs((double(i) - half) / half);
    }
}

bool IsWeighted(int window) { return window >= WINDOW_HANNING && window <= WINDOW_BARTLETT; }

// What a window's resampled samples give before windowing.
struct WindowStats {
    double peak = 0.0;
    double rms = 0.0;
    double meanAbs = 0.0;
};

// The state one FFT run keeps for all its windows: the plan, the window's weights and the two
// sample arrays.
class WindowAnalysis {
public:
    // manyWindows: the analysis will resample many windows along the data, so it looks once
    // whether X ascends.
    WindowAnalysis(const PlotableStackObject& wave, int window, int exponent, double dtNew, bool manyWindows)
        : plan_(exponent <= FftPlan::kMaxKeptExponent ? &FftPlan::Of(exponent) : Own(exponent)),
          m_(plan_->Size()),
          dtNew_(dtNew),
          re_(m_),
          im_(m_) {
        windowRms_ = WindowWeights(long(m_), window, weights_);
        const std::span<const float> xs = wave.XValues(), ys = wave.YValues();
        n_ = std::min(xs.size(), ys.size());
        x_ = xs.data();
        y_ = ys.data();
        // Ascending X (no NaN) lets each window's search start where a scan from the first point
        // would stop.
        ascending_ = manyWindows;
        for (std::size_t i = 1; i < n_ && ascending_; ++i) ascending_ = x_[i - 1] <= x_[i];
    }

    std::size_t Lines() const { return m_ / 2; }

    // The window from t0 resampled onto the run's grid, into the real array; the imaginary array
    // zeros. Each sample lies on the straight line through the two points around it (the first or
    // last two outside the data). With the statistics, also the samples' peak, rms and mean of
    // magnitudes.
    WindowStats Resample(double t0, bool withStats = true) {
        return withStats ? ResampleAt<true>(t0) : ResampleAt<false>(t0);
    }

    // Windows and transforms the samples.
    void Transform() {
        for (std::size_t k = 0; k < weights_.size(); ++k) re_[k] = float(double(re_[k]) * weights_[k]);
        plan_->Run(re_.data(), im_.data());
    }

    // Line 0 the mean value, the others rms values, each over the window's rms.
    float Magnitude(std::size_t h) const {
        const double a = std::sqrt(double(re_[h]) * double(re_[h]) + double(im_[h]) * double(im_[h]));
        const double lines = double(Lines());
        if (h == 0) return float(a / lines * 0.5 / windowRms_);
        return float(a / lines / 1.4142135623730951 / windowRms_);
    }

    float Phase(std::size_t h) const {
        if (re_[h] == 0.0f && im_[h] == 0.0f) return 0.0f;
        return float(std::atan2(double(im_[h]), double(re_[h])));
    }

private:
    template <bool Stats>
    WindowStats ResampleAt(double t0) {
        std::size_t j = 0;
        if (ascending_)
            j = std::size_t(std::lower_bound(x_, x_ + n_, t0, [](float v, double t) { return double(v) < t; }) - x_);
        double hi = -1e30, lo = 1e30, squares = 0.0, absolutes = 0.0;
        for (std::size_t k = 0; k < m_; ++k) {
            const double t = t0 + double(k) * dtNew_;
            // The first point at or after the previous sample's that is not before this one (the
            // last point when none is).
            while (j < n_ && double(x_[j]) < t) ++j;
            if (j == n_) j = n_ - 1;
            float s;
            if (double(x_[j]) == t) {
                s = y_[j];
            } else {
                // On the segment before the point; at the first point, on the first segment.
                const std::size_t a = j == 0 ? 0 : j - 1, b = a + 1;
                const double xa = x_[a], xb = x_[b], ya = y_[a], yb = y_[b];
                // Points at one time (a recording's repeated last stamp) give the later value.
                s = xb == xa ? y_[b] : float(ya + (yb - ya) * (t - xa) / (xb - xa));
            }
            re_[k] = s;
            im_[k] = 0.0f;
            if constexpr (Stats) {
                const double d = s;
                if (d > hi) hi = d;
                if (d < lo) lo = d;
                squares += d * d;
                absolutes += std::fabs(d);
            }
        }
        WindowStats stats;
        if constexpr (Stats) {
            stats.peak = std::max(std::fabs(hi), std::fabs(lo));
            stats.rms = std::sqrt(squares / double(m_));
            stats.meanAbs = absolutes / double(m_);
        }
        return stats;
    }

    const FftPlan* Own(int exponent) {
        own_ = std::make_unique<FftPlan>(exponent);
        return own_.get();
    }

    std::unique_ptr<FftPlan> own_;  // a plan too large to keep
    const FftPlan* plan_;
    std::size_t m_;
    double dtNew_;
    std::vector<float> re_;
    std::vector<float> im_;
    std::vector<double> weights_;
    double windowRms_ = 1.0;
    const float* x_ = nullptr;
    const float* y_ = nullptr;
    std::size_t n_ = 0;
    bool ascending_ = false;
};

}  // namespace

FftPlan::FftPlan(int exponent) : exponent_(std::clamp(exponent, 0, kMaxFftExponent)) {
    const std::size_t m = Size();
    if (exponent_ <= kPairedExponents) swaps_ = BitReversalPairs(m);
    twiddleRe_.resize(m - 1);
    twiddleIm_.resize(m - 1);
    for (std::size_t h = 1; h < m; h *= 2) {
        const float wr = float(std::cos(kPi / double(h)));
        const float wi = -float(std::sin(kPi / double(h)));
        float ur = 1.0f, ui = 0.0f;
        float* re = &twiddleRe_[h - 1];
        float* im = &twiddleIm_[h - 1];
        for (std::size_t c = 0; c < h; ++c) {
            re[c] = ur;
            im[c] = ui;
            const float t = ur;
            ur = t * wr - ui * wi;
            ui = t * wi + ui * wr;
        }
    }
}

void FftPlan::Stages(float* re, float* im, std::size_t begin, std::size_t end, int first, int last) const {
    int s = first;
    for (; s + 1 <= last; s += 2) {
        const std::size_t h = std::size_t(1) << (s - 1);
        const float *ur = &twiddleRe_[h - 1], *ui = &twiddleIm_[h - 1];
        const float *vr = &twiddleRe_[2 * h - 1], *vi = &twiddleIm_[2 * h - 1];
        if (h == 1) {
            // The first stage's only twiddle is 1.
            FirstTwoStages(re, im, begin, end, vr, vi);
            continue;
        }
        for (std::size_t b = begin; b < end; b += 4 * h)
            TwoStageButterflies(re + b, im + b, re + b + h, im + b + h, re + b + 2 * h, im + b + 2 * h, re + b + 3 * h,
                                im + b + 3 * h, ur, ui, vr, vi, h);
    }
    if (s == last) {
        const std::size_t h = std::size_t(1) << (s - 1);
        for (std::size_t b = begin; b < end; b += 2 * h)
            Butterflies(re + b, im + b, re + b + h, im + b + h, &twiddleRe_[h - 1], &twiddleIm_[h - 1], h);
    }
}

void FftPlan::Run(float* re, float* im) const {
    const std::size_t m = Size();
    if (m < 2) return;
    if (exponent_ <= kPairedExponents) {
        for (std::size_t k = 0; k < swaps_.size(); k += 2) {
            std::swap(re[swaps_[k]], re[swaps_[k + 1]]);
            std::swap(im[swaps_[k]], im[swaps_[k + 1]]);
        }
    } else {
        BitReverseTiled(re, im, exponent_);
    }
    const int blockStages = std::min(exponent_, kBlockExponent);
    const std::size_t block = std::size_t(1) << blockStages;
    for (std::size_t b = 0; b < m; b += block) Stages(re, im, b, b + block, 1, blockStages);
    Stages(re, im, 0, m, blockStages + 1, exponent_);
}

const FftPlan& FftPlan::Of(int exponent) {
    static std::unique_ptr<FftPlan> plans[kMaxKeptExponent + 1];
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<FftPlan>& plan = plans[std::clamp(exponent, 0, kMaxKeptExponent)];
    if (!plan) plan = std::make_unique<FftPlan>(exponent);
    return *plan;
}

void Fft(float* re, float* im, long m, int exponent) {
    if (exponent < 0 || exponent > kMaxFftExponent || m != (long(1) << exponent)) {
        ReportProgrammingError("Fft: the point count is not 2 to the power of the exponent");
        return;
    }
    if (exponent <= FftPlan::kMaxKeptExponent) FftPlan::Of(exponent).Run(re, im);
    else FftPlan(exponent).Run(re, im);
}

double WindowWeights(long n, int window, std::vector<double>& weights) {
    weights.clear();
    if (n < 1 || !IsWeighted(window)) return 1.0;
    weights.resize(std::size_t(n));
    double squares = 0.0;
    for (long i = 0; i < n; ++i) {
        const double w = WindowWeight(i, n, window);
        weights[std::size_t(i)] = w;
        squares += w * w;
    }
    return std::sqrt(squares / double(n));
}

double ApplyWindow(float* values, long n, int window) {
    if (n < 1 || !IsWeighted(window)) return 1.0;
    double squares = 0.0;
    for (long i = 0; i < n; ++i) {
        const double w = WindowWeight(i, n, window);
        values[i] = float(double(values[i]) * w);
        squares += w * w;
    }
    return std::sqrt(squares / double(n));
}

// ---- The waveform's FFT ---------------------------------------------------------------------------

int WaveStackObject::PrepareFft(FftParams& params, double& dtNew, double& df, long& lines, int& exponent,
                                long& windows) const {
    dtNew = df = 0.0;
    lines = 0;
    exponent = 0;
    windows = 0;
    const std::span<const float> xs = XValues();
    const std::size_t n = std::min(xs.size(), YValues().size());
    const float dt = n >= 2 ? xs[1] - xs[0] : 0.0f;
    if (!(dt > 0.0f)) {
        ShowOperationMessage(kFftCaption, kFftNoTimeStepText);
        return 1;
    }
    const double f0 = params.fundamental;
    if (!(f0 > 0.0) || !std::isfinite(f0)) {
        ShowOperationMessageById(IDS_FFT_INVALID_FUNDAMENTAL);
        return 1;
    }
    if (params.cycles == 0) {
        ShowOperationMessageById(IDS_FFT_INVALID_CYCLES);
        return 1;
    }
    const double first = xs[0], last = xs[n - 1], start = params.start;
    if (params.cycles < 0) {
        const double c = std::trunc((last - start + double(dt)) * f0 + 0.5);
        params.cycles = !(c >= 1.0) ? std::int16_t(1) : c > kMaxCycles ? std::int16_t(kMaxCycles) : std::int16_t(c);
    }
    df = f0 / double(params.cycles);
    const double period = 1.0 / df;
    const double end = start + period - 2.0 * double(dt);
    if (start < first || end > last) {
        ShowOperationMessage(kFftWarningCaption, kFftTooFewPointsText);
    }

    // The size follows from the data's step: bounded before anything is allocated. A window of
    // less than two samples still has its mean.
    const double p = std::trunc(std::log2(period / double(dt)) + 0.5);
    if (!(p <= double(kMaxFftExponent))) {
        ShowNotEnoughMemory();
        return 1;
    }
    exponent = p < 1.0 ? 1 : int(p);
    const std::size_t m = std::size_t(1) << exponent;
    lines = long(m / 2);
    dtNew = period / double(m);

    if (params.type != 0) {
        const double step = params.step;
        if (!(step > 0.0)) {
            ShowOperationMessage(kFftCaption, kFftInvalidStepText);
            return 1;
        }
        const double w = std::trunc((last - end) / step);
        if (!(w >= 1.0)) {
            ShowOperationMessageById(IDS_FFT_NO_WINDOWS);
            return 1;
        }
        if (w > double(kMaxDerivedPoints)) {
            ShowNotEnoughMemory();
            return 1;
        }
        windows = long(w);
    }
    return 0;
}

void WaveStackObject::FftWindow(const FftParams& params, double dtNew, double df, long lines, int exponent, double t0,
                                float* frequency, float* magnitude, float* phase, float* peak, float* rms) const {
    WindowAnalysis analysis(*this, params.window, exponent, dtNew, false);
    const WindowStats stats = analysis.Resample(t0);
    analysis.Transform();
    const std::size_t count = std::min(std::size_t(std::max(lines, 0L)), analysis.Lines());
    for (std::size_t h = 0; h < count; ++h) {
        if (frequency) frequency[h] = float(double(h) * df);
        if (magnitude) magnitude[h] = analysis.Magnitude(h);
        if (phase) phase[h] = analysis.Phase(h);
    }
    if (peak) *peak = float(stats.peak);
    if (rms) *rms = float(stats.rms);
}

std::unique_ptr<StackObject> WaveStackObject::Fft(FftParams& params) const {
    double dtNew, df;
    long lines, windows;
    int exponent;
    if (PrepareFft(params, dtNew, df, lines, exponent, windows) != 0) return nullptr;
    try {
        if (params.type == 0) {
            const auto n = std::uint32_t(lines);
            DataVector f = DataVector::Unwritten(n), m = DataVector::Unwritten(n), ph = DataVector::Unwritten(n);
            float peak = 0.0f, rms = 0.0f;
            FftWindow(params, dtNew, df, lines, exponent, params.start, f.Values(), m.Values(), ph.Values(), &peak,
                      &rms);
            auto spectrum =
                std::make_unique<SpectrumStackObject>(n, axes[1].unitId, std::move(f), std::move(m), std::move(ph));
            spectrum->fundamentalIndex = std::abs(params.cycles);
            spectrum->rms = rms;
            spectrum->peak = peak;
            spectrum->lineSpacing = float(df);
            spectrum->fundamentalFrequency = params.fundamental;
            spectrum->UpdateRanges();
            return spectrum;
        }

        // Sliding: one value per window, at the window's centre. Only what the item asks for is
        // computed; a harmonic beyond the spectrum is 0.
        const auto count = std::uint32_t(windows);
        DataVector xs = DataVector::Unwritten(count), ys = DataVector::Unwritten(count);
        float* x = xs.Values();
        float* y = ys.Values();
        WindowAnalysis analysis(*this, params.window, exponent, dtNew, true);
        const float centre = float(double(lines) * dtNew);
        const std::int32_t item = params.item;
        const std::int64_t line = item >= 1 ? std::int64_t(std::abs(params.cycles)) * item : -1;
        const bool harmonic = item >= 1;
        const bool inSpectrum = harmonic && line < std::int64_t(lines);
        for (std::uint32_t w = 0; w < count; ++w) {
            const float t0 = float(double(params.start) + double(w) * double(params.step));
            x[w] = t0 + centre;
            double value = 0.0;
            if (harmonic) {
                if (inSpectrum) {
                    analysis.Resample(t0, false);
                    analysis.Transform();
                    value = analysis.Magnitude(std::size_t(line));
                }
            } else {
                const WindowStats s = analysis.Resample(t0);
                switch (item) {
                case FFT_ITEM_RMS: value = s.rms; break;
                case FFT_ITEM_PEAK: value = s.peak; break;
                case FFT_ITEM_CREST: value = s.rms > 0.0 ? s.peak / s.rms : 0.0; break;
                case FFT_ITEM_FORM: value = s.meanAbs > 0.0 ? s.rms / s.meanAbs : 0.0; break;
                default: break;
                }
            }
            y[w] = float(value);
        }
        auto trend = std::make_unique<TrendStackObject>(count, UNIT_SECONDS, axes[1].unitId, std::move(xs),
                                                        std::move(ys), nullptr);
        SetUnitPrefix(trend->axes[0], PREFIX_MILLI);
        trend->UpdateRanges();
        return trend;
    } catch (const std::bad_alloc&) {
        ShowNotEnoughMemory();
        return nullptr;
    }
}
