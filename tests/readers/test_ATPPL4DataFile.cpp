// The byte-stream PL4 reader on files built from the layout: the two layouts and the padding
// test, the names of the index entries, the range of a load, the sweep's end, refresh, and the
// files that must not open or load.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "readers/ATPPL4DataFile.h"
#include "readers/CLoadATPPL4Dialog.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/Pl4TestSupport.h"

using namespace pl4_test;

namespace {

class AtpTest : public Pl4Test {
protected:
    std::unique_ptr<ATPPL4DataFile> OpenAtp(const AtpFile& file, int* error = nullptr, std::int32_t subType = 2005) {
        return Open<ATPPL4DataFile>(Write("case.pl4", file.Bytes()), error, subType);
    }
    std::vector<std::string> Names(const ATPPL4DataFile& r) {
        std::vector<std::string> out;
        for (const Pl4Variable& v : r.Variables()) out.push_back(v.name + "/" + std::to_string(v.outputClass));
        return out;
    }
};

// The layout as the padding test finds it, with the data start, the records and the title. (The
// tables end on an odd offset and records are a multiple of 4 bytes: there is always a gap.)
TEST_F(AtpTest, LayoutsByThePaddingTest) {
    // Two variables: records of 12 bytes; the tables end at 75, 9 bytes short of 84.
    AtpFile clike = TwoVariables(5);
    clike.steps[0][1] = 1.0f;  // the bytes after 75 are not all zero
    AtpFile zeros = TwoVariables(5);  // they are: 0.0, 0.0 and the low byte of 10.0
    AtpFile packed = TwoVariables(5);
    packed.gap = std::string(84 - 75, '\0');
    struct Case {
        const char* what;
        const AtpFile& file;
        std::int32_t subType;
        std::uint16_t layout;
        std::int64_t dataStart;
        const char* title;
    };
    const Case cases[] = {
        {"C-like", clike, 2005, 103, 75, CLoadATPPL4Dialog::kCLikeTitle},
        {"C-like, starting with zero bytes", zeros, 2005, 103, 75, CLoadATPPL4Dialog::kCLikeTitle},
        {"packed", packed, 2005, 104, 84, CLoadATPPL4Dialog::kPackedTitle},
        {"layout 104 asked for, none found", clike, 2015, 104, 75, CLoadATPPL4Dialog::kPackedTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = OpenAtp(c.file, nullptr, c.subType);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->LayoutCode(), c.layout);
        EXPECT_EQ(r->DataStart(), c.dataStart);
        EXPECT_EQ(r->RecordSize(), 12u);
        EXPECT_EQ(r->range.recordCount, 5u);
        EXPECT_FLOAT_EQ(r->TimeStep(), 1e-4f);
        EXPECT_EQ(r->Heading(), "ATPFIXTUR  E-TEST01");
        env.dialogs.Expect("CLoadATPPL4Dialog", [&](ScriptedDialog& d) {
            EXPECT_EQ(d.dialog().GetWindowText(), c.title);
            d.Cancel();
        });
        EXPECT_EQ(r->Load(&frame), IDCANCEL);
    }
}

// The entries' names: node names, the second name table directly and through the second index,
// a first entry of 0, the odd last entry, and entries outside their tables.
TEST_F(AtpTest, NamesOfTheIndexEntries) {
    AtpFile f;
    f.nodeNames = {"N1", "N2", "N3"};          // entries 1 to 3
    f.secondNames = {"TACS1", "MACH1"};        // entries 4 and 5
    f.secondIndex = {2, 1, 9};                 // entries 6, 7, 8: second names 2, 1 and none
    f.b = 2;
    f.index = {1, 0,    // N1 alone, a node voltage
               0, 2,    // first entry 0: named and classed by N2 (a branch output)
               3, 1,    // (N3)(N1), a branch output (entries from B on)
               4, 6,    // (TACS1)(MACH1)
               7, 8,    // TACS1, with an entry through the second index outside its names
               9, -4,   // outside the second index; a negative entry: no name, no class
               0, 0,    // no class at all: in no list
               5};      // C = 15: the last entry has no pair
    f.steps = Ramp(3, 7);
    auto r = OpenAtp(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(Names(*r), (std::vector<std::string>{"N1    /1", "N2    /2", "(N3    )(N1    )/2", "(TACS1 )(MACH1 )/3",
                                                   "TACS1 /3", "/3", "/0"}));
    // Each variable's value is the one at its place in the record.
    EXPECT_EQ(r->FindVariable("(N3    )(N1    )", 2), 3u);
    EXPECT_EQ(r->FindVariable("(N3    )(N1    )", 1), 0u);

    // The lists: every variable with a class, sorted.
    env.dialogs.Expect("CLoadATPPL4Dialog", [](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        EXPECT_EQ(dlg.LbGetCount(1011), 1);
        EXPECT_EQ(dlg.LbGetCount(1012), 2);
        ASSERT_EQ(dlg.LbGetCount(1013), 3);
        EXPECT_EQ(dlg.LbGetText(1013, 0), "");
        EXPECT_EQ(dlg.LbGetText(1013, 1), "(TACS1 )(MACH1 )");
        d.Click(1006);
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    const PlotableStackObject* branch = Item("N3    ", "N1    ");
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->GetName3(), "Type 8");
    EXPECT_EQ(branch->axes[1].unitId, UNIT_MAGNITUDE);
    EXPECT_EQ(Y(branch), (std::vector<float>{20.0f, 21.0f}));
    const PlotableStackObject* node = Item("N1    ");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetName3(), "Type 4");
    EXPECT_EQ(node->axes[1].unitId, UNIT_VOLTS);
    const PlotableStackObject* other = Item("TACS1 ");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetName3(), "Type 9");
    EXPECT_EQ(other->axes[1].unitId, UNIT_AMPS);
    EXPECT_EQ(Y(other), (std::vector<float>{40.0f, 41.0f}));
    EXPECT_EQ(stack.Count(), 6u);
}

// With the default range a file of 1001 records loads 1000 points, the records 0 to 999; every
// item of the load shares one X.
TEST_F(AtpTest, DefaultRangeLoadsAllButTheLastRecord) {
    AtpFile f = TwoVariables(1001);
    auto r = OpenAtp(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->range.startRecord, 0u);
    EXPECT_EQ(r->range.endRecord, 1001u);
    EXPECT_FLOAT_EQ(float(r->range.totalTime), 1000 * 1e-4f);
    EXPECT_EQ(LoadAll(*r, "CLoadATPPL4Dialog"), IDOK);
    const PlotableStackObject* a = Item("BUSAAA");
    const PlotableStackObject* b = Item("BUSAAA", "BUSBBB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pointCount, 1000u);
    EXPECT_EQ(Y(a).back(), 999.0f);
    EXPECT_EQ(Y(b).front(), 10.0f);
    EXPECT_TRUE(a->x.SharesWith(b->x));
    EXPECT_EQ(a->x->count, 1000.0f);
    EXPECT_FLOAT_EQ(a->x->maximum, 999 * 1e-4f);
    EXPECT_FLOAT_EQ(a->x->displayScale, 1000.0f);  // milliseconds
    EXPECT_EQ(a->axes[0].prefixLetter, "m");
    EXPECT_EQ(a->y->displayScale, 1.0f);
    ASSERT_TRUE(a->GetSummaryData());
    EXPECT_EQ(r->range.endRecord, 1000u);  // lowered to the last record
}

// A range chosen in the dialog, the three refusals, and the time scale of a short study.
TEST_F(AtpTest, RangesAndTheirMessages) {
    AtpFile f = TwoVariables(11);
    for (Step& s : f.steps) s[0] *= 1e-3f;  // 10 steps of 0.1 us: total time 1 us, in microseconds
    auto r = OpenAtp(f);
    ASSERT_TRUE(r);
    struct Try {
        const char* start;
        const char* end;
        const char* message;
    };
    const Try tries[] = {
        {"12", "13", CLoadListsDialog::kStartBeyondText},
        {"5", "5", CLoadListsDialog::kStartNotBeforeEndText},
        {"2", "12", CLoadListsDialog::kEndBeyondText},
        {"-1", "4", CLoadListsDialog::kStartBeyondText},
    };
    env.dialogs.Expect("CLoadATPPL4Dialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_RECORD_COUNT), "11");
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_TOTAL_TIME), "1e-06");
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_RECORD), "11");
        d.ClickRow(1011, 0);
        for (const Try& t : tries) {
            d.Type(CLoadListsDialog::IDC_START_RECORD, t.start);
            d.Type(CLoadListsDialog::IDC_END_RECORD, t.end);
            d.OK();
            EXPECT_FALSE(d.Ended()) << t.start << ".." << t.end;
            ASSERT_FALSE(env.ui.messages.empty());
            EXPECT_EQ(env.ui.messages.back().text, t.message);
            EXPECT_EQ(env.ui.messages.back().caption, "Error");
            EXPECT_EQ(env.ui.messages.back().style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        }
        d.Type(CLoadListsDialog::IDC_START_RECORD, "3");
        d.Type(CLoadListsDialog::IDC_END_RECORD, "7");
        d.OK();
    });
    for (std::size_t i = 0; i < std::size(tries); ++i) env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(r->Load(&frame), IDOK);
    const PlotableStackObject* a = Item("BUSAAA");
    ASSERT_TRUE(a);
    EXPECT_EQ(Y(a), (std::vector<float>{3, 4, 5, 6}));
    EXPECT_EQ(a->axes[0].prefixLetter, "u");
    EXPECT_FLOAT_EQ(a->x->displayScale, 1e6f);
    EXPECT_EQ(r->range.rangeSize, 5u);

    // The next load's dialog starts from the range entered; the item on the stack is grey.
    env.dialogs.Expect("CLoadATPPL4Dialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_RECORD), "3");
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_RECORD), "7");
        EXPECT_TRUE(d.dialog().LbIsGrey(1011, 0));
        d.Cancel();
    });
    r->Load(&frame);
}

