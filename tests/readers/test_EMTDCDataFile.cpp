// The EMTDC/PSCAD reader: the ".inf" lines, which data file and column holds a channel, the rows
// whose time rises, the X prefix, the channel dialog, and rereading after a new run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "readers/CEMTDCDialog.h"
#include "readers/DataFileFactory.h"
#include "readers/EMTDCDataFile.h"
#include "readers/FileTypeTable.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

// An ".inf" line of the channel.
std::string InfLine(int pgb, const std::string& desc, const std::string& groups = "\"Main\"") {
    return "PGB(" + std::to_string(pgb) + ") Output Desc=\"" + desc + "\" Group=" + groups + "  Max=2.0 Min=-2.0\n";
}

// An ".inf" of channels 1..n named C1..Cn.
std::string Inf(int n) {
    std::string text;
    for (int c = 1; c <= n; ++c) text += InfLine(c, "C" + std::to_string(c));
    return text;
}

// A ".out": a header line, then per row the time and `columns` values time x 1000 + column.
std::string Out(const std::vector<double>& times, int columns) {
    std::string text = " Time ...\n";
    for (double t : times) {
        char line[64];
        std::snprintf(line, sizeof line, " %.10E", t);
        text += line;
        for (int c = 1; c <= columns; ++c) {
            std::snprintf(line, sizeof line, " %.6f", t * 1000 + c);
            text += line;
        }
        text += "\n";
    }
    return text;
}

std::vector<double> Steps(int n, double step, double first = 0.0) {
    std::vector<double> t;
    for (int k = 0; k < n; ++k) t.push_back(first + k * step);
    return t;
}

class EMTDCTest : public reader_test::ReaderTest {
protected:
    // The ".inf" opened as the factory opens it.
    std::unique_ptr<EMTDCDataFile> Open(const std::string& inf, const std::string& name = "base.inf",
                                        int* error = nullptr) {
        const std::string path = folder.Write(name, inf);
        int e = -1;
        std::unique_ptr<DataFile> made = CreateDataFile(path, kGroupEmtdc, 1, nullptr, &e);
        if (error) *error = e;
        if (!made) return nullptr;
        made->SetPath(path);
        return std::unique_ptr<EMTDCDataFile>(dynamic_cast<EMTDCDataFile*>(made.release()));
    }
    // Loads the channels of the numbers given, without the dialog.
    int LoadNumbers(EMTDCDataFile& reader, std::set<int> numbers) {
        reader.chosen = std::move(numbers);
        return reader.ReadChannels(&stack);
    }
};

}  // namespace

TEST_F(EMTDCTest, TheInformationFileListsItsChannelLines) {
    struct Case {
        const char* what;
        std::string line;
        bool listed;
        std::uint32_t number;
        const char* desc;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"one group", InfLine(3, "Va"), true, 3, "Va", {"Main", "", ""}},
        {"three groups", InfLine(12, "Ia", "\"Bus 1\" \"Feeder\" \"Phase A\""), true, 12, "Ia", {"Bus 1", "Feeder", "Phase A"}},
        {"quotes and colons before the text", "PGB(4) Output Desc=\"::Vb:x\" Group=\"G\"  Max=1\n", true, 4, "Vb:x",
         {"G", "", ""}},
        {"no group", "PGB(5) Output Desc=\"Vc\" Max=1\n", true, 5, "Vc", {"", "", ""}},
        {"a quote inside Max ends no group", "PGB(6) Output Desc=\"E\" Group=\"G\"  Max=\"1\"\n", true, 6, "E",
         {"G", "", ""}},
        {"PGB 0", InfLine(0, "Z"), false, 0, "", {}},
        {"a negative PGB", InfLine(-2, "Z"), false, 0, "", {}},
        {"an empty description", InfLine(7, ""), false, 0, "", {}},
        {"no description", "PGB(8) Output Group=\"G\"\n", false, 0, "", {}},
        {"no PGB", "Output Desc=\"Z\"\n", false, 0, "", {}},
        {"a line of 5000 characters", InfLine(9, std::string(4990, 'd')), true, 9, nullptr, {"Main", "", ""}},
    };
    const std::string first = InfLine(1, "First");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<EMTDCDataFile> reader = Open(first + c.line);
        ASSERT_NE(reader, nullptr);
        ASSERT_EQ(reader->channels.size(), c.listed ? 2u : 1u);
        if (!c.listed) continue;
        const EMTDCChannel& ch = reader->channels[1];
        EXPECT_EQ(ch.number, c.number);
        EXPECT_EQ(ch.description, c.desc ? std::string(c.desc) : std::string(4990, 'd'));
        EXPECT_EQ((std::vector<std::string>{ch.group1, ch.group2, ch.group3}), c.groups);
    }
    // The first line must look like one: "PGB", "Output" and "Desc"; Validate's 1 is the error.
    int error = 0;
    EXPECT_EQ(Open("PGB(1) Desc=\"Va\"\n" + Inf(2), "noout.inf", &error), nullptr);
    EXPECT_EQ(error, 1);
    // A first line that looks right but no channel line: the header fails.
    EXPECT_EQ(Open("PGB(0) Output Desc=\"\"\n", "none.inf", &error), nullptr);
    EXPECT_EQ(error, 3);
}

