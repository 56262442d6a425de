// The statistics variable, the cumulative probability and histogram items made from it, the
// magnitude-duration and three-dimensional histogram items: defaults, slots and summaries.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "StackTestSupport.h"
#include "stack/Hist3DStackObject.h"
#include "stack/HistogramStackObject.h"
#include "stack/MagDurStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Doubles = std::vector<double>;
using Floats = std::vector<float>;
const char* const kNotSupported = "Requested operation not supported for this object type.";
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class StatisticalItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
    }
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        // TearDown runs after the test body has returned, when its local items and stacks are
        // already destroyed, so a reference still counted here was leaked by an item or by the
        // test itself. The count has to be read before the reset below.
        EXPECT_EQ(AtomTable::LiveCount(), 0u) << "an item kept atom references";
        AtomTable::ResetForTests();
    }

    // A variable of two switches; base 0 leaves it without a per-unit base.
    static std::unique_ptr<StatisticStackObject> Variable(const Doubles& values, double base = 0) {
        // The two references taken here are the test's own and are dropped right after
        // construction; the item keeps the names alive with references of its own. Without the
        // deletes the count in TearDown would not reach zero.
        const ATOM names[2] = {AtomAdd("SW1"), AtomAdd("SW2")};
        std::vector<Doubles> times(values.size(), Doubles{0.01, 0.02});
        auto v = std::make_unique<StatisticStackObject>(names, times, std::uint32_t(values.size()));
        AtomDelete(names[0]);
        AtomDelete(names[1]);
        std::copy(values.begin(), values.end(), v->Values().begin());
        // Otherwise the defaults stay, perUnitize 0 and base 1, and magnitudes are taken as they
        // are.
        if (base != 0) {
            v->bases[0].perUnitize = 1;
            v->bases[0].base = base;
        }
        return v;
    }

    // Shows one message and answers it; the text it had.
    std::string OneMessage(const std::function<void()>& action) {
        // The answer is queued ahead because the message is raised and answered inside action().
        // An answer left unused fails the test in TearDown.
        env.ui.QueueAnswer(IDOK);
        const std::size_t before = env.ui.messages.size();
        action();
        EXPECT_EQ(env.ui.messages.size(), before + 1);
        // Without a new message the result is an empty string, so back() is not called on an empty
        // list and an older message is not mistaken for this one.
        return env.ui.messages.size() > before ? env.ui.messages.back().text : std::string();
    }

    ScriptedEnvironment env;
};

Floats ValuesOf(const CopyOnWrite<DataVector>& v) { return v ? Floats(v->values.begin(), v->values.end()) : Floats(); }

// Returns the item's summary as the wanted type. A missing summary and one of another type both
// end as a null cast; the failure is then recorded and a default-constructed static is returned,
// so that the caller's reference stays valid and the test can go on.
template <class Summary>
const Summary& SummaryOf(const StackObject& item) {
    const auto* s = dynamic_cast<const Summary*>(item.GetSummaryData());
    EXPECT_NE(s, nullptr);
    static const Summary none;
    return s ? *s : none;
}

