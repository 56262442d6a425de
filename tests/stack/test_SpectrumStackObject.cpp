/*
 * Checks the spectrum kind of stack object: its starting state, the indices computed from its
 * lines, the choice of the fundamental line, display scaling, and arithmetic on magnitude and
 * angle. The Spectrum helper builds an object and calls UpdateRanges, which computes the summary
 * that the tests compare with hand-worked numbers. Where a test changes axes, bases or vectors
 * afterwards, it calls an update method again before reading results. The fixture answers message
 * boxes from a scripted queue and fails a test that leaves answers over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "stack/SpectrumStackObject.h"
#include "stack/TransformParams.h"
#include "support/ScriptedUi.h"
#include "tests/stack/StackTestSupport.h"

using namespace stacktest;

namespace {

using Floats = std::vector<float>;

// A spectrum of lines (Hz, magnitude, phase 0) with the X per-unit base given; summarised.
std::unique_ptr<SpectrumStackObject> Spectrum(const Floats& f, const Floats& m, double xBase = 1.0,
                                              std::int32_t fundamental = -1) {
    // The point count comes from f alone, so m has to have the same length.
    const auto n = std::uint32_t(f.size());
    auto s = std::make_unique<SpectrumStackObject>(n, UNIT_VOLTS, VectorOf(f), VectorOf(m), DataVector(n));
    // The base and the preset index have to be in place before UpdateRanges, because the summary
    // it builds picks the fundamental from them. With a base of 60 the 60 Hz line is taken; with
    // the default of 1 the choice falls to the largest line.
    s->bases[0].base = xBase;
    s->fundamentalIndex = fundamental;
    s->UpdateRanges();
    return s;
}

class SpectrumTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override {
        // An answer still in the queue means that an expected message box never appeared.
        env.ui.ExpectAllAnswersUsed();
        AtomTable::ResetForTests();
    }
    ScriptedEnvironment env;
};

TEST_F(SpectrumTest, InitAndTheAdoptingConstructor) {
    SpectrumStackObject empty;
    EXPECT_EQ(empty.GetKind(), KIND_SPEC);
    EXPECT_EQ(empty.vectorCount, 3u);
    EXPECT_EQ(empty.pointCount, 0u);
    EXPECT_EQ(empty.x, nullptr);
    EXPECT_EQ(empty.fundamentalIndex, -1);
    EXPECT_EQ(empty.GetSummaryData(), nullptr);
    const std::uint16_t units[3] = {UNIT_HERTZ, 0, UNIT_DEGREES};
    const std::uint16_t labels[3] = {IDS_BASE_X_AXIS, IDS_BASE_Y_AXIS_MAG, IDS_BASE_Y_AXIS_ANG};
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(empty.axes[a].unitId, units[a]);
        EXPECT_EQ(empty.axes[a].prefixIndex, PREFIX_NONE);
        EXPECT_EQ(empty.axes[a].multiplier, 1.0);
        EXPECT_EQ(empty.bases[a].perUnitize, 0u);
        EXPECT_EQ(empty.bases[a].base, 1.0);
        EXPECT_EQ(empty.bases[a].labelId, labels[a]);
    }
    EXPECT_EQ(empty.rms, 0.0f);
    EXPECT_EQ(empty.lineSpacing, 0.0f);

    DataVector x = VectorOf({60, 120});
    // Both fields are given values the constructor has to overwrite, so the checks below tell a
    // reset (scale 1, tag -3) from fields that were merely moved along with the data.
    x.displayScale = 5.0f;
    x.tag = 0.0f;
    SpectrumStackObject s(2, UNIT_AMPS, std::move(x), VectorOf({1, 2}), DataVector(2));
    EXPECT_EQ(s.pointCount, 2u);
    EXPECT_EQ(s.GetYUnitId(), UNIT_AMPS);
    for (const DataVector* v : {s.x.get(), s.y.get(), s.y2.get()}) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->tag, -3.0f);
        EXPECT_EQ(v->displayScale, 1.0f);
        EXPECT_EQ(v->count, 2.0f);
    }
    EXPECT_EQ(s.x->values, (Floats{60, 120}));
}

TEST_F(SpectrumTest, IndicesOfTheWorkedSpectrum) {
    auto s = Spectrum({60, 120, 180}, {100, 0, 5}, 60.0);
    // The reference points into the summary owned by s, so it is good only while s lives and keeps
    // this summary.
    const SpectrumSummaryData& d = SummaryOf<SpectrumSummaryData>(*s);
    EXPECT_EQ(s->fundamentalIndex, 0);
    EXPECT_EQ(d.freq, 60.0);
    EXPECT_EQ(d.fund, 100.0);
    // The squares are 100² + 0² + 5² = 10025. Taking out the fundamental leaves 25, so rmsH is 5,
    // and 5 against a fundamental of 100 gives a thd of 5 percent. No line lies between harmonics,
    // hence rmsI and tid are 0 and td equals thd.
    EXPECT_DOUBLE_EQ(d.rms, std::sqrt(10025.0));
    EXPECT_DOUBLE_EQ(d.rmsFh, std::sqrt(10025.0));
    EXPECT_NEAR(d.rmsH, 5.0, 1e-9);
    EXPECT_EQ(d.rmsI, 0.0);
    EXPECT_NEAR(d.thd, 5.0, 1e-9);
    EXPECT_NEAR(d.td, 5.0, 1e-9);
    EXPECT_EQ(d.tid, 0.0);
    EXPECT_EQ(d.asum, 105.0);

    // The table: twelve rows in their own order.
    const SummaryTable* t = d.GetTable();
    ASSERT_NE(t, nullptr);
    // Twelve rows of two cells, a label and a value.
    EXPECT_EQ(t->CellCount(), 24u);
    EXPECT_EQ(t->RowCount(), 12u);
    // Each value " %lg" after the label and its blank.
    const char* rows[10] = {"Freq :  60", "Fund :  100", "THD  :  5", "TID  :  0", "TD   :  5",
                            "RMSh :  5",  "RMSi :  0",  "RMSfh:  100.125", "RMS  :  100.125", "ASUM :  105"};
    // The root of 10025 is 100.1249..., which six significant digits turn into 100.125.
    for (std::uint32_t r = 0; r < 10; ++r) EXPECT_EQ(t->FormatRow(r), std::string(rows[r])) << r;
    // For the last two rows only the label is compared, since their values depend on the frequency
    // weights tested further down.
    EXPECT_EQ(t->FormatRow(10).substr(0, 8), "TIF  :  ");
    EXPECT_EQ(t->FormatRow(11).substr(0, 8), "IT   :  ");

    // A pure fundamental.
    auto pure = Spectrum({60}, {100}, 60.0);
    const SpectrumSummaryData& p = SummaryOf<SpectrumSummaryData>(*pure);
    EXPECT_EQ(p.rmsH, 0.0);
    EXPECT_EQ(p.thd, 0.0);
    EXPECT_EQ(p.td, 0.0);
    EXPECT_EQ(p.rms, 100.0);
}

TEST_F(SpectrumTest, WhatCountsAsAHarmonic) {
    // With f1 = 60: fmod below 0.1 is a harmonic, so 120.05 Hz is and 119.95 Hz is not; DC is.
    struct Case {
        float f;
        bool harmonic;
    } cases[] = {{90, false}, {120.05f, true}, {119.95f, false}, {0, true}, {300, true}};
    for (const Case& c : cases) {
        // A magnitude of 10 beside a fundamental of 100 makes the rms value and the percentage the
        // same number, so one expected value serves both. The remainders by 60 are 30 for 90 Hz,
        // 0.05 for 120.05 Hz and 59.95 for 119.95 Hz; a line just under a multiple therefore
        // counts as an interharmonic.
        auto s = Spectrum({60, c.f}, {100, 10}, 60.0);
        const SpectrumSummaryData& d = SummaryOf<SpectrumSummaryData>(*s);
        EXPECT_NEAR(d.rmsH, c.harmonic ? 10.0 : 0.0, 1e-9) << c.f;
        EXPECT_NEAR(d.rmsI, c.harmonic ? 0.0 : 10.0, 1e-9) << c.f;
        EXPECT_NEAR(d.thd, c.harmonic ? 10.0 : 0.0, 1e-9) << c.f;
        EXPECT_NEAR(d.tid, c.harmonic ? 0.0 : 10.0, 1e-9) << c.f;
    }
}

TEST_F(SpectrumTest, ChoiceOfTheFundamentalLine) {
    // A preset of -1 asks for a search. In the first case the line at the base wins even with
    // magnitude 0, so matching the base comes before comparing sizes.
    struct Case {
        const char* what;
        Floats f, m;
        double base;
        std::int32_t preset;
        std::int32_t expected;
    } cases[] = {
        {"the line at the X base, though another is larger", {50, 60, 120}, {300, 0, 500}, 60.0, -1, 1},
        {"the default base: the largest line", {60, 120, 180}, {10, 50, 20}, 1.0, -1, 1},
        {"no magnitude above 0: line 0", {60, 120}, {0, -1}, 1.0, -1, 0},
        {"an index set by its creator is kept", {60, 120, 180}, {10, 50, 20}, 1.0, 2, 2},
        {"an index past the lines is found again", {60, 120, 180}, {10, 50, 20}, 1.0, 7, 1},
        {"no lines: the index stays unknown", {}, {}, 60.0, 3, -1},
    };
    for (const Case& c : cases) {
        auto s = Spectrum(c.f, c.m, c.base, c.preset);
        EXPECT_EQ(s->fundamentalIndex, c.expected) << c.what;
        const SpectrumSummaryData& d = SummaryOf<SpectrumSummaryData>(*s);
        // With no lines the expected index is -1 and must not be used to index c.f, so the empty
        // case is checked apart: its indices are 0 instead of a quotient of zeros.
        if (c.f.empty()) {
            EXPECT_EQ(d.freq, 0.0);
            EXPECT_EQ(d.rms, 0.0);
            EXPECT_EQ(d.tif, 0.0);
            EXPECT_EQ(d.GetTable()->FormatRow(8), "RMS  :  0");
        } else {
            EXPECT_EQ(d.freq, c.f[std::size_t(c.expected)]) << c.what;
        }
    }
}

TEST_F(SpectrumTest, TelephoneInfluenceWeights) {
    // Weights between table points lie on a straight line. 100 Hz is a third of the way from 60 to
    // 180, giving 4.5 + 25.5 / 3 = 13; 240 Hz is halfway between 30 at 180 and 225 at 300, giving
    // 127.5. At 30 and 6000 Hz the weight is 0.
    struct Case {
        double f, w;
    } cases[] = {{30, 0}, {60, 4.5}, {100, 13}, {180, 30}, {240, 127.5}, {1000, 5000},
                 {4380, 2190}, {5000, 840}, {6000, 0}};
    for (const Case& c : cases) EXPECT_NEAR(TifWeight(c.f), c.w, 1e-9) << c.f;

    // One line at 1000 Hz: TIF is its weight; IT its weighted magnitude.
    auto s = Spectrum({1000}, {2});
    EXPECT_NEAR(SummaryOf<SpectrumSummaryData>(*s).tif, 5000.0, 1e-9);
    EXPECT_NEAR(SummaryOf<SpectrumSummaryData>(*s).it, 10000.0, 1e-9);
    // A fundamental at 0 Hz: no harmonic indices.
    auto dc = Spectrum({0, 60}, {5, 1});
    const SpectrumSummaryData& d = SummaryOf<SpectrumSummaryData>(*dc);
    EXPECT_EQ(dc->fundamentalIndex, 0);
    EXPECT_EQ(d.tif, 0.0);
    EXPECT_EQ(d.it, 0.0);
    EXPECT_EQ(d.asum, 0.0);
    EXPECT_EQ(d.rmsFh, 0.0);
    EXPECT_DOUBLE_EQ(d.rms, std::sqrt(26.0));
}

TEST_F(SpectrumTest, DisplayScales) {
    // Y in kV, X per unit of 60 Hz: magnitudes and rms values scaled, percentages and TIF not.
    auto s = Spectrum({60, 300}, {1000, 100}, 60.0);
    SetUnitPrefix(s->axes[1], PREFIX_KILO);
    s->bases[0].perUnitize = 1;
    // The new prefix and per-unit flag reach the summary through this call. 1000 becomes 1 and 100
    // becomes 0.1, so rms is the root of 1 + 0.01.
    s->UpdateScaleFactors();
    const SpectrumSummaryData& d = SummaryOf<SpectrumSummaryData>(*s);
    EXPECT_NEAR(d.freq, 1.0, 1e-6);
    EXPECT_NEAR(d.fund, 1.0, 1e-6);
    EXPECT_NEAR(d.rmsH, 0.1, 1e-6);
    EXPECT_NEAR(d.rms, std::sqrt(1.01), 1e-6);
    EXPECT_NEAR(d.asum, 1.1, 1e-6);
    EXPECT_NEAR(d.thd, 10.0, 1e-9);
    // The kilo factor would stand both above and below the line and cancels, so the unscaled
    // magnitudes serve here; it is not a quotient and keeps the factor.
    EXPECT_NEAR(d.tif, std::hypot(1000 * 4.5, 100 * 225) / std::hypot(1000, 100), 1e-9);
    EXPECT_NEAR(d.it, std::hypot(1000 * 4.5, 100 * 225) * 1e-3, 1e-5);  // times float(1e-3)

    // Harmonic 5 in display units: the line at 5 pu.
    double magnitude = -1;
    EXPECT_EQ(s->FindHarmonic(5, &magnitude), 1);
    EXPECT_NEAR(magnitude, 0.1, 1e-7);
}

TEST_F(SpectrumTest, FindHarmonicWithinOnePercent) {
    auto s = Spectrum({60, 181.62f, 242.64f}, {10, 3, 4}, 60.0);
    double magnitude = -1;
    EXPECT_EQ(s->FindHarmonic(3, &magnitude), 1);  // 1.009 x 180
    EXPECT_FLOAT_EQ(float(magnitude), 3.0f);
    // The magnitude still holds 3 from the call before, so reading 0 shows that a failed search
    // clears it.
    EXPECT_EQ(s->FindHarmonic(4, &magnitude), -1);  // 1.011 x 240
    EXPECT_EQ(magnitude, 0.0);
    // Without a summary there is nothing to find.
    SpectrumStackObject bare(1, UNIT_VOLTS, VectorOf({60}), VectorOf({1}), DataVector(1));
    EXPECT_EQ(bare.FindHarmonic(1, &magnitude), -1);
    EXPECT_EQ(magnitude, 0.0);
}

TEST_F(SpectrumTest, SlotsWorkOnMagnitudeAndAngle) {
    const float pi = std::numbers::pi_v<float>;
    auto a = Spectrum({60, 120}, {1, 2}, 60.0, 0);
    a->y2.Mutable().values = {0, 0};
    auto b = Spectrum({60, 120}, {1, 2}, 60.0, 0);
    b->y2.Mutable().values = {pi / 2, pi};
    // The angles were written directly into the vectors, so the ranges and summaries are brought
    // up to date before the operations use them.
    a->UpdateRanges();
    b->UpdateRanges();
    // The first line adds 1 at 0 and 1 at 90 degrees, giving √2 at 45 degrees. The second adds 2
    // at 0 and 2 at 180 degrees, which cancel. Adding the magnitudes alone would give 2 and 4.
    auto sum = a->Add(b.get(), 1, 0.0f);
    ASSERT_NE(sum, nullptr);
    const auto* s = dynamic_cast<const SpectrumStackObject*>(sum.get());
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->y->values[0], std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(s->y2->values[0], pi / 4, 1e-6);
    EXPECT_NEAR(s->y->values[1], 0.0, 1e-6);
    EXPECT_EQ(s->fundamentalIndex, 0);  // found again by its summary
    EXPECT_NE(s->GetSummaryData(), nullptr);

    auto negated = a->Negate();
    ASSERT_NE(negated, nullptr);
    // Negation shows in the angle: a line at angle 0 turns to pi.
    EXPECT_NEAR(dynamic_cast<const SpectrumStackObject&>(*negated).y2->values[1], pi, 1e-6);
    // Three values with both ends included make a step of (120 - 60) / 2 = 30, so a line appears
    // at 90 Hz.
    auto resampled = a->ResampleByValueCount(60, 120, 3);
    ASSERT_NE(resampled, nullptr);
    EXPECT_EQ(dynamic_cast<const SpectrumStackObject&>(*resampled).x->values, (Floats{60, 90, 120}));
    EXPECT_TRUE(env.ui.messages.empty());

    // The slots a spectrum has not: no result, and the message.
    for (int slot = 0; slot < 3; ++slot) {
        // Each refused operation shows one message box, which takes one queued answer.
        env.ui.QueueAnswer(IDOK);
        FftParams fft;
        std::unique_ptr<StackObject> r = slot == 0 ? a->Integrate() : slot == 1 ? a->Fft(fft) : a->Power(b.get());
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(env.ui.messages.back().text, "Requested operation not supported for this object type.");
    }
}

}  // namespace