// Channels 1 to 10 are in base_01.out, 11 and 12 in base_02.out, columns 1 and 2.
TEST_F(EMTDCTest, TwelveChannelsComeFromTwoFiles) {
    std::unique_ptr<EMTDCDataFile> reader = Open(Inf(12));
    ASSERT_NE(reader, nullptr);
    folder.Write("base_01.out", Out({0, 1e-3, 2e-3}, 10));
    folder.Write("base_02.out", Out({0, 1e-3}, 2));
    EXPECT_EQ(LoadNumbers(*reader, {12, 1, 10, 11}), 4);
    ASSERT_EQ(stack.Count(), 4u);
    const char* names[] = {"C1", "C10", "C11", "C12"};
    const std::vector<std::vector<float>> ys = {{1, 2, 3}, {10, 11, 12}, {1, 2}, {2, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        PlotableStackObject* item = Item(i);
        EXPECT_EQ(item->GetName1(), names[i]);
        EXPECT_EQ(item->GetName2(), "Main");
        EXPECT_EQ(item->GetFile(), "base");
        EXPECT_EQ(item->GetPath(), folder / "base.inf");
        EXPECT_EQ(Values(item->YValues()), ys[i]);
    }
    // One file's channels share its time axis.
    EXPECT_TRUE(Item(0)->x.SharesWith(Item(1)->x));
    EXPECT_FALSE(Item(0)->x.SharesWith(Item(2)->x));
    EXPECT_EQ(Values(Item(2)->XValues()), (std::vector<float>{0, 1e-3f}));
}

TEST_F(EMTDCTest, DataFilesFoundByTheirNumbersAndWithoutRegardToCase) {
    // Three channels and only base.out: read from it.
    std::unique_ptr<EMTDCDataFile> reader = Open(Inf(3));
    folder.Write("base.out", Out({0, 1e-6}, 3));
    EXPECT_EQ(LoadNumbers(*reader, {3}), 1);
    EXPECT_EQ(Values(Item(0)->YValues()), (std::vector<float>{3, 3.001f}));
    // base_01.out is taken first, whatever the case of its name.
    folder.Write("BASE_01.OUT", Out({0, 1e-6}, 3));
    EXPECT_EQ(reader->FindDataFile(1), folder / "BASE_01.OUT");

    // A channel line dropped for its empty description does not move channel 11 into
    // base_01.out: the numbers decide.
    std::string inf = Inf(11);
    inf.replace(inf.find("C3"), 2, "");
    std::unique_ptr<EMTDCDataFile> many = Open(inf, "many.inf");
    ASSERT_EQ(many->channels.size(), 10u);
    folder.Write("many_01.out", Out({0, 1}, 10));
    folder.Write("many_02.out", Out({0, 1}, 1));
    EXPECT_EQ(LoadNumbers(*many, {11}), 1);
    EXPECT_EQ(Values(Item(1)->YValues()), (std::vector<float>{1, 1001}));
    // A data file that is missing skips its channels without a word.
    std::unique_ptr<EMTDCDataFile> gone = Open(Inf(12), "gone.inf");
    folder.Write("gone_02.out", Out({0, 1}, 2));
    EXPECT_EQ(LoadNumbers(*gone, {1, 12}), 1);
    EXPECT_EQ(stack.Count(), 3u);
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(EMTDCTest, RowsAreTheLinesWhoseTimeRises) {
    std::unique_ptr<EMTDCDataFile> reader = Open(Inf(3));
    // The time falls back to 0 on the fourth line; the second line lacks its last value.
    folder.Write("base_01.out", " Time Va Ib Ic\n 0.0 1.0 0.1 5\n 1.0E-06,1.1,0.2\n\n 2.0E-06\t1.2\t0.3\t6\n 0.0 9 9 9\n");
    EXPECT_EQ(LoadNumbers(*reader, {1, 3}), 2);
    EXPECT_EQ(Values(Item(0)->XValues()), (std::vector<float>{0, 1e-6f, 2e-6f}));
    EXPECT_EQ(Values(Item(0)->YValues()), (std::vector<float>{1.0f, 1.1f, 1.2f}));
    EXPECT_EQ(Values(Item(1)->YValues()), (std::vector<float>{5, 0, 6}));

    // Late in a long run the steps are finer than a float tells apart: times compared as read
    // keep every row.
    stack.DeleteAll();
    folder.Write("base_01.out", Out(Steps(1000, 1e-6, 16.0), 1));
    EXPECT_EQ(LoadNumbers(*reader, {1}), 1);
    EXPECT_EQ(Item(0)->pointCount, 1000u);
}

TEST_F(EMTDCTest, TheXPrefixFollowsTheLastTime) {
    struct Case {
        double last;
        const char* letter;
        float scale;
    };
    const Case cases[] = {{0.5e-3, "u", 1e6f}, {0.5, "m", 1e3f}, {5.0, "", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        stack.DeleteAll();
        StackObject::ResetNameMemoryForTests();
        std::unique_ptr<EMTDCDataFile> reader = Open(Inf(1));
        folder.Write("base_01.out", Out({0, c.last / 2, c.last}, 1));
        ASSERT_EQ(LoadNumbers(*reader, {1}), 1);
        PlotableStackObject* item = Item(0);
        EXPECT_EQ(item->axes[0].unitId, UNIT_SECONDS);
        EXPECT_EQ(item->axes[0].prefixLetter, c.letter);
        EXPECT_FLOAT_EQ(item->x->displayScale, c.scale);
        EXPECT_EQ(item->GetYUnitId(), UNIT_MAGNITUDE);
        EXPECT_NE(item->GetSummaryData(), nullptr);
    }
}

// The dialog lists the channels sorted, row 0 chosen; OK needs a row; the reader takes the
// numbers of the rows chosen.
TEST_F(EMTDCTest, TheDialogChoosesChannelsByTheirRows) {
    std::unique_ptr<EMTDCDataFile> reader =
        Open(InfLine(1, "Vb") + InfLine(2, "Va", "\"Bus\" \"\" \"A\"") + InfLine(3, "Ic"));
    folder.Write("base_01.out", Out({0, 1}, 3));
    env.dialogs.Expect("CEMTDCDialog", [](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        EXPECT_EQ(dlg.GetWindowText(), "Load EMTDC File");
        ASSERT_EQ(dlg.LbGetCount(CEMTDCDialog::IDC_LIST), 3);
        EXPECT_EQ(dlg.LbGetText(CEMTDCDialog::IDC_LIST, 0), "Ic\tMain");
        EXPECT_EQ(dlg.LbGetText(CEMTDCDialog::IDC_LIST, 1), "Va\tBus\tA");
        EXPECT_EQ(dlg.LbGetText(CEMTDCDialog::IDC_LIST, 2), "Vb\tMain");
        EXPECT_EQ(dlg.LbGetItemData(CEMTDCDialog::IDC_LIST, 1), 2);
        EXPECT_EQ(dlg.LbGetSelItems(CEMTDCDialog::IDC_LIST), std::vector<int>{0});
        EXPECT_TRUE(d.Enabled(IDOK));
        EXPECT_TRUE(d.Enabled(CEMTDCDialog::IDC_ALL));
        d.Click(CEMTDCDialog::IDC_NONE);
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_TRUE(d.Enabled(CEMTDCDialog::IDC_NONE));
        d.Click(CEMTDCDialog::IDC_ALL);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.ClickRow(CEMTDCDialog::IDC_LIST, 0);  // Ic alone
        d.ClickRow(CEMTDCDialog::IDC_LIST, 2, ClickModifier::Control);  // and Vb
        EXPECT_TRUE(d.Enabled(IDOK));
        d.OK();
    });
    EXPECT_EQ(reader->Load(&frame), IDOK);
    EXPECT_EQ(reader->chosen, (std::set<int>{1, 3}));
    ASSERT_EQ(stack.Count(), 2u);
    EXPECT_EQ(Item(0)->GetName1(), "Vb");
    EXPECT_EQ(Item(1)->GetName1(), "Ic");

    // Cancel loads nothing; an ".inf" whose list is empty cannot be had, but the buttons follow
    // the rows.
    env.dialogs.Expect("CEMTDCDialog", [](ScriptedDialog& d) { d.Cancel(); });
    EXPECT_EQ(reader->Load(&frame), IDCANCEL);
    EXPECT_EQ(stack.Count(), 2u);
    EMTDCDataFile empty;
    env.dialogs.Expect("CEMTDCDialog", [](ScriptedDialog& d) {
        EXPECT_FALSE(d.Enabled(CEMTDCDialog::IDC_ALL));
        EXPECT_FALSE(d.Enabled(CEMTDCDialog::IDC_NONE));
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Cancel();
    });
    EXPECT_EQ(empty.Load(&frame), IDCANCEL);
}

TEST_F(EMTDCTest, RefreshRereadsTheItemsInPlaceAfterALongerRun) {
    std::unique_ptr<EMTDCDataFile> reader = Open(Inf(12));
    folder.Write("base_01.out", Out(Steps(3, 1e-3), 10));
    folder.Write("base_02.out", Out(Steps(3, 1e-3), 2));
    ASSERT_EQ(LoadNumbers(*reader, {2, 12}), 2);
    PlotableStackObject* two = Item(0);
    PlotableStackObject* twelve = Item(1);

    // The run again, longer; a fresh reader of the same ".inf", as a refresh makes one.
    folder.Write("base_01.out", Out(Steps(5, 1e-3), 10));
    folder.Write("base_02.out", Out(Steps(5, 1e-3), 2));
    std::unique_ptr<EMTDCDataFile> again = Open(Inf(12));
    std::set<StackObject*> refreshed;
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 2);
    EXPECT_EQ(refreshed, (std::set<StackObject*>{two, twelve}));
    EXPECT_EQ(stack.Count(), 2u);
    EXPECT_EQ(Item(0), two);
    ASSERT_EQ(two->pointCount, 5u);
    EXPECT_EQ(Values(twelve->YValues()), (std::vector<float>{2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(two->y->maximum, 6.0f);
    EXPECT_FLOAT_EQ(twelve->x->maximum, 4e-3f);
    EXPECT_EQ(twelve->x->count, 5.0f);

    // A data file gone since: its item is left as it was and not counted.
    std::remove((folder / "base_02.out").c_str());
    refreshed.clear();
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 1);
    EXPECT_EQ(refreshed, std::set<StackObject*>{two});
    EXPECT_EQ(twelve->pointCount, 5u);
    std::remove((folder / "base_01.out").c_str());
    refreshed.clear();
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 0);
    EXPECT_TRUE(refreshed.empty());

    // An item taken off the stack is not reread.
    folder.Write("base_01.out", Out(Steps(2, 1e-3), 10));
    stack.RemoveItem(two);
    EXPECT_EQ(again->Refresh(&stack, &refreshed), 0);
}