TEST_F(StatisticalItemsTest, EveryKindStartsFromItsDefaults) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<StackObject>()> make;
        std::uint32_t kind, vectors;
        std::uint16_t xUnit, yUnit, xLabel, yLabel, xPrefix;
    };
    const Row rows[] = {
        {"statistics", [] { return std::make_unique<StatisticStackObject>(); }, KIND_STAT, 1, UNIT_MAGNITUDE, 0,
         IDS_BASE_QUANTITY, 0, PREFIX_NONE},
        {"probability", [] { return std::make_unique<ProbabilityStackObject>(); }, KIND_PROB, 2, UNIT_MAGNITUDE,
         UNIT_PROBABILITY_PERCENT, IDS_BASE_X_AXIS, IDS_BASE_Y_AXIS_MAG, PREFIX_NONE},
        {"histogram", [] { return std::make_unique<HistogramStackObject>(); }, KIND_HIST, 2, 0, 0, IDS_BASE_X_AXIS,
         IDS_BASE_Y_AXIS_MAG, PREFIX_NONE},
        // These two set kind and vector count only.
        {"magnitude-duration", [] { return std::make_unique<MagDurStackObject>(); }, KIND_MGDR, 2, 0, 0, 0, 0, 0},
        {"3-D histogram", [] { return std::make_unique<Hist3DStackObject>(); }, KIND_HST3, 3, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<StackObject> item = r.make();
        EXPECT_EQ(item->GetKind(), r.kind);
        EXPECT_EQ(item->vectorCount, r.vectors);
        EXPECT_EQ(item->axes[0].unitId, r.xUnit);
        EXPECT_EQ(item->axes[1].unitId, r.yUnit);
        EXPECT_EQ(item->axes[0].prefixIndex, r.xPrefix);
        EXPECT_EQ(item->axes[0].prefixLetter, "");
        EXPECT_EQ(item->bases[0].labelId, r.xLabel);
        EXPECT_EQ(item->bases[1].labelId, r.yLabel);
        EXPECT_EQ(item->bases[0].perUnitize, 0u);
        EXPECT_EQ(item->bases[0].base, 1.0);
        EXPECT_EQ(item->GetSummaryData(), nullptr);
        EXPECT_EQ(item->comments, nullptr);
        // The plot and sample checks apply only where the cast succeeds. The statistics variable
        // is no plotable item, which the check after the loop pins down.
        if (auto* p = dynamic_cast<PlotableStackObject*>(item.get())) {
            EXPECT_EQ(p->pointCount, 0u);
            EXPECT_EQ(p->x, nullptr);
        }
        if (auto* s = dynamic_cast<SampledStackObject*>(item.get())) {
            EXPECT_EQ(s->SampleCount(), 0u);
        }
    }
    EXPECT_EQ(dynamic_cast<PlotableStackObject*>(std::make_unique<StatisticStackObject>().get()), nullptr);

    // The sized constructors: X and Y of zeros in the units given, no Y2.
    ProbabilityStackObject prob(3, UNIT_VOLTS, UNIT_PROBABILITY_PERCENT);
    HistogramStackObject hist(4, UNIT_AMPS, UNIT_PROBABILITY_PERCENT);
    EXPECT_EQ(prob.pointCount, 3u);
    EXPECT_EQ(prob.axes[0].unitId, UNIT_VOLTS);
    EXPECT_EQ(ValuesOf(prob.y), Floats(3, 0.0f));
    EXPECT_EQ(prob.x->count, 3.0f);
    EXPECT_EQ(prob.y2, nullptr);
    EXPECT_EQ(hist.axes[0].unitId, UNIT_AMPS);
    EXPECT_EQ(hist.axes[1].unitId, UNIT_PROBABILITY_PERCENT);
    EXPECT_EQ(ValuesOf(hist.x), Floats(4, 0.0f));
}

TEST_F(StatisticalItemsTest, AVariableHoldsItsOwnCopiesOfNamesAndTimes) {
    const ATOM names[2] = {AtomAdd("CB-A"), AtomAdd("CB-B")};
    // The second shot gives one time for two switches; the third is not given at all.
    const std::vector<Doubles> times = {{0.011, 0.012}, {0.021}};
    // Three shots are announced but only two rows of times given, so the item has to fill the gaps
    // itself: row 1 becomes 0.021, 0 and row 2 becomes 0, 0.
    auto v = std::make_unique<StatisticStackObject>(names, times, 3);
    // Dropped before any name is read, so SwitchName(1) can only answer through a reference the
    // item took.
    AtomDelete(names[0]);
    AtomDelete(names[1]);
    EXPECT_EQ(v->SwitchCount(), 2u);
    EXPECT_EQ(v->ShotCount(), 3u);
    EXPECT_EQ(v->SwitchName(1), "CB-B");
    // One past the last switch gives an empty name, as shot 3 below gives an empty range, rather
    // than a failure.
    EXPECT_EQ(v->SwitchName(2), "");
    EXPECT_EQ((Doubles(v->SwitchTimes(0).begin(), v->SwitchTimes(0).end())), (Doubles{0.011, 0.012}));
    EXPECT_EQ((Doubles(v->SwitchTimes(1).begin(), v->SwitchTimes(1).end())), (Doubles{0.021, 0.0}));
    EXPECT_EQ((Doubles(v->SwitchTimes(2).begin(), v->SwitchTimes(2).end())), (Doubles{0.0, 0.0}));
    EXPECT_TRUE(v->SwitchTimes(3).empty());
    EXPECT_EQ((Doubles(v->Values().begin(), v->Values().end())), (Doubles{0, 0, 0}));
    // Deleting the item releases its names (the fixture checks nothing is left).
}

