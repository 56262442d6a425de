// The chart view's data path: values of each quantity, time stamps, null gaps, the min/max
// reduction, bar widths, picture sizes, comment lines and the three-dimensional bin labels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "GraphTestSupport.h"
#include "chart/ChartProperties.h"
#include "graph/CGraphView.h"
#include "stack/SummaryData.h"

using namespace graphtest;

namespace {

constexpr float M = kChartMissingFloat;
constexpr double MX = kChartMissingValue;

int NonMissing(const std::vector<float>& y, std::size_t first, std::size_t last) {
    int n = 0;
    for (std::size_t i = first; i < last; ++i) n += y[i] != M;
    return n;
}

TEST(GraphViewData, ComponentValuesOfEveryChoice) {
    const float half = float(M_PI / 2);
    auto polar = MakeItem("Va", KIND_WAVE, {1, 2, 3}, {10, 20, 30}, {0, half, float(M_PI)});
    polar->x.Mutable().displayScale = 2;
    polar->y.Mutable().displayScale = 0.5f;
    auto plain = MakeItem("Vb", KIND_WAVE, {1, 2, 3}, {10, 20, 30});
    plain->y.Mutable().displayScale = 0.5f;
    auto stamped = MakeItem("Vc", KIND_WAVE, {1, 2, 3}, {10, 20, 30});
    stamped->AllocateTimes();
    stamped->times.Mutable() = {1000.0, 1001.0, 1002.0};
    struct Row {
        const char* name;
        const PlotableStackObject* item;
        std::uint32_t choice;
        std::vector<float> expected;  // the five values, the last two past the item's points
    } rows[] = {
        {"baseline", polar.get(), CHOICE_BASELINE, {2, 4, 6, M, M}},
        {"baseline from stamps", stamped.get(), CHOICE_BASELINE, {1000, 1001, 1002, M, M}},
        {"magnitude", polar.get(), CHOICE_MAGNITUDE, {5, 10, 15, M, M}},
        {"phase in degrees", polar.get(), CHOICE_PHASE, {0, 90, 180, M, M}},
        {"real part", polar.get(), CHOICE_REAL, {5, 0, -15, M, M}},
        {"imaginary part", polar.get(), CHOICE_IMAGINARY, {0, 10, 0, M, M}},
        {"phase without Y2", plain.get(), CHOICE_PHASE, {0, 0, 0, M, M}},
        {"real part without Y2", plain.get(), CHOICE_REAL, {5, 10, 15, M, M}},
        {"imaginary part without Y2", plain.get(), CHOICE_IMAGINARY, {0, 0, 0, M, M}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<float> out(5, -1);
        CGraphView::GetComponentValues(out, r.item, r.choice);
        for (std::size_t i = 0; i < 5; ++i) {
            if (r.expected[i] == M) EXPECT_EQ(out[i], M) << i;
            else EXPECT_NEAR(out[i], r.expected[i], 1e-4) << i;
        }
    }
}

// A point count above what the vectors hold reads no further than they do.
TEST(GraphViewData, ValuesNeverReadPastAVector) {
    auto item = MakeItem("Va", KIND_WAVE, {1, 2, 3}, {10, 20, 30});
    item->pointCount = 6;
    item->y.Mutable().values.resize(2);
    std::vector<float> out(8);
    CGraphView::GetComponentValues(out, item.get(), CHOICE_MAGNITUDE);
    EXPECT_EQ(out, (std::vector<float>{10, 20, M, M, M, M, M, M}));
    CGraphView::GetComponentValues(out, item.get(), CHOICE_BASELINE);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, M, M, M, M, M}));
}

TEST(GraphViewData, TimeValuesKeepMarkersForMissingStamps) {
    auto item = MakeItem("Va", KIND_WAVE, {1, 2, 3}, {10, 20, 30});
    std::vector<double> out(5);
    FillTimeValues(out, item.get());
    EXPECT_EQ(out, std::vector<double>(5, MX));
    item->AllocateTimes();
    item->times.Mutable() = {2.5e9, 0.0, 2.5e9 + 2};  // after 2038, and a stamp of 0 (none)
    FillTimeValues(out, item.get());
    EXPECT_EQ(out, (std::vector<double>{2.5e9, MX, 2.5e9 + 2, MX, MX}));
}

