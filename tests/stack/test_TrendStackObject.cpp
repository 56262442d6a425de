/*
 * Checks trend objects: their construction, the summary table with and without time stamps, and
 * arithmetic between trends. Most tests build a trend with the Trend helper, which also updates
 * its ranges, and then read its summary as text rows. Stamps are shown in local time, so the
 * fixture fixes the time zone for each test and puts the old one back afterwards. Operations that
 * a trend refuses report through a message box, which the scripted environment answers and
 * records.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stack/TransformParams.h"
#include "stack/TrendStackObject.h"
#include "support/ScriptedUi.h"
#include "tests/stack/StackTestSupport.h"

using namespace stacktest;

namespace {

using Floats = std::vector<float>;

// A trend of the values over X 0, 1, 2, ..., with the time stamps when given; summarised.
std::unique_ptr<TrendStackObject> Trend(const Floats& ys, const std::vector<double>& stamps = {}) {
    const auto n = std::uint32_t(ys.size());
    Floats xs(n);
    for (std::uint32_t i = 0; i < n; ++i) xs[i] = float(i);
    // An empty list means no stamps at all: the object gets a null pointer, and its summary takes
    // the short form without dates.
    auto times = stamps.empty() ? nullptr : std::make_unique<std::vector<double>>(stamps);
    auto t = std::make_unique<TrendStackObject>(n, UNIT_SECONDS, UNIT_VOLTS, VectorOf(xs), VectorOf(ys), std::move(times));
    // Runs before the trend is handed out, because the tests go straight on to read its summary.
    t->UpdateRanges();
    return t;
}

std::vector<std::string> Rows(const TrendStackObject& t) {
    std::vector<std::string> rows;
    const SummaryTable* table = SummaryOf<TrendSummaryData>(t).GetTable();
    // A missing table yields no rows, so a comparison fails cleanly instead of following a null
    // pointer.
    for (std::uint32_t r = 0; table && r < table->RowCount(); ++r) rows.push_back(table->FormatRow(r));
    return rows;
}

class TrendTest : public ::testing::Test {
protected:
    void SetUp() override {
        AtomTable::ResetForTests();
        // The text is copied because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* tz = getenv("TZ")) savedTz_ = tz;
        // Three hours east of UTC, no summer time: local time differs from UTC.
        setenv("TZ", "XST-3", 1);
        // Makes the C library take up the new zone. In a POSIX TZ string the sign is reversed, so
        // -3 means three hours ahead of UTC.
        tzset();
    }
    void TearDown() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        // Fails the test if a queued answer was never used, that is, if an expected message box
        // did not open.
        env.ui.ExpectAllAnswersUsed();
        AtomTable::ResetForTests();
    }
    ScriptedEnvironment env;

private:
    // Stays empty when TZ was not set, so that TearDown removes the variable again instead of
    // setting it to an empty text.
    std::optional<std::string> savedTz_;
};

TEST_F(TrendTest, InitAndConstructors) {
    TrendStackObject empty;
    EXPECT_EQ(empty.GetKind(), KIND_TRND);
    EXPECT_EQ(empty.vectorCount, 2u);
    EXPECT_EQ(empty.pointCount, 0u);
    EXPECT_EQ(empty.x, nullptr);
    EXPECT_FALSE(empty.HasTimes());
    EXPECT_EQ(empty.GetSummaryData(), nullptr);
    for (int a = 0; a < 2; ++a) {
        EXPECT_EQ(empty.axes[a].unitId, 0);
        EXPECT_EQ(empty.axes[a].prefixIndex, PREFIX_NONE);
        EXPECT_EQ(empty.axes[a].multiplier, 1.0);
        EXPECT_EQ(empty.bases[a].perUnitize, 0u);
        EXPECT_EQ(empty.bases[a].base, 1.0);
    }
    EXPECT_EQ(empty.bases[0].labelId, IDS_BASE_X_AXIS);
    EXPECT_EQ(empty.bases[1].labelId, IDS_BASE_Y_AXIS_MAG);

    TrendStackObject sized(3, UNIT_SECONDS, UNIT_AMPS);
    EXPECT_EQ(sized.pointCount, 3u);
    EXPECT_EQ(sized.axes[0].unitId, UNIT_SECONDS);
    EXPECT_EQ(sized.GetYUnitId(), UNIT_AMPS);
    EXPECT_EQ(sized.y->values, Floats(3, 0.0f));
    EXPECT_EQ(sized.y2, nullptr);
    EXPECT_FALSE(sized.HasTimes());

    DataVector ys = VectorOf({1, 2});
    // A scale other than 1 shows that the constructor does not keep the scale of the vector it
    // takes over.
    ys.displayScale = 3.0f;
    TrendStackObject adopted(2, UNIT_MAGNITUDE, UNIT_VOLTS, VectorOf({0, 1}), std::move(ys),
                             std::make_unique<std::vector<double>>(std::vector<double>{10, 20}));
    EXPECT_EQ(adopted.y->displayScale, 1.0f);
    EXPECT_EQ(adopted.y->tag, -3.0f);
    EXPECT_EQ(adopted.y->count, 2.0f);
    ASSERT_TRUE(adopted.HasTimes());
    EXPECT_EQ(*adopted.times, (std::vector<double>{10, 20}));
}

TEST_F(TrendTest, SummaryWithoutTimes) {
    auto t = Trend({1, 2, 3, 4});
    const TrendSummaryData& s = SummaryOf<TrendSummaryData>(*t);
    EXPECT_EQ(s.samples, 4u);
    EXPECT_EQ(s.min, 1.0);
    EXPECT_EQ(s.max, 4.0);
    EXPECT_EQ(s.mean, 2.5);
    EXPECT_EQ(s.range, 3.0);
    EXPECT_EQ(s.median, 2.5);
    EXPECT_EQ(s.fromDate, "");
    EXPECT_EQ(Rows(*t), (std::vector<std::string>{"Samples:  4", "Min    :  1", "Max    :  4", "Avg    :  2.5",
                                                  "Range  :  3"}));
    // Five rows, each with a label cell and a value cell.
    EXPECT_EQ(s.GetTable()->CellCount(), 10u);

    // Displayed values: a per-unit base of 0.5 doubles them.
    t->bases[1].perUnitize = 1;
    t->bases[1].base = 0.5;
    // The base fields are written directly, so the scale factors must be brought up to date before
    // the rows show 1 / 0.5 = 2 times the values.
    t->UpdateScaleFactors();
    EXPECT_EQ(Rows(*t), (std::vector<std::string>{"Samples:  4", "Min    :  2", "Max    :  8", "Avg    :  5",
                                                  "Range  :  6"}));

    // No points and one point: zeros, and no variance of one value.
    auto none = Trend({});
    EXPECT_EQ(Rows(*none), (std::vector<std::string>{"Samples:  0", "Min    :  0", "Max    :  0", "Avg    :  0",
                                                     "Range  :  0"}));
    auto one = Trend({7});
    const TrendSummaryData& o = SummaryOf<TrendSummaryData>(*one);
    EXPECT_EQ(o.min, 7.0);
    EXPECT_EQ(o.median, 7.0);
    EXPECT_EQ(o.var, 0.0);
    EXPECT_EQ(o.stdDev, 0.0);
    EXPECT_EQ(o.stdErr, 0.0);
}

TEST_F(TrendTest, SummaryWithTimesInLocalTime) {
    // The first stamp 0.6 s past a whole second shows the next second; the last one is rounded up
    // at .5. 1700000001 is 2023-11-14 22:13:21 UTC.
    auto t = Trend({9, 2, 1, 2}, {1700000000.6, 1700000010, 1700000020, 1700003599.5});
    const TrendSummaryData& s = SummaryOf<TrendSummaryData>(*t);
    EXPECT_EQ(s.fromDate, "11/15/23");
    EXPECT_EQ(s.fromTime, "01:13:21");
    EXPECT_EQ(s.toDate, "11/15/23");
    // 1700003599.5 rounds up to 1700003600, which is 23:13:20 UTC and, three hours on, 02:13:20
    // the next day.
    EXPECT_EQ(s.toTime, "02:13:20");
    EXPECT_EQ(s.median, 2.0);
    // Variance as sum of squares less n mean squared over n - 1: (90 - 49) / 3.
    EXPECT_DOUBLE_EQ(s.var, 41.0 / 3.0);
    EXPECT_DOUBLE_EQ(s.stdDev, std::sqrt(41.0 / 3.0));
    // The squares are 81 + 4 + 1 + 4 = 90 and n mean^2 is 4 * 12.25 = 49. The standard error
    // divides the deviation by the root of 4.
    EXPECT_DOUBLE_EQ(s.stdErr, std::sqrt(41.0 / 3.0) / 2.0);
    // With stamps the table grows to thirteen rows of two cells: four for the dates and times come
    // first, and the average is labelled Mean.
    EXPECT_EQ(Rows(*t), (std::vector<std::string>{"   From:  11/15/23", "          01:13:21", "     To:  11/15/23",
                                                  "          02:13:20", "Samples:  4", "Min    :  1", "Max    :  9",
                                                  "Range  :  8", "Mean   :  3.5", "Std Dev:  3.69685",
                                                  "Var    :  13.6667", "Std Err:  1.84842", "Mode   :  2"}));
    EXPECT_EQ(s.GetTable()->CellCount(), 26u);

    // A stamp that cannot be a date gives empty texts.
    auto far = Trend({1, 2}, {1e300, std::nan("")});
    // 1e300 is beyond a 64-bit time and NaN is no number, and C++ leaves the conversion of either
    // to an integer undefined.
    EXPECT_EQ(SummaryOf<TrendSummaryData>(*far).fromDate, "");
    EXPECT_EQ(SummaryOf<TrendSummaryData>(*far).toTime, "");
    EXPECT_EQ(Rows(*far)[0], "   From:  ");
}

TEST_F(TrendTest, SlotsAndMergedTimes) {
    auto a = Trend({1, 2, 3}, {100, 200, 300});
    auto b = Trend({10, 20, 30}, {150, 250, 350});
    auto sum = a->Add(b.get(), 1, 0.0f);
    ASSERT_NE(sum, nullptr);
    const auto* s = dynamic_cast<const TrendStackObject*>(sum.get());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->HasTimes());
    // No stamp occurs in both trends, so all six points survive, ordered by time.
    EXPECT_EQ(*s->times, (std::vector<double>{100, 150, 200, 250, 300, 350}));
    // X is numbered afresh over the merged points, not carried over from either operand.
    EXPECT_EQ(s->x->values, (Floats{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(s->GetSummaryData(), nullptr);

    auto same = Trend({10, 20, 30}, {100, 200, 300});
    auto difference = a->Subtract(same.get(), 1, 0.0f);
    ASSERT_NE(difference, nullptr);
    const auto& d = dynamic_cast<const TrendStackObject&>(*difference);
    // Equal stamps pair the points instead of interleaving them: 1 - 10, 2 - 20 and 3 - 30, so
    // three points remain.
    EXPECT_EQ(d.y->values, (Floats{-9, -18, -27}));
    EXPECT_EQ(d.x->values, (Floats{0, 1, 2}));
    auto squared = a->Square();
    ASSERT_NE(squared, nullptr);
    EXPECT_EQ(dynamic_cast<const TrendStackObject&>(*squared).y->values, (Floats{1, 4, 9}));
    EXPECT_TRUE(env.ui.messages.empty());

    // No calculus, resampling or FFT on a trend.
    for (int slot = 0; slot < 3; ++slot) {
        // The answer must be queued before the call, since the message box opens inside it.
        // TearDown then confirms that every refusal used its answer.
        env.ui.QueueAnswer(IDOK);
        FftParams fft;
        std::unique_ptr<StackObject> r = slot == 0   ? a->Integrate()
                                         : slot == 1 ? a->Fft(fft)
                                                     : a->ResampleByIndexCount(0, 2, 3);
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(env.ui.messages.back().text, "Requested operation not supported for this object type.");
        EXPECT_EQ(env.ui.messages.back().caption, "KELM");
    }
}

}  // namespace
