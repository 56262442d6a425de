/*
 * Drives test dialogs through scripted user actions and checks their control state, notifications,
 * data exchange and modal results. Some tests call BeginShow and work on the open dialog directly;
 * the others queue a script with Expect, which DoModal runs against the dialog before it returns
 * the end code. A ScriptedEnvironment is set up before the dialog is shown, and its queue answers
 * the message boxes, so an expected rejection needs an answer queued beforehand. A dialog that
 * meets no script, or is still open when its script returns, is reported as a failure and yields
 * IDCANCEL.
 */
#include <gtest/gtest.h>

#include "platform/CDialog.h"
#include "platform/Controls.h"
#include "support/ScriptedUi.h"

namespace {

// The radio ids run on without a gap, yet A and B form one group and C stands outside it; the
// tests rely on that split.
enum { IDC_EDIT = 1000, IDC_CHECK, IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C,
       IDC_SINGLE = 1010, IDC_MULTIPLE, IDC_EXTENDED, IDC_COMBO, IDC_TREE, IDC_PROGRESS, IDC_BUTTON, IDC_NUMBER };

// Records every notification it receives.
class NotifyDialog : public CDialog {
public:
    NotifyDialog() : CDialog("CNotifyTestDialog") {}
    std::vector<std::pair<int, int>> seen;
    // Returned for NM_CLICK on the tree; a nonzero value marks the click as handled and keeps the
    // check box from toggling.
    std::intptr_t treeClickResult = 0;
    double number = 2.5;
    int initCalls = 0;

    bool OnInitDialog() override {
        ++initCalls;
        return CDialog::OnInitDialog();
    }
    std::intptr_t OnCommand(int id, int code) override {
        // Recorded before anything is decided, so a click that is then reported as handled still
        // shows up in the list.
        seen.emplace_back(id, code);
        if (id == IDC_TREE && code == NM_CLICK) return treeClickResult;
        return CDialog::OnCommand(id, code);
    }
    void DoDataExchange(CDataExchange& dx) override {
        // The exchange must come before the range check, which tests the value just read. On OK
        // with "11" the member therefore already holds 11 when the check refuses it.
        DDX_Text(dx, IDC_NUMBER, number);
        DDV_MinMaxDouble(dx, number, 0.0, 10.0);
    }
};

class DialogTest : public ::testing::Test {
protected:
    ScriptedEnvironment env;
    NotifyDialog dlg;
    // Opening the dialog runs OnInitDialog; clearing the list afterwards leaves only what the test
    // itself causes.
    void SetUp() override { dlg.BeginShow(nullptr, true); dlg.seen.clear(); }
};

TEST_F(DialogTest, TemplateGivesControlsCaptionAndHelp) {
    EXPECT_EQ(dlg.GetWindowText(), "Notify Test");
    EXPECT_EQ(dlg.HelpContext(), 77);
    ASSERT_TRUE(dlg.HasControl(IDC_TREE));
    EXPECT_EQ(dlg.FindControl(IDC_TREE)->kind, ControlKind::Tree);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_BUTTON), "&Go");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NUMBER), "2.5");  // OnInitDialog exchanged the data
}

TEST_F(DialogTest, CodeChangesNotifyOnlyWhereWin32Does) {
    dlg.SetDlgItemText(IDC_EDIT, "abc");          // EN_CHANGE
    dlg.CheckDlgButton(IDC_CHECK, BST_CHECKED);   // nothing
    dlg.LbAddString(IDC_SINGLE, "b");
    dlg.LbSetCurSel(IDC_SINGLE, 0);               // nothing
    dlg.CbAddString(IDC_COMBO, "x");
    dlg.CbSetCurSel(IDC_COMBO, 0);                // nothing
    HTREEITEM item = dlg.TvInsertItem(IDC_TREE, "root");
    dlg.TvSetCheck(IDC_TREE, item, true);         // nothing
    dlg.TvSelectItem(IDC_TREE, item);             // TVN_SELCHANGED
    dlg.TvSelectItem(IDC_TREE, item);             // unchanged: nothing
    // The whole list is compared in order, so a notification from any of the calls marked as
    // silent fails the test too.
    std::vector<std::pair<int, int>> expected{{IDC_EDIT, EN_CHANGE}, {IDC_TREE, TVN_SELCHANGED}};
    EXPECT_EQ(dlg.seen, expected);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_COMBO), "x");
}

