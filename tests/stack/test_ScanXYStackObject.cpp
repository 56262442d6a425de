// Frequency scans and XY items: defaults, summaries, the slots each answers, and the choice of
// complex or real arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "StackTestSupport.h"
#include "stack/ScanStackObject.h"
#include "stack/Stack.h"
#include "stack/XYStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Floats = std::vector<float>;
using stacktest::CallSlot;
using stacktest::Plotted;
constexpr double kPi = std::numbers::pi;
const char* const kNotSupported = "Requested operation not supported for this object type.";

// A missing vector comes back as an empty list, so a result without Y2 can be compared like any
// other.
Floats ValuesOf(const CopyOnWrite<DataVector>& v) { return v ? Floats(v->values.begin(), v->values.end()) : Floats(); }

// Shares its name with the imported template: calls with a type in angle brackets make an item,
// this one views a result as plotable. It dereferences the pointer, so tests check for null first;
// a wrong type throws.
const PlotableStackObject& Plotted(const std::unique_ptr<StackObject>& item) {
    return dynamic_cast<const PlotableStackObject&>(*item);
}

// Clears the static name and atom state before each test and supplies a scripted user interface.
// On the way out it checks that every queued answer was used, so an expected message that never
// appeared fails the test.
class ScanXYTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
    }
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        AtomTable::ResetForTests();
    }
    // Every slot of a: those listed give an item of the kind, the others the not-supported
    // message and nothing.
    void ExpectSlots(const StackObject& a, const StackObject& b, const std::set<int>& answered, std::uint32_t kind) {
        for (int slot = 1; slot <= 32; ++slot) {
            SCOPED_TRACE(slot);
            const std::size_t before = env.ui.messages.size();
            // Queued before the call because the message is raised during it. Answered slots queue
            // nothing, as they must not ask.
            if (!answered.count(slot)) env.ui.QueueAnswer(IDOK);
            // Every slot gets the same second operand, whether or not its operation needs one.
            std::unique_ptr<StackObject> result = CallSlot(a, slot, &b);
            if (answered.count(slot)) {
                ASSERT_NE(result, nullptr);
                EXPECT_EQ(result->GetKind(), kind);
                EXPECT_EQ(env.ui.messages.size(), before);
            } else {
                EXPECT_EQ(result, nullptr);
                // Must hold before back() is read. A failed ASSERT leaves only this helper, which
                // skips the remaining slots but lets the calling test go on.
                ASSERT_EQ(env.ui.messages.size(), before + 1);
                EXPECT_EQ(env.ui.messages.back().text, kNotSupported);
            }
        }
    }
    ScriptedEnvironment env;
};

TEST_F(ScanXYTest, Defaults) {
    ScanStackObject scan;
    EXPECT_EQ(scan.GetKind(), KIND_SCAN);
    EXPECT_EQ(scan.vectorCount, 3u);
    EXPECT_EQ(scan.pointCount, 0u);
    // A default scan has no vectors at all, not empty ones; the sized constructor below makes all
    // three, filled with zeros.
    EXPECT_EQ(scan.x, nullptr);
    const std::uint16_t units[3] = {UNIT_HERTZ, UNIT_MAGNITUDE, UNIT_DEGREES};
    const std::uint16_t labels[3] = {IDS_BASE_X_AXIS, IDS_BASE_Y_AXIS_MAG, IDS_BASE_Y_AXIS_ANG};
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(scan.axes[a].unitId, units[a]);
        EXPECT_EQ(scan.axes[a].prefixIndex, PREFIX_NONE);
        EXPECT_EQ(scan.axes[a].multiplier, 1.0);
        EXPECT_EQ(scan.bases[a].labelId, labels[a]);
        EXPECT_EQ(scan.bases[a].perUnitize, 0u);
        EXPECT_EQ(scan.bases[a].base, 1.0);
    }
    ScanStackObject sized(4, UNIT_OHMS);
    EXPECT_EQ(sized.GetYUnitId(), UNIT_OHMS);
    // Looping over pointers checks the item's own handles and avoids making copies that share
    // them.
    for (const CopyOnWrite<DataVector>* v : {&sized.x, &sized.y, &sized.y2}) {
        ASSERT_NE(*v, nullptr);
        EXPECT_EQ(ValuesOf(*v), Floats(4, 0.0f));
        EXPECT_EQ((*v)->tag, -3.0f);
        EXPECT_EQ((*v)->displayScale, 1.0f);
        EXPECT_EQ((*v)->count, 4.0f);
    }

    // An XY item sets its kind and vector count only; units and prefixes stay as the base leaves
    // them, and values show unscaled.
    auto xy = Plotted<XYStackObject>({1, 2}, {3, 4});
    EXPECT_EQ(xy->GetKind(), KIND_XY);
    EXPECT_EQ(XYStackObject().vectorCount, 2u);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(xy->axes[a].unitId, 0u);
        EXPECT_EQ(xy->axes[a].prefixIndex, 0u);
        // The multiplier is left at 0, yet the display scale below is 1, because a multiplier of 0
        // counts as 1.
        EXPECT_EQ(xy->axes[a].multiplier, 0.0);
        EXPECT_EQ(xy->bases[a].labelId, 0u);
        EXPECT_EQ(xy->bases[a].base, 1.0);
    }
    EXPECT_EQ(xy->x->displayScale, 1.0f);
    EXPECT_EQ(xy->y->displayScale, 1.0f);
}

