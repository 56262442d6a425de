// The IEEE 519 table: the limits as the standard gives them, the row of limits the point of common
// coupling falls in, which orders exceed, the lists of exceeding orders, the parameters kept in
// the INI file, parameters that describe no bus, and the exported text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/KelmHelpers.h"
#include "platform/Numbers.h"
#include "support/TestFrameServices.h"
#include "table/CTable519Doc.h"
#include "table/TableTypes.h"
#include "tests/table/TableTestSupport.h"

using namespace table_test;

namespace {

class Ieee519TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.iniPath = folder / "KELM.INI";
        SetFrameServices(&frame);
    }
    void TearDown() override {
        SetFrameServices(nullptr);
        StackObject::ResetNameMemoryForTests();
        AtomTable::ResetForTests();
    }
    // IL of the parameters: kVA x 1000 / (sqrt 3 x volts).
    static double IL(double volts, double kva) { return kva * 1e3 / (std::sqrt(3.0) * volts); }
    // A 60 Hz current spectrum with a line at each order given, of the percentage of IL given.
    std::unique_ptr<SpectrumStackObject> Harmonics(double il, const std::vector<std::pair<double, double>>& orders,
                                                   double rmsHPercent = 0) {
        std::vector<float> hz{60}, amps{float(il)};
        for (const auto& [h, percent] : orders) {
            hz.push_back(float(60 * h));
            amps.push_back(float(il * percent / 100));
        }
        auto s = std::make_unique<SpectrumSummaryData>();
        s->freq = 60;
        s->fund = il;
        s->rmsH = il * rmsHPercent / 100;
        s->it = 1234;
        return Spectrum("Ia", hz, amps, std::move(s));
    }

    TempFolder folder;
    TestFrameServices frame;
};

// IEEE Std 519-1992 Tables 10.3, 10.4 and 10.5, every cell.
TEST_F(Ieee519TableTest, LimitsOfTheStandard) {
    const double expected[12][6] = {
        {4.0, 2.0, 1.5, 0.6, 0.3, 5.0},     {7.0, 3.5, 2.5, 1.0, 0.5, 8.0},     {10.0, 4.5, 4.0, 1.5, 0.7, 12.0},
        {12.0, 5.5, 5.0, 2.0, 1.0, 15.0},   {15.0, 7.0, 6.0, 2.5, 1.4, 20.0},   {2.0, 1.0, 0.75, 0.3, 0.15, 2.5},
        {3.5, 1.75, 1.25, 0.5, 0.25, 4.0},  {5.0, 2.25, 2.0, 0.75, 0.35, 6.0},  {6.0, 2.75, 2.5, 1.0, 0.5, 7.5},
        {7.5, 3.5, 3.0, 1.25, 0.7, 10.0},   {2.0, 1.0, 0.75, 0.3, 0.15, 2.5},   {3.0, 1.5, 1.15, 0.45, 0.22, 3.75},
    };
    for (int r = 0; r < kIeee519LimitRows; ++r)
        for (int c = 0; c < kIeee519LimitColumns; ++c) EXPECT_EQ(kIeee519Limits[r][c], expected[r][c]) << r << "," << c;
    // Table 10.4 is half of Table 10.3.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < kIeee519LimitColumns; ++c) EXPECT_EQ(kIeee519Limits[5 + r][c], kIeee519Limits[r][c] / 2);
}

// The Isc/IL classes at their boundaries ("<= 20", "> 50", "> 100", "> 1000"; "< 50" above
// 161 kV) and the voltage classes at theirs.
TEST_F(Ieee519TableTest, LimitRows) {
    struct Case {
        double volts, mva, kva, ratio;
        std::uint32_t row;
    } cases[] = {
        {13800, 100, 3000, 100.0 / 3, 1}, {13800, 100, 500, 200, 3},   {13800, 100, 5000, 20, 0},
        {13800, 100, 4096, 24.4140625, 1}, {13800, 100, 2000, 50, 1},  {13800, 100, 1000, 100, 2},
        {13800, 100, 100, 1000, 3},        {13800, 100, 64, 1562.5, 4}, {69000, 100, 5000, 20, 0},
        {69001, 100, 5000, 20, 5},         {69001, 100, 2048, 48.828125, 6}, {161000, 100, 1000, 100, 7},
        {161000, 100, 500, 200, 8},        {161000, 100, 64, 1562.5, 9}, {161001, 100, 2004, 100000.0 / 2004, 10},
        {161001, 100, 2000, 50, 11},       {500000, 100, 5000, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StrPrintf("%g V, %g MVA, %g kVA", c.volts, c.mva, c.kva));
        CTable519Doc doc;
        doc.SetParameters(c.volts, c.mva, c.kva, 1500);
        doc.ComputeLimitRow();
        EXPECT_DOUBLE_EQ(doc.IscOverIL(), c.ratio);
        EXPECT_EQ(doc.LimitsRow(), c.row);
        EXPECT_NEAR(doc.Isc(), c.mva * 1e6 / (std::sqrt(3.0) * c.volts), 1e-9 * doc.Isc());
        EXPECT_NEAR(doc.IL(), IL(c.volts, c.kva), 1e-9 * doc.IL());
    }
}

