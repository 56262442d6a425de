// Correlations by the trapezoid rule and the transfer and coherence functions: hand-worked lags,
// a sine's autocorrelation in closed form, and the relations the two functions must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "StackTestSupport.h"
#include "stack/Correlation.h"
#include "stack/FloatKernels.h"
#include "stack/ScanStackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Floats = std::vector<float>;
using stacktest::Sampled;
constexpr double kPi = std::numbers::pi;

std::unique_ptr<WaveStackObject> Wave(const Floats& x, const Floats& y) {
    auto w = std::make_unique<WaveStackObject>(std::uint32_t(x.size()), UNIT_VOLTS);
    w->x.Mutable().values = x;
    w->y.Mutable().values = y;
    w->UpdateRanges();
    return w;
}

Floats YOf(const StackObject* item) {
    const auto* p = dynamic_cast<const PlotableStackObject*>(item);
    return p ? Floats(p->y->values.begin(), p->y->values.end()) : Floats();
}

Floats XOf(const StackObject* item) {
    const auto* p = dynamic_cast<const PlotableStackObject*>(item);
    return p ? Floats(p->x->values.begin(), p->x->values.end()) : Floats();
}

class CorrelationTest : public ::testing::Test {
protected:
    void TearDown() override { env.ui.ExpectAllAnswersUsed(); }
    ScriptedEnvironment env;
};

TEST_F(CorrelationTest, TrapezoidsAndLagsByHand) {
    const float ones[] = {1, 1, 1}, ramp[] = {1, 2, 3, 4};
    EXPECT_EQ(TrapezoidIntegral(ones, 0, 2, 1), 2.0f);
    EXPECT_EQ(TrapezoidIntegral(ramp, 0, 3, 0.5f), 3.75f);
    EXPECT_EQ(TrapezoidIntegral(ramp, 2, 2, 0.5f), 1.5f);  // one value, both ends
    EXPECT_EQ(TrapezoidIntegral(ramp, 3, 2, 0.5f), 0.0f);

    Floats out(3);
    AutoCorrelate(ones, 3, 1, out.data());
    EXPECT_EQ(out, (Floats{2, 1.5f, 0.5f}));
    EXPECT_EQ(AutoCorrelationAtLag(ramp, 2, 0, 1), 2.5f);  // (1 + 4) / 2
    EXPECT_EQ(AutoCorrelationAtLag(ramp, 1, 0, 2), 2.0f);  // a single product, times dx

    // x = 1, 2, 3 against y = 4, 5, 6: lag k pairs x[i] with y[i + k].
    const float x[] = {1, 2, 3}, y[] = {4, 5, 6};
    Floats cross(5);
    CrossCorrelate(x, y, 3, 1, cross.data());
    EXPECT_EQ(cross, (Floats{6, 15.5f, 21, 14.5f, 3}));
    EXPECT_EQ(CrossCorrelationAtLag(x, y, 3, -1, 2), 31.0f);
}

TEST_F(CorrelationTest, AutocorrelationOfASine) {
    // sin(a i), 80 samples a period, over 5 periods. The products' sum at lag k in closed form:
    // (m/2) cos(a k) - sin(a m) cos(a (m - 1 + k)) / (2 sin a) over the m = n - k overlapping ones;
    // the trapezoid takes half of the ends, the first product being 0 (sin 0) and the last 0 past
    // the overlap, or sin^2(a (n - 1)) at lag 0.
    const std::uint32_t n = 400;
    const double dt = 1.0 / 4000, a = 2 * kPi * 50 * dt;
    auto wave = Sampled(n, dt, [&](double t) { return std::sin(a * std::round(t / dt)); });
    auto result = wave->AutoCorrelation();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetKind(), KIND_WAVE);
    EXPECT_EQ(XOf(result.get()), XOf(wave.get()));
    const Floats r = YOf(result.get());
    ASSERT_EQ(r.size(), n);
    const double dx = (wave->x->values[2] - wave->x->values[0]) / 2;
    for (std::uint32_t k : {0u, 1u, 20u, 40u, 79u, 80u, 200u, 399u}) {
        const double m = n - k;
        double sum = m / 2 * std::cos(a * k) - std::sin(a * m) * std::cos(a * (m - 1 + k)) / (2 * std::sin(a));
        if (k == 0) sum -= std::pow(std::sin(a * (n - 1)), 2) / 2;
        EXPECT_NEAR(r[k], dx * sum, 2e-6) << k;
    }
    EXPECT_NEAR(r[0], dx * n / 2, 1e-5);
    EXPECT_NEAR(r[40], -dx * (n - 40) / 2, 1e-5);  // half a period: in opposition
}

