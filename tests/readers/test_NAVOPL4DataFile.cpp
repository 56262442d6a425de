// The Fortran-record PL4 reader on files built from the layout in both framings: the same items
// from either, the names of the outputs, records cut anywhere and records longer than a block,
// ranges, refresh, and the headers that must not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "readers/ATPPL4DataFile.h"
#include "readers/CLoadPl4Dialog.h"
#include "readers/NAVOPL4DataFile.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/Pl4TestSupport.h"

using namespace pl4_test;

namespace {

class NavoTest : public Pl4Test {
protected:
    std::unique_ptr<NAVOPL4DataFile> OpenNavo(const std::string& bytes, int* error = nullptr,
                                              const std::string& name = "case.pl4") {
        return Open<NAVOPL4DataFile>(Write(name, bytes), error);
    }
    // Everything a loaded item holds that a framing could change.
    static std::string Describe(const PlotableStackObject& item) {
        std::string out = item.GetName(false) + " u" + std::to_string(item.axes[1].unitId) + " " +
                          item.axes[0].prefixLetter + " n" + std::to_string(item.pointCount);
        for (float v : X(&item)) out += " " + std::to_string(v);
        for (float v : Y(&item)) out += " " + std::to_string(v);
        return out;
    }
    std::vector<std::string> StackContents() const {
        std::vector<std::string> out;
        for (StackObject* item : stack.GetAllItems()) out.push_back(Describe(dynamic_cast<PlotableStackObject&>(*item)));
        return out;
    }
};

// A file of 1001 time steps shows 1001 records and 0 to 1000 as the range, and loads 1000 points;
// a length-framed file and a segmented one with the same values load the same items.
TEST_F(NavoTest, BothFramingsLoadTheSameItems) {
    const NavoFile f = TwoOutputs(1001);
    std::vector<std::vector<std::string>> loaded;
    for (bool segmented : {false, true}) {
        SCOPED_TRACE(segmented ? "segmented" : "length-framed");
        stack.DeleteAll();
        auto r = OpenNavo(f.Bytes(segmented));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->RecordMode(), segmented ? 101u : 100u);
        EXPECT_EQ(r->DataStart(), segmented ? 77 : 100);
        EXPECT_EQ(r->Heading(), "NAVOFIXTURE TEST");
        EXPECT_EQ(r->range.recordCount, 1001u);
        EXPECT_EQ(r->range.startRecord, 0u);
        EXPECT_EQ(r->range.endRecord, 1000u);
        EXPECT_FLOAT_EQ(float(r->range.totalTime), 1001 * 1e-4f);
        env.dialogs.Expect("CLoadNAVOPL4Dialog", [](ScriptedDialog& d) {
            EXPECT_EQ(d.dialog().GetWindowText(), "Load EMTP / ATP Plots");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_RECORD_COUNT), "1001");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_RECORD), "1000");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_TIME), "0.1");
            d.Click(1006);
            d.OK();
        });
        EXPECT_EQ(r->Load(&frame), IDOK);
        const PlotableStackObject* node = Item("BUS1  ");
        const PlotableStackObject* branch = Item("BUS1  ", "BUS2  ");
        ASSERT_TRUE(node && branch);
        EXPECT_EQ(node->GetName3(), "Type 1");
        EXPECT_EQ(branch->GetName3(), "Type 8");
        EXPECT_EQ(branch->axes[1].unitId, UNIT_VOLTS);
        EXPECT_EQ(node->pointCount, 1000u);
        EXPECT_EQ(Y(branch).back(), 10.0f + 999.0f);
        EXPECT_TRUE(node->x.SharesWith(branch->x));
        EXPECT_EQ(r->range.rangeSize, 1000u);  // the records read
        loaded.push_back(StackContents());
    }
    EXPECT_EQ(loaded[0], loaded[1]);
}

