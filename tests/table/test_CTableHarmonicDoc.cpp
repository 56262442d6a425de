// The harmonic table: which harmonic columns the preferences give (never wrapping, never more
// than the dialog allows), the summary columns of a spectrum, and the percent view.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/Preferences.h"
#include "support/TestFrameServices.h"
#include "table/CTableHarmonicDoc.h"
#include "table/TableTypes.h"
#include "tests/table/TableTestSupport.h"

using namespace table_test;

namespace {

class HarmonicTableTest : public ::testing::Test {
protected:
    void TearDown() override {
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }
};

// Freq 60, fundamental 200: lines at H3 (10), H5 (5) and, 0.9 % off its order, H7 (2).
std::unique_ptr<SpectrumSummaryData> KnownSummary() {
    auto s = std::make_unique<SpectrumSummaryData>();
    s->freq = 60;
    s->fund = 200;
    s->thd = 11.3;
    s->rmsH = 11.36;
    s->rms = 100.6;
    s->asum = 117;
    s->tif = 42;
    s->it = 4200;
    return s;
}

std::unique_ptr<SpectrumStackObject> KnownSpectrum(std::unique_ptr<SpectrumSummaryData> summary = KnownSummary()) {
    return Spectrum("Ia", {60, 180, 300, 420 * 1.009f, 660 * 1.011f}, {100, 10, 5, 2, 7}, std::move(summary));
}

TEST_F(HarmonicTableTest, HarmonicColumnsOfThePreferences) {
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max(), least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        int even;
        std::int64_t highest;
        std::uint32_t columns;
        const char* first;
        const char* last;
    } cases[] = {
        {0, 25, 12, "H3", "H25"},  {1, 25, 24, "H2", "H25"}, {1, 1, 0, "", ""},       {0, 2, 0, "", ""},
        {0, 3, 1, "H3", "H3"},     {1, 0, 0, "", ""},        {0, 0, 0, "", ""},       {1, -7, 0, "", ""},
        {0, 100, 49, "H3", "H99"}, {1, 100, 99, "H2", "H100"}, {0, 1000000000, 49, "H3", "H99"},
        {1, huge, 99, "H2", "H100"}, {1, least, 0, "", ""},
    };
    auto spectrum = KnownSpectrum();
    std::vector<StackObject*> items{spectrum.get()};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.even) + "," + std::to_string(c.highest));
        EXPECT_EQ(CTableHarmonicDoc::CountHarmonicColumns(c.even, c.highest), c.columns);
        if (c.highest > 1000 || c.highest < -1000) continue;
        CTableHarmonicDoc doc(c.even, int(c.highest));
        ASSERT_EQ(doc.SetTableItems(TABLE_HARMONIC_SUMMARY, items), 1);
        const TableGrid& g = doc.Grid();
        ASSERT_EQ(g.ColumnCount(), CTableHarmonicDoc::kSummaryColumns + c.columns);
        if (c.columns == 0) continue;
        EXPECT_EQ(g.ColumnName(CTableHarmonicDoc::kSummaryColumns), c.first);
        EXPECT_EQ(g.ColumnName(g.ColumnCount() - 1), c.last);
    }
}

