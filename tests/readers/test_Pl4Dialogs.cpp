// The PL4 load dialogs under the scripted host: a list per class, sorted without regard to case
// and toggled row by row; the per-list and global All and None; grey rows for variables on the
// stack; the times beside the range edits; and the chosen rows as selections.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "readers/ATPPL4DataFile.h"
#include "readers/CLoadATPPL4Dialog.h"
#include "readers/CLoadNAVOPL4Dialog.h"
#include "readers/LoadDialog.h"
#include "readers/NAVOPL4DataFile.h"
#include "tests/readers/Pl4TestSupport.h"

using namespace pl4_test;

namespace {

class Pl4DialogTest : public Pl4Test {
protected:
    // Node voltages bus2, BUS1, Bus3; branch outputs (bus2)(BUS1) and BUS1; one other output.
    std::unique_ptr<ATPPL4DataFile> OpenAtp() {
        AtpFile f;
        f.nodeNames = {"bus2", "BUS1", "Bus3"};
        f.secondNames = {"TACS"};
        f.b = 6;
        f.index = {1, 0, 2, 0, 3, 0, 1, 2, 0, 2, 4, 0};
        f.steps = Ramp(21, 6);
        return Open<ATPPL4DataFile>(Write("dlg.pl4", f.Bytes()));
    }
    static std::vector<std::string> Rows(CDialog& d, int list) {
        std::vector<std::string> out;
        for (int r = 0; r < d.LbGetCount(list); ++r) out.push_back(d.LbGetText(list, r) + (d.LbIsGrey(list, r) ? "*" : ""));
        return out;
    }
    static std::vector<int> Selected(CDialog& d, int list) { return d.LbGetSelItems(list); }
};

TEST_F(Pl4DialogTest, ListsButtonsGreyRowsAndSelections) {
    auto r = OpenAtp();
    ASSERT_TRUE(r);
    // BUS1 is on the stack already.
    env.dialogs.Expect("CLoadATPPL4Dialog", [](ScriptedDialog& d) {
        d.ClickRow(1011, 0);
        d.OK();
    });
    r->Load(&frame);
    ASSERT_TRUE(Item("BUS1  "));
    const std::size_t atomsBefore = AtomTable::LiveCount();

    std::vector<Pl4Selection> chosen;
    {
        CLoadATPPL4Dialog dialog(&frame, r.get());
        env.dialogs.Expect("CLoadATPPL4Dialog", [&](ScriptedDialog& d) {
            CDialog& dlg = d.dialog();
            EXPECT_EQ(Rows(dlg, 1011), (std::vector<std::string>{"BUS1  *", "bus2  ", "Bus3  "}));
            EXPECT_EQ(Rows(dlg, 1012), (std::vector<std::string>{"(bus2  )(BUS1  )", "BUS1  "}));
            EXPECT_EQ(Rows(dlg, 1013), (std::vector<std::string>{"TACS  "}));

            // A grey row beeps and stays unselected; other rows toggle.
            d.ClickRow(1011, 0);
            EXPECT_EQ(env.ui.beeps.size(), 1u);
            EXPECT_TRUE(Selected(dlg, 1011).empty());
            d.ClickRow(1011, 2);
            d.ClickRow(1011, 1);
            d.ClickRow(1011, 2);
            EXPECT_EQ(Selected(dlg, 1011), std::vector<int>{1});

            // Each list's own buttons, then the global ones.
            d.Click(CLoadPl4Dialog::IDC_ALL_CLASS2);
            EXPECT_EQ(Selected(dlg, 1012), (std::vector<int>{0, 1}));
            EXPECT_EQ(Selected(dlg, 1011), std::vector<int>{1});
            d.Click(CLoadPl4Dialog::IDC_NONE_CLASS2);
            EXPECT_TRUE(Selected(dlg, 1012).empty());
            d.Click(CLoadListsDialog::IDC_ALL);
            EXPECT_EQ(Selected(dlg, 1011), (std::vector<int>{0, 1, 2}));  // the grey row too
            EXPECT_EQ(Selected(dlg, 1013), std::vector<int>{0});
            d.Click(CLoadListsDialog::IDC_NONE);
            for (int list : {1011, 1012, 1013}) EXPECT_TRUE(Selected(dlg, list).empty());
            d.Click(CLoadPl4Dialog::IDC_ALL_CLASS1);
            d.Click(CLoadPl4Dialog::IDC_ALL_CLASS3);

            // The times beside the edits follow them: 20 steps of 0.1 ms.
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_TOTAL_TIME), "0.002");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_TIME), "0");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_TIME), "0.002");  // the last load lowered the end to 20
            d.Type(CLoadListsDialog::IDC_START_RECORD, "5");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_TIME), "0.0005");
            d.Type(CLoadListsDialog::IDC_END_RECORD, "9");
            EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_TIME), "0.0009");

            // A refused OK and then a good one: one selection, whose atoms are the dialog's.
            d.Type(CLoadListsDialog::IDC_END_RECORD, "99");
            d.OK();
            EXPECT_FALSE(d.Ended());
            d.Type(CLoadListsDialog::IDC_END_RECORD, "9");
            d.OK();
            EXPECT_TRUE(d.Ended());
        });
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        chosen = dialog.Selections();
        ASSERT_EQ(chosen.size(), 3u);
        EXPECT_EQ(AtomGetName(chosen[0].name1), "bus2  ");
        EXPECT_EQ(chosen[0].outputClass, 1);
        EXPECT_EQ(AtomGetName(chosen[1].name1), "Bus3  ");
        EXPECT_EQ(AtomGetName(chosen[2].name1), "TACS  ");
        EXPECT_EQ(chosen[2].name2, 0u);
        EXPECT_EQ(chosen[2].outputClass, 3);
        EXPECT_EQ(chosen[2].kind, 0x5000);
        EXPECT_EQ(r->range.startRecord, 5u);
        EXPECT_EQ(r->range.endRecord, 9u);
        EXPECT_EQ(r->range.rangeSize, 5u);
    }
    // The dialog's atoms went with it, those of the refused OK too.
    EXPECT_EQ(AtomTable::LiveCount(), atomsBefore);
}