using stacktest::CallSlot;
using stacktest::Plotted;

TEST_F(StatisticalItemsTest, EachKindAnswersItsOwnSlotsAndRefusesTheRest) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<StackObject>()> make;
        std::map<int, std::uint32_t> slots;  // slot -> kind of its result
    };
    const Row rows[] = {
        {"statistics", [] { return Variable({1, -2, 3}, 1.0); }, {{20, KIND_PROB}, {21, KIND_HIST}}},
        {"probability", [] { return Plotted<ProbabilityStackObject>({1, 2, 3}, {0, 50, 100}); },
         {{3, KIND_PROB}, {4, KIND_PROB}, {5, KIND_PROB}, {6, KIND_PROB}, {13, KIND_PROB}}},
        {"histogram", [] { return Plotted<HistogramStackObject>({1, 2, 3}, {20, 30, 50}); },
         {{3, KIND_HIST}, {4, KIND_HIST}, {5, KIND_HIST}, {6, KIND_HIST}, {13, KIND_HIST}}},
        {"magnitude-duration", [] { return Plotted<MagDurStackObject>({0.1f, 1}, {50, 80}); }, {{1, KIND_MGDR}}},
        {"3-D histogram", [] { return Plotted<Hist3DStackObject>({1, 2}, {3, 4}); }, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Two equal items, the second serving as the other operand, so that a refusal cannot be
        // due to operands of different kinds.
        std::unique_ptr<StackObject> a = r.make(), b = r.make();
        // Walks all 32 slots, not just the listed ones: a slot missing from the map must show
        // exactly one message and return null, so a newly answered slot fails here until it is
        // added to its row.
        for (int slot = 1; slot <= 32; ++slot) {
            SCOPED_TRACE(slot);
            auto it = r.slots.find(slot);
            if (it == r.slots.end()) {
                std::unique_ptr<StackObject> result;
                EXPECT_EQ(OneMessage([&] { result = CallSlot(*a, slot, b.get()); }), kNotSupported);
                EXPECT_EQ(result, nullptr);
                continue;
            }
            std::unique_ptr<StackObject> result = CallSlot(*a, slot, b.get());
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->GetKind(), it->second);
            // Results of the element-wise slots carry no samples.
            if (auto* s = dynamic_cast<SampledStackObject*>(result.get()); s && slot < 20) {
                EXPECT_EQ(s->SampleCount(), 0u);
            }
        }
    }
    // The waveform leaves Cum Prob and Prob Dist to the base.
    WaveStackObject wave(3, UNIT_VOLTS);
    EXPECT_EQ(OneMessage([&] { EXPECT_EQ(wave.CumProb(), nullptr); }), kNotSupported);
    EXPECT_EQ(OneMessage([&] { EXPECT_EQ(wave.ProbDist(0.1), nullptr); }), kNotSupported);
}