struct GapCase {
    const char* name;
    std::vector<double> stamps;
    std::size_t gaps;
    std::vector<double> x;  // after InsertNullGaps; NAN marks the inserted point
};

TEST(GraphViewData, NullGaps) {
    const GapCase cases[] = {
        {"one gap", {100, 101, 102, 103, 110, 111, 112}, 1, {100, 101, 102, 103, 106.5, 110, 111, 112}},
        {"no gap", {100, 101, 102, 103}, 0, {100, 101, 102, 103}},
        // Equal first stamps give no step: nothing is a gap until a positive step is known.
        {"equal first stamps", {100, 100, 101, 102, 103}, 0, {100, 100, 101, 102, 103}},
        {"equal first stamps, then a gap", {100, 100, 101, 102, 110}, 1, {100, 100, 101, 102, 106, 110}},
        {"two points", {100, 200}, 0, {100, 200}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> x(c.stamps.size()), y(c.stamps.size());
        for (std::size_t i = 0; i < y.size(); ++i) y[i] = float(i + 1);
        auto item = MakeItem("Va", KIND_WAVE, x, y);
        item->AllocateTimes();
        item->times.Mutable() = c.stamps;
        EXPECT_EQ(CGraphView::CountPlotPoints(item.get(), false), c.stamps.size());
        const std::size_t n = CGraphView::CountPlotPoints(item.get(), true);
        ASSERT_EQ(n, c.stamps.size() + c.gaps);
        std::vector<double> tx(n);
        std::vector<float> ty(n);
        FillTimeValues(tx, item.get());
        CGraphView::GetComponentValues(ty, item.get(), CHOICE_MAGNITUDE);
        InsertNullGaps(tx, ty);
        EXPECT_EQ(tx, c.x);
        int markers = 0;
        for (float v : ty) markers += v == M;
        EXPECT_EQ(markers, int(c.gaps));
    }
}

// With no room for the inserted point, the last point is dropped, never written past the end.
TEST(GraphViewData, NullGapsStayInsideTheirBuffers) {
    std::vector<double> x{100, 101, 102, 103, 110, 111, 112};
    std::vector<float> y{1, 2, 3, 4, 5, 6, 7};
    InsertNullGaps(x, y);
    EXPECT_EQ(x, (std::vector<double>{100, 101, 102, 103, 106.5, 110, 111}));
    EXPECT_EQ(y, (std::vector<float>{1, 2, 3, 4, M, 5, 6}));
}

// ---- DecimateMinMax ----

void Evenly(std::vector<double>& x, std::vector<float>& y, std::size_t n, double span) {
    x.resize(n);
    y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = span * double(i) / double(n - 1);
        y[i] = float(std::sin(double(i) * 0.01));
    }
}

TEST(GraphViewData, DecimationGivesTwoPointsPerBucketUpToTheLargestX) {
    // 1499 buckets: the last one closes at the largest X whatever the spacing's rounding.
    for (double span : {9999.0, 0.1, 1e-6, 3.0e5}) {
        SCOPED_TRACE(span);
        std::vector<double> x;
        std::vector<float> y;
        Evenly(x, y, 10000, span);
        DecimateMinMax(x, y, 3000);
        EXPECT_EQ(NonMissing(y, 0, 3000), 2998);
        EXPECT_EQ(y[2998], M);
        EXPECT_EQ(y[2999], M);
        EXPECT_EQ(x[2999], MX);
        for (std::size_t i = 1; i < 2998; ++i) ASSERT_LE(x[i - 1], x[i]) << i;
        // The tail is there: the last kept point lies in the last bucket.
        EXPECT_GT(x[2997], span * (1 - 2.0 / 1499));
        // Beyond the cap nothing changed.
        EXPECT_EQ(x[3000], span * 3000 / 9999);
    }
}

