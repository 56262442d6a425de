// The simple tables: each builder's cells on items built in memory, the items' lifetime in the
// document and its rebuild on a unit change, and the exported text byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "common/FrameServices.h"
#include "stack/Hist3DStackObject.h"
#include "stack/SummaryData.h"
#include "stack/WaveStackObject.h"
#include "support/TestFrameServices.h"
#include "table/CTableSimpleDoc.h"
#include "table/TableTypes.h"
#include "tests/table/TableTestSupport.h"

using namespace table_test;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct CountingView : ITableDocView {
    int updates = 0;
    void OnUpdate(CTableDoc&, int hint) override {
        EXPECT_EQ(hint, TABLE_HINT_ALL);
        ++updates;
    }
};

std::vector<std::string> ColumnNames(const TableGrid& g) {
    std::vector<std::string> names;
    for (std::uint32_t c = 0; c < g.ColumnCount(); ++c) names.push_back(g.ColumnName(c));
    return names;
}

// Y per unit on a base of 2: Y shows halved.
void PerUnitY(PlotableStackObject& item, double base) {
    item.bases[1].perUnitize = 1;
    item.bases[1].base = base;
    item.UpdateScaleFactors();
}

class SimpleTableTest : public ::testing::Test {
protected:
    void TearDown() override { StackObject::ResetNameMemoryForTests(); }
};