// The statistics variable has shots but no plotable curve, so an item that combines point by point
// has no curve to read from it.
TEST_F(StatisticalItemsTest, TwoOperandSlotsRefuseAStatisticsOperand) {
    auto stat = Variable({1, 2, 3});
    auto wave = Plotted<WaveStackObject>({0, 1, 2}, {1, 2, 3});
    auto prob = Plotted<ProbabilityStackObject>({1, 2, 3}, {0, 50, 100});
    auto hist = Plotted<HistogramStackObject>({1, 2, 3}, {0, 50, 50});
    auto sags = Plotted<MagDurStackObject>({0.1f, 1}, {50, 80});
    // The probability and histogram items also answer slots 5 and 6 with their own kind, and those
    // two are left out here.
    const struct {
        const StackObject* item;
        std::vector<int> slots;
    } rows[] = {
        {wave.get(), {1, 2, 3, 4, 10, 11, 13, 17, 18, 25, 26, 27}},
        {prob.get(), {3, 4, 13}},
        {hist.get(), {3, 4, 13}},
        {sags.get(), {1}},
    };
    for (const auto& r : rows)
        for (int slot : r.slots) {
            SCOPED_TRACE(r.item->GetKind());
            SCOPED_TRACE(slot);
            std::unique_ptr<StackObject> result;
            EXPECT_EQ(OneMessage([&] { result = CallSlot(*r.item, slot, stat.get()); }), kNotSupported);
            EXPECT_EQ(result, nullptr);
        }
}

TEST_F(StatisticalItemsTest, CumProbSortsTheMagnitudesIntoEqualSteps) {
    struct Case {
        const char* name;
        Doubles values;
        double base;
        // Both are sorted by magnitude, sign dropped. y climbs from 0 to 100 in steps of 100 / (n
        // - 1): 50 for three shots, 25 for five. With one shot that divisor would be 0, so its
        // single point is fixed at 100.
        Floats x, y;
        // x keeps the magnitudes in the variable's own unit, while the samples are divided by the
        // base: -3 with base 2 gives x 3 and sample 1.5.
        Doubles samples;
    } cases[] = {
        {"no base", {-3, 1, 2}, 0, {1, 2, 3}, {0, 50, 100}, {1, 2, 3}},
        {"base 2", {-3, 1, 2}, 2, {1, 2, 3}, {0, 50, 100}, {0.5, 1, 1.5}},
        {"five shots", {4, -1, 5, 2, 3}, 0, {1, 2, 3, 4, 5}, {0, 25, 50, 75, 100}, {1, 2, 3, 4, 5}},
        // One shot has no step: it is the largest, at 100 %.
        {"one shot", {-5}, 0, {5}, {100}, {5}},
        {"no shots", {}, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = Variable(c.values, c.base);
        // Set after construction to show that the result takes its x unit from the variable and
        // not from the default, which is UNIT_MAGNITUDE.
        v->axes[0].unitId = UNIT_VOLTS;
        v->bases[0].multiplierChoice = PU_MULT_ONE;
        std::unique_ptr<StackObject> made = v->CumProb();
        auto* p = dynamic_cast<ProbabilityStackObject*>(made.get());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ValuesOf(p->x), c.x);
        EXPECT_EQ(ValuesOf(p->y), c.y);
        EXPECT_EQ(p->samples, c.samples);
        EXPECT_EQ(p->pointCount, c.x.size());
        EXPECT_EQ(p->axes[0].unitId, UNIT_VOLTS);
        EXPECT_EQ(p->axes[1].unitId, UNIT_PROBABILITY_PERCENT);
        EXPECT_EQ(p->bases[0].perUnitize, c.base != 0 ? 1u : 0u);
        EXPECT_EQ(p->bases[0].labelId, IDS_BASE_X_AXIS);
        if (!c.x.empty()) {
            EXPECT_EQ(p->y->maximum, 100.0f);
        }
    }
}