TEST_F(DialogTest, UserActionsApplyControlBehaviourThenNotify) {
    dlg.UserClick(IDC_CHECK);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), BST_CHECKED);
    dlg.UserClick(IDC_RADIO_B);
    dlg.UserClick(IDC_RADIO_C);  // another group: B stays checked
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_B), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_C), BST_CHECKED);
    dlg.UserClick(IDC_RADIO_A);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RADIO_B), BST_UNCHECKED);
    dlg.UserSetText(IDC_EDIT, "typed");
    std::vector<std::pair<int, int>> expected{{IDC_CHECK, BN_CLICKED}, {IDC_RADIO_B, BN_CLICKED},
                                              {IDC_RADIO_C, BN_CLICKED}, {IDC_RADIO_A, BN_CLICKED},
                                              {IDC_EDIT, EN_CHANGE}};
    EXPECT_EQ(dlg.seen, expected);
    // A disabled control takes no user action.
    dlg.EnableDlgItem(IDC_CHECK, false);
    // The box is checked from the first click, so a click that got through would show as
    // unchecked.
    dlg.UserClick(IDC_CHECK);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), BST_CHECKED);
}

TEST_F(DialogTest, ListSelectionModes) {
    for (const char* t : {"c", "a", "b"}) dlg.LbAddString(IDC_SINGLE, t);
    EXPECT_EQ(dlg.LbGetText(IDC_SINGLE, 0), "a");  // sorted
    EXPECT_EQ(dlg.LbGetText(IDC_SINGLE, 2), "c");
    EXPECT_EQ(dlg.LbGetText(IDC_SINGLE, 9), "");
    EXPECT_EQ(dlg.LbGetItemData(IDC_SINGLE, 9), LB_ERR);
    EXPECT_EQ(dlg.LbSetSel(IDC_SINGLE, true, 0), LB_ERR);  // single: no SetSel
    // The rows are a, b, c and b is selected. Deleting a moves b to row 0 with the selection;
    // deleting b itself leaves none, which reads as -1.
    dlg.UserClickRow(IDC_SINGLE, 1);
    EXPECT_EQ(dlg.LbGetCurSel(IDC_SINGLE), 1);
    dlg.LbDeleteString(IDC_SINGLE, 0);
    EXPECT_EQ(dlg.LbGetCurSel(IDC_SINGLE), 0);  // follows its row
    dlg.LbDeleteString(IDC_SINGLE, 0);
    EXPECT_EQ(dlg.LbGetCurSel(IDC_SINGLE), -1);

    for (const char* t : {"r0", "r1", "r2", "r3"}) {
        dlg.LbAddString(IDC_MULTIPLE, t);
        dlg.LbAddString(IDC_EXTENDED, t);
    }
    // The mirror of the case above: a multiple-selection list refuses the single-selection call.
    EXPECT_EQ(dlg.LbSetCurSel(IDC_MULTIPLE, 0), LB_ERR);
    dlg.UserClickRow(IDC_MULTIPLE, 1);
    dlg.UserClickRow(IDC_MULTIPLE, 3);
    dlg.UserClickRow(IDC_MULTIPLE, 1);  // a click toggles
    EXPECT_EQ(dlg.LbGetSelItems(IDC_MULTIPLE), std::vector<int>{3});

    // A plain click on 1 sets the anchor, Shift extends from there to 3, Control takes out row 2
    // alone, and the last plain click replaces the whole selection with row 0.
    dlg.UserClickRow(IDC_EXTENDED, 1);
    dlg.UserClickRow(IDC_EXTENDED, 3, ClickModifier::Shift);
    EXPECT_EQ(dlg.LbGetSelItems(IDC_EXTENDED), (std::vector<int>{1, 2, 3}));
    dlg.UserClickRow(IDC_EXTENDED, 2, ClickModifier::Control);
    EXPECT_EQ(dlg.LbGetSelItems(IDC_EXTENDED), (std::vector<int>{1, 3}));
    dlg.UserClickRow(IDC_EXTENDED, 0);
    EXPECT_EQ(dlg.LbGetSelCount(IDC_EXTENDED), 1);

    // The "c" from the first part is still there, so the rows are Alpha, beta, c. The search
    // ignores case and starts after the given row: from 1 it looks at row 2, then goes on at row
    // 0.
    dlg.LbAddString(IDC_SINGLE, "Alpha");
    dlg.LbAddString(IDC_SINGLE, "beta");
    EXPECT_EQ(dlg.LbFindStringExact(IDC_SINGLE, -1, "BETA"), 1);
    EXPECT_EQ(dlg.LbFindStringExact(IDC_SINGLE, 1, "alpha"), 0);  // wraps round
    EXPECT_EQ(dlg.LbFindStringExact(IDC_SINGLE, -1, "gamma"), LB_ERR);
}

