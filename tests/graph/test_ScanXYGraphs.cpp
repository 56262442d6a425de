// Graphs of frequency scans and XY items as the calculator makes them: a transfer function is a
// line over frequency with the alternative steps and its range as the data block, its angles in
// degrees; a coherence function a trend over frequency; an XY item with angles drawn as real
// against imaginary parts, without a data block, and without units titled "X Axis" and "Y Axis".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "platform/Numbers.h"
#include "stack/ScanStackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "stack/XYStackObject.h"

using namespace graphtest;

namespace {

constexpr double kPi = std::numbers::pi;

using Graph = RecordedGraph;

// 0.2 s at 5000 Hz of 300 Hz and 700 Hz tones, in volts.
std::unique_ptr<WaveStackObject> Tones(double scale) {
    const std::uint32_t n = 1000;
    auto w = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = w->x.Mutable().Values();
    float* y = w->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = double(i) / 5000;
        x[i] = float(t);
        y[i] = float(scale * (100 * std::sin(2 * kPi * 300 * t) + 20 * std::sin(2 * kPi * 700 * t)));
    }
    w->UpdateRanges();
    return w;
}

template <class Kind>
std::unique_ptr<Kind> Named(std::unique_ptr<StackObject> result, const char* name2, const char* tag) {
    auto* item = dynamic_cast<Kind*>(result.get());
    if (!item) return nullptr;
    result.release();
    item->SetIdentity("", "DERIVED", "VA", name2, "", "", tag);
    return std::unique_ptr<Kind>(item);
}

class ScanXYGraphTest : public GraphFixture {};

TEST_F(ScanXYGraphTest, TransferFunctionScan) {
    auto v = Tones(1), i = Tones(0.5);
    auto scan = Named<ScanStackObject>(v->TransferFunction(i.get()), "Z", TAG_SCAN);
    ASSERT_NE(scan, nullptr);
    prefs->InitialDB = 1;

    Graph g;
    g.Show(CHOICE_BASELINE, CHOICE_MAGNITUDE, scan.get());
    EXPECT_EQ(g.doc.bars, 0u);
    EXPECT_EQ(g.doc.altStepsX, 1u);
    EXPECT_EQ(g.doc.altStepsY, 0u);
    EXPECT_EQ(g.doc.xAxisTitle, "Frequency (Hz)");
    EXPECT_EQ(g.doc.yAxisTitle, "Impedance (Z)");
    EXPECT_EQ(g.doc.legendNames[0], "VA-Z  (Z)");
    ChartPropertyStore& s = g.Store();
    EXPECT_EQ(s.IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_LINE);
    EXPECT_EQ(s.IntAt(CHART_POINTS, 0), 121);
    auto x = s.SubsetFloats(CHART_XDATA, 0);
    auto y = s.SubsetFloats(CHART_YDATA, 0);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_NEAR(x[120], 1200.0, 1e-3);
    EXPECT_EQ(y[30], scan->y->values[30]);
    EXPECT_DOUBLE_EQ(g.doc.yMax, scan->y->maximum);
    // The data block: the range, one line of two parts.
    const std::vector<std::string> lines = g.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Min:  " + StrPrintf("%g", double(scan->y->minimum)) + "|Max:  " +
                            StrPrintf("%g", double(scan->y->maximum)) + "|");

    // Angles in degrees; the alternative steps only on the axis that shows the frequencies.
    Graph angles;
    angles.Show(CHOICE_BASELINE, CHOICE_PHASE, scan.get());
    EXPECT_EQ(angles.doc.yAxisTitle, "Phase ()");
    EXPECT_NEAR(angles.Store().SubsetFloats(CHART_YDATA, 0)[30], scan->y2->values[30] * 57.29577951, 1e-3);
    Graph turned;
    turned.Show(CHOICE_MAGNITUDE, CHOICE_BASELINE, scan.get());
    EXPECT_EQ(turned.doc.altStepsX, 0u);
    EXPECT_EQ(turned.doc.altStepsY, 1u);
}