TEST_F(StatisticalItemsTest, ProbDistBinsThePerUnitMagnitudes) {
    struct Case {
        const char* name;
        Doubles values;
        // The width is per unit, and the number of bins is the largest magnitude over the width,
        // rounded down, plus one: 0.31 / 0.1 gives 3 + 1 = 4. Above 300 bins, or with a width that
        // is zero, negative or not a number, the width becomes 0.5 % of the largest magnitude,
        // which gives 201 bins if that magnitude is above 0.
        double base, width;
        std::size_t bins;
        // Centres are given back in the variable's unit. With base 2, the magnitudes 0.1 and 0.3
        // become 0.05 and 0.15 per unit, fall in bins centred there, and are shown at 0.1 and 0.3.
        Floats someX;  // the first centres
        // Each bin holds its share of all shots in percent: 0.15 and 0.16 are two of four, so bin
        // 1 reads 50.
        Floats someY;  // the first bins
        // Stays below 100 when some values enter no bin. NaN and infinity still count in the
        // divisor, so the two finite values of four make 25 each and 50 together. Without shots
        // the one bin is 0.
        float sum;     // of every bin
    } cases[] = {
        {"the example", {0.05, 0.15, 0.16, 0.31}, 0, 0.1, 4, {0.05f, 0.15f, 0.25f, 0.35f}, {25, 50, 0, 25}, 100},
        {"per unit", {0.1, -0.3}, 2, 0.1, 2, {0.1f, 0.3f}, {50, 50}, 100},
        {"more than 300 bins: 0.5 % of the largest", {1, 0.5}, 0, 0.001, 201, {0.0025f, 0.0075f}, {0, 0}, 100},
        {"width 0", {1, 0.5}, 0, 0, 201, {0.0025f}, {0}, 100},
        {"negative width", {1, 0.5}, 0, -0.1, 201, {0.0025f}, {0}, 100},
        {"width not a number", {1, 0.5}, 0, kNan, 201, {0.0025f}, {0}, 100},
        {"width 0, every value 0: one bin at 0", {0, 0, -0.0}, 0, 0, 1, {0}, {100}, 100},
        {"every value 0 with a width", {0, 0}, 0, 0.1, 1, {0.05f}, {100}, 100},
        {"values that are not finite enter no bin", {0.05, kNan, kInf, 0.15}, 0, 0.1, 2, {0.05f, 0.15f}, {25, 25}, 50},
        {"no shots", {}, 0, 0.1, 1, {0.05f}, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = Variable(c.values, c.base);
        std::unique_ptr<StackObject> made = v->ProbDist(c.width);
        auto* h = dynamic_cast<HistogramStackObject*>(made.get());
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->pointCount, c.bins);
        const Floats x = ValuesOf(h->x), y = ValuesOf(h->y);
        for (std::size_t k = 0; k < c.someX.size(); ++k) EXPECT_NEAR(x[k], c.someX[k], 1e-6) << k;
        for (std::size_t k = 0; k < c.someY.size(); ++k) EXPECT_NEAR(y[k], c.someY[k], 1e-4) << k;
        EXPECT_NEAR(std::accumulate(y.begin(), y.end(), 0.0f), c.sum, 1e-4);
        // Values that are not finite enter no bin but still count as samples.
        EXPECT_EQ(h->SampleCount(), c.values.size());
        EXPECT_EQ(h->axes[1].unitId, UNIT_PROBABILITY_PERCENT);
    }
    // The largest value of a capped histogram lands in its last bin.
    auto v = Variable({1, 0.5});
    std::unique_ptr<StackObject> made = v->ProbDist(0.001);
    const Floats y = ValuesOf(dynamic_cast<HistogramStackObject&>(*made).y);
    // The capped width is 1 * 0.005, so 1 falls in bin 200 and 0.5 in bin 100. Bin 200 exists
    // thanks to the extra bin added to 1 / 0.005.
    EXPECT_EQ(y[200], 50.0f);
    EXPECT_EQ(y[100], 50.0f);
}