// The summary reports the stored values, so prefix and per-unit changes must leave it at 2 and 8
// while the display scale moves.
TEST_F(ScanXYTest, ScanSummaryIsTheStoredRange) {
    auto scan = Plotted<ScanStackObject>({10, 20, 30}, {2, 8, 5}, {0, 0, 0});
    struct Case {
        const char* name;
        std::function<void(ScanStackObject&)> change;
    } cases[] = {
        {"as made", [](ScanStackObject&) {}},
        {"kilo", [](ScanStackObject& s) { SetUnitPrefix(s.axes[1], PREFIX_KILO); }},
        {"per unit",
         [](ScanStackObject& s) {
             s.bases[1].perUnitize = 1;
             s.bases[1].base = 4;
         }},
    };
    // The changes build up on one scan. By the last case both kilo and base 4 apply, for a Y scale
    // of 1 / 4 / 1000 = 0.00025.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*scan);
        scan->UpdateScaleFactors();
        const auto& summary = stacktest::SummaryOf<ScanSummaryData>(*scan);
        EXPECT_EQ(summary.min, 2.0);
        EXPECT_EQ(summary.max, 8.0);
        const SummaryTable* table = summary.GetTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->RowCount(), 2u);
        EXPECT_EQ(table->CellCount(), 4u);
        EXPECT_EQ(table->FormatRow(0), "Min:  2");
        EXPECT_EQ(table->FormatRow(1), "Max:  8");
    }
    // Shows that the changes did reach the display scale; without this, an unchanged summary would
    // prove nothing.
    EXPECT_NE(scan->y->displayScale, 1.0f);
}

TEST_F(ScanXYTest, EachKindAnswersItsSlots) {
    auto scan = Plotted<ScanStackObject>({0, 10, 20}, {1, 2, 3}, {0, 0.5f, 1});
    // The item serves as its own second operand, so grids always match and a refusal can only come
    // from the slot. The 17 slots not listed must refuse.
    ExpectSlots(*scan, *scan, {1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 29, 30, 31, 32}, KIND_SCAN);
    // The scan's slots plus 13 and 19. The same set is used with and without Y2, since an angle
    // changes the arithmetic but not which slots answer.
    const std::set<int> xySlots = {1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19, 29, 30, 31, 32};
    auto real = Plotted<XYStackObject>({0, 1, 2}, {1, 2, 3});
    ExpectSlots(*real, *real, xySlots, KIND_XY);
    auto polar = Plotted<XYStackObject>({0, 1, 2}, {1, 2, 3}, {0, 0.5f, 1});
    ExpectSlots(*polar, *polar, xySlots, KIND_XY);
}

TEST_F(ScanXYTest, ScansOnTwoGridsAddOnTheMergedOne) {
    // 1 at 0 rad on 0, 10, 20 Hz plus 1 at pi/2 rad on 5 and 15 Hz: outside its grid the second
    // reads 0; inside, its interpolated magnitude and angle.
    auto a = Plotted<ScanStackObject>({0, 10, 20}, {1, 1, 1}, {0, 0, 0});
    auto b = Plotted<ScanStackObject>({5, 15}, {1, 1}, {float(kPi / 2), float(kPi / 2)});
    // The 1 selects the other item as operand; the trailing constant is used when it is 0, as the
    // XY cases below show.
    auto sum = a->Add(b.get(), 1, 0);
    ASSERT_NE(sum, nullptr);
    const PlotableStackObject& s = Plotted(sum);
    EXPECT_EQ(ValuesOf(s.x), (Floats{0, 5, 10, 15, 20}));
    EXPECT_FLOAT_EQ(s.y->values[0], 1.0f);
    EXPECT_FLOAT_EQ(s.y2->values[0], 0.0f);
    // Index 2 is 10 Hz, midway between b's two points. There 1 + j has magnitude sqrt(2) and angle
    // pi/4.
    EXPECT_FLOAT_EQ(s.y->values[2], float(std::sqrt(2.0)));
    EXPECT_FLOAT_EQ(s.y2->values[2], float(kPi / 4));
    EXPECT_EQ(dynamic_cast<const ScanStackObject*>(&s) != nullptr, true);
    EXPECT_NE(s.GetSummaryData(), nullptr);
}

