// Graphs of spectra and trends as the FFT makes them: a spectrum draws bars a line spacing wide
// with the alternative steps on its frequency axis, its phases in degrees and its harmonic indices
// as the data block; a sliding FFT's trend is a line over time in milliseconds; a trend with time
// stamps gets a date axis and its from/to block.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "stack/SpectrumStackObject.h"
#include "stack/TransformParams.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"

using namespace graphtest;

namespace {

using Items = std::vector<StackObject*>;

using Graph = RecordedGraph;

// 0.1 s of 100 V at 60 Hz and 10 V at its 5th harmonic, 3840 samples a second.
std::unique_ptr<WaveStackObject> Wave() {
    const std::uint32_t n = 384;
    auto w = std::make_unique<WaveStackObject>(n, UNIT_VOLTS);
    float* x = w->x.Mutable().Values();
    float* y = w->y.Mutable().Values();
    for (std::uint32_t i = 0; i < n; ++i) {
        x[i] = float(double(i) / 3840);
        const double t = x[i];
        y[i] = float(100 * std::sin(2 * std::numbers::pi * 60 * t) + 10 * std::sin(2 * std::numbers::pi * 300 * t));
    }
    w->SetIdentity("/data/fault1.cfg", "fault1", "Va", "", "", "", TAG_WAVE);
    w->UpdateRanges();
    return w;
}

template <class Kind>
std::unique_ptr<Kind> Transformed(const WaveStackObject& wave, FftParams params, const char* tag) {
    std::unique_ptr<StackObject> result = wave.Fft(params);
    auto* item = dynamic_cast<Kind*>(result.get());
    if (!item) return nullptr;
    result.release();
    item->SetIdentity("", "DERIVED", "Va", "FFT", "", "", tag);
    return std::unique_ptr<Kind>(item);
}

class SpectrumTrendGraphTest : public GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        if (const char* tz = getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
        wave = Wave();
    }
    void TearDown() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        GraphFixture::TearDown();
    }
    std::unique_ptr<WaveStackObject> wave;

private:
    std::optional<std::string> savedTz_;
};

TEST_F(SpectrumTrendGraphTest, SpectrumBarsPhasesAndIndices) {
    auto spectrum = Transformed<SpectrumStackObject>(*wave, FftParams(), TAG_SPEC);
    ASSERT_NE(spectrum, nullptr);
    prefs->InitialDB = 1;

    Graph g;
    g.doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false,
                Items{spectrum.get()});
    EXPECT_EQ(g.doc.bars, 1u);
    EXPECT_EQ(g.doc.altStepsX, 1u);
    EXPECT_EQ(g.doc.altStepsY, 0u);
    EXPECT_EQ(g.doc.dateTimeX, 0u);
    EXPECT_EQ(g.doc.xAxisTitle, "Frequency (Hz)");
    EXPECT_EQ(g.doc.yAxisTitle, "Voltage (V)");
    ChartPropertyStore& s = g.Store();
    EXPECT_EQ(s.IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_BAR);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_BAR_WIDTH, 0), 0.75 * 60);  // three quarters of the line spacing
    // 32 lines up to 1860 Hz: 310 Hz a grid interval, which the alternative steps make 600 (the
    // plain ones would make 500).
    EXPECT_EQ(s.IntAt(CHART_POINTS, 0), 32);
    EXPECT_DOUBLE_EQ(s.NumberAt(CHART_X_GRID_UNIT, 0), 600);
    auto y = s.SubsetFloats(CHART_YDATA, 0);
    EXPECT_NEAR(y[1], 100 / std::sqrt(2.0), 1e-2);
    EXPECT_NEAR(y[5], 10 / std::sqrt(2.0), 1e-2);
    // The data block: the twelve index rows, three to a line.
    const std::vector<std::string> lines = g.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 10), "Freq :  60");
    EXPECT_NE(lines[1].find("|THD  :  10"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[4].substr(0, 8), "ASUM :  ");

    // Phases in degrees: a sine's line lies at -90.
    Graph phases;
    phases.doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_PHASE, false, false, false, false,
                     Items{spectrum.get()});
    EXPECT_EQ(phases.doc.yAxisTitle, "Phase ()");
    EXPECT_EQ(phases.doc.altStepsY, 0u);
    EXPECT_NEAR(phases.Store().SubsetFloats(CHART_YDATA, 0)[1], -90.0, 0.1);
}

