// Butterworth sections and the waveform's Filter, against the closed forms of the bilinear
// Butterworth response worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "StackTestSupport.h"
#include "stack/Filters.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Floats = std::vector<float>;
using stacktest::Sampled;
constexpr double kPi = std::numbers::pi;
constexpr double kRate = 10000;

// One pass's squared magnitude at f of n low- or high-pass sections at fc, sampled at kRate: the
// Butterworth of order 2n on the prewarped frequency axis.
double PassPower(bool highPass, int n, double fc, double f) {
    const double r = std::tan(kPi * f / kRate) / std::tan(kPi * fc / kRate);
    const double p = std::pow(highPass ? 1 / r : r, 4 * n);
    return 1 / (1 + p);
}

// The rms of the middle half of the values over that of a unit sine: the gain there, away from the
// ends' transients.
double MiddleGain(const float* y, std::size_t n) {
    double squares = 0;
    for (std::size_t i = n / 4; i < 3 * n / 4; ++i) squares += double(y[i]) * y[i];
    return std::sqrt(squares / double(n / 2)) * std::sqrt(2.0);
}

// A unit sine by sample number: times rounded to floats would add a jitter far above the stop
// bands' gains.
std::unique_ptr<WaveStackObject> Sine(double f, std::uint32_t n = 8000, double rate = kRate) {
    return Sampled(n, 1.0 / rate, [&](double t) { return std::sin(2 * kPi * f * std::round(t * rate) / rate); });
}

class FilterTest : public ::testing::Test {
protected:
    void TearDown() override { env.ui.ExpectAllAnswersUsed(); }
    // The Filter slot's Y.
    static Floats Filtered(const WaveStackObject& w, int kind, float f1, float f2, int sections) {
        auto r = w.Filter(kind, f1, f2, sections);
        auto* p = dynamic_cast<PlotableStackObject*>(r.get());
        if (!p) return {};
        return Floats(p->y->values.begin(), p->y->values.end());
    }
    ScriptedEnvironment env;
};

TEST_F(FilterTest, OneSectionIsTheBilinearButterworthBiquad) {
    const float fc = 100, T = 1.0f / 1000;
    float A[2], B[2], C[2];
    const double K = std::tan(kPi * double(fc) * double(T)), a0 = 1 + std::sqrt(2.0) * K + K * K;
    ButterworthLowPassDesign(fc, T, 1, A, B, C);
    EXPECT_NEAR(A[1], K * K / a0, 1e-6);
    EXPECT_NEAR(B[1], 2 * (K * K - 1) / a0, 1e-6);
    EXPECT_NEAR(C[1], (1 - std::sqrt(2.0) * K + K * K) / a0, 1e-6);
    ButterworthHighPassDesign(fc, T, 1, A, B, C);
    EXPECT_NEAR(A[1], 1 / a0, 1e-6);
    EXPECT_NEAR(B[1], 2 * (K * K - 1) / a0, 1e-6);
    EXPECT_NEAR(C[1], (1 - std::sqrt(2.0) * K + K * K) / a0, 1e-6);

    // Two sections: the pole pairs of the fourth-order response, damping 2 cos(3 pi / 8) and
    // 2 cos(pi / 8), each section's DC gain 1.
    float A2[3], B2[3], C2[3];
    ButterworthLowPassDesign(fc, T, 2, A2, B2, C2);
    const double damping[2] = {2 * std::cos(3 * kPi / 8), 2 * std::cos(kPi / 8)};
    for (int k = 1; k <= 2; ++k) {
        const double d = 1 + damping[k - 1] * K + K * K;
        EXPECT_NEAR(C2[k], (1 - damping[k - 1] * K + K * K) / d, 1e-6) << k;
        EXPECT_NEAR(4 * A2[k] / (1 + B2[k] + C2[k]), 1.0, 1e-5) << k;
    }
}

TEST_F(FilterTest, GainsAtTheCornerAndInTheStopBand) {
    struct Case {
        int kind;
        int sections;
        double f;
    };
    const double fc = 500;
    std::vector<Case> cases;
    for (int sections : {1, 2, 3, 4}) {
        cases.push_back({FILTER_LOW_PASS, sections, fc});
        cases.push_back({FILTER_LOW_PASS, sections, 2 * fc});
        cases.push_back({FILTER_HIGH_PASS, sections, fc});
        cases.push_back({FILTER_HIGH_PASS, sections, fc / 2});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.kind == FILTER_LOW_PASS ? "low" : "high") << " pass, "
                                          << c.sections << " sections, " << c.f << " Hz");
        const bool high = c.kind == FILTER_HIGH_PASS;
        auto wave = Sine(c.f);
        // One causal pass: the response itself, 1/sqrt 2 at the corner whatever the order.
        Floats once(8000);
        (high ? ButterworthHighPassFilter : ButterworthLowPassFilter)(wave->y->Values(), 8000, float(1 / kRate),
                                                                      float(fc), c.sections, once.data());
        const double power = PassPower(high, c.sections, fc, c.f);
        EXPECT_NEAR(MiddleGain(once.data(), 8000), std::sqrt(power), 1e-3 * std::sqrt(power) + 1e-6);
        if (c.f == fc) EXPECT_NEAR(std::sqrt(power), 1 / std::sqrt(2.0), 1e-12);
        // Zero phase, as the Filter slot runs it: the response squared.
        const Floats y = Filtered(*wave, c.kind, float(fc), 0, c.sections);
        ASSERT_EQ(y.size(), 8000u);
        EXPECT_NEAR(MiddleGain(y.data(), 8000), power, 1e-3 * power + 1e-6);
    }
}