// At row 0: odd orders against the group's limit, even ones against a quarter of it, TDD from
// the summary's RMSh; order 40 in the last group, a line of order 129 (half an order up, outside
// 128's window) never looked at.
TEST_F(Ieee519TableTest, ExceedsLimit) {
    CTable519Doc doc;
    doc.SetParameters(13800, 100, 10000, 1500);
    doc.ComputeLimitRow();
    ASSERT_EQ(doc.LimitsRow(), 0u);
    const double il = doc.IL();
    auto s = Harmonics(il, {{2, 1.5}, {3, 1.5}, {5, 4.01}, {7, 3.99}, {12, 0.51}, {14, 0.49}, {40, 0.08}, {129.5, 50}}, 5.01);
    struct Case {
        int order;
        bool exceeds;
    } cases[] = {{2, true}, {3, false}, {5, true}, {7, false}, {9, false}, {12, true}, {14, false}, {40, true}, {0, true}};
    for (const Case& c : cases) EXPECT_EQ(doc.ExceedsLimit(c.order, *s), c.exceeds) << c.order;
    auto tdd = Harmonics(il, {}, 4.99);
    EXPECT_FALSE(doc.ExceedsLimit(0, *tdd));

    std::string list;
    EXPECT_TRUE(doc.ListExceedingHarmonics(0, *s, list));
    EXPECT_EQ(list, "2,5");
    EXPECT_TRUE(doc.ListExceedingHarmonics(1, *s, list));
    EXPECT_EQ(list, "12");
    EXPECT_FALSE(doc.ListExceedingHarmonics(2, *s, list));
    EXPECT_EQ(list, "");
    EXPECT_TRUE(doc.ListExceedingHarmonics(4, *s, list));
    EXPECT_EQ(list, "40");
    EXPECT_FALSE(doc.ListExceedingHarmonics(5, *s, list));
}

// Every order from 35 to 128 exceeds: the list stops before the entry that would take it past
// 127 characters, without a partial number or a trailing comma.
TEST_F(Ieee519TableTest, LongListStops) {
    CTable519Doc doc;
    doc.SetParameters(13800, 100, 10000, 1500);
    doc.ComputeLimitRow();
    std::vector<std::pair<double, double>> all;
    for (int h = 35; h <= 128; ++h) all.push_back({h, 50});
    auto s = Harmonics(doc.IL(), all);
    std::string list, expected = "35";
    for (int h = 36; h <= 76; ++h) expected += "," + std::to_string(h);
    ASSERT_TRUE(doc.ListExceedingHarmonics(4, *s, list));
    EXPECT_EQ(list, expected);
    EXPECT_EQ(list.size(), 125u);
}