TEST_F(SimpleTableTest, CurveMinimumAndMaximumInDisplayUnits) {
    auto va = Plot<WaveStackObject>("Va", {0, 0.001f, 0.002f}, {-3, 1, 2});
    PerUnitY(*va, 2.0);
    auto vb = Plot<WaveStackObject>("Vb", {0, 0.001f}, {2, -2});
    CTableSimpleDoc doc;
    std::vector<StackObject*> items{va.get(), vb.get()};
    ASSERT_EQ(doc.SetTableItems(TABLE_CURVE_MIN_MAX, items), 1);
    const TableGrid& g = doc.Grid();
    ASSERT_EQ(g.RowCount(), 2u);
    EXPECT_EQ(ColumnNames(g), (std::vector<std::string>{"Min", "Max", "Abs Max", "Avg"}));
    EXPECT_EQ(g.RowName(0), "Va");
    EXPECT_EQ(g.RowName(1), "Vb");
    const double expected[2][4] = {{-1.5, 1.0, 1.5, 1.0}, {-2.0, 2.0, 2.0, 2.0}};
    for (std::uint32_t r = 0; r < 2; ++r)
        for (std::uint32_t c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(g.Value(r, c), expected[r][c]) << r << "," << c;
}

// The seven numbers of each waveform's summary; an item without one has a row of zeros.
TEST_F(SimpleTableTest, WaveformSummaryRowsAreTheSummaries) {
    auto va = Plot<WaveStackObject>("Va", {0, 0.001f, 0.002f}, {-3, 1, 2});
    PerUnitY(*va, 2.0);
    auto trend = Plot("T", {0, 1}, {4, 5}, {}, KIND_TRND);
    CTableSimpleDoc doc;
    std::vector<StackObject*> items{va.get(), trend.get()};
    ASSERT_EQ(doc.SetTableItems(TABLE_WAVEFORM_SUMMARY, items), 1);
    const TableGrid& g = doc.Grid();
    EXPECT_EQ(ColumnNames(g), (std::vector<std::string>{"Min", "Max", "Abs Max", "Avg", "RMS", "CF", "FF"}));
    const auto* s = dynamic_cast<const WaveSummaryData*>(va->GetSummaryData());
    ASSERT_TRUE(s);
    const double expected[7] = {s->min, s->max, s->abs, s->avg, s->rms, s->cf, s->ff};
    for (std::uint32_t c = 0; c < 7; ++c) {
        EXPECT_EQ(g.Value(0, c), expected[c]);
        EXPECT_EQ(g.Value(1, c), 0.0);
    }
    EXPECT_DOUBLE_EQ(g.Value(0, 4), std::sqrt(14.0 / 3.0) * 0.5);
}

// A row per point of every item, items in order, each row named after its item; the column
// names follow the first item's kind alone, and "Date/Time" once any item has time stamps.
TEST_F(SimpleTableTest, TimeDomainPointsOfEveryItem) {
    auto wave = Plot<WaveStackObject>("Va", {0, 0.001f}, {5, 6});  // X in ms
    auto xy = Plot("P", {1, 2, 3}, {7, 8, 9}, {}, KIND_XY);
    PerUnitY(*xy, 2.0);
    std::vector<std::unique_ptr<PlotableStackObject>> firsts;  // outlive the document
    CTableSimpleDoc doc;
    std::vector<StackObject*> items{wave.get(), xy.get()};
    ASSERT_EQ(doc.SetTableItems(TABLE_TIME_POINTS, items), 1);
    const TableGrid& g = doc.Grid();
    ASSERT_EQ(g.RowCount(), 5u);
    EXPECT_EQ(doc.CountDataPoints(), 5u);
    EXPECT_EQ(ColumnNames(g), (std::vector<std::string>{"Time", "Value"}));
    const double ms = double(0.001f) * double(wave->x->displayScale);
    const double expected[5][2] = {{0, 5}, {ms, 6}, {1, 3.5}, {2, 4}, {3, 4.5}};
    for (std::uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(g.RowName(r), r < 2 ? "Va" : "P");
        EXPECT_DOUBLE_EQ(g.Value(r, 0), expected[r][0]) << r;
        EXPECT_DOUBLE_EQ(g.Value(r, 1), expected[r][1]) << r;
    }

    const struct {
        std::uint32_t kind;
        std::vector<std::string> names;
    } kinds[] = {
        {KIND_XY, {"X", "Y"}},
        {KIND_HIST, {"Bin Midpoint", "Probability (%)"}},
        {KIND_PROB, {"Value", "Probability (%)"}},
        {KIND_MGDR, {"Duration (s)", "Magnitude (%)"}},
        {KIND_TRND, {"Time", "Value"}},
        {KIND_WAVE, {"Time", "Value"}},
    };
    for (const auto& k : kinds) {
        firsts.push_back(Plot("F", {1}, {2}, {}, k.kind));
        std::vector<StackObject*> mixed{firsts.back().get(), wave.get()};
        doc.SetTableItems(TABLE_TIME_POINTS, mixed);
        EXPECT_EQ(ColumnNames(doc.Grid()), k.names) << std::hex << k.kind;
    }
}

// Time stamps stand in column 0 as seconds since 1970, whatever X's display scale.
TEST_F(SimpleTableTest, TimeStampsMakeADateColumn) {
    auto wave = Plot<WaveStackObject>("Va", {0, 0.001f}, {5, 6});
    auto stamped = Plot<WaveStackObject>("Vb", {0, 0.001f}, {1, 2});
    stamped->AllocateTimes();
    auto& times = stamped->times.Mutable();
    times[0] = 1.7e9;
    times[1] = 1.7e9 + 0.25;
    CTableSimpleDoc doc;
    std::vector<StackObject*> items{wave.get(), stamped.get()};
    doc.SetTableItems(TABLE_TIME_POINTS, items);
    const TableGrid& g = doc.Grid();
    EXPECT_EQ(g.ColumnName(0), "Date/Time");
    EXPECT_DOUBLE_EQ(g.Value(1, 0), double(0.001f) * double(wave->x->displayScale));
    EXPECT_EQ(g.Value(2, 0), 1.7e9);
    EXPECT_EQ(g.Value(3, 0), 1.7e9 + 0.25);
}

// Frequency, magnitude and the angle in degrees; no Y2 reads an angle of 0; a three-dimensional
// histogram's Y2 is a duration and stays as it is.
TEST_F(SimpleTableTest, FrequencyPointsWithAngles) {
    auto spectrum = Plot("S", {50, 100}, {1, 0.5f}, {float(kPi / 2), float(-kPi)}, KIND_SPEC);
    auto scan = Plot("N", {10}, {3}, {}, KIND_SCAN);
    auto hist = Plot<Hist3DStackObject>("H", {10, 20}, {4, 5}, {0.02f, 0.5f});
    auto xy = Plot("P", {1}, {2}, {}, KIND_XY);
    CTableSimpleDoc doc;
    std::vector<StackObject*> items{spectrum.get(), scan.get(), hist.get()};
    ASSERT_EQ(doc.SetTableItems(TABLE_FREQUENCY_POINTS, items), 1);
    const TableGrid& g = doc.Grid();
    ASSERT_EQ(g.RowCount(), 5u);
    EXPECT_EQ(ColumnNames(g), (std::vector<std::string>{"Frequency", "Magnitude", "Angle"}));
    const double expected[5][3] = {
        {50, 1, double(float(kPi / 2)) * 180 / kPi}, {100, 0.5, double(float(-kPi)) * 180 / kPi},
        {10, 3, 0}, {10, 4, double(0.02f)}, {20, 5, 0.5}};
    for (std::uint32_t r = 0; r < 5; ++r)
        for (std::uint32_t c = 0; c < 3; ++c) EXPECT_NEAR(g.Value(r, c), expected[r][c], 1e-9) << r << "," << c;

    std::vector<StackObject*> byHist{hist.get(), spectrum.get()};
    doc.SetTableItems(TABLE_FREQUENCY_POINTS, byHist);
    EXPECT_EQ(ColumnNames(doc.Grid()), (std::vector<std::string>{"Lower Mag Bin (%)", "Count", "Lower Dur Bin (s)"}));
    std::vector<StackObject*> byXy{xy.get()};
    doc.SetTableItems(TABLE_FREQUENCY_POINTS, byXy);
    EXPECT_EQ(ColumnNames(doc.Grid()), (std::vector<std::string>{"X", "Y-Magnitude", "Y-Angle"}));
    EXPECT_EQ(doc.SetTableItems(TABLE_HARMONIC_SUMMARY, byXy), 0);
}

// Shown items count one more document while shown; a new list (this document's own too)
// replaces the old; no items frees the cells and keeps the type; each change updates the views.
TEST_F(SimpleTableTest, ItemsAreBorrowedWhileShown) {
    auto a = Plot<WaveStackObject>("A", {0}, {1});
    auto b = Plot<WaveStackObject>("B", {0}, {2});
    CountingView view;
    {
        CTableSimpleDoc doc;
        doc.AddView(&view);
        std::vector<StackObject*> both{a.get(), b.get()};
        doc.SetTableItems(TABLE_CURVE_MIN_MAX, both);
        EXPECT_EQ(a->GetDocumentCount(), 1u);
        EXPECT_TRUE(doc.ContainsStackObject(b.get()));
        const std::vector<StackObject*> own(doc.Items().begin(), doc.Items().end());
        EXPECT_EQ(doc.SetTableItems(TABLE_CURVE_MIN_MAX, doc.Items()), 1);
        EXPECT_EQ(std::vector<StackObject*>(doc.Items().begin(), doc.Items().end()), own);
        EXPECT_EQ(a->GetDocumentCount(), 1u);
        EXPECT_EQ(doc.SetTableItems(TABLE_TIME_POINTS, {}), 0);
        EXPECT_EQ(doc.TableType(), TABLE_CURVE_MIN_MAX);
        EXPECT_EQ(doc.Grid().RowCount(), 0u);
        EXPECT_FALSE(doc.Grid().HasColumnNames());
        EXPECT_EQ(a->GetDocumentCount(), 0u);
        EXPECT_FALSE(doc.ContainsStackObject(a.get()));
        EXPECT_EQ(view.updates, 3);
        doc.SetTableItems(TABLE_CURVE_MIN_MAX, both);
        doc.RemoveView(&view);
    }
    EXPECT_EQ(a->GetDocumentCount(), 0u);
    EXPECT_EQ(b->GetDocumentCount(), 0u);
}

// A unit or base change of a shown item reaches the table through the stack's notification: the
// cells are built anew and every view fills again.
TEST_F(SimpleTableTest, AUnitChangeRebuildsTheTable) {
    TestFrameServices frame;
    SetFrameServices(&frame);
    auto va = Plot<WaveStackObject>("Va", {0, 0.001f}, {-4, 2});
    CTableSimpleDoc doc;
    CountingView view;
    doc.AddView(&view);
    frame.documents = {&doc};
    std::vector<StackObject*> items{va.get()};
    doc.SetTableItems(TABLE_CURVE_MIN_MAX, items);
    EXPECT_EQ(doc.Grid().Value(0, 0), -4.0);
    PerUnitY(*va, 4.0);
    NotifyDocumentsOfChange(va.get());
    EXPECT_EQ(doc.Grid().Value(0, 0), -1.0);
    EXPECT_EQ(view.updates, 2);
    doc.RebuildScales();
    EXPECT_EQ(view.updates, 3);
    SetFrameServices(nullptr);
}

// "Name" and the column names, then each row's name and its numbers as "%G"; lines end in CR LF.
// Comma-separated fields holding a comma or a double quote are quoted; tab-separated ones are not.
TEST_F(SimpleTableTest, ExportedTextByteForByte) {
    auto a = Plot<WaveStackObject>("V,a", {0, 0.001f, 0.002f}, {-3, 1, 2});
    auto b = Plot<WaveStackObject>("V\"b", {0, 0.001f}, {1e-5f, 1234567});
    CTableSimpleDoc doc;
    std::vector<StackObject*> items{a.get(), b.get()};
    doc.SetTableItems(TABLE_CURVE_MIN_MAX, items);
    TempFolder folder;
    ASSERT_EQ(doc.ExportTabbed(folder / "t.txt"), 1);
    EXPECT_EQ(ReadFile(folder / "t.txt"),
              "Name\tMin\tMax\tAbs Max\tAvg\r\n"
              "V,a\t-3\t2\t3\t2\r\n"
              "V\"b\t1E-05\t1.23457E+06\t1.23457E+06\t617284\r\n");
    ASSERT_EQ(doc.ExportComma(folder / "t.csv"), 1);
    EXPECT_EQ(ReadFile(folder / "t.csv"),
              "Name,Min,Max,Abs Max,Avg\r\n"
              "\"V,a\",-3,2,3,2\r\n"
              "\"V\"\"b\",1E-05,1.23457E+06,1.23457E+06,617284\r\n");
    EXPECT_EQ(doc.ExportComma(folder / "missing/t.csv"), 0);

    // A time column is written as numbers.
    doc.SetTableItems(TABLE_TIME_POINTS, items);
    ASSERT_EQ(doc.ExportComma(folder / "p.csv"), 1);
    EXPECT_EQ(ReadFile(folder / "p.csv"),
              "Name,Time,Value\r\n"
              "\"V,a\",0,-3\r\n\"V,a\",1,1\r\n\"V,a\",2,2\r\n"
              "\"V\"\"b\",0,1E-05\r\n\"V\"\"b\",1,1.23457E+06\r\n");
}

}  // namespace