TEST_F(ScanXYGraphTest, CoherenceTrendOverFrequency) {
    auto v = Tones(1), i = Tones(0.5);
    auto coherence = Named<TrendStackObject>(v->CoherenceFunction(i.get()), "COH", TAG_SCAN);
    ASSERT_NE(coherence, nullptr);
    prefs->InitialDB = 1;
    Graph g;
    g.Show(CHOICE_BASELINE, CHOICE_MAGNITUDE, coherence.get());
    EXPECT_EQ(g.doc.altStepsX, 0u);
    EXPECT_EQ(g.doc.xAxisTitle, "Frequency (Hz)");
    EXPECT_EQ(g.doc.yAxisTitle, "Magnitude (Mag)");
    EXPECT_EQ(g.Store().IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_LINE);
    EXPECT_EQ(g.Store().IntAt(CHART_POINTS, 0), 121);
    const std::vector<std::string> lines = g.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 13), "Samples:  121");
}

TEST_F(ScanXYGraphTest, XYItemsPlainAndPolar) {
    // An impedance locus: magnitude 2 at angles from 0 to pi/2, no units.
    auto locus = std::make_unique<XYStackObject>();
    const std::uint32_t n = 5;
    locus->pointCount = n;
    locus->vectorCount = 3;
    locus->x = DataVector(n);
    locus->y = DataVector(n);
    locus->y2 = DataVector(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        locus->x.Mutable().Values()[k] = float(k);
        locus->y.Mutable().Values()[k] = 2.0f;
        locus->y2.Mutable().Values()[k] = float(kPi / 2 * k / (n - 1));
    }
    locus->SetIdentity("/data/net.pqd", "net", "ZBUS", "", "", "", TAG_XY);
    locus->UpdateRanges();
    prefs->InitialDB = 1;

    Graph g;
    g.Show(CHOICE_REAL, CHOICE_IMAGINARY, locus.get());
    for (std::uint32_t flag : {g.doc.bars, g.doc.altStepsX, g.doc.altStepsY, g.doc.dateTimeX}) EXPECT_EQ(flag, 0u);
    EXPECT_EQ(g.doc.xAxisTitle, "X Axis");
    EXPECT_EQ(g.doc.yAxisTitle, "Y Axis");
    EXPECT_EQ(g.doc.legendNames[0], "ZBUS");
    // No summary, so no data block.
    EXPECT_TRUE(g.Lines().size() <= 1u);
    auto re = g.Store().SubsetFloats(CHART_XDATA, 0);
    auto im = g.Store().SubsetFloats(CHART_YDATA, 0);
    for (std::uint32_t k = 0; k < n; ++k) {
        const double angle = kPi / 2 * k / (n - 1);
        EXPECT_NEAR(re[k], 2 * std::cos(angle), 1e-6) << k;
        EXPECT_NEAR(im[k], 2 * std::sin(angle), 1e-6) << k;
    }
    EXPECT_NEAR(g.doc.xMin, 0.0, 1e-6);
    EXPECT_NEAR(g.doc.xMax, 2.0, 1e-6);
    EXPECT_NEAR(g.doc.yMax, 2.0, 1e-6);

    // X-Y Combine of two XY items: current against voltage, titled by their units.
    auto volts = std::make_unique<XYStackObject>(), amps = std::make_unique<XYStackObject>();
    for (auto* item : {volts.get(), amps.get()}) {
        item->pointCount = 3;
        item->x = DataVector(3);
        item->y = DataVector(3);
        for (std::uint32_t k = 0; k < 3; ++k) {
            item->x.Mutable().Values()[k] = float(k);
            item->y.Mutable().Values()[k] = float(item == volts.get() ? 100 * k : 5 * k);
        }
    }
    volts->axes[1].unitId = UNIT_VOLTS;
    amps->axes[1].unitId = UNIT_AMPS;
    volts->UpdateRanges();
    amps->UpdateRanges();
    auto curve = Named<XYStackObject>(volts->XYCombine(amps.get()), "IV", TAG_WAVE);
    ASSERT_NE(curve, nullptr);
    Graph iv;
    iv.Show(CHOICE_BASELINE, CHOICE_MAGNITUDE, curve.get());
    EXPECT_EQ(iv.doc.xAxisTitle, "Voltage (V)");
    EXPECT_EQ(iv.doc.yAxisTitle, "Current (A)");
    EXPECT_EQ(iv.Store().SubsetFloats(CHART_XDATA, 0)[2], 200.0f);
    EXPECT_EQ(iv.Store().SubsetFloats(CHART_YDATA, 0)[2], 10.0f);
}

}  // namespace