// The summary and detail tables of two items, one exceeding in three groups and TDD, one in none.
TEST_F(Ieee519TableTest, SummaryAndDetail) {
    const double il = IL(13800, 10000);
    auto bad = Harmonics(il, {{3, 5}, {5, 4.5}, {7, 1}, {11, 2.5}, {23, 0.7}}, 6);
    auto good = Harmonics(il, {{3, 1}}, 1);
    CTable519Doc doc;
    doc.SetParameters(13800, 100, 10000, 1000);
    bad->SetIdentity("/data/f.cfg", "f", "Ia", "", "", "", TAG_SPEC);
    good->SetIdentity("/data/f.cfg", "f", "Ib", "", "", "", TAG_SPEC);
    std::vector<StackObject*> items{bad.get(), good.get()};
    ASSERT_EQ(doc.SetTableItems(TABLE_IEEE519_LIMITS, items), 1);
    ASSERT_EQ(doc.RowCount(), 2u);
    EXPECT_EQ(doc.RowNames(), (std::vector<std::string>{"Ia", "Ib"}));
    const CTable519Doc::SummaryRow badCells{"3,5", "11", "OK", "23", "OK", "Exceeds", "Exceeds"};
    EXPECT_EQ(doc.SummaryCells()[0], badCells);
    EXPECT_EQ(doc.SummaryFlags()[0], (std::array<std::uint32_t, 7>{1, 1, 0, 1, 0, 1, 1}));
    for (const std::string& cell : doc.SummaryCells()[1]) EXPECT_EQ(cell, "OK");
    EXPECT_EQ(doc.SummaryFlags()[1], (std::array<std::uint32_t, 7>{}));
    EXPECT_EQ(doc.SummaryLimits(), (std::array<double, 7>{4.0, 2.0, 1.5, 0.6, 0.3, 5.0, 0}));
    EXPECT_EQ(doc.DetailLimits(),
              (std::array<double, 14>{1000, 5.0, 4.0, 4.0, 4.0, 4.0, 2.0, 2.0, 1.5, 1.5, 0.6, 0.6, 0.6, 0.6}));
    const auto& d = doc.DetailValues()[0];
    EXPECT_EQ(d[0], 1234.0);
    EXPECT_NEAR(d[1], 6.0, 1e-5);
    EXPECT_NEAR(d[2], 5.0, 1e-5);   // H3
    EXPECT_NEAR(d[6], 2.5, 1e-5);   // H11
    EXPECT_NEAR(d[10], 0.7, 1e-5);  // H23
    EXPECT_EQ(d[5], 0.0);           // H9: no line
    EXPECT_EQ(doc.DetailFlags()[0], (std::array<std::uint32_t, 14>{1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(doc.DetailFlags()[1], (std::array<std::uint32_t, 14>{1}));  // only I*T: 1234 >= 1000
    EXPECT_EQ(doc.SetTableItems(TABLE_HARMONIC_SUMMARY, items), 0);
}

// Parameters that describe no bus (an INI may hold them): nothing is flagged or claimed, and no
// value is infinite, in the table or its export.
TEST_F(Ieee519TableTest, ParametersThatDescribeNoBus) {
    const double il = IL(13800, 10000);
    auto s = Harmonics(il, {{3, 50}}, 60);
    std::vector<StackObject*> items{s.get()};
    for (const char* key : {"PCCVolts", "PCCMVA", "MaxDemandKVA"}) {
        SCOPED_TRACE(key);
        WriteIniDouble(CTable519Doc::kIniSection, "PCCVolts", 13800, frame.iniPath);
        WriteIniDouble(CTable519Doc::kIniSection, "PCCMVA", 100, frame.iniPath);
        WriteIniDouble(CTable519Doc::kIniSection, "MaxDemandKVA", 10000, frame.iniPath);
        WriteIniDouble(CTable519Doc::kIniSection, key, 0, frame.iniPath);
        {
            CTable519Doc doc;
            EXPECT_FALSE(doc.ParametersValid());
            ASSERT_EQ(doc.SetTableItems(TABLE_IEEE519_LIMITS, items), 1);
            EXPECT_EQ(doc.Isc(), 0.0);
            EXPECT_EQ(doc.IL(), 0.0);
            EXPECT_EQ(doc.IscOverIL(), 0.0);
            for (const std::string& cell : doc.SummaryCells()[0]) EXPECT_EQ(cell, "");
            EXPECT_EQ(doc.SummaryFlags()[0], (std::array<std::uint32_t, 7>{}));
            EXPECT_EQ(doc.DetailValues()[0], (CTable519Doc::DetailRow{}));
            EXPECT_EQ(doc.DetailFlags()[0], (std::array<std::uint32_t, 14>{}));
            EXPECT_FALSE(doc.ExceedsLimit(3, *s));
            ASSERT_EQ(doc.ExportTabbed(folder / "bad.txt"), 1);
            const std::string text = ReadFile(folder / "bad.txt");
            EXPECT_EQ(text.find("inf"), std::string::npos);
            EXPECT_EQ(text.find("nan"), std::string::npos);
        }
    }
}

// Read from the section "IEEE519Table" when made (defaults without it), written back when closed:
// the next table starts with them, and of two tables the last closed wins.
TEST_F(Ieee519TableTest, ParametersKeptInTheIniFile) {
    {
        CTable519Doc doc;
        EXPECT_EQ(doc.Volts(), 13800.0);
        EXPECT_EQ(doc.Mva(), 100.0);
        EXPECT_EQ(doc.Kva(), 100.0);
        EXPECT_EQ(doc.ItLimit(), 1500.0);
        CountingView view;
        doc.AddView(&view);
        doc.SetParameters(13800, 100, 100, 1500);
        EXPECT_EQ(view.updates, 0);
        doc.SetParameters(4160, 250.5, 1e6, 25000);
        EXPECT_EQ(view.updates, 1);
        doc.RemoveView(&view);
    }
    EXPECT_EQ(GetIniDouble("IEEE519Table", "PCCVolts", 0, frame.iniPath), 4160.0);
    EXPECT_EQ(GetIniDouble("IEEE519Table", "MaxDemandKVA", 0, frame.iniPath), 1e6);
    {
        auto first = std::make_unique<CTable519Doc>();
        CTable519Doc second;
        EXPECT_EQ(second.Volts(), 4160.0);
        EXPECT_EQ(second.Mva(), 250.5);
        EXPECT_EQ(second.Kva(), 1e6);
        EXPECT_EQ(second.ItLimit(), 25000.0);
        second.SetParameters(480, 10, 200, 50);
        first.reset();
    }
    CTable519Doc next;
    EXPECT_EQ(next.Volts(), 480.0);
    EXPECT_EQ(next.ItLimit(), 50.0);
}

// Parameters, summary and detail tables line by line; in comma mode a list of orders is quoted.
TEST_F(Ieee519TableTest, ExportedText) {
    auto s = Harmonics(IL(13800, 10000), {{3, 5}, {5, 4.5}}, 6);
    CTable519Doc doc;
    doc.SetParameters(13800, 100, 10000, 1500);
    std::vector<StackObject*> items{s.get()};
    doc.SetTableItems(TABLE_IEEE519_LIMITS, items);
    const std::string isc = StrPrintf("%g", doc.Isc()), ilText = StrPrintf("%g", doc.IL());
    const std::string h3 = StrPrintf("%g", doc.DetailValues()[0][2]), h5 = StrPrintf("%g", doc.DetailValues()[0][3]);
    const std::string tdd = StrPrintf("%g", doc.DetailValues()[0][1]);
    const std::string parameters =
        "PCC Bus Voltage,13800,Volts (L-L)\r\nPCC Short Circuit MVA,100,MVA\r\nAvg. Max Demand kVA,10000,kVA\r\n"
        "I*T Limit,1500,\r\nIsc," + isc + ",Amps\r\nIL," + ilText + ",Amps\r\nIsc/IL,10,\r\n";
    const std::string expected =
        parameters +
        "Summary Table\r\nName,h<11,11<=h<17,17<=h<23,23<=h<35,h>=35,TDD,Summary\r\n"
        "IEEE 519 Limits,4,2,1.5,0.6,0.3,5\r\n"
        "Ia,\"3,5\",OK,OK,OK,OK,Exceeds,Exceeds\r\n"
        "Detail Table\r\nName,I*T,TDD,H3,H5,H7,H9,H11,H13,H17,H19,H23,H25,H29,H31\r\n"
        "IEEE 519 Limits,1500,5,4,4,4,4,2,2,1.5,1.5,0.6,0.6,0.6,0.6\r\n"
        "Ia,1234," + tdd + "," + h3 + "," + h5 + ",0,0,0,0,0,0,0,0,0,0\r\n";
    ASSERT_EQ(doc.ExportComma(folder / "t.csv"), 1);
    EXPECT_EQ(ReadFile(folder / "t.csv"), expected);
    ASSERT_EQ(doc.ExportTabbed(folder / "t.txt"), 1);
    EXPECT_NE(ReadFile(folder / "t.txt").find("Ia\t3,5\tOK\t"), std::string::npos);
    EXPECT_EQ(doc.ExportTabbed(folder / "missing/t.txt"), 0);
}

}  // namespace
