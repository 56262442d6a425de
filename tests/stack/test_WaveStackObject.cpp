/*
 * Builds waveform items from lists of samples and checks their defaults, ranges and summary
 * figures against values worked out by hand. Wave fills X and Y and ranges the item, and SummaryOf
 * then reads the figures derived from Y. A test that changes samples calls UpdateRanges, and one
 * that changes scaling calls UpdateScaleFactors, before it reads the summary again. Expected
 * figures are in display units, so a scale change moves them while the samples stay the same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "stack/WaveStackObject.h"

namespace {

class WaveTest : public ::testing::Test {
protected:
    // The atom table is reached through static calls and shared between tests, so it is reset on
    // both sides of each one to keep atoms from carrying over.
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override { AtomTable::ResetForTests(); }
};

// An item in volts with the samples ys, 1 ms apart from time 0, so sample 3 sits at 0.003 s.
// UpdateRanges comes last because it works from the values just written.
std::unique_ptr<WaveStackObject> Wave(const std::vector<float>& ys) {
    auto w = std::make_unique<WaveStackObject>(std::uint32_t(ys.size()), UNIT_VOLTS);
    for (std::size_t i = 0; i < ys.size(); ++i) w->x.Mutable().values[i] = float(i) * 1e-3f;
    w->y.Mutable().values = ys;
    w->UpdateRanges();
    return w;
}

// A missing or different summary records a failure and yields a static default, since ASSERT
// cannot be used in a function that returns a value. The reference points into the item's summary,
// so fetch it again after an update that rebuilds it.
const WaveSummaryData& SummaryOf(const WaveStackObject& w) {
    const auto* s = dynamic_cast<const WaveSummaryData*>(w.GetSummaryData());
    EXPECT_NE(s, nullptr);
    static const WaveSummaryData none;
    return s ? *s : none;
}

TEST_F(WaveTest, InitGivesTheWaveformDefaults) {
    WaveStackObject w;
    EXPECT_EQ(w.GetKind(), KIND_WAVE);
    EXPECT_EQ(w.vectorCount, 2u);
    EXPECT_EQ(w.pointCount, 0u);
    EXPECT_EQ(w.x, nullptr);
    EXPECT_EQ(w.y, nullptr);
    EXPECT_EQ(w.y2, nullptr);
    EXPECT_FALSE(w.HasTimes());
    EXPECT_EQ(w.GetSummaryData(), nullptr);
    EXPECT_EQ(w.GetDocumentCount(), 0u);
    EXPECT_EQ(w.axes[0].prefixIndex, PREFIX_MILLI);
    EXPECT_EQ(w.axes[0].prefixLetter, "m");
    EXPECT_EQ(w.axes[0].multiplier, 0.001);
    EXPECT_EQ(w.axes[0].unitId, UNIT_SECONDS);
    EXPECT_EQ(w.axes[1].prefixIndex, PREFIX_NONE);
    EXPECT_EQ(w.axes[1].prefixLetter, "");
    EXPECT_EQ(w.axes[1].multiplier, 1.0);
    EXPECT_EQ(w.GetYUnitId(), UNIT_MAGNITUDE);
    EXPECT_EQ(w.axes[2].unitId, 0);
    EXPECT_EQ(w.bases[0].labelId, IDS_BASE_X_AXIS);
    EXPECT_EQ(w.bases[1].labelId, IDS_BASE_Y_AXIS_MAG);
    for (int a = 0; a < 2; ++a) {
        EXPECT_EQ(w.bases[a].perUnitize, 0u);
        EXPECT_EQ(w.bases[a].base, 1.0);
        EXPECT_EQ(w.bases[a].multiplierChoice, 0);
    }
    EXPECT_EQ(w.bases[2].labelId, 0);
}

TEST_F(WaveTest, SizedConstructorAllocatesThreeZeroedVectors) {
    WaveStackObject w(4, UNIT_AMPS);
    EXPECT_EQ(w.pointCount, 4u);
    EXPECT_EQ(w.GetYUnitId(), UNIT_AMPS);
    EXPECT_EQ(w.axes[0].unitId, UNIT_SECONDS);
    for (const DataVector* v : {w.x.get(), w.y.get(), w.y2.get()}) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->tag, -3.0f);
        EXPECT_EQ(v->displayScale, 1.0f);
        EXPECT_EQ(v->count, 4.0f);
        EXPECT_EQ(v->values, std::vector<float>(4, 0.0f));
    }
    w.y.Mutable().values = {1, 2, 3, 4};
    w.UpdateRanges();
    EXPECT_EQ(w.y2->minimum, 0.0f);  // an unfilled Y2 ranges as zeros
    EXPECT_EQ(w.y2->maximum, 0.0f);
    EXPECT_FLOAT_EQ(w.x->displayScale, 1000.0f);  // 1 / float(0.001), not exactly 1000
    // Zeros nothing wrote are ranged without being read, in the item and in a result after it,
    // so they cost no memory.
    EXPECT_TRUE(w.y2->values.HoldsOnlyZeros());
    auto sum = w.Add(nullptr, 0, 1.0f);
    const auto& r = dynamic_cast<const PlotableStackObject&>(*sum);
    ASSERT_TRUE(r.y2);
    EXPECT_TRUE(r.y2->values.HoldsOnlyZeros());
    EXPECT_EQ(r.y2->maximum, 0.0f);
}

TEST_F(WaveTest, SummaryValuesOnKnownSignals) {
    constexpr double A = 2.0;
    // 1000 samples over 10 periods give 100 per period, so sample 25 lands on the crest and sample
    // 75 on the trough, which lets min and max be compared with -A and A.
    std::vector<float> sine(1000);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(A * std::sin(2.0 * std::numbers::pi * 10.0 * double(i) / double(sine.size())));
    // Here abs is the largest magnitude, avg the mean of |y|, cf is abs / rms and ff is rms / avg.
    // For {-1, -3, -2} that makes abs 3, avg 6 / 3 = 2 and rms sqrt((1 + 9 + 4) / 3). With zero or
    // no samples both ratios would be 0 / 0, and 0 is expected instead.
    struct Case {
        const char* what;
        std::vector<float> ys;
        double min, max, abs, avg, rms, cf, ff;
        // Multiplied by A in each check, so 1e-3 allows 2e-3, and 0 demands an exact match.
        double tol;
    };
    const double sq2 = std::sqrt(2.0);
    const std::vector<Case> cases = {
        {"all zeros", {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"sine over whole periods", sine, -A, A, A, 2 * A / std::numbers::pi, A / sq2, sq2,
         std::numbers::pi / (2 * sq2), 1e-3},  // discrete mean of |sin| lies 3e-4 below 2/pi
        {"negative only", {-1, -3, -2}, -3, -1, 3, 2, std::sqrt(14.0 / 3.0), 3 / std::sqrt(14.0 / 3.0),
         std::sqrt(14.0 / 3.0) / 2, 1e-12},
        {"one point", {4}, 4, 4, 4, 4, 4, 1, 1, 0},
        {"no points", {}, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = Wave(c.ys);
        const WaveSummaryData& s = SummaryOf(*w);
        EXPECT_NEAR(s.min, c.min, c.tol * A);
        EXPECT_NEAR(s.max, c.max, c.tol * A);
        EXPECT_NEAR(s.abs, c.abs, c.tol * A);
        EXPECT_NEAR(s.avg, c.avg, c.tol * A);
        EXPECT_NEAR(s.rms, c.rms, c.tol * A);
        EXPECT_NEAR(s.cf, c.cf, c.tol * A);
        EXPECT_NEAR(s.ff, c.ff, c.tol * A);
        for (double v : {s.min, s.max, s.abs, s.avg, s.rms, s.cf, s.ff}) EXPECT_FALSE(std::isnan(v));
    }
    // Init only: no vectors at all.
    WaveStackObject bare;
    bare.BuildSummaryData();
    const WaveSummaryData& s = SummaryOf(bare);
    EXPECT_EQ(s.rms, 0.0);
    EXPECT_EQ(s.ff, 0.0);
    EXPECT_EQ(s.GetTable()->FormatRow(4), "RMS:  0");
}

TEST_F(WaveTest, SummaryFollowsTheDisplayScaleAndIsRebuiltOnAChange) {
    auto w = Wave({1, -3});
    const SummaryData* first = w->GetSummaryData();
    // Per unit on a base of 0.5: values show doubled.
    w->bases[1].perUnitize = 1;
    w->bases[1].base = 0.5;
    w->UpdateScaleFactors();
    EXPECT_NE(w->GetSummaryData(), first);
    const WaveSummaryData& s = SummaryOf(*w);
    EXPECT_EQ(s.max, 2.0);
    EXPECT_EQ(s.min, -6.0);
    EXPECT_EQ(s.abs, 6.0);
    EXPECT_DOUBLE_EQ(s.avg, 4.0);
    EXPECT_DOUBLE_EQ(s.rms, 2 * std::sqrt(5.0));
    // The crest factor is a ratio, so the doubling cancels: the result equals 3 / sqrt(5), as for
    // the unscaled samples.
    EXPECT_DOUBLE_EQ(s.cf, 6.0 / (2 * std::sqrt(5.0)));
}

// What a pass over Y found is kept only while nothing writes Y: values written after ranging are
// ranged and summed anew, and values a resize adds are zeros, also where values stood before.
TEST_F(WaveTest, WritesAfterRangingAreRangedAndSummedAnew) {
    auto w = Wave({1, -3, 2});
    EXPECT_DOUBLE_EQ(SummaryOf(*w).rms, std::sqrt(14.0 / 3));
    w->y.Mutable().values[1] = 9;
    w->UpdateRanges();
    EXPECT_EQ(w->y->minimum, 1.0f);
    EXPECT_EQ(w->y->maximum, 9.0f);
    EXPECT_DOUBLE_EQ(SummaryOf(*w).rms, std::sqrt(86.0 / 3));
    DataVector& y = w->y.Mutable();
    // Shrinking to one value drops 9 and 2, and growing again must not bring them back.
    y.values.resize(1);
    y.values.resize(3);
    EXPECT_EQ(y.values, (std::vector<float>{1, 0, 0}));
    w->UpdateRanges();
    EXPECT_EQ(w->y->minimum, 0.0f);
    EXPECT_DOUBLE_EQ(SummaryOf(*w).avg, 1.0 / 3);
}

TEST_F(WaveTest, SummaryTableHasSevenLabelledRows) {
    auto w = Wave({1, -3});
    const SummaryTable* t = w->GetSummaryData()->GetTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CellCount(), 14u);
    EXPECT_EQ(t->RowCount(), 7u);
    // For {1, -3}: Avg is (1 + 3) / 2, RMS sqrt(10 / 2), CF 3 / sqrt(5) and FF sqrt(5) / 2, shown
    // to six significant digits.
    const char* rows[] = {"Max:  1", "Min:  -3", "Avg:  2", "Abs:  3", "RMS:  2.23607", "CF :  1.34164",
                          "FF :  1.11803"};
    for (std::uint32_t r = 0; r < 7; ++r) EXPECT_EQ(t->FormatRow(r), rows[r]) << r;
    // A row past the last gives a single blank instead of an error.
    EXPECT_EQ(t->FormatRow(7), " ");
    // Labels come first, then the values in the same row order.
    for (std::uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(t->cells[i].row, i % 7) << i;
        EXPECT_EQ(t->cells[i].isLabel, i < 7 ? 1u : 0u) << i;
    }
}

}  // namespace