// A time below the one before ends the sweep; a first time below 0 loads no points.
TEST_F(AtpTest, TimesFallingBackEndTheSweep) {
    AtpFile f = TwoVariables(6);
    auto r = OpenAtp(f);
    ASSERT_TRUE(r);
    f.steps[3][0] = -1.0f;  // the file changes after the header was read
    Write("case.pl4", f.Bytes());
    EXPECT_EQ(LoadAll(*r, "CLoadATPPL4Dialog"), IDOK);
    EXPECT_EQ(Y(Item("BUSAAA")), (std::vector<float>{0, 1, 2}));

    // A header scan ends at a time that falls back, and the records before it count.
    AtpFile back = TwoVariables(6);
    back.steps[4][0] = 0.0f;
    auto scanned = OpenAtp(back);
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->range.recordCount, 4u);

    AtpFile negative = TwoVariables(4);
    for (Step& s : negative.steps) s[0] -= 1.0f;
    stack.DeleteAll();
    auto n = OpenAtp(negative);
    ASSERT_TRUE(n);
    EXPECT_EQ(LoadAll(*n, "CLoadATPPL4Dialog"), IDOK);
    ASSERT_TRUE(Item("BUSAAA"));
    EXPECT_EQ(Item("BUSAAA")->pointCount, 0u);
}