// The first ten columns, then the harmonics found within 1 % of their order (H7 is, H11 is
// not), an order without a line 0.
TEST_F(HarmonicTableTest, ColumnsOfAKnownSpectrum) {
    auto spectrum = KnownSpectrum();
    std::vector<StackObject*> items{spectrum.get()};
    std::vector<std::unique_ptr<SpectrumStackObject>> kept;  // the table holds them to its end
    CTableHarmonicDoc doc(0, 13);
    ASSERT_EQ(doc.SetTableItems(TABLE_HARMONIC_SUMMARY, items), 1);
    const TableGrid& g = doc.Grid();
    const std::vector<std::string> names{"Freq", "Fund", "% THD", "% RMS", "% ASUM", "RMSh", "RMS", "ASUM",
                                         "TIF",  "IT",   "H3",    "H5",    "H7",     "H9",   "H11", "H13"};
    const std::vector<double> values{60, 200, 11.3, 50.3, 58.5, 11.36, 100.6, 117, 42, 4200, 10, 5, 2, 0, 0, 0};
    ASSERT_EQ(g.ColumnCount(), names.size());
    EXPECT_EQ(g.RowName(0), "Ia");
    for (std::uint32_t c = 0; c < names.size(); ++c) {
        EXPECT_EQ(g.ColumnName(c), names[c]);
        EXPECT_NEAR(g.Value(0, c), values[c], 1e-4) << names[c];
    }

    // A fundamental of 0 counts as 1; a frequency below 1.01 is shown in the item's own units
    // (here kHz: 0.06 at display scale 0.001), and a display scale of 0 counts as 1.
    struct Case {
        double freq;
        float scale;
        double shown;
    } freqs[] = {{60, 1, 60}, {1.01, 1000, 1.01}, {0.06, 0.001f, 60}, {0.5, 0, 0.5}};
    for (const Case& f : freqs) {
        auto s = KnownSummary();
        s->fund = 0;
        s->freq = f.freq;
        auto odd = KnownSpectrum(std::move(s));
        odd->x.Mutable().displayScale = f.scale;
        std::vector<StackObject*> one{odd.get()};
        doc.SetTableItems(TABLE_HARMONIC_SUMMARY, one);
        EXPECT_NEAR(doc.Grid().Value(0, 0), f.shown, 1e-4) << f.freq;
        EXPECT_EQ(doc.Grid().Value(0, 1), 1.0);
        EXPECT_NEAR(doc.Grid().Value(0, 3), 100.6 * 100, 1e-3);
        EXPECT_NEAR(doc.Grid().Value(0, 4), 117 * 100, 1e-3);
        kept.push_back(std::move(odd));
    }
    EXPECT_EQ(doc.SetTableItems(TABLE_WAVEFORM_SUMMARY, items), 0);
}

// Percent: the harmonic columns renamed with a percent sign and divided by the fundamental, the
// first ten unchanged; back again restores them; the same state rebuilds nothing.
TEST_F(HarmonicTableTest, PercentOfTheFundamental) {
    auto spectrum = KnownSpectrum();
    std::vector<StackObject*> items{spectrum.get()};
    CTableHarmonicDoc doc(0, 5);
    CountingView view;
    doc.AddView(&view);
    doc.SetTableItems(TABLE_HARMONIC_SUMMARY, items);
    const int before = view.updates;
    doc.SetPercentOfFundamental(0);
    EXPECT_EQ(view.updates, before);
    doc.SetPercentOfFundamental(1);
    EXPECT_EQ(view.updates, before + 1);
    const TableGrid& g = doc.Grid();
    EXPECT_EQ(g.ColumnName(10), "%H3");
    EXPECT_EQ(g.ColumnName(11), "%H5");
    EXPECT_NEAR(g.Value(0, 10), 5.0, 1e-4);  // 10 of 200
    EXPECT_NEAR(g.Value(0, 11), 2.5, 1e-4);
    EXPECT_EQ(g.Value(0, 1), 200.0);
    EXPECT_NEAR(g.Value(0, 3), 50.3, 1e-4);
    doc.SetPercentOfFundamental(0);
    EXPECT_EQ(g.ColumnName(10), "H3");
    EXPECT_NEAR(g.Value(0, 10), 10.0, 1e-4);
    doc.RemoveView(&view);
}

// The orders come from the frame's preferences when the table is made; a later change leaves it.
TEST_F(HarmonicTableTest, OrdersFixedWhenMade) {
    TempFolder folder;
    Preferences prefs(folder / "KELM.INI");
    prefs.EvenHarmonics = 1;
    prefs.HighestHarmonic = 4;
    TestFrameServices frame;
    frame.preferences = &prefs;
    SetFrameServices(&frame);
    CTableHarmonicDoc doc;
    prefs.EvenHarmonics = 0;
    prefs.HighestHarmonic = 50;
    EXPECT_EQ(doc.FirstOrder(), 2u);
    EXPECT_EQ(doc.OrderStep(), 1u);
    EXPECT_EQ(doc.HarmonicColumns(), 3u);
    SetFrameServices(nullptr);
}

}  // namespace