TEST_F(SpectrumTrendGraphTest, SlidingTrendIsALineInMilliseconds) {
    FftParams params;
    params.type = 1;
    params.item = 1;
    auto trend = Transformed<TrendStackObject>(*wave, params, TAG_TRND);
    ASSERT_NE(trend, nullptr);
    Graph g;
    g.doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, Items{trend.get()});
    EXPECT_EQ(g.doc.bars, 0u);
    EXPECT_EQ(g.doc.altStepsX, 0u);
    EXPECT_EQ(g.doc.dateTimeX, 0u);
    EXPECT_EQ(g.doc.xAxisTitle, "Time (ms)");
    ChartPropertyStore& s = g.Store();
    EXPECT_EQ(s.IntAt(CHART_PLOT_METHOD, 0), CHART_METHOD_LINE);
    EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 0);
    EXPECT_EQ(s.IntAt(CHART_POINTS, 0), int(trend->pointCount));
    // The first window's centre, half a cycle in, shown in ms; the fundamental's rms throughout.
    EXPECT_NEAR(s.SubsetFloats(CHART_XDATA, 0)[0], 1000.0 / 120, 1e-3);
    for (float v : s.SubsetFloats(CHART_YDATA, 0)) EXPECT_NEAR(v, 100 / std::sqrt(2.0), 0.2);
    // Its data block: the five plain statistics.
    g.doc.text.useDataBlock = 1;
    g.doc.OnTextChanged();
    const std::vector<std::string> lines = g.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 10), "Samples:  ");
    EXPECT_EQ(lines[2].substr(0, 9), "Avg    : ");
}

TEST_F(SpectrumTrendGraphTest, TimeStampedTrendHasADateAxis) {
    const double t0 = 1700000000;  // 2023-11-14 22:13:20 UTC
    std::vector<float> xs(120), ys(120);
    auto stamps = std::make_unique<std::vector<double>>(120);
    for (std::size_t i = 0; i < 120; ++i) {
        xs[i] = float(i);
        ys[i] = float(230 + i % 7);
        (*stamps)[i] = t0 + 60.0 * double(i);
    }
    DataVector x = DataVector::Unwritten(120), y = DataVector::Unwritten(120);
    std::copy(xs.begin(), xs.end(), x.Values());
    std::copy(ys.begin(), ys.end(), y.Values());
    TrendStackObject trend(120, UNIT_TIME, UNIT_VOLTS, std::move(x), std::move(y), std::move(stamps));
    trend.SetIdentity("/data/monitor.pqd", "monitor", "Vrms", "", "", "", TAG_TRND);
    trend.UpdateRanges();
    prefs->InitialDB = 1;

    Graph g;
    g.doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, Items{&trend});
    EXPECT_EQ(g.doc.dateTimeX, 1u);
    ChartPropertyStore& s = g.Store();
    EXPECT_EQ(s.IntAt(CHART_X_DATE, 0), 1);
    EXPECT_EQ(s.IntAt(CHART_USE_XDATA_DOUBLE, 0), 1);
    auto dates = s.SubsetDoubles(CHART_XDATA_DOUBLE, 0);
    ASSERT_EQ(dates.size(), 120u);
    EXPECT_DOUBLE_EQ(dates[0], SecondsToOleDate(t0));
    EXPECT_DOUBLE_EQ(dates[119], SecondsToOleDate(t0 + 119 * 60));
    // The block of 13 rows: from and to, then the statistics.
    const std::vector<std::string> lines = g.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "   From:  11/14/23|          22:13:20|     To:  11/15/23");
    EXPECT_EQ(lines[2], "          00:12:20|Samples:  120|Min    :  230");
    EXPECT_EQ(lines[5], "Mode   :  233||");
}

}  // namespace