TEST_F(StatisticalItemsTest, SummariesShowTheStatisticsOfTheSamples) {
    Stack stack;
    // Per-unit samples 0.05, 0.15, 0.16, 0.31, 0.12 (base 2) in four bins of 0.1.
    auto v = Variable({0.1, -0.3, 0.32, 0.62, 0.24}, 2);
    std::unique_ptr<StackObject> hist = v->ProbDist(0.1);
    ASSERT_EQ(dynamic_cast<HistogramStackObject&>(*hist).pointCount, 4u);
    hist->SetIdentity("", "DERIVED", "V", "", "", "", TAG_HIST);
    StackObject* kept = nullptr;
    // AddItem leaves the item with its summary ready; the two later items that do not pass through
    // AddItem get an explicit BuildSummaryData.
    stack.AddItem(std::move(hist), true, &kept);

    const auto& s = SummaryOf<HistogramSummaryData>(*kept);
    EXPECT_EQ(s.samples, 5u);  // the shots, not the bins
    // The middle of the sorted samples 0.05, 0.12, 0.15, 0.16, 0.31. The shots were given out of
    // order, so a median taken without sorting would be 0.16.
    EXPECT_DOUBLE_EQ(s.statistics.median, 0.15);
    EXPECT_DOUBLE_EQ(s.statistics.minimum, 0.05);
    EXPECT_DOUBLE_EQ(s.statistics.range, 0.31 - 0.05);
    EXPECT_DOUBLE_EQ(s.statistics.mean, 0.158);
    const Doubles samples = {0.05, 0.15, 0.16, 0.31, 0.12};
    double squares = 0;
    for (double x : samples) squares += x * x;
    // Sample variance, with n - 1 = 4 as divisor: (0.1611 - 5 * 0.024964) / 4 = 0.00907. The
    // tolerance leaves room for rounding when the item sums in another way.
    EXPECT_NEAR(s.statistics.variance, (squares - 5 * 0.158 * 0.158) / 4, 1e-15);
    const SummaryTable& table = *s.GetTable();
    EXPECT_EQ(table.RowCount(), 9u);
    EXPECT_EQ(table.CellCount(), 18u);
    EXPECT_EQ(table.FormatRow(0), "Samples:  5");
    EXPECT_EQ(table.FormatRow(1), "Min    :  0.05");
    EXPECT_EQ(table.FormatRow(8), "Mode   :  0.15");

    // A result without samples summarises as zeros.
    std::unique_ptr<StackObject> doubled = kept->Multiply(nullptr, 0, 2.0f);
    doubled->SetIdentity("", "DERIVED", "V2", "", "", "", TAG_HIST);
    stack.AddItem(std::move(doubled), true, &kept);
    const auto& zero = SummaryOf<HistogramSummaryData>(*kept);
    EXPECT_EQ(zero.samples, 0u);
    const char* labels[9] = {"Samples:", "Min    :", "Max    :", "Range  :", "Mean   :",
                             "Std Dev:", "Var    :", "Std Err:", "Mode   :"};
    for (std::uint32_t r = 0; r < 9; ++r)
        EXPECT_EQ(zero.GetTable()->FormatRow(r), std::string(labels[r]) + "  0") << r;

    // One sample: no spread.
    auto one = Variable({4});
    std::unique_ptr<StackObject> prob = one->CumProb();
    prob->BuildSummaryData();
    const auto& single = SummaryOf<ProbabilitySummaryData>(*prob);
    EXPECT_EQ(single.samples, 1u);
    // The lone value is its own median, and since n - 1 is 0, deviation and standard error have to
    // come out as 0 and not as a division by zero.
    EXPECT_EQ(single.statistics.median, 4.0);
    EXPECT_EQ(single.statistics.deviation, 0.0);
    EXPECT_EQ(single.statistics.standardError, 0.0);

    // A variable shows its shot count and eight zeros.
    auto variable = Variable({5, 6, 7});
    variable->SetIdentity("/data/run.sos", "run", "BUS1", "", "", "", TAG_STAT);
    stack.AppendUnchecked(std::move(variable))->BuildSummaryData();
    const auto& stat = SummaryOf<StatisticSummaryData>(*stack.GetAllItems().back());
    EXPECT_EQ(stat.samples, 3.0);
    EXPECT_EQ(stat.GetTable()->FormatRow(0), "Samples:  3");
    for (std::uint32_t r = 1; r < 9; ++r) EXPECT_EQ(stat.GetTable()->FormatRow(r), std::string(labels[r]) + "  0");
}