TEST(GraphViewData, DecimationKeepsEachBucketsExtremes) {
    // 100 points, cap 10: 4 buckets of width 24.75.
    std::vector<double> x(100);
    std::vector<float> y(100, 1.0f);
    for (std::size_t i = 0; i < 100; ++i) x[i] = double(i);
    y[10] = M;    // a missing value in bucket 0
    y[30] = 50;   // bucket 1's highest, then its lowest
    y[40] = -50;
    y[60] = -7;   // bucket 2
    y[70] = 9;
    DecimateMinMax(x, y, 10);
    // Bucket 0 is a gap: two markers from its last point to the first of bucket 1. The buckets
    // after it keep both their extremes: nothing of the gap carries over.
    EXPECT_EQ(std::vector<float>(y.begin(), y.begin() + 10), (std::vector<float>{M, M, 50, -50, -7, 9, 1, M, M, M}));
    EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 7), (std::vector<double>{24, 25, 30, 40, 60, 70, 75}));
    EXPECT_EQ(x[7], MX);
}

// An item shorter than the longest is padded with markers: its range and buckets are its own.
TEST(GraphViewData, DecimationOfAPaddedItem) {
    std::vector<double> x(10000, MX);
    std::vector<float> y(10000, M);
    for (std::size_t i = 0; i < 500; ++i) {
        x[i] = double(i);
        y[i] = float(i % 7);
    }
    const std::vector<double> x500(x.begin(), x.begin() + 3000);
    const std::vector<float> y500(y.begin(), y.begin() + 3000);
    DecimateMinMax(x, y, 3000);
    EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 3000), x500);  // fits the cap: as it was
    EXPECT_EQ(std::vector<float>(y.begin(), y.begin() + 3000), y500);

    std::vector<double> x2(10000, MX);
    std::vector<float> y2(10000, M);
    for (std::size_t i = 0; i < 6000; ++i) {
        x2[i] = double(i);
        y2[i] = float(i % 7);
    }
    DecimateMinMax(x2, y2, 3000);
    EXPECT_EQ(NonMissing(y2, 0, 3000), 2998);
    EXPECT_GT(x2[2997], 5990.0);
}

// X out of order (an XY curve, a loop) is thinned by a stride, never bucketed.
TEST(GraphViewData, DecimationThinsUnorderedXByStride) {
    const std::size_t n = 10000;
    std::vector<double> x(n);
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::cos(double(i) * 0.002);
        y[i] = float(std::sin(double(i) * 0.002));
    }
    const std::vector<double> x0 = x;
    const std::vector<float> y0 = y;
    DecimateMinMax(x, y, 3000);
    // Stride 4: 2500 points.
    for (std::size_t j = 0; j < 2500; ++j) {
        ASSERT_EQ(x[j], x0[4 * j]) << j;
        ASSERT_EQ(y[j], y0[4 * j]) << j;
    }
    EXPECT_EQ(y[2500], M);
    EXPECT_EQ(x[2999], MX);
}

// A sparse start does not use up the output before the dense part: the tail survives.
TEST(GraphViewData, DecimationOfUnevenX) {
    std::vector<double> x;
    std::vector<float> y;
    for (int i = 0; i < 10; ++i) x.push_back(10.0 * i);
    for (int i = 0; i < 9990; ++i) x.push_back(100.0 + i * 0.01);
    for (std::size_t i = 0; i < x.size(); ++i) y.push_back(float(i % 13));
    DecimateMinMax(x, y, 3000);
    double largest = 0;
    for (std::size_t i = 0; i < 3000; ++i)
        if (x[i] != MX) largest = std::max(largest, x[i]);
    EXPECT_GT(largest, 199.0);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 10.0);
}

