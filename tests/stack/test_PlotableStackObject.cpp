/*
 * Exercises PlotableStackObject and its helpers from the bottom up: the vector header and range
 * scan, resizing and display scales, then the steps that combine two items. Those steps run in a
 * fixed order: BuildCommonGrid decides whether two operands share a grid or need a merged one, and
 * AlignOperands then reads that grid and the merged flag to deliver each operand's values on it.
 * HasSameXAxis and CheckOperand are the tests that guard that path. X, Y and times are
 * copy-on-write, so several cases check who still shares storage after a call. Expected values are
 * mostly small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "stack/PlotableStackObject.h"
#include "stack/WaveStackObject.h"

namespace {

// The atom table is reached through static calls and so outlives a test. Clearing it on both sides
// keeps a test independent of those run before and after it.
class PlotableTest : public ::testing::Test {
protected:
    void SetUp() override { AtomTable::ResetForTests(); }
    void TearDown() override { AtomTable::ResetForTests(); }
};

// Makes an item from plain lists. The point count comes from xs alone, so ys must be equally long
// unless a test wants a mismatch. An empty ts leaves times unset, which is how HasTimes tells an
// unstamped item, and Y2 is left absent.
std::unique_ptr<PlotableStackObject> Item(const std::vector<float>& xs, const std::vector<float>& ys,
                                          const std::vector<double>& ts = {}) {
    auto p = std::make_unique<PlotableStackObject>();
    p->pointCount = std::uint32_t(xs.size());
    p->x = std::make_unique<DataVector>(p->pointCount);
    p->y = std::make_unique<DataVector>(p->pointCount);
    p->x.Mutable().values = xs;
    p->y.Mutable().values = ys;
    if (!ts.empty()) p->times = ts;
    // Has to follow the assignments: the stored minimum and maximum come from the values present
    // at this moment.
    p->UpdateRanges();
    return p;
}

// Copies n floats out of a raw pointer so that gtest can compare and print them as a list; p must
// hold at least n.
std::vector<float> Values(const float* p, std::size_t n) { return std::vector<float>(p, p + n); }

TEST_F(PlotableTest, FinishedVectorHeaderAndMinMax) {
    DataVector v(3);
    v.values = {1.0f, -2.0f, 5.0f};
    // A value other than 1, so that the later check proves finishing resets the scale.
    v.displayScale = 7.0f;
    FinishDataVector(v, 3);
    // Comparing the tag's bits pins the exact pattern. 0xC0400000 is -3.0f: sign bit set, 1.5
    // times 2. The memcpy reads those bits without breaking the aliasing rules.
    std::uint32_t bits;
    std::memcpy(&bits, &v.tag, 4);
    EXPECT_EQ(bits, 0xC0400000u);
    EXPECT_EQ(v.minimum, -2.0f);
    EXPECT_EQ(v.maximum, 5.0f);
    EXPECT_EQ(v.displayScale, 1.0f);
    EXPECT_EQ(v.count, 3.0f);

    // Both start at 9 so that an output left unwritten would show. With a count of 0 the null
    // pointer must not be read, and both bounds become 0.
    float lo = 9, hi = 9;
    FindMinMax(nullptr, &lo, &hi, 0);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 0.0f);
    const float one = -4.0f;
    FindMinMax(&one, &lo, &hi, 1);
    EXPECT_EQ(lo, -4.0f);
    EXPECT_EQ(hi, -4.0f);
    // A count beyond the values held reads only those held.
    DataVector shortVector(2);
    shortVector.values = {3.0f, 1.0f};
    // The header still records the requested 10, while the minimum comes from the two values
    // present.
    FinishDataVector(shortVector, 10);
    EXPECT_EQ(shortVector.minimum, 1.0f);
    EXPECT_EQ(shortVector.count, 10.0f);
}

// The range found in lanes is the one sweep's, bit for bit: a NaN never becomes a bound, a NaN
// first value stays both, and of 0 and -0 the first met is the bound.
TEST_F(PlotableTest, MinMaxIsTheSweepsBitForBit) {
    // The reference result. Comparisons with NaN are false, so a later NaN is passed over and a
    // leading one is never replaced. The strict comparisons also make 0 and -0 a tie, which leaves
    // the earlier one in place.
    auto sweep = [](const std::vector<float>& v, float& lo, float& hi) {
        lo = hi = v.empty() ? 0.0f : v[0];
        for (float x : v) {
            if (x < lo) lo = x;
            if (x > hi) hi = x;
        }
    };
    // Float equality would hide what matters here: it treats 0 and -0 as equal and NaN as unequal
    // to itself.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t seed = 7;
    // A linear congruential generator whose 32-bit unsigned arithmetic wraps by definition. The
    // fixed seed gives the same data on every run, and the shift drops the low bits, which vary
    // least.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    // The counts sit just below, on and just above 64, and one past 128, so that full blocks and
    // leftover values both occur, along with empty and single-value input.
    for (std::size_t n : {0, 1, 2, 63, 64, 65, 80, 129, 1000}) {
        for (int variant = 0; variant < 6; ++variant) {
            std::vector<float> v(n);
            for (float& x : v) {
                // Eighths from -125 to 125, which a float holds exactly.
                const float r = float(int(next() % 2001) - 1000) / 8.0f;
                const float zero = next() % 2 ? 0.0f : -0.0f;
                // Variants 1 and 2 place NaNs, scattered or first. Variants 3 and 4 keep every
                // other value at least 1 away from zero, so a zero, once drawn, has to be the
                // bound. The default mixes only 0 and -0, so the sign of the bound must be that of
                // the first value.
                switch (variant) {
                case 0: x = r; break;
                case 1: x = next() % 9 == 0 ? nan : r; break;
                case 2: x = r; break;
                case 3: x = next() % 7 == 0 ? zero : std::fabs(r) + 1; break;   // least is a zero
                case 4: x = next() % 7 == 0 ? zero : -std::fabs(r) - 1; break;  // greatest is a zero
                default: x = zero; break;
                }
            }
            // Done after the fill so that the NaN is certain to be first; the count check keeps
            // the empty vector from being indexed.
            if (variant == 2 && n > 0) v[0] = nan;
            float lo, hi, wantLo, wantHi;
            FindMinMax(v.data(), &lo, &hi, n);
            sweep(v, wantLo, wantHi);
            EXPECT_EQ(bits(lo), bits(wantLo)) << n << " values, variant " << variant;
            EXPECT_EQ(bits(hi), bits(wantHi)) << n << " values, variant " << variant;
        }
    }
}

// An unchanged count is a no-op, so values and ratios survive. A new count replaces the vectors
// that exist and puts the ratios back to 1 and the side back to 'P'.
TEST_F(PlotableTest, SetSizeReallocatesOnlyForANewCount) {
    auto item = Item({0, 1, 2}, {5, 6, 7}, {10, 11, 12});
    item->primaryRatio = 100.0;
    item->secondaryRatio = 5.0;
    item->primarySecondary = 'S';
    item->SetSize(3);
    EXPECT_EQ(item->y->values, (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(item->primaryRatio, 100.0);
    EXPECT_EQ(item->primarySecondary, 'S');

    // From 3 to 5 points: X, Y and times grow together, since each is indexed by the same point
    // count.
    item->SetSize(5);
    EXPECT_EQ(item->pointCount, 5u);
    EXPECT_EQ(item->x->Size(), 5u);
    EXPECT_EQ(item->y->Size(), 5u);
    EXPECT_EQ(item->y->count, 5.0f);
    EXPECT_EQ(item->y->displayScale, 1.0f);
    EXPECT_EQ(item->y2, nullptr);  // absent vectors stay absent
    ASSERT_TRUE(item->HasTimes());
    EXPECT_EQ(item->times->size(), 5u);
    EXPECT_EQ(item->primaryRatio, 1.0);
    EXPECT_EQ(item->secondaryRatio, 1.0);
    EXPECT_EQ(item->primarySecondary, 'P');
}

// The scale is 1 / (base * root) / multiplier, with base and root applied only when the flag is
// set. For the kilo case, 0.5 * 1.41421 is 0.70711, its inverse is 1.41421, and dividing by 1000
// gives 0.00141421. A base or multiplier of 0 is taken as 1, which avoids a division by zero.
TEST_F(PlotableTest, DisplayScaleDividesByPerUnitFactorAndPrefix) {
    struct Case {
        const char* what;
        double multiplier;
        std::uint32_t flag;
        double base;
        std::uint16_t choice;
        float scale;
    };
    const Case cases[] = {
        {"seconds shown in milliseconds", 0.001, 0, 1.0, 0, 1000.0f},
        {"base with root 2/3", 1.0, 1, 2.0, PU_MULT_SQRT2_3, float(1.0 / (2.0 * 0.816496580925))},
        {"kilo with root 2", 1e3, 1, 0.5, PU_MULT_SQRT2, float(1.0 / (0.5 * 1.41421356237) / 1e3)},
        {"base 0 counts as 1", 1.0, 1, 0.0, 0, 1.0f},
        {"multiplier 0 counts as 1", 0.0, 0, 1.0, 0, 1.0f},
        {"flag clear ignores the base", 1.0, 0, 4.0, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = Item({0, 1}, {0, 1});
        item->y2 = std::make_unique<DataVector>(2);
        // All three axes get the same settings, so one expected scale serves X, Y and Y2.
        for (int a = 0; a < 3; ++a) {
            item->axes[a].multiplier = c.multiplier;
            item->bases[a].perUnitize = c.flag;
            item->bases[a].base = c.base;
            item->bases[a].multiplierChoice = c.choice;
        }
        item->UpdateScaleFactors();
        EXPECT_FLOAT_EQ(item->x->displayScale, c.scale);
        EXPECT_FLOAT_EQ(item->y->displayScale, c.scale);
        EXPECT_FLOAT_EQ(item->y2->displayScale, c.scale);
    }
}

// Adds one to an outside counter when made and takes one off when destroyed, so a test can see how
// many summaries are alive.
class CountingSummary : public SummaryData {
public:
    explicit CountingSummary(int* alive) : alive_(alive) { ++*alive_; }
    ~CountingSummary() override { --*alive_; }

private:
    int* alive_;
};

// Counts the rebuilds requested by the base class. The new summary is handed over as a unique_ptr,
// so the item owns it and the previous one can be released.
class SummarisedItem : public PlotableStackObject {
public:
    void BuildSummaryData() override {
        ++builds;
        SetSummaryData(std::make_unique<CountingSummary>(&alive));
    }
    int builds = 0;
    int alive = 0;
};

TEST_F(PlotableTest, RangesAndScalesRebuildTheSummaryAndTolerateMissingVectors) {
    SummarisedItem item;
    item.UpdateRanges();  // no vectors at all
    EXPECT_EQ(item.builds, 1);
    // X stays null here while Y gets values, so the range update has to cope with each vector
    // being absent on its own.
    item.pointCount = 2;
    item.y = std::make_unique<DataVector>(2);
    item.y.Mutable().values = {4.0f, -1.0f};
    item.UpdateRanges();
    EXPECT_EQ(item.y->minimum, -1.0f);
    EXPECT_EQ(item.y->maximum, 4.0f);
    // Kept for comparing addresses only. The scale update below frees this summary, so the pointer
    // must not be followed afterwards.
    const SummaryData* before = item.GetSummaryData();
    item.axes[1].multiplier = 1e3;
    item.UpdateScaleFactors();
    // Two range updates and one scale update, each with one rebuild.
    EXPECT_EQ(item.builds, 3);
    EXPECT_NE(item.GetSummaryData(), before);
    EXPECT_EQ(item.alive, 1);  // the old one was freed

    // Vectors that exist but hold nothing get the range 0 to 0.
    auto empty = Item({}, {});
    EXPECT_EQ(empty->y->minimum, 0.0f);
    EXPECT_EQ(empty->y->maximum, 0.0f);
}

// CopyFrom prepares a result item from its first operand. X, times, ratios, trigger and origin
// carry over, Y is only sized, and the Y axes lose their prefix and per-unit settings because
// those described the operand's own values.
TEST_F(PlotableTest, DerivedItemsTakeAxesGridAndOriginAfterTheOperand) {
    auto src = std::make_unique<WaveStackObject>(3, UNIT_VOLTS);
    src->x.Mutable().values = {0.0f, 0.5f, 1.0f};
    src->y.Mutable().values = {1.0f, 2.0f, 3.0f};
    src->times = std::vector<double>{100.0, 100.5, 101.0};
    src->axes[1].unitId = UNIT_VOLTS;
    // Kilo on Y, and the per-unit bases below, are set so that the test can tell what is dropped
    // from what is kept: the X base of 3 survives and the Y base of 11 returns to 1.
    SetUnitPrefix(src->axes[1], PREFIX_KILO);
    src->bases[0].perUnitize = 1;
    src->bases[0].base = 3.0;
    src->bases[1].perUnitize = 1;
    src->bases[1].base = 11.0;
    src->bases[1].labelId = IDS_BASE_VOLTAGE;
    src->axes[2].unitId = UNIT_DEGREES;
    src->primaryRatio = 2.0;
    src->secondaryRatio = 3.0;
    src->primarySecondary = 'S';
    src->triggerFlag = 1;
    src->triggerOffset = 0.25;
    src->origin.originFlag = 1;
    src->origin.phase = 7;
    src->origin.quantityUnits = {1, 2, 3};
    src->vectorCount = 3;
    src->UpdateRanges();

    // Starts without points, so whatever it holds afterwards was brought by CopyFrom.
    WaveStackObject result;
    result.CopyFrom(*src);
    EXPECT_EQ(result.pointCount, 3u);
    EXPECT_TRUE(result.x.SharesWith(src->x));
    EXPECT_EQ(result.y->Size(), 3u);  // its values are the caller's
    ASSERT_TRUE(result.y2);
    EXPECT_TRUE(result.times.SharesWith(src->times));
    EXPECT_EQ(result.vectorCount, 3u);
    EXPECT_EQ(result.axes[0].prefixIndex, PREFIX_MILLI);  // X in seconds keeps its prefix
    EXPECT_EQ(result.axes[0].multiplier, 0.001);
    EXPECT_EQ(result.axes[1].unitId, UNIT_VOLTS);
    EXPECT_EQ(result.axes[1].prefixIndex, PREFIX_NONE);
    EXPECT_EQ(result.axes[1].multiplier, 1.0);
    EXPECT_EQ(result.axes[2].unitId, UNIT_DEGREES);
    EXPECT_EQ(result.bases[0].base, 3.0);
    EXPECT_EQ(result.bases[0].perUnitize, 1u);
    // Axes 1 and 2 end with the same defaults, label included; axis 0 was checked above and keeps
    // its base.
    for (int a = 1; a < 3; ++a) {
        EXPECT_EQ(result.bases[a].perUnitize, 0u);
        EXPECT_EQ(result.bases[a].base, 1.0);
        EXPECT_EQ(result.bases[a].multiplierChoice, 0);
        EXPECT_EQ(result.bases[a].labelId, IDS_BASE_Y_AXIS_MAG);
    }
    EXPECT_EQ(result.primaryRatio, 2.0);
    EXPECT_EQ(result.secondaryRatio, 3.0);
    EXPECT_EQ(result.primarySecondary, 'S');
    EXPECT_EQ(result.triggerFlag, 1u);
    EXPECT_EQ(result.triggerOffset, 0.25);
    EXPECT_EQ(result.origin, src->origin);

    // An X that is not in seconds loses its prefix; an origin flag of 0 copies no origin.
    src->axes[0].unitId = UNIT_HERTZ;
    src->origin.originFlag = 0;
    WaveStackObject other;
    // A marker value: finding 99 again after the copy proves that the origin was left alone.
    other.origin.phase = 99;
    other.CopyFrom(*src);
    EXPECT_EQ(other.axes[0].unitId, UNIT_HERTZ);
    EXPECT_EQ(other.axes[0].prefixIndex, PREFIX_NONE);
    EXPECT_EQ(other.axes[0].prefixLetter, "");
    EXPECT_EQ(other.axes[0].multiplier, 1.0);
    EXPECT_EQ(other.origin.phase, 99u);
}

// The comparison is driven by the item it is called on. If that item has times, the times decide
// and X is ignored; otherwise the displayed X decides. Counts must be equal in either case.
TEST_F(PlotableTest, SharedGridNeedsEqualCountsAndXWithinTheTolerance) {
    auto base = Item({0, 1, 2}, {0, 0, 0});
    auto stamped = Item({0, 1, 2}, {0, 0, 0}, {100, 101, 102});
    // The first item is borrowed from a local that outlives the list, while the second is owned.
    // That makes a case movable but not copyable, so the list is filled with push_back instead of
    // an initializer list.
    struct Case {
        const char* what;
        const PlotableStackObject* a;
        std::unique_ptr<PlotableStackObject> b;
        bool same;
    };
    std::vector<Case> cases;
    // X span 2 at scale 1: the tolerance is 2e-8.
    cases.push_back({"just inside", base.get(), Item({1e-8f, 1, 2}, {0, 0, 0}), true});
    cases.push_back({"just outside", base.get(), Item({3e-8f, 1, 2}, {0, 0, 0}), false});
    cases.push_back({"other count", base.get(), Item({0, 1}, {0, 0}), false});
    // This case and the next show that the test is not symmetric: times on the other item are
    // ignored, times on this one are required of the other.
    cases.push_back({"other has times, this not", base.get(), Item({0, 1, 2}, {0, 0, 0}, {5, 6, 7}), true});
    cases.push_back({"this has times, other not", stamped.get(), Item({0, 1, 2}, {0, 0, 0}), false});
    // X is 9, 9, 9 on one side, yet the grids match, because the stamps alone are compared.
    cases.push_back({"equal times", stamped.get(), Item({9, 9, 9}, {0, 0, 0}, {100, 101, 102}), true});
    cases.push_back({"inner time off", stamped.get(), Item({0, 1, 2}, {0, 0, 0}, {100, 101.0000001, 102}), false});
    // Only 1e-9 off and still refused, although a first X that is 1e-8 off passes above: the first
    // time is held to a stricter match.
    cases.push_back({"first time off", stamped.get(), Item({0, 1, 2}, {0, 0, 0}, {100.000000001, 101, 102}), false});
    auto ms = Item({0, 1, 2}, {0, 0, 0});
    // A multiplier of 0.001 makes the display scale 1000, so equal raw values stand for different
    // displayed ones.
    ms->axes[0].multiplier = 0.001;
    ms->UpdateScaleFactors();
    cases.push_back({"same raw X shown in other units", base.get(), std::move(ms), false});
    // One vector held by both: the same grid, as the comparison finds it, NaN included.
    auto withNaN = Item({0, std::numeric_limits<float>::quiet_NaN(), 2}, {0, 0, 0});
    auto sharingX = Item({5, 5, 5}, {0, 0, 0});
    // Shares the vector instead of copying it, so the 5, 5, 5 given above are dropped.
    sharingX->x = withNaN->x;
    cases.push_back({"one X with a NaN", withNaN.get(), std::move(sharingX), true});
    auto nanFirst = Item({0, 1, 2}, {0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1, 2});
    auto sharingTimes = Item({0, 1, 2}, {0, 0, 0}, {0, 0, 0});
    // Here sharing does not help: the first times are compared with each other, and a NaN is not
    // equal even to itself.
    sharingTimes->times = nanFirst->times;
    cases.push_back({"one set of times, a NaN first", nanFirst.get(), std::move(sharingTimes), false});
    for (const Case& c : cases) EXPECT_EQ(c.a->HasSameXAxis(c.b.get()), c.same) << c.what;

    EXPECT_FALSE(base->HasSameXAxis(nullptr));
    // Two empty items are not a shared grid, which agrees with the merge cases further down, where
    // both empty gives merged 1.
    auto empty1 = Item({}, {}), empty2 = Item({}, {});
    EXPECT_FALSE(empty1->HasSameXAxis(empty2.get()));
    // A single point spans 0, but equal X is still accepted.
    auto one1 = Item({4}, {1}), one2 = Item({4}, {2});
    EXPECT_TRUE(one1->HasSameXAxis(one2.get()));
}

// Items that hold one vector keep it until one of them writes: the writer gets its own copy first,
// and the others keep what they held.
TEST_F(PlotableTest, SharedVectorsAreCopiedOnWrite) {
    // X always gets three values while the point count comes from ys, so callers must pass three.
    auto wave = [](const std::vector<float>& ys) {
        auto w = std::make_unique<WaveStackObject>(std::uint32_t(ys.size()), UNIT_VOLTS);
        w->x.Mutable().values = {0.0f, 0.001f, 0.002f};
        w->y.Mutable().values = ys;
        w->UpdateRanges();
        return w;
    };
    auto a = wave({1, 2, 3});
    auto b = wave({4, 5, 6});
    b->x = a->x;  // as the channels of one recording
    const std::vector<float> xs = {0.0f, 0.001f, 0.002f};

    // A time shift's result writes an X of its own; the operand and the item sharing its X keep it.
    auto shifted = a->TimeShift(0.5);
    // TimeShift returns the base type. Casting to a reference makes a wrong type throw instead of
    // yielding null.
    const auto& s = dynamic_cast<const PlotableStackObject&>(*shifted);
    EXPECT_FALSE(s.x.SharesWith(a->x));
    // The expected sums are formed in float as well, so they can be compared exactly.
    EXPECT_EQ(s.x->values, (std::vector<float>{0.5f, 0.001f + 0.5f, 0.002f + 0.5f}));
    EXPECT_EQ(a->x->values, xs);
    EXPECT_TRUE(b->x.SharesWith(a->x));

    // A result on the same grid holds its operand's X.
    auto sum = a->Add(b.get(), 1, 0);
    const auto& r = dynamic_cast<const PlotableStackObject&>(*sum);
    EXPECT_TRUE(r.x.SharesWith(a->x));
    EXPECT_EQ(r.y->values, (std::vector<float>{5, 7, 9}));

    // X shown in other units on one item: its header becomes its own, the values stay shared.
    const float scale = a->x->displayScale;
    // Sharing works on two levels, the vector with its header and the value array inside it. A new
    // scale touches only the header, so b gets its own header but no second copy of the values.
    SetUnitPrefix(b->axes[0], PREFIX_NONE);
    b->UpdateScaleFactors();
    EXPECT_FALSE(b->x.SharesWith(a->x));
    EXPECT_TRUE(b->x->values.SharesWith(a->x->values));
    EXPECT_EQ(b->x->displayScale, 1.0f);
    EXPECT_EQ(a->x->displayScale, scale);

    // A writer of the operand's X leaves the others' as they were.
    a->x.Mutable().values[0] = -1.0f;
    // Recomputes the range for the changed values. r and b keep their old values, and r keeps its
    // old minimum of 0, because the write had already given a its own array.
    a->UpdateRanges();
    EXPECT_FALSE(a->x->values.SharesWith(r.x->values));
    EXPECT_EQ(r.x->values, xs);
    EXPECT_EQ(b->x->values, xs);
    EXPECT_EQ(r.x->minimum, 0.0f);
    EXPECT_EQ(a->x->minimum, -1.0f);
}

// At 0.5, a reads halfway between 10 and 20, which is 15. At 2, b lies halfway from 1 to 3 and
// reads 2.5. At 3 for a and at 0 for b the grid point is outside the operand, so the value is 0
// and not an extension of the curve.
TEST_F(PlotableTest, MergedGridInterpolatesBothOperandsWithZerosOutside) {
    auto a = Item({0, 1, 2}, {10, 20, 30});
    auto b = Item({0.5f, 1, 3}, {1, 2, 3});
    PlotableStackObject result;
    // Neither 0 nor 1, so a flag that was never written fails the check.
    int merged = -1;
    result.BuildCommonGrid(*a, *b, &merged);
    EXPECT_EQ(merged, 1);
    ASSERT_EQ(result.pointCount, 5u);
    EXPECT_EQ(result.x->values, (std::vector<float>{0, 0.5f, 1, 2, 3}));
    EXPECT_FALSE(result.HasTimes());
    // The grid must be built first: the operands are aligned to the result's X. The flags select
    // which series are prepared, and the others stay null.
    AlignedOperands ops;
    result.AlignOperands(merged, *a, *b, ALIGN_A_Y | ALIGN_B_Y, ops);
    EXPECT_EQ(Values(ops.aY, 5), (std::vector<float>{10, 15, 20, 30, 0}));
    EXPECT_EQ(Values(ops.bY, 5), (std::vector<float>{0, 1, 2, 2.5f, 3}));
    EXPECT_EQ(ops.aY2, nullptr);  // not requested
    // Needs the merged flag because on a shared grid the pointers refer to the operands' own
    // vectors, as the next test shows.
    FreeAlignedOperands(merged, ops);
    EXPECT_EQ(ops.aY, nullptr);
}

TEST_F(PlotableTest, GridMergeCasesIncludingEmptyAndOnePointOperands) {
    struct Case {
        const char* what;
        std::vector<float> ax, bx, grid;
        int merged;
    };
    // The merged grid is sorted and holds each X once, even when an operand repeats it: 0, 1, 1, 2
    // with 1, 2, 2, 3 gives 0, 1, 2, 3.
    const std::vector<Case> cases = {
        {"equal", {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, 0},
        {"ties and duplicates", {0, 1, 1, 2}, {1, 2, 2, 3}, {0, 1, 2, 3}, 1},
        {"disjoint", {0, 1}, {5, 6}, {0, 1, 5, 6}, 1},
        {"b first", {5, 6}, {0, 1}, {0, 1, 5, 6}, 1},
        {"a empty", {}, {1, 2}, {1, 2}, 1},
        {"b empty", {1, 2}, {}, {1, 2}, 1},
        {"both empty", {}, {}, {}, 1},
        {"one point each, shared", {1}, {1}, {1}, 0},
        {"one point each", {1}, {2}, {1, 2}, 1},
        {"one against three", {1}, {0, 1, 2}, {0, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Y is computed from X, so repeated X values carry equal Y and it does not matter which
        // one is used. The added 1 keeps a real value at X 0 distinct from the 0 used outside the
        // grid.
        std::vector<float> ay, by;
        for (float v : c.ax) ay.push_back(10 * v + 1);
        for (float v : c.bx) by.push_back(100 * v + 1);
        auto a = Item(c.ax, ay), b = Item(c.bx, by);
        PlotableStackObject result;
        int merged = -1;
        result.BuildCommonGrid(*a, *b, &merged);
        EXPECT_EQ(merged, c.merged);
        ASSERT_EQ(result.pointCount, c.grid.size());
        EXPECT_EQ(result.x->values, c.grid);
        AlignedOperands ops;
        result.AlignOperands(merged, *a, *b, ALIGN_A_Y | ALIGN_B_Y | ALIGN_A_Y2 | ALIGN_B_Y2, ops);
        const std::size_t n = result.pointCount;
        if (merged == 0) {
            EXPECT_EQ(ops.aY, a->y->Values());  // used in place
            EXPECT_EQ(ops.bY, b->y->Values());
        }
        // Every point of the grid reads an operand's value there, or 0 off its grid.
        for (std::size_t i = 0; i < n; ++i) {
            const float gx = c.grid[i];
            // An exact search works because grid points are operand values taken over unchanged.
            // Points that an operand lacks are not compared here.
            bool inA = std::find(c.ax.begin(), c.ax.end(), gx) != c.ax.end();
            bool inB = std::find(c.bx.begin(), c.bx.end(), gx) != c.bx.end();
            if (inA) {
                EXPECT_EQ(ops.aY[i], 10 * gx + 1) << i;
            }
            if (inB) {
                EXPECT_EQ(ops.bY[i], 100 * gx + 1) << i;
            }
            EXPECT_EQ(ops.aY2[i], 0.0f);  // no Y2: zeros
            EXPECT_EQ(ops.bY2[i], 0.0f);
        }
    }

    // A NaN read from a file is not greater than nothing and not smaller either: the merge still
    // moves on.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto a = Item({0, 1, 2}, {0, 0, 0}), b = Item({nan, 1.5f}, {0, 0});
    PlotableStackObject result;
    int merged = -1;
    result.BuildCommonGrid(*a, *b, &merged);
    EXPECT_EQ(merged, 1);
    // Three points plus two is the most a merge can give. The exact grid is left open, since a NaN
    // has no place in the order.
    EXPECT_LE(result.pointCount, 5u);
}

// With times on one side only there is no common time base, so the merge falls back to X and the
// result carries no times. Both operands follow Y = 10 * X, so interpolated values are easy to
// recognise; b reads 0 at X 0 and 2, outside its range.
TEST_F(PlotableTest, OnlyTheFirstOperandStampedMergesOnXWithoutTimes) {
    auto a = Item({0, 1, 2}, {0, 10, 20}, {1000, 1001, 1002});
    auto b = Item({0.5f, 1.5f}, {5, 15});
    PlotableStackObject result;
    int merged = -1;
    result.BuildCommonGrid(*a, *b, &merged);
    EXPECT_EQ(merged, 1);
    EXPECT_FALSE(result.HasTimes());
    EXPECT_EQ(result.x->values, (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
    AlignedOperands ops;
    result.AlignOperands(merged, *a, *b, ALIGN_A_Y | ALIGN_B_Y, ops);
    EXPECT_EQ(Values(ops.aY, 5), (std::vector<float>{0, 5, 10, 15, 20}));
    EXPECT_EQ(Values(ops.bY, 5), (std::vector<float>{0, 5, 10, 15, 0}));
}

// Times decide once both operands have them, even though the X values are identical. The merged
// points get 0, 1, 2, 3, 4 as X. At time 5, a is halfway from 0 to 1, so 0.5; at time 20, b is
// halfway from 100 to 300, so 200.
TEST_F(PlotableTest, BothStampedMergeOnTimesWithAnIndexX) {
    auto a = Item({0, 1, 2}, {0, 1, 2}, {0, 10, 20});
    auto b = Item({0, 1, 2}, {50, 100, 300}, {5, 10, 30});
    PlotableStackObject result;
    int merged = -1;
    result.BuildCommonGrid(*a, *b, &merged);
    EXPECT_EQ(merged, 1);
    ASSERT_TRUE(result.HasTimes());
    EXPECT_EQ(*result.times, (std::vector<double>{0, 5, 10, 20, 30}));
    EXPECT_EQ(result.x->values, (std::vector<float>{0, 1, 2, 3, 4}));
    AlignedOperands ops;
    result.AlignOperands(merged, *a, *b, ALIGN_A_Y | ALIGN_B_Y, ops);
    EXPECT_EQ(Values(ops.aY, 5), (std::vector<float>{0, 0.5f, 1, 2, 0}));
    EXPECT_EQ(Values(ops.bY, 5), (std::vector<float>{0, 50, 100, 200, 300}));

    // Equal stamps share the grid, times and all.
    auto c = Item({7, 8, 9}, {1, 1, 1}, {0, 10, 20});
    // Reuses the result item, so the five merged points must give way to the three shared ones. X
    // differs between a and c, which has no effect when stamps match.
    result.BuildCommonGrid(*a, *c, &merged);
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(*result.times, *a->times);
}

// A stack object that is not a PlotableStackObject, giving CheckOperand a wrong type to refuse.
class NotPlotted : public StackObject {
public:
    void BuildSummaryData() override {}
};

// CheckOperand returns the item as a plotable one, or null if it is missing, of another type or
// holds too few values. Passing true also demands a Y2.
TEST_F(PlotableTest, SecondOperandIsCheckedBeforeItIsRead) {
    NotPlotted statistic;
    auto plain = Item({0, 1, 2}, {1, 2, 3});
    auto polar = Item({0, 1, 2}, {1, 2, 3});
    polar->y2 = std::make_unique<DataVector>(3);
    auto shortY = Item({0, 1, 2}, {1, 2, 3});
    // The point count stays 3 while Y holds two values, so trusting the count would read past the
    // end.
    shortY->y.Mutable().values.resize(2);

    EXPECT_EQ(PlotableStackObject::CheckOperand(nullptr, false), nullptr);
    EXPECT_EQ(PlotableStackObject::CheckOperand(&statistic, false), nullptr);
    EXPECT_EQ(PlotableStackObject::CheckOperand(plain.get(), false), plain.get());
    EXPECT_EQ(PlotableStackObject::CheckOperand(plain.get(), true), nullptr);
    EXPECT_EQ(PlotableStackObject::CheckOperand(polar.get(), true), polar.get());
    EXPECT_EQ(PlotableStackObject::CheckOperand(shortY.get(), false), nullptr);

    // Even unchecked, a short series on a shared grid reads as zeros past its end.
    PlotableStackObject result;
    int merged = -1;
    result.BuildCommonGrid(*plain, *shortY, &merged);
    // The X values are equal, so the grid is shared. Y still cannot be used in place, as three
    // values are read below and only two exist.
    ASSERT_EQ(merged, 0);
    AlignedOperands ops;
    result.AlignOperands(merged, *plain, *shortY, ALIGN_B_Y, ops);
    EXPECT_EQ(Values(ops.bY, 3), (std::vector<float>{1, 2, 0}));
}

// Both interpolators, on float X and on double times, must agree. At 1.5 the value is halfway from
// 10 to 20, so 15; at 3 it is halfway between the points at 2 and 4, so 30. 0 and 5 lie outside
// and give 0.
TEST_F(PlotableTest, InterpolationGivesZerosOffTheOldGrid) {
    const float oldX[] = {1, 2, 4};
    const float oldY[] = {10, 20, 40};
    const double oldT[] = {1, 2, 4};
    struct Case {
        const char* what;
        std::vector<float> newX;
        std::size_t oldCount;
        std::vector<float> expected;
    };
    // The old count limits how much of the three-point arrays is used; with 1, only the point at X
    // 1 exists and every other X gives 0.
    const std::vector<Case> cases = {
        {"inside, hits and outside", {0, 1, 1.5f, 2, 3, 4, 5}, 3, {0, 10, 15, 20, 30, 40, 0}},
        {"one old point", {0, 1, 2}, 1, {0, 10, 0}},
        {"no old points", {0, 1, 2}, 0, {0, 0, 0}},
        {"no new points", {}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t n = c.newX.size();
        // The extra element must still be -99 afterwards, which shows that nothing was written
        // past n. It also keeps the buffer non-empty when n is 0.
        std::vector<float> out(n + 1, -99.0f);  // one guard value
        InterpolateLinear(out.data(), c.newX.data(), n, oldY, oldX, c.oldCount);
        EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + std::ptrdiff_t(n)), c.expected);
        EXPECT_EQ(out[n], -99.0f);

        std::vector<double> newT(c.newX.begin(), c.newX.end());
        std::vector<float> outT(n + 1, -99.0f);
        InterpolateLinearTimes(outT.data(), newT.data(), n, oldY, oldT, c.oldCount);
        EXPECT_EQ(std::vector<float>(outT.begin(), outT.begin() + std::ptrdiff_t(n)), c.expected);
        EXPECT_EQ(outT[n], -99.0f);
    }
}

// The result is seconds / 86400 + 25569: second 0 falls on day 25569, one day later gives 25570,
// and going back 25569 days reaches 0.
TEST_F(PlotableTest, SecondsToOleDateCountsDaysFrom1899) {
    EXPECT_EQ(SecondsToOleDate(0.0), 25569.0);
    EXPECT_DOUBLE_EQ(SecondsToOleDate(86400.0), 25570.0);
    EXPECT_DOUBLE_EQ(SecondsToOleDate(-86400.0 * 25569.0), 0.0);
}

}  // namespace