// Only the first item's Y2 decides between complex and real arithmetic, so swapping the operands
// can change both the values and whether the result has an angle.
TEST_F(ScanXYTest, XYArithmeticFollowsTheFirstItemsY2) {
    auto real = Plotted<XYStackObject>({0, 1}, {1, 2});
    auto polar = Plotted<XYStackObject>({0, 1}, {1, 2}, {float(kPi / 2), 0});
    struct Case {
        const char* name;
        const XYStackObject* a;
        const StackObject* other;
        Floats magnitude, angle;  // no angle: the result has no Y2
    } cases[] = {
        {"real plus 2", real.get(), nullptr, {3, 4}, {}},
        // j + 2 and 2 + 2.
        {"polar plus 2", polar.get(), nullptr, {float(std::sqrt(5.0)), 4}, {float(std::atan2(1.0, 2.0)), 0}},
        // The other's angle is not read by the real kernel.
        {"real plus polar", real.get(), polar.get(), {2, 4}, {}},
        // A real other counts as angle 0: j + 1 and 2 + 2.
        {"polar plus real", polar.get(), real.get(), {float(std::sqrt(2.0)), 4}, {float(kPi / 4), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without another item the flag is 0 and the constant 2 is added; with one, the constant
        // has no effect on the expected values.
        auto result = c.a->Add(c.other, c.other ? 1 : 0, 2.0f);
        ASSERT_NE(result, nullptr);
        const PlotableStackObject& r = Plotted(result);
        EXPECT_EQ(r.GetKind(), KIND_XY);
        const Floats m = ValuesOf(r.y), a = ValuesOf(r.y2);
        ASSERT_EQ(m.size(), c.magnitude.size());
        for (std::size_t i = 0; i < m.size(); ++i) EXPECT_FLOAT_EQ(m[i], c.magnitude[i]) << i;
        ASSERT_EQ(a.size(), c.angle.size());
        // An absolute tolerance, because some expected angles are 0, where a comparison in units
        // of last place would accept almost no rounding.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], c.angle[i], 1e-6) << i;
    }
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(ScanXYTest, XYIntegralAndCombine) {
    // Steps of 1 (2 points or fewer integrate with dx 1): the running trapezoids.
    auto real = Plotted<XYStackObject>({0, 1, 2, 3}, {1, 3, 5, 7});
    auto polar = Plotted<XYStackObject>({0, 1, 2, 3}, {1, 3, 5, 7}, {2, 2, 2, 2});
    // The trapezoids add 2, 4 and 6, giving 0, 2, 6, 12. With a Y2 the angle is integrated as a
    // series of its own: a constant 2 grows to 0, 2, 4, 6.
    auto ri = real->Integrate(), pi = polar->Integrate();
    ASSERT_NE(ri, nullptr);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(ValuesOf(Plotted(ri).y), (Floats{0, 2, 6, 12}));
    EXPECT_EQ(Plotted(ri).y2, nullptr);
    EXPECT_EQ(ValuesOf(Plotted(pi).y), (Floats{0, 2, 6, 12}));
    EXPECT_EQ(ValuesOf(Plotted(pi).y2), (Floats{0, 2, 4, 6}));

    // X-Y Combine: this item's Y against the other's, with their Y units.
    real->axes[1].unitId = UNIT_VOLTS;
    auto other = Plotted<XYStackObject>({0, 1, 2, 3}, {4, 3, 2, 1});
    other->axes[1].unitId = UNIT_AMPS;
    // The operand order matters: the item called supplies X with its volts, the argument supplies
    // Y with its amps. The old X values of both are dropped.
    auto combined = real->XYCombine(other.get());
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->GetKind(), KIND_XY);
    EXPECT_EQ(ValuesOf(Plotted(combined).x), (Floats{1, 3, 5, 7}));
    EXPECT_EQ(ValuesOf(Plotted(combined).y), (Floats{4, 3, 2, 1}));
    EXPECT_EQ(combined->axes[0].unitId, UNIT_VOLTS);
    EXPECT_EQ(combined->axes[1].unitId, UNIT_AMPS);
}

TEST_F(ScanXYTest, OnTheStackAnXYItemHasNoSummary) {
    Stack stack;
    auto xy = Plotted<XYStackObject>({0, 1}, {2, 3});
    xy->SetIdentity("", "DERIVED", "IV", "", "", "", TAG_XY);
    StackObject* kept = nullptr;
    // Ownership moves to the stack, so xy is null from here on and the item is reached through the
    // pointer that AddItem fills in.
    stack.AddItem(std::move(xy), true, &kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetSummaryData(), nullptr);
}

}  // namespace
