// The DFT at harmonic lines, the fundamental finder and the IDFT, against values worked out here
// from the signals' own construction.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "StackTestSupport.h"
#include "stack/Dft.h"
#include "stack/Fft.h"
#include "stack/SpectrumStackObject.h"
#include "stack/TransformParams.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Floats = std::vector<float>;
using stacktest::Sampled;
constexpr double kPi = std::numbers::pi;
constexpr unsigned kExclamation = MB_OK | MB_ICONEXCLAMATION;
const char* const kTooFew = "There may be too few points to do the DFT.  Calculation will continue.";

// 1.5 + 100 cos(w t + 0.3) + 20 sin(3 w t) + 5 cos(5 w t - 1), w = 2 pi 60: its lines as rms
// values and cosine phases.
double Harmonics(double t) {
    const double w = 2 * kPi * 60;
    return 1.5 + 100 * std::cos(w * t + 0.3) + 20 * std::sin(3 * w * t) + 5 * std::cos(5 * w * t - 1.0);
}
struct Line {
    std::size_t index;
    double rms, phase;
};
const Line kHarmonicLines[] = {{1, 100 / std::sqrt(2.0), 0.3}, {3, 20 / std::sqrt(2.0), -kPi / 2},
                               {5, 5 / std::sqrt(2.0), -1.0}};

class DftTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        AtomTable::ResetForTests();
    }
    static std::unique_ptr<SpectrumStackObject> AsSpectrum(std::unique_ptr<StackObject> item) {
        auto* s = dynamic_cast<SpectrumStackObject*>(item.get());
        if (s) item.release();
        return std::unique_ptr<SpectrumStackObject>(s);
    }
    // The last message, with the caption and icon of an operation's refusal or warning.
    void ExpectLastMessage(const std::string& text, const std::string& caption = "KELM") {
        ASSERT_FALSE(env.ui.messages.empty());
        EXPECT_EQ(env.ui.messages.back().text, text);
        EXPECT_EQ(env.ui.messages.back().caption, caption);
        EXPECT_EQ(env.ui.messages.back().style, kExclamation);
    }
    ScriptedEnvironment env;
};

TEST_F(DftTest, BinsAreTheScaledFourierSum) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    for (long N : {1L, 7L, 64L, 1000L, 4099L}) {
        Floats y(static_cast<std::size_t>(N));
        for (float& v : y) v = value(random);
        const float dt = 1.0f / 3840.0f, dw = float(2 * kPi * 7.5);
        const long count = 21;
        Floats re(count), im(count);
        DftRange(y.data(), N, dt, count, dw, re.data(), im.data());
        for (long j = 0; j < count; ++j) {
            const double theta = float(double(float(double(j) * dw)) * dt);
            long double c = 0, s = 0;
            for (long k = 0; k < N; ++k) {
                c += y[std::size_t(k)] * std::cos((long double)k * theta);
                s += y[std::size_t(k)] * std::sin((long double)k * theta);
            }
            const double scale = 10.0 * std::sqrt(double(N)) * 1e-6;
            EXPECT_NEAR(re[std::size_t(j)], double(c / N), scale / N) << N << " " << j;
            EXPECT_NEAR(im[std::size_t(j)], double(-s / N), scale / N) << N << " " << j;
            float bre, bim;
            EXPECT_EQ(DftBin(y.data(), N, float(double(j) * dw), dt, &bre, &bim), 0);
            EXPECT_EQ(bre, re[std::size_t(j)]);
            EXPECT_EQ(bim, im[std::size_t(j)]);
        }
    }
}

