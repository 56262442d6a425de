#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "StackTestSupport.h"
#include "stack/Fft.h"
#include "stack/SpectrumStackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Floats = std::vector<float>;
constexpr double kPi = std::numbers::pi;
constexpr unsigned kExclamation = MB_OK | MB_ICONEXCLAMATION;

// The transform in its first form, butterfly columns outer and blocks inner, each column's twiddle
// taken from the float recurrence as it goes: what the staged order must equal to the bit.
void LiteralFft(float* re, float* im, long m, int p) {
    long j = 1;
    for (long i = 1; i < m; ++i) {
        if (i < j) {
            std::swap(re[i - 1], re[j - 1]);
            std::swap(im[i - 1], im[j - 1]);
        }
        long k = m / 2;
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    for (int s = 1; s <= p; ++s) {
        const long h = 1L << (s - 1);
        const float wr = float(std::cos(kPi / double(h)));
        const float wi = -float(std::sin(kPi / double(h)));
        float ur = 1.0f, ui = 0.0f;
        for (long c = 0; c < h; ++c) {
            for (long i = c; i < m; i += 2 * h) {
                const long ip = i + h;
                const float tr = ur * re[ip] - ui * im[ip];
                const float ti = ur * im[ip] + ui * re[ip];
                re[ip] = re[i] - tr;
                im[ip] = im[i] - ti;
                re[i] = re[i] + tr;
                im[i] = im[i] + ti;
            }
            const float t = ur;
            ur = t * wr - ui * wi;
            ui = t * wi + ui * wr;
        }
    }
}

using stacktest::Sampled;

class FftTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        AtomTable::ResetForTests();
    }
    // Expects one refusal with the text and caption; the result is null.
    void ExpectRefused(const std::unique_ptr<StackObject>& result, const std::string& text,
                       const std::string& caption = "KELM") {
        EXPECT_EQ(result, nullptr);
        ASSERT_FALSE(env.ui.messages.empty());
        EXPECT_EQ(env.ui.messages.back().text, text);
        EXPECT_EQ(env.ui.messages.back().caption, caption);
        EXPECT_EQ(env.ui.messages.back().style, kExclamation);
    }
    ScriptedEnvironment env;
};

TEST_F(FftTest, StagedOrderIsBitEqualToTheColumnOrder) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    for (int p = 0; p <= 16; ++p) {
        const long m = 1L << p;
        Floats re(static_cast<std::size_t>(m)), im(static_cast<std::size_t>(m));
        for (long i = 0; i < m; ++i) {
            // Exact zeros of both signs too: their signs reach the phases.
            const int pick = int(random() % 16);
            re[std::size_t(i)] = pick == 0 ? 0.0f : pick == 1 ? -0.0f : value(random);
            im[std::size_t(i)] = pick == 2 ? -0.0f : value(random);
        }
        Floats litRe = re, litIm = im;
        Fft(re.data(), im.data(), m, p);
        LiteralFft(litRe.data(), litIm.data(), m, p);
        EXPECT_EQ(std::memcmp(re.data(), litRe.data(), re.size() * sizeof(float)), 0) << "p = " << p;
        EXPECT_EQ(std::memcmp(im.data(), litIm.data(), im.size() * sizeof(float)), 0) << "p = " << p;
    }
}

TEST_F(FftTest, TransformIsTheForwardDft) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int p : {1, 2, 3, 5, 8}) {
        const long m = 1L << p;
        Floats re(static_cast<std::size_t>(m)), im(static_cast<std::size_t>(m));
        for (long i = 0; i < m; ++i) {
            re[std::size_t(i)] = value(random);
            im[std::size_t(i)] = value(random);
        }
        std::vector<std::complex<double>> expected(static_cast<std::size_t>(m));
        for (long k = 0; k < m; ++k)
            for (long n = 0; n < m; ++n)
                expected[std::size_t(k)] += std::complex<double>(re[std::size_t(n)], im[std::size_t(n)]) *
                                            std::polar(1.0, -2.0 * kPi * double(k * n) / double(m));
        Fft(re.data(), im.data(), m, p);
        for (long k = 0; k < m; ++k) {
            EXPECT_NEAR(re[std::size_t(k)], expected[std::size_t(k)].real(), 1e-4 * double(m)) << p << "," << k;
            EXPECT_NEAR(im[std::size_t(k)], expected[std::size_t(k)].imag(), 1e-4 * double(m)) << p << "," << k;
        }
    }
}