// The framing can cut the values anywhere: across records and segments, and in records longer
// than the record buffer (5000 outputs: 20004 bytes a time step).
TEST_F(NavoTest, ValuesAnywhereInTheRecordsAndLongRecords) {
    NavoFile f = TwoOutputs(4);
    std::string values;
    for (const Step& s : f.steps) values += Floats(s);
    std::vector<std::string> records = f.Records();
    records.resize(records.size() - 4);
    records.push_back(values.substr(0, 5));  // after the header, the steps in odd pieces
    records.push_back(values.substr(5, 19));
    records.push_back(values.substr(24));
    for (bool segmented : {false, true}) {
        SCOPED_TRACE(segmented ? "segmented" : "length-framed");
        stack.DeleteAll();
        auto r = OpenNavo(segmented ? record_fixtures::Segmented(records) : record_fixtures::Framed(records));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->range.recordCount, 3u);  // records, not time steps
        EXPECT_FLOAT_EQ(r->TimeStep(), 1e-4f);
        env.dialogs.Expect("CLoadNAVOPL4Dialog", [](ScriptedDialog& d) {
            d.Click(1006);
            d.Type(CLoadListsDialog::IDC_END_RECORD, "3");
            d.OK();
        });
        r->Load(&frame);
        EXPECT_EQ(Y(Item("BUS1  ", "BUS2  ")), (std::vector<float>{10, 11, 12}));
    }

    NavoFile wide;
    wide.nodeNames = {"", "A", "B"};
    wide.from.assign(5000, 2);
    wide.to.assign(5000, 3);
    wide.from[4999] = 3;
    wide.to[4999] = 2;
    wide.n3 = 1;
    wide.steps = Ramp(3, 5000);
    for (bool segmented : {false, true}) {
        SCOPED_TRACE(segmented ? "segmented, wide" : "length-framed, wide");
        stack.DeleteAll();
        auto r = OpenNavo(wide.Bytes(segmented));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->VariableCount(), 5000u);
        EXPECT_EQ(r->range.recordCount, 3u);
        env.dialogs.Expect("CLoadNAVOPL4Dialog", [](ScriptedDialog& d) {
            d.Click(CLoadPl4Dialog::IDC_ALL_CLASS3);
            d.Type(CLoadListsDialog::IDC_END_RECORD, "3");
            d.OK();
        });
        r->Load(&frame);
        const PlotableStackObject* last = Item("B     ", "A     ");
        ASSERT_TRUE(last);
        EXPECT_EQ(last->axes[1].unitId, UNIT_AMPS);
        EXPECT_EQ(Y(last), (std::vector<float>{49990, 49991, 49992}));
    }
}

// Node index 1 and below name nothing, an index beyond the names too; a branch from node 1 is
// named by its to-node; the last N3 branch outputs are the third class; N3 is held to 0..N4.
TEST_F(NavoTest, NamesOfTheOutputs) {
    NavoFile f;
    f.nodeNames = {"GROUND", "BUS1", "BUS2"};
    f.nodeIndex = {2, 1, 7};
    f.from = {2, 1, 0, 3, 9};
    f.to = {3, 3, 2, 1, 2};
    f.n3 = 2;
    f.steps = Ramp(2, 8);
    auto r = OpenNavo(f.Framed());
    ASSERT_TRUE(r);
    std::vector<std::string> names;
    for (const Pl4Variable& v : r->Variables())
        names.push_back(v.name + "/" + std::to_string(v.outputClass) + "/" + std::to_string(v.sequence));
    EXPECT_EQ(names, (std::vector<std::string>{"BUS1  /1/0", "/1/1", "/1/2", "(BUS1  )(BUS2  )/2/3", "BUS2  /2/4",
                                               "BUS1  /2/5", "BUS2  /3/6", "()(BUS1  )/3/7"}));
    EXPECT_EQ(r->GetVarName(1, 3), "BUS2  ");

    for (std::int32_t n3 : {-5, 99}) {
        f.n3 = n3;
        auto clamped = OpenNavo(f.Framed());
        ASSERT_TRUE(clamped);
        std::size_t third = 0;
        for (const Pl4Variable& v : clamped->Variables()) third += v.outputClass == PL4_OTHER;
        EXPECT_EQ(third, n3 < 0 ? 0u : 5u);
    }
}