TEST_F(DialogTest, TreeClickOnCheckBoxTogglesUnlessHandled) {
    HTREEITEM root = dlg.TvInsertItem(IDC_TREE, "root");
    HTREEITEM a = dlg.TvInsertItem(IDC_TREE, "a", root);
    HTREEITEM b = dlg.TvInsertItem(IDC_TREE, "b", root);
    // TVI_FIRST puts the item ahead of its siblings, so the children read first, a, b although a
    // and b were added earlier.
    HTREEITEM first = dlg.TvInsertItem(IDC_TREE, "first", root, TVI_FIRST);
    EXPECT_EQ(dlg.TvGetChild(IDC_TREE, root), first);
    EXPECT_EQ(dlg.TvGetNextSibling(IDC_TREE, first), a);
    EXPECT_EQ(dlg.TvGetNextSibling(IDC_TREE, b), 0);
    EXPECT_EQ(dlg.TvGetParent(IDC_TREE, b), root);

    dlg.UserClickTreeItem(IDC_TREE, a, true);
    EXPECT_TRUE(dlg.TvGetCheck(IDC_TREE, a));
    EXPECT_EQ(dlg.TvGetSelection(IDC_TREE), 0);  // the box does not select
    dlg.treeClickResult = 1;
    dlg.UserClickTreeItem(IDC_TREE, a, true);
    EXPECT_TRUE(dlg.TvGetCheck(IDC_TREE, a));  // handled: no toggle
    // The click result is still 1 here, yet b gets selected: the selection changes before NM_CLICK
    // goes out, as the last two entries expected below show.
    dlg.UserClickTreeItem(IDC_TREE, b, false);
    EXPECT_EQ(dlg.TvGetSelection(IDC_TREE), b);
    std::vector<std::pair<int, int>> expected{{IDC_TREE, NM_CLICK}, {IDC_TREE, NM_CLICK},
                                              {IDC_TREE, TVN_SELCHANGED}, {IDC_TREE, NM_CLICK}};
    EXPECT_EQ(dlg.seen, expected);
    // Deleting the root takes its children along, and with them the selected b, so the selection
    // falls back to 0.
    dlg.TvDeleteItem(IDC_TREE, root);
    EXPECT_EQ(dlg.TvGetCount(IDC_TREE), 0);
    EXPECT_EQ(dlg.TvGetSelection(IDC_TREE), 0);
}

TEST_F(DialogTest, ProgressClampsAndReturnsThePreviousPosition) {
    dlg.PbSetRange32(IDC_PROGRESS, 0, 50);
    EXPECT_EQ(dlg.PbSetPos(IDC_PROGRESS, 20), 0);
    // The return value is the position before the call, 20; the 80 itself is cut to the upper
    // limit of 50.
    EXPECT_EQ(dlg.PbSetPos(IDC_PROGRESS, 80), 20);
    EXPECT_EQ(dlg.PbGetPos(IDC_PROGRESS), 50);
}