TEST_F(FilterTest, ZeroPhaseRunsBackwardsThenForwards) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1, 1);
    Floats x(500);
    for (float& v : x) v = value(random);
    const float T = 1 / 2000.0f, fc = 150;
    for (bool high : {false, true}) {
        Floats expected(x.rbegin(), x.rend()), y(x.size());
        auto pass = high ? ButterworthHighPassFilter : ButterworthLowPassFilter;
        pass(expected.data(), long(x.size()), T, fc, 3, expected.data());
        std::reverse(expected.begin(), expected.end());
        pass(expected.data(), long(x.size()), T, fc, 3, expected.data());
        (high ? ZeroPhaseHighPass : ZeroPhaseLowPass)(x.data(), long(x.size()), T, fc, 3, y.data());
        EXPECT_EQ(y, expected) << high;
    }

    // A constant passes the low pass unchanged (away from the ends, where each pass starts from
    // rest; within what the float coefficients' DC gain gives), and a pulse's peak stays where it
    // was.
    auto constant = Sampled(2000, 1 / kRate, [](double) { return 4.0; });
    const Floats level = Filtered(*constant, FILTER_LOW_PASS, 300, 0, 4);
    for (std::size_t i = 500; i < 1500; ++i) ASSERT_NEAR(level[i], 4.0, 4e-4) << i;
    EXPECT_LT(level[0], 1.0f);
    auto pulse = Sampled(2000, 1 / kRate, [](double t) { return std::exp(-std::pow((t - 0.0731) / 0.002, 2)); });
    const Floats smooth = Filtered(*pulse, FILTER_LOW_PASS, 300, 0, 4);
    EXPECT_EQ(std::max_element(smooth.begin(), smooth.end()) - smooth.begin(),
              std::max_element(pulse->y->values.begin(), pulse->y->values.end()) - pulse->y->values.begin());
    EXPECT_LT(*std::max_element(smooth.begin(), smooth.end()), 0.99f);
}

TEST_F(FilterTest, BandPassAndItsComplement) {
    // The band of 100 to 1000 Hz at 20 kHz: the high pass at 100 Hz of what the high pass at
    // 1000 Hz leaves out, |HP100|^2 |LP1000|^2 in all.
    const double rate = 20000;
    auto band = [&](double f) {
        auto pass = [&](bool high, double fc) {
            const double r = std::tan(kPi * f / rate) / std::tan(kPi * fc / rate);
            return 1 / (1 + std::pow(high ? 1 / r : r, 12));
        };
        return pass(true, 100) * pass(false, 1000);
    };
    struct Case {
        double f;
        double pass, reject;  // the middle gains of the two
    } cases[] = {{300, band(300), 1 - band(300)}, {10, 0, 1}, {5000, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        auto wave = Sine(c.f, 16000, rate);
        const Floats passed = Filtered(*wave, FILTER_BAND_PASS, 100, 1000, 3);
        const Floats rejected = Filtered(*wave, FILTER_BAND_REJECT, 100, 1000, 3);
        EXPECT_NEAR(MiddleGain(passed.data(), passed.size()), c.pass, 1e-4);
        EXPECT_NEAR(MiddleGain(rejected.data(), rejected.size()), c.reject, 1e-4);
        // The band reject is the input less the band, sample by sample.
        for (std::size_t i = 0; i < passed.size(); i += 97)
            ASSERT_EQ(rejected[i], float(double(wave->y->values[i]) - passed[i])) << i;
    }
    EXPECT_GT(band(300), 0.9999);
}

TEST_F(FilterTest, TheFilterSlotCopiesWhatItCannotFilter) {
    auto wave = Sine(60, 400);
    wave->axes[1].unitId = UNIT_AMPS;
    struct Case {
        const char* name;
        const WaveStackObject* item;
        int kind, sections;
        bool unchanged;
    };
    auto one = Sampled(1, 0.001, [](double) { return 2.5; });
    const Case cases[] = {
        {"0 sections", wave.get(), FILTER_LOW_PASS, 0, true},
        {"negative sections", wave.get(), FILTER_LOW_PASS, -2, true},
        {"one point", one.get(), FILTER_HIGH_PASS, 3, true},
        {"low pass", wave.get(), FILTER_LOW_PASS, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = c.item->Filter(c.kind, 30, 90, c.sections);
        auto* p = dynamic_cast<WaveStackObject*>(r.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pointCount, c.item->pointCount);
        EXPECT_TRUE(p->x.SharesWith(c.item->x));
        EXPECT_EQ(p->GetYUnitId(), c.item->GetYUnitId());
        EXPECT_EQ(p->y->values == c.item->y->values, c.unchanged);
    }
    // A kind the dialog does not offer filters as the high pass.
    EXPECT_EQ(Filtered(*wave, 7, 30, 90, 2), Filtered(*wave, FILTER_HIGH_PASS, 30, 90, 2));
    EXPECT_NE(Filtered(*wave, FILTER_BAND_REJECT, 30, 90, 2), Filtered(*wave, FILTER_HIGH_PASS, 30, 90, 2));
    EXPECT_TRUE(env.ui.messages.empty());
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(wave->Filter(FILTER_LOW_PASS, 30, 0, 1 << 30), nullptr);
    EXPECT_EQ(env.ui.messages.back().text, "Not Enough Menory");
}

}  // namespace