TEST_F(FftTest, WindowsWeightsAndRms) {
    // The rectangular window leaves the values and has an rms of 1.
    Floats values = {1, -2, 3, 4};
    EXPECT_EQ(ApplyWindow(values.data(), 4, WINDOW_RECTANGULAR), 1.0);
    EXPECT_EQ(values, (Floats{1, -2, 3, 4}));

    // Weights at the ends and the middle; rms against the closed forms (Hanning's discrete sum is
    // exactly 3/8; Welch's and Bartlett's tend to 8/15 and 1/3).
    struct Case {
        int window;
        long n;
        double first, middle, rms, tolerance;
    } cases[] = {
        {WINDOW_HANNING, 64, 0.0, 1.0, std::sqrt(3.0 / 8.0), 1e-12},
        {WINDOW_WELCH, 4096, 0.0, 1.0, std::sqrt(8.0 / 15.0), 1e-3},
        {WINDOW_BARTLETT, 4096, 0.0, 1.0, std::sqrt(1.0 / 3.0), 1e-3},
    };
    for (const Case& c : cases) {
        Floats ones(std::size_t(c.n), 1.0f);
        EXPECT_NEAR(ApplyWindow(ones.data(), c.n, c.window), c.rms, c.tolerance) << c.window;
        EXPECT_EQ(ones[0], float(c.first)) << c.window;
        EXPECT_EQ(ones[std::size_t(c.n / 2)], float(c.middle)) << c.window;
        std::vector<double> weights;
        EXPECT_NEAR(WindowWeights(c.n, c.window, weights), c.rms, c.tolerance);
        ASSERT_EQ(weights.size(), std::size_t(c.n));
        EXPECT_EQ(float(weights[std::size_t(c.n / 4)]), ones[std::size_t(c.n / 4)]);
    }
    // A quarter of the way: Hanning 0.5, Welch 1 - 0.25, Bartlett 0.5.
    Floats h(8, 2.0f), w(8, 2.0f), b(8, 2.0f);
    ApplyWindow(h.data(), 8, WINDOW_HANNING);
    ApplyWindow(w.data(), 8, WINDOW_WELCH);
    ApplyWindow(b.data(), 8, WINDOW_BARTLETT);
    EXPECT_FLOAT_EQ(h[2], 1.0f);
    EXPECT_FLOAT_EQ(w[2], 1.5f);
    EXPECT_FLOAT_EQ(b[2], 1.0f);
}