// One text typed into the number field and its outcome; the message is compared only when the text
// is refused.
struct ExchangeCase {
    const char* typed;
    bool accepted;
    const char* message;
};

class DataExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(DataExchangeTest, ValidationKeepsTheDialogOpenWithTheFrameworkMessage) {
    ScriptedEnvironment env;
    NotifyDialog dlg;
    const ExchangeCase& c = GetParam();
    // A refused entry brings up one message box. With nothing queued to answer it, the box would
    // be reported as unexpected.
    if (!c.accepted) env.ui.QueueAnswer(IDOK);
    env.dialogs.Expect("CNotifyTestDialog", [&](ScriptedDialog& d) {
        d.Type(IDC_NUMBER, c.typed);
        d.OK();
        EXPECT_EQ(d.Ended(), c.accepted);
        if (!d.Ended()) {
            // A refusal leaves the focus on the field at fault. The dialog is then cancelled
            // because a script must not return with it open.
            EXPECT_EQ(d.dialog().GetFocusId(), IDC_NUMBER);
            d.Cancel();
        }
    });
    int result = dlg.DoModal();
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    if (c.accepted) {
        EXPECT_TRUE(env.ui.messages.empty());
    } else {
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].text, c.message);
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        // Text that does not parse never reaches the member; a range check runs after the exchange.
        if (std::string(c.message).find("between") == std::string::npos) {
            EXPECT_EQ(dlg.number, 2.5);
        }
    }
}

// Blanks around a number are accepted, but the rest of the text must be a plain decimal number:
// "12x" fails on its tail, and "0x10" fails although strtod would read it as 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataExchangeTest,
    ::testing::Values(ExchangeCase{"7.25", true, ""}, ExchangeCase{" 3 ", true, ""},
                      ExchangeCase{"", false, "Please enter a number."},
                      ExchangeCase{"12x", false, "Please enter a number."},
                      ExchangeCase{"0x10", false, "Please enter a number."},
                      ExchangeCase{"11", false, "Please enter a number between 0 and 10."}));

// Exchanges an integer limited to 1 to 9 and a radio group. The radio value is the zero-based
// place within the group that starts at IDC_RADIO_A, so the initial 1 checks B.
class IntDialog : public CDialog {
public:
    IntDialog() : CDialog("CNotifyTestDialog") {}
    int value = 5;
    int radio = 1;
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Radio(dx, IDC_RADIO_A, radio);
        DDX_Text(dx, IDC_NUMBER, value);
        DDV_MinMaxInt(dx, value, 1, 9);
    }
};

TEST(DataExchange, IntegersAndRadioGroups) {
    ScriptedEnvironment env;
    IntDialog dlg;
    // Two answers for the two refusals to come: "2.5" is no integer and "12" is above 9. The third
    // OK succeeds with "+4", which is read as 4, and with A clicked the radio value becomes 0.
    env.ui.QueueAnswer(IDOK);
    env.ui.QueueAnswer(IDOK);
    env.dialogs.Expect("CNotifyTestDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(IDC_RADIO_B), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(IDC_RADIO_C), BST_UNCHECKED);  // not in the group
        d.Type(IDC_NUMBER, "2.5");
        d.OK();
        d.Type(IDC_NUMBER, "12");
        d.OK();
        d.Click(IDC_RADIO_A);
        d.Type(IDC_NUMBER, "+4");
        d.OK();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(env.ui.messages[0].text, "Please enter an integer.");
    EXPECT_EQ(env.ui.messages[1].text, "Please enter an integer between 1 and 9.");
    EXPECT_EQ(dlg.value, 4);
    EXPECT_EQ(dlg.radio, 0);
}

// Posts work from OnInitDialog, as dialogs do that press their own OK.
class PostingDialog : public CDialog {
public:
    PostingDialog() : CDialog("CNotifyTestDialog") {
        // Only the first click posts another, so the count stops at 2; without the condition each
        // click would post the next one without end.
        On(IDC_BUTTON, BN_CLICKED, [this] { ++clicks; if (clicks == 1) PostCommand(IDC_BUTTON); });
    }
    int clicks = 0;
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        PostCommand(IDC_BUTTON);
        // The 100 ms do not pass by themselves under the scripted host: the tick comes when the
        // script calls FireTimer.
        SetTimer(5, 100);
        return true;
    }
    void OnTimer(int id) override { if (id == 5) { KillTimer(5); EndDialog(IDOK); } }
};