TEST_F(DftTest, HarmonicLinesOfOneCycle) {
    // One cycle at 6000 Hz from 0 with the defaults: 100 samples, 51 lines 60 Hz apart.
    auto wave = Sampled(1200, 1.0 / 6000, Harmonics);
    DftParams params;
    auto spectrum = AsSpectrum(wave->Dft(params));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(spectrum->GetKind(), KIND_SPEC);
    EXPECT_EQ(spectrum->GetYUnitId(), UNIT_VOLTS);
    ASSERT_EQ(spectrum->pointCount, 51u);
    EXPECT_EQ(spectrum->fundamentalIndex, 1);
    EXPECT_EQ(spectrum->lineSpacing, 60.0f);
    EXPECT_EQ(spectrum->fundamentalFrequency, 60.0f);
    // The peak of the whole waveform, the rms of the window's samples.
    EXPECT_EQ(spectrum->peak, std::max(std::fabs(wave->y->minimum), std::fabs(wave->y->maximum)));
    EXPECT_NEAR(spectrum->rms, std::sqrt(1.5 * 1.5 + (100.0 * 100 + 20 * 20 + 5 * 5) / 2), 1e-3);
    const float* f = spectrum->x->Values();
    const float* m = spectrum->y->Values();
    const float* p = spectrum->y2->Values();
    EXPECT_EQ(f[50], 3000.0f);
    EXPECT_NEAR(m[0], 1.5, 1e-4);  // the mean
    EXPECT_EQ(p[0], 0.0f);
    for (const Line& line : kHarmonicLines) {
        EXPECT_NEAR(m[line.index], line.rms, 1e-4) << line.index;
        EXPECT_NEAR(p[line.index], line.phase, 1e-5) << line.index;
    }
    for (std::size_t j : {2u, 4u, 6u, 49u}) EXPECT_LT(m[j], 1e-4) << j;
    // Its summary is the spectrum's: the 60 Hz line and its harmonics, the mean among them.
    const auto& summary = stacktest::SummaryOf<SpectrumSummaryData>(*spectrum);
    EXPECT_FLOAT_EQ(summary.freq, 60.0f);
    EXPECT_NEAR(summary.thd, 100 * std::sqrt(1.5 * 1.5 + (20.0 * 20 + 5 * 5) / 2) / (100 / std::sqrt(2.0)), 1e-3);
}

TEST_F(DftTest, WindowCasesFromTheParameters) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double x0;
        std::int16_t cycles;
        float start;
        std::int16_t window;
        std::uint32_t lines;
        std::int16_t cyclesAfter;
        double line0, line1;
    } cases[] = {
        {"a 60 Hz cosine", [](double t) { return std::cos(2 * kPi * 60 * t); }, 0, 1, 0, 0, 51, 1, 0,
         1 / std::sqrt(2.0)},
        {"a constant", [](double) { return 2.0; }, 0, 1, 0, 0, 51, 1, 2, 0},
        // As many cycles as 0.1 s hold: 6, kept in the record; lines 10 Hz apart.
        {"cycles -1", [](double t) { return std::cos(2 * kPi * 60 * t); }, 0, -1, 0, 0, 301, 6, 0, 0},
        // The window's rms divides the lines: a windowed constant's mean is 2 x 0.5 / sqrt(3/8), and
        // the window's own first line (2 x 0.25) shows at 60 Hz.
        {"Hanning", [](double) { return 2.0; }, 0, 1, 0, WINDOW_HANNING, 51, 1, 2 * 0.5 / std::sqrt(3.0 / 8),
         2 * 0.25 * std::sqrt(2.0) / std::sqrt(3.0 / 8)},
        // Recordings that do not start at 0: the window counts from their first X.
        {"pre-trigger", [](double t) { return std::cos(2 * kPi * 60 * t); }, -0.05, 1, -0.05f, 0, 51, 1, 0,
         1 / std::sqrt(2.0)},
        {"late start", [](double t) { return std::cos(2 * kPi * 60 * t); }, 1.0, 1, 1.0f, 0, 51, 1, 0,
         1 / std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wave = Sampled(600, 1.0 / 6000, c.f, c.x0);
        DftParams params;
        params.cycles = c.cycles;
        params.start = c.start;
        params.window = c.window;
        auto spectrum = AsSpectrum(wave->Dft(params));
        ASSERT_NE(spectrum, nullptr);
        EXPECT_TRUE(env.ui.messages.empty());
        EXPECT_EQ(spectrum->pointCount, c.lines);
        EXPECT_EQ(params.cycles, c.cyclesAfter);
        EXPECT_EQ(spectrum->fundamentalIndex, c.cyclesAfter);
        EXPECT_NEAR(spectrum->y->values[0], c.line0, 1e-4);
        EXPECT_NEAR(spectrum->y->values[1], c.line1, 1e-4);
    }
}