TEST(GraphViewData, BarWidth) {
    struct Row {
        std::vector<float> x;
        float scale;
        double width;
    } rows[] = {
        {{50, 100, 150, 200}, 1, 37.5},
        {{0, 0, 60, 120}, 1, 45},     // equal neighbours are no step
        {{0, 60, 30, 90}, 2, 45},     // the smallest step either way, in display units
        {{5}, 1, 0.5},
        {{7, 7, 7}, 1, 0.5},
    };
    for (const Row& r : rows) {
        auto item = MakeItem("Va", KIND_SPEC, r.x, std::vector<float>(r.x.size(), 1));
        item->x.Mutable().displayScale = r.scale;
        EXPECT_DOUBLE_EQ(BarWidthOf(item.get()), r.width);
    }
}

TEST_F(GraphFixture, PictureSizeInHundredthsOfAMillimetre) {
    struct Row {
        double x, y;
        int inches;
        int width, height;
    } rows[] = {
        {6, 4, 1, 15239, 10160},  // 6 x 25.4 x 100 is just below 15240 in double
        {152, 102, 0, 15200, 10200},
        {500, 500, 1, 1270000, 1270000},
        {1e300, -3, 0, INT_MAX, 0},
    };
    for (const Row& r : rows) {
        prefs->WmfX = r.x;
        prefs->WmfY = r.y;
        prefs->WmfInches = r.inches;
        const ChartPictureSize size = GetPictureSize(*prefs);
        EXPECT_EQ(size.width, r.width);
        EXPECT_EQ(size.height, r.height);
    }
}

TEST(GraphViewData, CommentLines) {
    std::vector<std::string> lines;
    AppendCommentLines("first\r\nsecond|third\t\t" + std::string(255, 'x') + "\nlast", lines, 10);
    EXPECT_EQ(lines, (std::vector<std::string>{"|first|", "|second|", "|third|", "|last|"}));
    lines.clear();
    AppendCommentLines("a\nb\nc\nd", lines, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"|a|", "|b|"}));
}

TEST(GraphViewData, ThreeDimensionalBins) {
    const std::vector<float> x{10, 10, 10, 20, 20, 20};
    int rows = -1, period = -1;
    DetectGridPeriod(x, x.size(), rows, period);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(period, 3);
    for (const std::vector<float>& flat : {std::vector<float>{5, 5, 5}, std::vector<float>{5}, std::vector<float>{}}) {
        DetectGridPeriod(flat, flat.size(), rows, period);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(period, 0);
    }
    EXPECT_EQ(FormatMagnitudeBinLabel(0, x, 2, 3, 6), "10-20%");
    EXPECT_EQ(FormatMagnitudeBinLabel(1, x, 2, 3, 6), ">20%");
    EXPECT_EQ(FormatMagnitudeBinLabel(2, x, 2, 3, 6), "?");
    EXPECT_EQ(FormatMagnitudeBinLabel(-1, x, 2, 3, 6), "?");

    const std::vector<float> edges{0.5f, 2, 5};
    EXPECT_EQ(FormatDurationBinLabel(0, edges, 3, 60), "30-120c");
    EXPECT_EQ(FormatDurationBinLabel(1, edges, 3, 60), "2-5s");
    EXPECT_EQ(FormatDurationBinLabel(2, edges, 3, 60), ">=5s");
    EXPECT_EQ(FormatDurationBinLabel(3, edges, 3, 60), "?");
    EXPECT_EQ(FormatDurationBinLabel(0, edges, 3, 50), "25-100c");
    EXPECT_EQ(FormatDurationBinLabel(1, edges, 3, 50), "2-5s");
    EXPECT_EQ(FormatDurationBinLabel(2, edges, 3, 50), ">=5s");
    const std::vector<float> cycles{0.1f, 0.5f};
    EXPECT_EQ(FormatDurationBinLabel(0, cycles, 2, 50), "5-25c");
    EXPECT_EQ(FormatDurationBinLabel(1, cycles, 2, 50), ">=25c");
    // No edges at all: every label "?", never a read past them.
    EXPECT_EQ(FormatDurationBinLabel(0, {}, 3, 60), "?");
    EXPECT_EQ(FormatMagnitudeBinLabel(0, {}, 2, 3, 6), "?");
}

}  // namespace