// A file shorter than its header, or whose tables cannot fit in it, does not open (error 3).
TEST_F(NavoTest, HeadersThatCannotBeTrueDoNotOpen) {
    NavoFile names = TwoOutputs(3);
    names.countN1 = 0x7FFFFFFF;
    NavoFile branches = TwoOutputs(3);
    branches.countN4 = 100000000;
    const std::string whole = TwoOutputs(3).Framed();
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"node names beyond the file", names.Framed()},
        {"branch outputs beyond the file", branches.Segmented()},
        {"cut in the counts", whole.substr(0, 4 + 24)},
        {"cut in the tables", whole.substr(0, 80)},
        {"heading alone", record_fixtures::Framed({"NAVOFIXTURE TEST"})},
        {"an empty segmented file", "K\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int error = -1;
        EXPECT_EQ(OpenNavo(c.bytes, &error), nullptr);
        EXPECT_EQ(error, 3);
    }
    // A header without data opens; no range of it can be loaded.
    NavoFile empty = TwoOutputs(0);
    auto r = OpenNavo(empty.Segmented());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->range.recordCount, 0u);
    EXPECT_EQ(r->TimeStep(), 0.0f);
}

// An end record equal to the record count reads to the end of the file; a start beyond the
// start reads past the records before it.
TEST_F(NavoTest, RangeToTheEndOfTheFile) {
    auto r = OpenNavo(TwoOutputs(10).Segmented());
    ASSERT_TRUE(r);
    env.dialogs.Expect("CLoadNAVOPL4Dialog", [](ScriptedDialog& d) {
        d.ClickRow(1011, 0);
        d.Type(CLoadListsDialog::IDC_START_RECORD, "6");
        d.Type(CLoadListsDialog::IDC_END_RECORD, "10");
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_TIME), "0.0006");
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    EXPECT_EQ(Y(Item("BUS1  ")), (std::vector<float>{6, 7, 8, 9}));
    EXPECT_EQ(r->range.rangeSize, 4u);
}

// Items of this reader carry "Type 1" for node voltages, so they never meet the byte-stream
// reader's of a file of the same name; a refresh finds its own items only, after a framed file of
// another name was read in between.
TEST_F(NavoTest, RefreshFindsItsOwnItemsOnly) {
    const std::string navoPath = Write("run.pl4", TwoOutputs(5).Segmented());
    auto navo = Open<NAVOPL4DataFile>(navoPath);
    ASSERT_TRUE(navo);
    EXPECT_EQ(LoadAll(*navo, "CLoadNAVOPL4Dialog"), IDOK);
    std::filesystem::create_directory(dir + "/other");
    auto atp = Open<ATPPL4DataFile>(Write("other/run.pl4", TwoVariables(5).Bytes()));
    ASSERT_TRUE(atp);
    env.dialogs.Expect("CLoadATPPL4Dialog", [](ScriptedDialog& d) {
        d.ClickRow(1011, 0);
        d.OK();
    });
    atp->Load(&frame);
    ASSERT_EQ(stack.Count(), 3u);

    auto framed = Open<NAVOPL4DataFile>(Write("else.pl4", TwoOutputs(20).Framed()));
    ASSERT_TRUE(framed);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(framed->Refresh(&stack, &refreshed), 0);

    Write("run.pl4", TwoOutputs(12).Segmented());
    auto again = Open<NAVOPL4DataFile>(navoPath);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 2);
    EXPECT_EQ(refreshed.size(), 2u);
    EXPECT_EQ(Item("BUS1  ")->pointCount, 11u);
    EXPECT_EQ(Item("BUSAAA")->pointCount, 4u);
    // The first reader still reads its segmented file as such, the framed one read meanwhile.
    stack.RemoveItem(const_cast<PlotableStackObject*>(Item("BUS1  ")));
    EXPECT_EQ(LoadAll(*navo, "CLoadNAVOPL4Dialog"), IDOK);
    EXPECT_EQ(Y(Item("BUS1  ")), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(stack.Count(), 3u);
}

}  // namespace