TEST_F(FftTest, SingleFftOfASine) {
    // 60 Hz at 3840 Hz over one cycle: 64 points, 32 lines 60 Hz apart.
    auto wave = Sampled(64, 1.0 / 3840, [](double t) { return std::sin(2 * kPi * 60 * t); });
    FftParams params;
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(env.ui.messages.empty());
    auto* spectrum = dynamic_cast<SpectrumStackObject*>(result.get());
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->pointCount, 32u);
    EXPECT_EQ(spectrum->GetYUnitId(), UNIT_VOLTS);
    EXPECT_EQ(spectrum->axes[0].unitId, UNIT_HERTZ);
    EXPECT_EQ(spectrum->x->values[1], 60.0f);
    EXPECT_EQ(spectrum->x->values[31], 1860.0f);
    EXPECT_NEAR(spectrum->y->values[1], 1 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(spectrum->y->values[0], 0.0, 1e-4);
    EXPECT_NEAR(spectrum->y2->values[1], -kPi / 2, 1e-3);  // a sine under the forward kernel
    EXPECT_EQ(spectrum->fundamentalIndex, 1);
    EXPECT_NEAR(spectrum->rms, 1 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(spectrum->peak, 1.0, 1e-3);
    EXPECT_EQ(spectrum->lineSpacing, 60.0f);
    EXPECT_EQ(spectrum->fundamentalFrequency, 60.0f);
    const auto* summary = dynamic_cast<const SpectrumSummaryData*>(spectrum->GetSummaryData());
    ASSERT_NE(summary, nullptr);
    EXPECT_NEAR(summary->fund, 1 / std::sqrt(2.0), 1e-4);
    EXPECT_EQ(summary->freq, 60.0);
}

TEST_F(FftTest, PrepareFftSizesTheRun) {
    struct Case {
        const char* what;
        double dt;       // sample step
        std::uint32_t n;  // samples from 0
        std::int16_t cycles;
        std::int16_t cyclesAfter;
        int exponent;
        long lines;
        double df;
    } cases[] = {
        {"T/dt 64", 1.0 / 3840, 64, 1, 1, 6, 32, 60.0},
        {"T/dt 100 rounds to 128 points", 1.0 / 6000, 101, 1, 1, 7, 64, 60.0},
        {"T/dt 90 rounds down to 64", 1.0 / 5400, 91, 1, 1, 6, 32, 60.0},
        {"cycles -1 on 0.1 s: 6 written back", 0.001, 100, -1, 6, 7, 64, 10.0},
        {"cycles above 32767 are clamped", 0.1, 6000, -1, 32767, 12, 2048, 60.0 / 32767},
        {"a window of under 1.4 samples keeps two points", 0.02, 10, 1, 1, 1, 1, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto wave = Sampled(c.n, c.dt, [](double t) { return t; });
        FftParams params;
        params.cycles = c.cycles;
        double dtNew, df;
        long lines, windows;
        int exponent;
        ASSERT_EQ(wave->PrepareFft(params, dtNew, df, lines, exponent, windows), 0);
        EXPECT_EQ(params.cycles, c.cyclesAfter);
        EXPECT_EQ(exponent, c.exponent);
        EXPECT_EQ(lines, c.lines);
        EXPECT_DOUBLE_EQ(df, c.df);
        EXPECT_DOUBLE_EQ(dtNew, 1.0 / df / double(1L << c.exponent));
        EXPECT_EQ(windows, 0);
    }
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(FftTest, AStartBeforeTheDataWarnsAndExtrapolates) {
    // A ramp 2 + 3 t: every resampled value lies on it, also before the first sample.
    auto wave = Sampled(200, 1.0 / 3840, [](double t) { return 2.0 + 3.0 * t; });
    FftParams params;
    params.start = -0.005f;
    env.ui.QueueAnswer(IDOK);
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "KELM Warning");
    EXPECT_EQ(env.ui.messages[0].text, "There may be too few points to do FFT.  Calculation will continue.");
    EXPECT_EQ(env.ui.messages[0].style, kExclamation);
    EXPECT_EQ(env.ui.beeps.size(), 1u);
    // Line 0 is the samples' mean: the ramp at the mean time of the 64 resampled points.
    const double dtNew = 1.0 / 60 / 64;
    const double meanTime = double(params.start) + 31.5 * dtNew;
    const auto& spectrum = dynamic_cast<const SpectrumStackObject&>(*result);
    EXPECT_NEAR(spectrum.y->values[0], 2.0 + 3.0 * meanTime, 1e-5);
    // The first sample is the peak's other end: below the first data value, on the line.
    EXPECT_NEAR(spectrum.peak, 2.0 + 3.0 * (double(params.start) + 63 * dtNew), 1e-5);
}

TEST_F(FftTest, AConstantGivesOnlyItsMean) {
    auto wave = Sampled(64, 1.0 / 3840, [](double) { return 7.5; });
    FftParams params;
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    const auto& spectrum = dynamic_cast<const SpectrumStackObject&>(*result);
    EXPECT_FLOAT_EQ(spectrum.y->values[0], 7.5f);
    EXPECT_EQ(spectrum.y2->values[0], 0.0f);
    for (std::size_t h = 1; h < 32; ++h) {
        EXPECT_EQ(spectrum.y->values[h], 0.0f) << h;
        EXPECT_EQ(spectrum.y2->values[h], 0.0f) << h;
    }
}

TEST_F(FftTest, ARepeatedLastStampIsNoDivisionByZero) {
    // The window runs past the data, whose last two samples share one time: the samples beyond
    // are the last value, not 0 / 0.
    auto wave = Sampled(40, 1.0 / 3840, [](double) { return 5.0; });
    wave->x.Mutable().values[39] = wave->x->values[38];
    wave->UpdateRanges();
    FftParams params;
    env.ui.QueueAnswer(IDOK);  // too few points: the run goes on
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    const auto& spectrum = dynamic_cast<const SpectrumStackObject&>(*result);
    EXPECT_FLOAT_EQ(spectrum.y->values[0], 5.0f);
    EXPECT_EQ(spectrum.y->values[1], 0.0f);
}

// Harmonic indices of a spectrum from the FFT, against values worked out from the wave's own
// amplitudes: 100 V at 60 Hz, 10 V at 300 Hz (5th), 6 V at 90 Hz (not a harmonic).
TEST_F(FftTest, IndicesOfAWaveWithKnownHarmonics) {
    const double a1 = 100, a5 = 10, ai = 6;
    // Two cycles: lines 30 Hz apart, so 90 Hz is a line of its own.
    auto wave = Sampled(512, 1.0 / 7680, [&](double t) {
        return a1 * std::sin(2 * kPi * 60 * t) + a5 * std::sin(2 * kPi * 300 * t + 0.3) +
               ai * std::cos(2 * kPi * 90 * t);
    });
    FftParams params;
    params.cycles = 2;
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    const auto& spectrum = dynamic_cast<const SpectrumStackObject&>(*result);
    EXPECT_EQ(spectrum.fundamentalIndex, 2);
    const auto* s = dynamic_cast<const SpectrumSummaryData*>(spectrum.GetSummaryData());
    ASSERT_NE(s, nullptr);
    const double r = std::sqrt(2.0);  // lines are rms values
    EXPECT_NEAR(s->fund, a1 / r, 1e-3);
    EXPECT_NEAR(s->thd, 100 * a5 / a1, 1e-3);
    EXPECT_NEAR(s->tid, 100 * ai / a1, 1e-3);
    EXPECT_NEAR(s->td, 100 * std::hypot(a5, ai) / a1, 1e-3);
    EXPECT_NEAR(s->rmsH, a5 / r, 1e-3);
    EXPECT_NEAR(s->rmsI, ai / r, 1e-3);
    EXPECT_NEAR(s->rms, std::sqrt(a1 * a1 + a5 * a5 + ai * ai) / r, 1e-3);
    EXPECT_NEAR(s->asum, (a1 + a5 + ai) / r, 1e-2);
    // Telephone weights: 60 Hz and 90 Hz by the formula below 180 Hz, 300 Hz from the table.
    const double w1 = 30 - 120 * 0.2125, w5 = 225, wi = 30 - 90 * 0.2125;
    const double it = std::sqrt(std::pow(a1 * w1, 2) + std::pow(a5 * w5, 2) + std::pow(ai * wi, 2));
    EXPECT_NEAR(s->tif, it / std::sqrt(a1 * a1 + a5 * a5 + ai * ai), 1e-2);
    EXPECT_NEAR(s->it, it / r, 1e-1);
}

TEST_F(FftTest, HanningSpectrumIsScaledByTheWindowsRms) {
    // Energy normalisation: a unit sine under Hanning gives 0.5 / sqrt(2) / sqrt(3/8) on its line.
    auto wave = Sampled(64, 1.0 / 3840, [](double t) { return std::sin(2 * kPi * 60 * t); });
    FftParams params;
    params.window = WINDOW_HANNING;
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    const auto& spectrum = dynamic_cast<const SpectrumStackObject&>(*result);
    EXPECT_NEAR(spectrum.y->values[1], 0.5 / std::sqrt(2.0) / std::sqrt(3.0 / 8.0), 1e-4);
}

TEST_F(FftTest, SlidingFftGivesATrendOverTheWindowsCentres) {
    // 0.1 s of a 60 Hz sine whose amplitude grows: each window's peak, at its centre, in ms.
    auto wave = Sampled(384, 1.0 / 3840, [](double t) { return (1 + 10 * t) * std::sin(2 * kPi * 60 * t); });
    FftParams params;
    params.type = 1;
    params.item = FFT_ITEM_PEAK;
    auto result = wave->Fft(params);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(env.ui.messages.empty());
    auto* trend = dynamic_cast<TrendStackObject*>(result.get());
    ASSERT_NE(trend, nullptr);
    // W = trunc((x[n-1] - end) / step), end = T - 2 dt.
    const double dt = double(float(1.0 / 3840));
    const double last = double(float(383.0 / 3840));
    const double end = 1.0 / 60 - 2 * dt;
    EXPECT_EQ(trend->pointCount, std::uint32_t((last - end) / double(params.step)));
    EXPECT_EQ(trend->axes[0].unitId, UNIT_SECONDS);
    EXPECT_EQ(trend->axes[0].prefixIndex, PREFIX_MILLI);
    EXPECT_EQ(trend->GetYUnitId(), UNIT_VOLTS);
    EXPECT_FALSE(trend->HasTimes());
    const float centre = float(32 * (1.0 / 60 / 64));
    for (std::uint32_t w = 0; w < trend->pointCount; w += 7) {
        const float t0 = float(double(params.step) * w);
        EXPECT_EQ(trend->x->values[w], t0 + centre) << w;
        // The window's peak against the wave at the same times: linear resampling of 64 points a
        // cycle is within (2 pi / 64)^2 / 8 of the amplitude.
        double peak = 0;
        for (int k = 0; k < 64; ++k) {
            const double t = double(t0) + k / 60.0 / 64;
            peak = std::max(peak, std::fabs((1 + 10 * t) * std::sin(2 * kPi * 60 * t)));
        }
        EXPECT_NEAR(trend->y->values[w], peak, 1.3e-3 * peak) << w;
    }
}

TEST_F(FftTest, SlidingItemsOfOneWindow) {
    // A steady sine: rms 1/sqrt 2 everywhere, crest factor sqrt 2, form factor pi / (2 sqrt 2),
    // the fundamental's line 1/sqrt 2, the 3rd harmonic 0, a harmonic beyond the spectrum 0.
    auto wave = Sampled(400, 1.0 / 3840, [](double t) { return std::sin(2 * kPi * 60 * t); });
    struct Case {
        std::int32_t item;
        double expected;
    } cases[] = {
        {FFT_ITEM_RMS, 1 / std::sqrt(2.0)}, {FFT_ITEM_CREST, std::sqrt(2.0)},
        {FFT_ITEM_FORM, kPi / (2 * std::sqrt(2.0))}, {1, 1 / std::sqrt(2.0)}, {3, 0.0}, {32, 0.0}, {100000, 0.0},
    };
    for (const Case& c : cases) {
        FftParams params;
        params.type = 1;
        params.item = c.item;
        auto result = wave->Fft(params);
        ASSERT_NE(result, nullptr) << c.item;
        const auto& trend = dynamic_cast<const TrendStackObject&>(*result);
        ASSERT_GT(trend.pointCount, 10u);
        for (std::uint32_t w = 0; w < trend.pointCount; w += 5)
            EXPECT_NEAR(trend.y->values[w], c.expected, 3e-3) << c.item << " window " << w;
    }
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(FftTest, RefusalsShowTheirMessageAndGiveNoItem) {
    struct Case {
        const char* what;
        std::uint32_t n;
        float fundamental;
        std::int16_t cycles;
        std::int16_t type;
        float step;
        const char* text;
    } cases[] = {
        {"no points", 0, 60, 1, 0, 0.001f, "Could not determine a positive time step from the first two data points."},
        {"one point", 1, 60, 1, 0, 0.001f, "Could not determine a positive time step from the first two data points."},
        {"fundamental 0", 400, 0, 1, 0, 0.001f, "Invalid fundamental frequency."},
        {"negative fundamental", 400, -60, 1, 0, 0.001f, "Invalid fundamental frequency."},
        {"infinite fundamental", 400, INFINITY, 1, 0, 0.001f, "Invalid fundamental frequency."},
        {"no number", 400, NAN, 1, 0, 0.001f, "Invalid fundamental frequency."},
        {"cycles 0", 400, 60, 0, 0, 0.001f, "Invalid number of cycles."},
        {"sliding step 0", 400, 60, 1, 1, 0.0f, "Invalid sliding FFT step size."},
        {"sliding step below 0", 400, 60, 1, 1, -0.001f, "Invalid sliding FFT step size."},
        {"no whole window", 400, 60, 6, 1, 0.01f, "There are too few points to do a sliding FFT."},
        {"window of 2^29 points", 400, 1e-5f, 1, 0, 0.001f, "Not Enough Menory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.ui.messages.clear();
        auto wave = Sampled(c.n, 1.0 / 3840, [](double t) { return std::sin(2 * kPi * 60 * t); });
        FftParams params;
        params.fundamental = c.fundamental;
        params.cycles = c.cycles;
        params.type = c.type;
        params.step = c.step;
        // A window past the data warns first, and the run is sized before it is refused.
        const bool warns = c.fundamental == 1e-5f;
        if (warns) env.ui.QueueAnswer(IDOK);
        env.ui.QueueAnswer(IDOK);
        auto result = wave->Fft(params);
        ExpectRefused(result, c.text, std::string(c.text) == "Not Enough Menory" ? "Error" : "KELM");
        EXPECT_EQ(env.ui.messages.size(), warns ? 2u : 1u);
    }
}

TEST_F(FftTest, WindowFunctionMultipliesACopy) {
    auto wave = Sampled(8, 0.001, [](double) { return 2.0; });
    auto result = wave->WindowFunction(WINDOW_BARTLETT);
    ASSERT_NE(result, nullptr);
    const auto& windowed = dynamic_cast<const WaveStackObject&>(*result);
    EXPECT_EQ(windowed.GetKind(), KIND_WAVE);
    EXPECT_EQ(windowed.GetYUnitId(), UNIT_VOLTS);
    EXPECT_TRUE(windowed.x.SharesWith(wave->x));  // X is the operand's
    EXPECT_EQ(windowed.y->values, (Floats{0, 0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f}));
    EXPECT_EQ(wave->y->values, Floats(8, 2.0f));
    EXPECT_EQ(windowed.y->maximum, 2.0f);
    auto rectangular = wave->WindowFunction(WINDOW_RECTANGULAR);
    ASSERT_NE(rectangular, nullptr);
    EXPECT_EQ(dynamic_cast<const WaveStackObject&>(*rectangular).y->values, Floats(8, 2.0f));
    EXPECT_TRUE(env.ui.messages.empty());
}

}  // namespace