TEST_F(DftTest, OneCycleHoldsItsWholeSampleCount) {
    // The float step and spacing leave the window's length a hair short of a whole number of
    // samples at these rates; the window still holds the whole cycle. A ramp of sample numbers
    // tells the count by its rms.
    struct Case {
        double rate;
        long samples;
    } cases[] = {{3840, 64}, {7680, 128}, {15360, 256}, {6000, 100}, {4000, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto wave = Sampled(1000, 1.0 / c.rate, [&](double t) { return std::round(t * c.rate); });
        DftParams params;
        auto spectrum = AsSpectrum(wave->Dft(params));
        ASSERT_NE(spectrum, nullptr);
        const double N = double(c.samples);
        EXPECT_NEAR(spectrum->rms, std::sqrt((N - 1) * (2 * N - 1) / 6), 1e-3);
        EXPECT_NEAR(spectrum->y->values[0], (N - 1) / 2, 1e-3);
    }
}

TEST_F(DftTest, AStartAfterTheDataAnalysesFromTheFirstSample) {
    auto wave = Sampled(600, 1.0 / 6000, [](double t) { return std::cos(2 * kPi * 60 * t); });
    DftParams params;
    params.start = 5.0f;
    env.ui.QueueAnswer(IDOK);
    auto spectrum = AsSpectrum(wave->Dft(params));
    ExpectLastMessage(kTooFew, "KELM Warning");
    ASSERT_NE(spectrum, nullptr);
    // Sample 0 up to the last: six whole cycles, so the fundamental is still clean.
    EXPECT_EQ(spectrum->pointCount, 51u);
    EXPECT_NEAR(spectrum->rms, 1 / std::sqrt(2.0), 1e-4);
}

TEST_F(DftTest, RefusalsAndWhatTheyLeaveInTheRecord) {
    auto wave = Sampled(600, 1.0 / 6000, [](double t) { return std::sin(2 * kPi * 60 * t); });
    struct Case {
        const char* name;
        std::function<void(DftParams&)> set;
        std::function<std::unique_ptr<WaveStackObject>()> item;
        const char* text;
        bool warns;
    } cases[] = {
        {"one point", [](DftParams&) {}, [] { return Sampled(1, 0.001, [](double) { return 1.0; }); },
         "Could not determine a positive time step from the first two data points.", false},
        {"falling X", [](DftParams&) {}, [] { return Sampled(5, -0.001, [](double) { return 1.0; }); },
         "Could not determine a positive time step from the first two data points.", false},
        {"fundamental 0", [](DftParams& p) { p.fundamental = 0; }, nullptr, "Invalid fundamental frequency.", false},
        {"cycles 0", [](DftParams& p) { p.cycles = 0; }, nullptr, "Invalid number of cycles.", false},
        {"sliding, step 0",
         [](DftParams& p) {
             p.type = 1;
             p.step = 0;
         },
         nullptr, "Invalid sliding DFT step size.", false},
        {"sliding", [](DftParams& p) { p.type = 1; }, nullptr,
         "Sliding DFT not supported yet in this version of KELM.  Use the FFT.", false},
        // The warning comes first.
        {"sliding beyond the data",
         [](DftParams& p) {
             p.type = 1;
             p.fundamental = 1;
         },
         nullptr, "Sliding DFT not supported yet in this version of KELM.  Use the FFT.", true},
        // A period shorter than one sample.
        {"no samples",
         [](DftParams& p) {
             p.fundamental = 1e5f;
             p.start = 0.01f;
         },
         nullptr, "There are too few points to do the DFT.", false},
        {"too many lines", [](DftParams& p) { p.lastHarmonic = 1 << 30; }, nullptr, "Not Enough Menory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.ui.messages.clear();
        DftParams params;
        c.set(params);
        auto item = c.item ? c.item() : nullptr;
        if (c.warns) env.ui.QueueAnswer(IDOK);
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ((item ? *item : *wave).Dft(params), nullptr);
        ExpectLastMessage(c.text, std::string(c.text) == "Not Enough Menory" ? "Error" : "KELM");
        EXPECT_EQ(env.ui.messages.size(), c.warns ? 2u : 1u);
        if (c.warns) EXPECT_EQ(env.ui.messages.front().text, kTooFew);
    }

    // The computed cycle count and the found fundamental stay in the record though the run is
    // then refused.
    wave = Sampled(1000, 1.0 / 5000, [](double t) { return std::sin(2 * kPi * 50 * t); });
    DftParams params;
    params.cycles = -1;
    params.findFundamental = 1;
    params.fundamental = 10;
    params.type = 1;
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(wave->Dft(params), nullptr);
    EXPECT_EQ(params.fundamental, 50.0f);
    EXPECT_EQ(params.cycles, 10);
}

TEST_F(DftTest, NoHarmonicsGiveNoLines) {
    auto wave = Sampled(600, 1.0 / 6000, [](double) { return 1.0; });
    DftParams params;
    params.lastHarmonic = 0;
    auto mean = AsSpectrum(wave->Dft(params));
    ASSERT_NE(mean, nullptr);
    EXPECT_EQ(mean->pointCount, 1u);
    EXPECT_NEAR(mean->y->values[0], 1.0, 1e-6);
    params.lastHarmonic = -3;
    auto none = AsSpectrum(wave->Dft(params));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pointCount, 0u);
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(DftTest, FundamentalFromZeroCrossings) {
    struct Case {
        const char* name;
        double rate, frequency;
        std::uint32_t n;
        int found;
        float fundamental;
    } cases[] = {
        // A whole number of samples a period: 100, the distance of the first and third crossing.
        {"50 Hz", 5000, 50, 1000, 1, 50.0f},
        {"59.7 Hz", 5970, 59.7, 1000, 1, 59.7f},
        {"60 Hz at 3840 Hz", 3840, 60, 1000, 1, 60.0f},
        {"a constant", 5000, 0, 1000, 0, 60.0f},
        // Two crossings are not a period.
        {"half a period", 5000, 50, 60, 0, 60.0f},
        {"one value", 5000, 50, 1, 0, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wave = Sampled(c.n, 1.0 / c.rate, [&](double t) {
            return c.frequency == 0 ? 3.0 : 10 * std::sin(2 * kPi * c.frequency * t);
        });
        float f0 = 0;
        EXPECT_EQ(FindFundamentalFrequency(wave->x->Values(), wave->y->Values(), long(c.n), &f0), c.found);
        EXPECT_FLOAT_EQ(f0, c.fundamental);
    }

    // Found by the DFT, it stays in the record for the next runs.
    auto wave = Sampled(1000, 1.0 / 5000, [](double t) { return std::sin(2 * kPi * 50 * t); });
    DftParams params;
    params.findFundamental = 1;
    auto spectrum = AsSpectrum(wave->Dft(params));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(params.fundamental, 50.0f);
    EXPECT_EQ(spectrum->fundamentalFrequency, 50.0f);
    EXPECT_EQ(spectrum->lineSpacing, 50.0f);
    EXPECT_NEAR(spectrum->y->values[1], 1 / std::sqrt(2.0), 1e-4);
    params.findFundamental = 0;
    auto again = AsSpectrum(wave->Dft(params));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->lineSpacing, 50.0f);
}

// Lines 0, 60 and 120 Hz: a mean and two harmonics.
std::unique_ptr<SpectrumStackObject> ThreeLines(const Floats& f = {0, 60, 120}) {
    auto s = std::make_unique<SpectrumStackObject>(3, UNIT_AMPS, stacktest::VectorOf(f),
                                                   stacktest::VectorOf({0.5f, 10, 3}),
                                                   stacktest::VectorOf({0, 0.4f, -1.2f}));
    s->UpdateRanges();
    return s;
}

TEST_F(DftTest, IdftSynthesisesTheLines) {
    auto spectrum = ThreeLines();
    spectrum->fundamentalIndex = -1;  // the second line's frequency, as the first is the mean
    for (int series : {1, 0}) {
        SCOPED_TRACE(series);
        IdftParams params;
        params.series = series;
        auto result = spectrum->Idft(params);
        auto* wave = dynamic_cast<WaveStackObject*>(result.get());
        ASSERT_NE(wave, nullptr);
        // T = 1/30 s; dt = min(1/7680, 1/240): 128 samples a cycle.
        ASSERT_EQ(wave->pointCount, 256u);
        EXPECT_EQ(wave->axes[0].unitId, UNIT_SECONDS);
        EXPECT_EQ(wave->axes[0].prefixLetter, "m");
        EXPECT_EQ(wave->axes[1].unitId, UNIT_AMPS);
        EXPECT_EQ(wave->axes[1].multiplier, 1.0);
        EXPECT_EQ(wave->bases[1].perUnitize, 0u);
        const float* x = wave->x->Values();
        const float* y = wave->y->Values();
        for (std::size_t i = 0; i < 256; ++i) {
            const double t = double(i) / 7680;
            auto part = [&](double a, double f, double p) {
                const double angle = 2 * kPi * f * t + p;
                return std::sqrt(2.0) * a * (series ? std::sin(angle) : std::cos(angle));
            };
            EXPECT_FLOAT_EQ(x[i], float(t));
            EXPECT_NEAR(y[i], 0.5 + part(10, 60, 0.4) + part(3, 120, -1.2), 2e-5) << i;
        }
        EXPECT_TRUE(wave->y->maximum > 10.0f);
    }
}

TEST_F(DftTest, IdftOfTheDftGivesTheWaveformBack) {
    auto wave = Sampled(100, 1.0 / 6000, Harmonics);
    DftParams dft;
    auto spectrum = AsSpectrum(wave->Dft(dft));
    ASSERT_NE(spectrum, nullptr);
    IdftParams idft;
    idft.cycles = 1;
    idft.series = 0;  // the DFT's phases are those of cosines
    auto back = spectrum->Idft(idft);
    auto* w = dynamic_cast<WaveStackObject*>(back.get());
    ASSERT_NE(w, nullptr);
    // Lines up to 3000 Hz: 1/6000 s apart would do, 1/7680 s (128 a cycle) is finer.
    ASSERT_EQ(w->pointCount, 128u);
    for (std::size_t i = 0; i < 128; ++i) EXPECT_NEAR(w->y->values[i], Harmonics(double(i) / 7680), 2e-3) << i;
}

TEST_F(DftTest, IdftStepsAndRefusals) {
    // A fine highest line sets the step: two samples a period of 6000 Hz over 2 cycles of 60.
    auto fine = ThreeLines({0, 60, 6000});
    IdftParams params;
    auto result = fine->Idft(params);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(dynamic_cast<WaveStackObject&>(*result).pointCount, 400u);
    // 31 cycles of 128 samples, which the division leaves a hair short.
    params.cycles = 31;
    auto many = ThreeLines()->Idft(params);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(dynamic_cast<WaveStackObject&>(*many).pointCount, 31u * 128);
    // An index the lines no longer hold counts as unknown.
    auto stale = ThreeLines();
    stale->fundamentalIndex = 7;
    params.cycles = 1;
    auto fromStale = stale->Idft(params);
    ASSERT_NE(fromStale, nullptr);
    EXPECT_EQ(dynamic_cast<WaveStackObject&>(*fromStale).pointCount, 128u);
    EXPECT_TRUE(env.ui.messages.empty());

    auto empty = std::make_unique<SpectrumStackObject>(0, UNIT_AMPS, DataVector(0), DataVector(0), DataVector(0));
    auto meanOnly = std::make_unique<SpectrumStackObject>(1, UNIT_AMPS, stacktest::VectorOf({0}),
                                                          stacktest::VectorOf({2}), stacktest::VectorOf({0}));
    const char* noFundamental = "The spectrum has no positive fundamental frequency.";
    struct Case {
        const char* name;
        const SpectrumStackObject* spectrum;
        std::int32_t cycles;
        const char* text;
        const char* caption;
    } cases[] = {
        {"no lines", empty.get(), 2, noFundamental, "KELM"},
        {"a mean alone", meanOnly.get(), 2, noFundamental, "KELM"},
        {"no cycles", fine.get(), 0, "Invalid number of cycles.", "KELM"},
        {"too many samples", fine.get(), 1 << 30, "Not Enough Menory", "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdftParams p;
        p.cycles = c.cycles;
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(c.spectrum->Idft(p), nullptr);
        ExpectLastMessage(c.text, c.caption);
    }
}

}  // namespace