TEST_F(CorrelationTest, CrossCorrelationLagsFromTheFirstSample) {
    struct Case {
        const char* name;
        Floats x, y, other;
        Floats lags, values;
    } cases[] = {
        {"from 0", {0, 1, 2}, {1, 2, 3}, {4, 5, 6}, {-2, -1, 0, 1, 2}, {6, 15.5f, 21, 14.5f, 3}},
        // A recording that starts at 5 s: its lags are still -2 to 2 s.
        {"from 5 s", {5, 6, 7}, {1, 2, 3}, {4, 5, 6}, {-2, -1, 0, 1, 2}, {6, 15.5f, 21, 14.5f, 3}},
        // A shorter second item reads as zeros past its end.
        {"short other", {0, 1, 2}, {1, 2, 3}, {4, 5}, {-2, -1, 0, 1, 2}, {6, 15.5f, 12, 2.5f, 0}},
        // Two points or fewer have no (x[2] - x[0]) / 2: the spacing is 1.
        {"two points", {0, 0.5f}, {1, 2}, {3, 4}, {-0.5f, 0, 0.5f}, {3, 5.5f, 2}},
        {"one point", {3}, {2}, {4}, {0}, {8}},
        {"no points", {}, {}, {4}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Wave(c.x, c.y);
        a->axes[1].unitId = UNIT_AMPS;
        auto b = Wave(Floats(c.other.size(), 0.0f), c.other);
        auto result = a->CrossCorrelation(b.get());
        auto* w = dynamic_cast<WaveStackObject*>(result.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pointCount, c.lags.size());
        EXPECT_EQ(XOf(w), c.lags);
        EXPECT_EQ(YOf(w), c.values);
        EXPECT_EQ(w->GetYUnitId(), UNIT_AMPS);
        EXPECT_EQ(w->axes[0].unitId, UNIT_SECONDS);
        EXPECT_EQ(w->axes[0].prefixLetter, "m");
        EXPECT_FALSE(w->HasTimes());
    }
    EXPECT_TRUE(env.ui.messages.empty());
}

// Two tones above the functions' 120 Hz high pass, 0.2 s at 5000 Hz.
std::unique_ptr<WaveStackObject> TwoTones(double scale, std::uint32_t n = 1000) {
    return Sampled(n, 1.0 / 5000, [&](double t) {
        const double i = std::round(t * 5000) / 5000;
        return scale * (100 * std::sin(2 * kPi * 300 * i) + 20 * std::sin(2 * kPi * 700 * i + 1));
    });
}

TEST_F(CorrelationTest, TransferAndCoherenceRelations) {
    auto a = TwoTones(1), b = TwoTones(2);
    auto transferAA = a->TransferFunction(a.get()), transferAB = a->TransferFunction(b.get());
    auto coherenceAA = a->CoherenceFunction(a.get()), coherenceAB = a->CoherenceFunction(b.get());
    auto* scan = dynamic_cast<ScanStackObject*>(transferAB.get());
    auto* trend = dynamic_cast<TrendStackObject*>(coherenceAB.get());
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(trend, nullptr);
    // 121 lines every 10 Hz (the float step of 2 pi 10 rad/s), impedances and plain magnitudes.
    for (const PlotableStackObject* p : {static_cast<PlotableStackObject*>(scan), static_cast<PlotableStackObject*>(trend)}) {
        ASSERT_EQ(p->pointCount, 121u);
        EXPECT_EQ(p->x->values[0], 0.0f);
        EXPECT_NEAR(p->x->values[30], 300.0, 1e-4);
        EXPECT_NEAR(p->x->values[120], 1200.0, 1e-3);
    }
    EXPECT_EQ(scan->GetYUnitId(), UNIT_OHMS);
    EXPECT_EQ(scan->axes[2].unitId, UNIT_DEGREES);
    EXPECT_EQ(trend->axes[0].unitId, UNIT_HERTZ);
    EXPECT_EQ(trend->GetYUnitId(), UNIT_MAGNITUDE);

    // Saa / Sab: doubling the second signal halves the transfer and leaves its angle; the
    // coherence does not change.
    const Floats tAA = YOf(transferAA.get()), tAB = YOf(transferAB.get());
    const Floats cAA = YOf(coherenceAA.get()), cAB = YOf(coherenceAB.get());
    const auto* angleAA = dynamic_cast<PlotableStackObject&>(*transferAA).y2->Values();
    for (std::size_t k = 0; k < 121; ++k) {
        EXPECT_NEAR(tAB[k], tAA[k] / 2, 1e-5 * tAA[k]) << k;
        EXPECT_NEAR(scan->y2->values[k], angleAA[k], 1e-5) << k;
        EXPECT_NEAR(cAB[k], cAA[k], 1e-5 * cAA[k] + 1e-9) << k;
    }
    // Of a signal with itself: near 1 at the strong tone, but not exactly (the one-sided and the
    // two-sided correlations' spectra are scaled by n and 2n - 1); well below at empty lines.
    EXPECT_GT(cAA[30], 0.95f);
    EXPECT_LT(cAA[30], 1.0f);
    EXPECT_LT(cAA[100], cAA[30]);
}

TEST_F(CorrelationTest, ResponsesOfNothingAreZeros) {
    auto silent = Sampled(300, 1.0 / 5000, [](double) { return 0.0; });
    auto one = Sampled(1, 1.0, [](double) { return 5.0; });
    for (const WaveStackObject* a : {silent.get(), one.get()}) {
        SCOPED_TRACE(a->pointCount);
        auto transfer = a->TransferFunction(silent.get());
        auto coherence = a->CoherenceFunction(silent.get());
        ASSERT_NE(transfer, nullptr);
        ASSERT_NE(coherence, nullptr);
        // Divisions by 0 give 0: nothing infinite reaches the ranges.
        EXPECT_EQ(YOf(transfer.get()), Floats(121, 0.0f));
        EXPECT_EQ(YOf(coherence.get()), Floats(121, 0.0f));
        EXPECT_EQ(dynamic_cast<ScanStackObject&>(*transfer).y2->values, Floats(121, 0.0f));
        EXPECT_EQ(XOf(transfer.get())[120], XOf(coherence.get())[120]);
    }
    float re = 1, im = 1;
    ComplexDivide(3, 4, 0, 0, &re, &im);
    EXPECT_EQ(re, 0.0f);
    EXPECT_EQ(im, 0.0f);
    ComplexDivide(3, 4, 1, 2, &re, &im);  // (3 + 4j) / (1 + 2j) = 2.2 - 0.4j
    EXPECT_FLOAT_EQ(re, 2.2f);
    EXPECT_FLOAT_EQ(im, -0.4f);
    ComplexMultiply(3, 4, 1, 2, &re, &im);
    EXPECT_EQ(re, -5.0f);
    EXPECT_EQ(im, 10.0f);
}

TEST_F(CorrelationTest, AShortSecondSignalReadsAsZerosPastItsEnd) {
    auto a = TwoTones(1);
    auto shortB = TwoTones(2, 600);
    Floats padded = YOf(shortB.get());
    padded.resize(1000, 0.0f);
    auto paddedB = Wave(XOf(a.get()), padded);
    EXPECT_EQ(YOf(a->TransferFunction(shortB.get()).get()), YOf(a->TransferFunction(paddedB.get()).get()));
    EXPECT_EQ(YOf(a->CoherenceFunction(shortB.get()).get()), YOf(a->CoherenceFunction(paddedB.get()).get()));
    EXPECT_EQ(YOf(a->CrossCorrelation(shortB.get()).get()), YOf(a->CrossCorrelation(paddedB.get()).get()));
}

TEST_F(CorrelationTest, LongCorrelationsAskFirst) {
    const auto n = std::uint32_t(kLongCorrelationPoints + 1);
    auto wave = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    for (std::uint32_t i = 0; i < n; ++i) wave->x.Mutable().Values()[i] = float(i);
    wave->UpdateRanges();
    const std::vector<std::function<std::unique_ptr<StackObject>()>> slots = {
        [&] { return wave->AutoCorrelation(); },
        [&] { return wave->CrossCorrelation(wave.get()); },
        [&] { return wave->TransferFunction(wave.get()); },
        [&] { return wave->CoherenceFunction(wave.get()); },
    };
    for (const auto& slot : slots) {
        env.ui.messages.clear();
        env.ui.QueueAnswer(IDNO);
        EXPECT_EQ(slot(), nullptr);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].caption, "KELM");
        EXPECT_EQ(env.ui.messages[0].text,
                  "The correlation of 200001 points may take several minutes.  Do you want to go on?");
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    }
}

}  // namespace