// Both dialogs collect the same way; the NAVO dialog keeps its title and its default end.
TEST_F(Pl4DialogTest, TheFortranRecordDialog) {
    auto r = Open<NAVOPL4DataFile>(Write("dlg.pl4", TwoOutputs(7).Framed()));
    ASSERT_TRUE(r);
    CLoadNAVOPL4Dialog dialog(&frame, r.get());
    env.dialogs.Expect("CLoadNAVOPL4Dialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().GetWindowText(), "Load EMTP / ATP Plots");
        EXPECT_EQ(Rows(d.dialog(), 1012), std::vector<std::string>{"(BUS1  )(BUS2  )"});
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_START_RECORD), "0");
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_END_RECORD), "6");
        EXPECT_EQ(d.Text(CLoadListsDialog::IDC_TOTAL_TIME), "0.0007");
        d.Click(CLoadListsDialog::IDC_ALL);
        d.OK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.Selections().size(), 2u);
    EXPECT_EQ(AtomGetName(dialog.Selections()[1].name1), "BUS1  ");
    EXPECT_EQ(AtomGetName(dialog.Selections()[1].name2), "BUS2  ");
    EXPECT_EQ(r->range.rangeSize, 7u);
}

// A long sweep shows the progress window once it has run for a while.
TEST_F(Pl4DialogTest, LongSweepsShowProgress) {
    auto now = std::chrono::steady_clock::time_point{};
    LoadProgress::SetClockForTests([&] {
        now += std::chrono::seconds(1);
        return now;
    });
    auto r = Open<NAVOPL4DataFile>(Write("long.pl4", TwoOutputs(20000).Segmented()));
    ASSERT_TRUE(r);
    EXPECT_EQ(LoadAll(*r, "CLoadNAVOPL4Dialog"), IDOK);
    LoadProgress::SetClockForTests(nullptr);
    EXPECT_EQ(Item("BUS1  ")->pointCount, 19999u);
    EXPECT_NE(std::find(env.dialogs.shown.begin(), env.dialogs.shown.end(), "CProgressDialog"), env.dialogs.shown.end());
    EXPECT_TRUE(env.dialogs.modeless.empty());
}

}  // namespace