// Files whose header cannot be true do not open; nothing is allocated for their counts.
TEST_F(AtpTest, HeadersThatCannotBeTrueDoNotOpen) {
    AtpFile hugeNames = TwoVariables(3);
    hugeNames.countA = 0x7FFFFFFF;
    AtpFile hugeIndex = TwoVariables(3);
    hugeIndex.countC = 400000000;
    AtpFile noRecord = TwoVariables(0);
    AtpFile halfRecord = TwoVariables(1);
    halfRecord.steps[0].pop_back();
    AtpFile steady = TwoVariables(3);
    for (Step& s : steady.steps) s[0] = 0.5f;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"node names beyond the file", hugeNames.Bytes()},
        {"index entries beyond the file", hugeIndex.Bytes()},
        {"no record", noRecord.Bytes()},
        {"no whole first record", halfRecord.Bytes()},
        {"a time step of 0", steady.Bytes()},
        {"heading only", TwoVariables(3).Bytes().substr(0, 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int error = -1;
        EXPECT_EQ(Open<ATPPL4DataFile>(Write("bad.pl4", c.bytes), &error), nullptr);
        EXPECT_EQ(error, 3);
    }
    // One record before a time of 0: a step above 0 from it alone, one record.
    AtpFile one = TwoVariables(1);
    one.steps[0][0] = -0.5f;
    auto r = OpenAtp(one);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->range.recordCount, 1u);
}