TEST_F(StatisticalItemsTest, MagnitudeDurationAddPoolsTheEvents) {
    auto first = Plotted<MagDurStackObject>({0.02f, 0.5f, 5}, {40, 70, 85});
    first->axes[0].unitId = UNIT_DURATION_SECONDS;
    first->axes[1].unitId = UNIT_MAGNITUDE_PERCENT;
    auto second = Plotted<MagDurStackObject>({1, 0.1f}, {120, 60});
    second->axes[1].unitId = UNIT_VOLTS;
    // Unit and prefix differ from the first item's, yet the pooled y axis stays in percent and 120
    // is not scaled.
    SetUnitPrefix(second->axes[1], PREFIX_KILO);

    std::unique_ptr<StackObject> made = first->Add(second.get(), 1, 0);
    auto* pooled = dynamic_cast<MagDurStackObject*>(made.get());
    ASSERT_NE(pooled, nullptr);
    // 3 + 2 events, the second's appended behind the first's in their given order; durations are
    // not sorted, so 5 is followed by 1 and 0.1.
    EXPECT_EQ(pooled->pointCount, 5u);
    EXPECT_EQ(ValuesOf(pooled->x), (Floats{0.02f, 0.5f, 5, 1, 0.1f}));
    EXPECT_EQ(ValuesOf(pooled->y), (Floats{40, 70, 85, 120, 60}));  // the second's taken as they are
    for (const DataVector* v : {pooled->x.get(), pooled->y.get()}) {
        EXPECT_EQ(v->count, 5.0f);
        EXPECT_EQ(v->tag, -3.0f);
        EXPECT_EQ(v->displayScale, 1.0f);
    }
    EXPECT_EQ(pooled->y2, nullptr);
    // The smallest duration comes from the first item and the largest magnitude from the second,
    // so the ranges must cover the pooled data.
    EXPECT_EQ(pooled->x->minimum, 0.02f);
    EXPECT_EQ(pooled->y->maximum, 120.0f);
    EXPECT_EQ(pooled->axes[0].unitId, UNIT_DURATION_SECONDS);
    EXPECT_EQ(pooled->axes[1].unitId, UNIT_MAGNITUDE_PERCENT);
    EXPECT_EQ(pooled->GetSummaryData(), nullptr);

    // A constant in place of a second curve is refused.
    std::unique_ptr<StackObject> none;
    // A null operand gets its own message, unlike a statistics operand, which is answered with
    // kNotSupported.
    EXPECT_EQ(OneMessage([&] { none = first->Add(nullptr, 0, 3.0f); }),
              "This function requires two curves as arguments.");
    EXPECT_EQ(env.ui.messages.back().caption, "KELM");
    EXPECT_EQ(none, nullptr);
}

TEST_F(StatisticalItemsTest, KindsWithoutASummaryStayWithout) {
    Stack stack;
    StackObject* kept = nullptr;
    auto sags = Plotted<MagDurStackObject>({0.1f}, {50});
    sags->SetIdentity("", "mon", "Sags", "", "", "", TAG_MGDR);
    stack.AddItem(std::move(sags), true, &kept);
    // The same AddItem that leaves a histogram with a summary leaves this kind at null, so readers
    // of a stack item must be ready for a null summary.
    EXPECT_EQ(kept->GetSummaryData(), nullptr);
    auto rates = Plotted<Hist3DStackObject>({1, 2}, {3, 4});
    rates->SetIdentity("", "mon", "Rates", "", "", "", TAG_HST3);
    stack.AddItem(std::move(rates), true, &kept);
    EXPECT_EQ(kept->GetSummaryData(), nullptr);
}

}  // namespace