TEST(DialogHostScripted, PostedWorkRunsAfterInitAndTimersOnRequest) {
    ScriptedEnvironment env;
    PostingDialog dlg;
    env.dialogs.Expect("CNotifyTestDialog", [&](ScriptedDialog& d) {
        // The posted commands have run by the time the script starts, including the one posted
        // while handling the first.
        EXPECT_EQ(d.as<PostingDialog>().clicks, 2);  // the posted click, and the one it posted
        EXPECT_TRUE(d.dialog().HasTimer(5));
        d.FireTimer(5);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(env.dialogs.shown, std::vector<std::string>{"CNotifyTestDialog"});
}

TEST(DialogHostScripted, MissingScriptAndOpenDialogFailTheTest) {
    std::vector<std::string> failures;
    // Collects the failures that the scripted host reports, which would otherwise fail this very
    // test.
    SetTestFailureHandler([&](const std::string& m) { failures.push_back(m); });
    {
        ScriptedEnvironment env;
        NotifyDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // This script does nothing, so the dialog is still open when it returns.
        env.dialogs.Expect("CNotifyTestDialog", [](ScriptedDialog&) {});
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(env.ui.MessageBox(nullptr, "", "boom", MB_OK), IDOK);  // empty queue
        EXPECT_EQ(env.ui.messages.back().caption, "Error");
    }
    // Put back after the inner scope, so that anything reported while the environment is torn down
    // is collected as well. It must happen before the function ends, because the replaced handler
    // refers to the local vector.
    SetTestFailureHandler([](const std::string& m) { ADD_FAILURE() << m; });
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("no script"), std::string::npos);
    EXPECT_NE(failures[1].find("left open"), std::string::npos);
    EXPECT_NE(failures[2].find("unexpected message box"), std::string::npos);
}

TEST(DialogHostScripted, NestedModalRunsTheNextScript) {
    ScriptedEnvironment env;
    NotifyDialog outer;
    int innerResult = 0;
    // Runs while the outer script is still inside its Click, so the inner dialog takes the second
    // script. Only after that one has cancelled it does the outer script go on to OK, and the
    // inner IDCANCEL leaves the outer result alone.
    outer.On(IDC_BUTTON, BN_CLICKED, [&] {
        NotifyDialog inner;
        innerResult = inner.DoModal();
    });
    env.dialogs.Expect("CNotifyTestDialog", [](ScriptedDialog& d) { d.Click(IDC_BUTTON); d.OK(); });
    env.dialogs.Expect("CNotifyTestDialog", [](ScriptedDialog& d) { d.Cancel(); });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
}

TEST(DialogControls, MemberHandlesForwardToTheDialog) {
    ScriptedEnvironment env;
    NotifyDialog dlg;
    dlg.BeginShow(nullptr, true);
    // The handles are bound to a dialog and a control id; reading back through the dialog shows
    // that the changes arrive there.
    CListBox list;
    list.Attach(&dlg, IDC_MULTIPLE);
    list.AddString("one");
    list.AddString("two");
    // Row -1 means every row, so both strings end up selected.
    list.SetSel(-1, true);
    EXPECT_EQ(list.GetSelCount(), 2);
    list.SetGrey(1, true);
    EXPECT_TRUE(dlg.LbIsGrey(IDC_MULTIPLE, 1));
    CButton check;
    check.Attach(&dlg, IDC_CHECK);
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), BST_CHECKED);
    check.EnableWindow(false);
    EXPECT_FALSE(dlg.IsDlgItemEnabled(IDC_CHECK));
}

}  // namespace
