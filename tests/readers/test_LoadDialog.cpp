/*
 * Drives the load dialog and the load that follows it with scripted windows, against an in-memory
 * stack and a reader that reads nothing. The fixture puts three items on the stack first, so rows
 * 1 and 3 of a newly opened dialog are grey while rows 0 and 2 are new. Each dialog script must be
 * queued with Expect before the dialog runs. The selected rows then go to a build callback, which
 * fills a batch that joins the stack only if the callback returns true. The last test replaces the
 * clock to time the progress window.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/CProgressDialog.h"
#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "readers/DataFile.h"
#include "readers/LoadDialog.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

// Shared by the whole program and raised by the fixture's own items too, so a test compares it
// with a value saved earlier and not with zero.
int g_liveItems = 0;

class CountedWave : public WaveStackObject {
public:
    CountedWave() { ++g_liveItems; }
    ~CountedWave() override { --g_liveItems; }
};

// The path follows from the file name: "fault1" gives /data/fault1.cfg, the path the fixture's
// reader carries. The "WAVE" tag is the one GetRowNames reports, so such an item can match a row.
std::unique_ptr<CountedWave> MakeWave(const std::string& file, const std::string& name1) {
    auto item = std::make_unique<CountedWave>();
    item->SetIdentity("/data/" + file + ".cfg", file, name1, "", "", "", "WAVE");
    return item;
}

// The tests run the dialogs directly and use this reader only for the path set in SetUp.
class FakeReader : public DataFile {
public:
    bool ReadHeader(std::FILE*) override { return true; }
    int Load(FrameServices*) override { return 0; }
};

// The common pieces on a template of their own: one row per name, each a waveform of the file.
class CLoadTestDialog : public CLoadDialog {
public:
    CLoadTestDialog(FrameServices* frame, DataFile* reader, std::vector<std::string> names)
        : CLoadDialog("CLoadTestDialog", frame, reader), names_(std::move(names)) {}
    using CLoadDialog::m_bCancelWhenNoneSelected;

protected:
    // Rows are added in the order of names_, so a row number is also an index into it; GetRowNames
    // and the build callbacks rely on this.
    void FillList() override {
        for (const std::string& name : names_) m_list.AddString(name + "\tWAVE");
    }
    // Gives the identity that decides whether a row is grey. Row 1 yields the reader's file, "Vb"
    // and "WAVE", which is already on the stack.
    bool GetRowNames(int row, StackNameParts& parts) override {
        if (row < 0 || row >= int(names_.size())) return false;
        parts.file = ReaderFileText();
        parts.name1 = names_[row];
        parts.kindTag = "WAVE";
        return true;
    }

private:
    std::vector<std::string> names_;
};

class LoadDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        frame.stack = &stack;
        SetFrameServices(&frame);
        reader.SetPath("/data/fault1.cfg");
        // Vb and Ia are on the stack already (Ia under another case: names compare without it).
        stack.AddItem(MakeWave("fault1", "Vb"), true);
        stack.AddItem(MakeWave("FAULT1", "ia"), true);
        stack.AddItem(MakeWave("fault2", "Va"), true);  // another file's Va is another quantity
    }
    // The frame pointer and the clock are static state that would outlive the test. The clock
    // callback also refers to a local variable of its test, so it must not stay installed.
    void TearDown() override {
        SetFrameServices(nullptr);
        LoadProgress::SetClockForTests(nullptr);
    }
    std::vector<std::string> StackNames() {
        std::vector<std::string> out;
        for (StackObject* item : stack.GetAllItems()) out.push_back(item->GetFile() + ":" + item->GetName1());
        return out;
    }
    // One flag per row, from the top of the list down.
    static std::vector<bool> Greys(CDialog& d) {
        std::vector<bool> out;
        for (int row = 0; row < d.LbGetCount(CLoadDialog::IDC_LIST); ++row)
            out.push_back(d.LbIsGrey(CLoadDialog::IDC_LIST, row));
        return out;
    }

    ScriptedEnvironment env;
    TestFrameServices frame;
    Stack stack;
    FakeReader reader;
    const std::vector<std::string> names{"Va", "Vb", "Vc", "Ia"};
};

TEST_F(LoadDialogTest, AllSelectsGreyRowsButOkCollectsOnlyNewOnes) {
    CLoadTestDialog dlg(&frame, &reader, names);
    env.dialogs.Expect("CLoadTestDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(Greys(d.dialog()), (std::vector<bool>{false, true, false, true}));
        d.Click(CLoadDialog::IDC_ALL);
        // Selection on screen may hold grey rows; they are dropped when the result is collected,
        // which leaves 0 and 2 of these four.
        EXPECT_EQ(d.dialog().LbGetSelItems(CLoadDialog::IDC_LIST), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_TRUE(env.ui.beeps.empty());  // selecting by code does not beep
        d.OK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.Selection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(dlg.SelectionCount(), 2u);
}

TEST_F(LoadDialogTest, ClickingAGreyRowBeepsAndLeavesItUnselected) {
    CLoadTestDialog dlg(&frame, &reader, names);
    env.dialogs.Expect("CLoadTestDialog", [&](ScriptedDialog& d) {
        CDialog& w = d.dialog();
        d.ClickRow(CLoadDialog::IDC_LIST, 1);
        EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});
        EXPECT_TRUE(w.LbGetSelItems(CLoadDialog::IDC_LIST).empty());

        d.ClickRow(CLoadDialog::IDC_LIST, 2);
        d.ClickRow(CLoadDialog::IDC_LIST, 0, ClickModifier::Control);
        d.ClickRow(CLoadDialog::IDC_LIST, 3, ClickModifier::Control);
        // The second beep comes from grey row 3; rows 2 and 0 add none.
        EXPECT_EQ(env.ui.beeps.size(), 2u);
        EXPECT_EQ(w.LbGetSelItems(CLoadDialog::IDC_LIST), (std::vector<int>{0, 2}));

        // A range only tests its caret row: grey row 1 inside it stays selected on screen.
        d.ClickRow(CLoadDialog::IDC_LIST, 2);
        // The range runs from row 2, clicked last, to the caret at row 0, which is not grey, so
        // there is no third beep.
        d.ClickRow(CLoadDialog::IDC_LIST, 0, ClickModifier::Shift);
        EXPECT_EQ(env.ui.beeps.size(), 2u);
        EXPECT_EQ(w.LbGetSelItems(CLoadDialog::IDC_LIST), (std::vector<int>{0, 1, 2}));
        d.OK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.Selection(), (std::vector<int>{0, 2}));  // in row order, grey row left out
}

// With the cancel flag left alone, OK on an empty selection still runs the build callback once,
// with no rows, and the stack keeps its three items.
TEST_F(LoadDialogTest, NoneThenOkLoadsNothing) {
    CLoadTestDialog dlg(&frame, &reader, names);
    env.dialogs.Expect("CLoadTestDialog", [&](ScriptedDialog& d) {
        d.Click(CLoadDialog::IDC_ALL);
        d.Click(CLoadDialog::IDC_NONE);
        EXPECT_EQ(d.dialog().LbGetSelCount(CLoadDialog::IDC_LIST), 0);
        d.OK();
    });
    int built = 0;
    int result = RunLoadDialog(&frame, dlg, [&](const std::vector<int>& rows, LoadBatch&, LoadProgress&) {
        ++built;
        EXPECT_TRUE(rows.empty());
        return true;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(stack.Count(), 3u);
}

TEST_F(LoadDialogTest, CancelWhenNoneSelectedEndsAsCancel) {
    CLoadTestDialog dlg(&frame, &reader, names);
    dlg.m_bCancelWhenNoneSelected = true;
    env.dialogs.Expect("CLoadTestDialog", [&](ScriptedDialog& d) { d.OK(); });
    bool built = false;
    // The assignment both records the call and gives the callback its true result.
    EXPECT_EQ(RunLoadDialog(&frame, dlg, [&](const std::vector<int>&, LoadBatch&, LoadProgress&) { return built = true; }),
              IDCANCEL);
    EXPECT_FALSE(built);
    EXPECT_EQ(env.ui.waitCursorUses, 0);
}

// The items go to the stack in row order once all are built; a failed or declined load leaves the
// stack as it was and deletes what it made.
TEST_F(LoadDialogTest, ItemsReachTheStackOnlyWhenTheLoadSucceeds) {
    auto build = [&](bool succeed) {
        // succeed is captured by value because the returned callback outlives the call to build.
        return [this, succeed](const std::vector<int>& rows, LoadBatch& batch, LoadProgress&) {
            EXPECT_EQ(env.ui.waitCursorDepth, 1);
            for (int row : rows) batch.Add(MakeWave("fault1", names[row]));
            EXPECT_EQ(stack.Count(), 3u);  // nothing added while building
            return succeed;
        };
    };
    const int before = g_liveItems;
    // The failed load must come first: after a successful one Va and Vc would be on the stack, and
    // both rows would be grey.
    for (bool succeed : {false, true}) {
        SCOPED_TRACE(succeed);
        CLoadTestDialog dlg(&frame, &reader, names);
        env.dialogs.Expect("CLoadTestDialog", [](ScriptedDialog& d) {
            d.ClickRow(CLoadDialog::IDC_LIST, 2);
            d.ClickRow(CLoadDialog::IDC_LIST, 0, ClickModifier::Control);
            d.OK();
        });
        // The result is IDOK in both passes: it tells how the dialog was closed, not whether the
        // callback succeeded.
        EXPECT_EQ(RunLoadDialog(&frame, dlg, build(succeed)), IDOK);
        EXPECT_EQ(env.ui.waitCursorDepth, 0);
    }
    // Row 2 was clicked before row 0, yet Va precedes Vc, after the three items of the fixture.
    EXPECT_EQ(StackNames(),
              (std::vector<std::string>{"fault1:Vb", "fault1:ia", "fault2:Va", "fault1:Va", "fault1:Vc"}));
    EXPECT_EQ(g_liveItems, before + 2);  // the failed load's items are gone

    CLoadTestDialog dlg(&frame, &reader, names);
    env.dialogs.Expect("CLoadTestDialog", [](ScriptedDialog& d) { d.Cancel(); });
    bool built = false;
    EXPECT_EQ(RunLoadDialog(&frame, dlg, [&](const std::vector<int>&, LoadBatch&, LoadProgress&) { return built = true; }),
              IDCANCEL);
    EXPECT_FALSE(built);
}

TEST_F(LoadDialogTest, TheProgressWindowAppearsOnlyAfterASecond) {
    auto now = std::chrono::steady_clock::time_point{};
    // The clock reads now by reference, so adding to now moves time forward without waiting.
    LoadProgress::SetClockForTests([&] { return now; });
    {
        LoadProgress progress(nullptr, "Loading fault1");
        progress.SetRange(40);
        progress.SetStatusText("Channel 1");
        now += std::chrono::milliseconds(999);
        progress.SetPos(10);
        EXPECT_FALSE(progress.IsShown());
        EXPECT_TRUE(env.dialogs.shown.empty());

        now += std::chrono::milliseconds(1);
        // At exactly 1000 ms this call opens the window, with the range and status text that were
        // set before it existed.
        progress.SetPos(12);
        ASSERT_TRUE(progress.IsShown());
        CProgressDialog* window = progress.Dialog();
        EXPECT_EQ(env.dialogs.modeless, std::vector<CDialog*>{window});
        EXPECT_EQ(window->GetWindowText(), "Loading fault1");
        EXPECT_EQ(window->GetDlgItemText(CProgressDialog::IDC_STATUS), "Channel 1");
        const ControlState* bar = window->FindControl(CProgressDialog::IDC_PROGRESS);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->rangeHigh, 40);
        EXPECT_EQ(bar->pos, 12);
        progress.SetPos(30);
        EXPECT_EQ(bar->pos, 30);
    }
    // Leaving the block destroys the progress object, and its window closes with it.
    EXPECT_TRUE(env.dialogs.modeless.empty());

    // Within a load the window comes and goes with it.
    now = {};
    CLoadTestDialog dlg(&frame, &reader, names);
    env.dialogs.Expect("CLoadTestDialog", [](ScriptedDialog& d) { d.OK(); });
    bool shownDuringLoad = false;
    RunLoadDialog(&frame, dlg, [&](const std::vector<int>&, LoadBatch&, LoadProgress& progress) {
        progress.SetPos(1);
        now += std::chrono::seconds(2);
        progress.SetPos(2);
        // Noted inside the callback, since the window is gone once RunLoadDialog returns.
        shownDuringLoad = progress.IsShown();
        return true;
    });
    EXPECT_TRUE(shownDuringLoad);
    EXPECT_TRUE(env.dialogs.modeless.empty());
}

}  // namespace