// A load whose file has gone adds nothing and says so; the refresh after a new run rereads the
// same items in place, and with the file gone leaves them as they were and says so.
TEST_F(AtpTest, LoadAndRefreshWhenTheFileChanges) {
    const std::string path = Write("run.pl4", TwoVariables(5).Bytes());
    auto r = Open<ATPPL4DataFile>(path);
    ASSERT_TRUE(r);
    std::filesystem::rename(path, path + ".away");
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(LoadAll(*r, "CLoadATPPL4Dialog"), IDOK);
    EXPECT_TRUE(stack.IsEmpty());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file run.pl4.");
    std::filesystem::rename(path + ".away", path);
    EXPECT_EQ(LoadAll(*r, "CLoadATPPL4Dialog"), IDOK);
    const PlotableStackObject* a = Item("BUSAAA");
    const PlotableStackObject* b = Item("BUSAAA", "BUSBBB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pointCount, 4u);

    // A result that holds the load's X keeps it when the refresh rewrites it.
    auto derived = std::make_unique<WaveStackObject>();
    derived->SetIdentity("", "DERIVED", "copy", "", "", "", "WAVE");
    derived->CopyFrom(*a);
    derived->y = a->y;
    derived->UpdateRanges();
    const StackObject* kept = derived.get();
    stack.AddItem(std::move(derived), true);

    Write("run.pl4", TwoVariables(9).Bytes());
    auto temporary = Open<ATPPL4DataFile>(path);  // as the stack's refresh makes it
    ASSERT_TRUE(temporary);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(temporary->Refresh(&stack, &refreshed), 2);
    EXPECT_EQ(refreshed, (std::set<StackObject*>{const_cast<PlotableStackObject*>(a), const_cast<PlotableStackObject*>(b)}));
    EXPECT_EQ(Item("BUSAAA"), a);
    EXPECT_EQ(a->pointCount, 8u);
    EXPECT_EQ(Y(b).back(), 17.0f);
    EXPECT_FLOAT_EQ(a->x->maximum, 7e-4f);
    EXPECT_TRUE(a->x.SharesWith(b->x));
    EXPECT_EQ(dynamic_cast<const PlotableStackObject*>(kept)->pointCount, 4u);
    EXPECT_EQ(X(dynamic_cast<const PlotableStackObject*>(kept)).size(), 4u);

    std::filesystem::remove(path);
    refreshed.clear();
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(temporary->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(env.ui.messages.back().text, "Error reading file " + path + ".");
    EXPECT_EQ(a->pointCount, 8u);
    EXPECT_EQ(Y(a).back(), 7.0f);
}

// Stack names ignore case, so a file whose name differs only in case names the same items: its
// refresh leaves the items of the other file alone.
TEST_F(AtpTest, ARefreshLeavesTheItemsOfASiblingDifferingInCase) {
    auto r = Open<ATPPL4DataFile>(Write("run.pl4", TwoVariables(5).Bytes()));
    ASSERT_TRUE(r);
    EXPECT_EQ(LoadAll(*r, "CLoadATPPL4Dialog"), IDOK);
    const PlotableStackObject* a = Item("BUSAAA");
    ASSERT_TRUE(a);
    auto sibling = Open<ATPPL4DataFile>(Write("RUN.PL4", TwoVariables(9).Bytes()));
    ASSERT_TRUE(sibling);
    std::set<StackObject*> refreshed;
    EXPECT_EQ(sibling->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(a->pointCount, 4u);
    EXPECT_EQ(r->Refresh(&stack, &refreshed), 2);
}

}  // namespace
