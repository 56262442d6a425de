/*
 * Exercises the stack that owns the loaded items: adding with refusal of duplicates, lookup by
 * key, removal, the delete dialog and the filtered list box. Item and Doc write their deletions
 * and releases to one shared event log, so the tests can check the order of the two. That order is
 * the central rule: documents showing an item are closed, and let go of it, before the item is
 * deleted. Dialogs and message boxes are driven by scripts queued before the call that opens them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/CKelm32Doc.h"
#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "stack/CDeleteStackDialog.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

const std::string kConflict =
    "Quantities that conflict with an existing stack name will not be loaded.\n"
    "You may need to use the Stack/Delete menu command first.";

// Points at the running test's log, or is null when nothing is to be recorded. It is a global
// because Item's destructor has no other way to reach the fixture.
std::vector<std::string>* g_events = nullptr;

// An item that logs its deletion and counts how often its summary is built. The kind also decides
// the tag, SPEC for 0x5001 and WAVE otherwise, and since the tag is part of the key, items of
// equal name but different kind do not collide.
class Item : public StackObject {
public:
    Item(const char* name1, std::uint32_t itemKind = 0x5000, std::uint16_t yUnit = 2122, const char* file = "fault1") {
        kind = itemKind;
        axes[1].unitId = yUnit;
        SetIdentity("/data/fault1.cfg", file, name1, "", "", "", itemKind == 0x5001 ? "SPEC" : "WAVE");
    }
    ~Item() override {
        // The name lives in the base class, which is still intact while this destructor runs.
        if (g_events) g_events->push_back("delete " + GetName1());
    }
    void BuildSummaryData() override { ++summaries; }
    int summaries = 0;
};

// Shows items without owning them. The constructor adds one document reference for each item and
// ReleaseItems gives each back; clearing the list afterwards keeps a second call from releasing
// twice.
class Doc : public CKelm32Doc {
public:
    explicit Doc(std::vector<StackObject*> shown) : items(std::move(shown)) {
        for (auto* i : items) i->AddDocumentRef();
    }
    bool ContainsStackObject(StackObject* item) override {
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    bool StackObjectChanged(StackObject*) override { return true; }
    bool PlotObjectChanged(PlotableStackObject*) override { return true; }
    void RebuildAll() override {}
    void RebuildScales() override {}
    void ReleaseItems() override {
        // The items must still be alive when their document lets go of them.
        for (auto* i : items) {
            // Reads the name through the pointer, so an item deleted too early would be touched
            // here.
            if (g_events) g_events->push_back("release " + i->GetName1());
            i->ReleaseDocumentRef();
        }
        items.clear();
    }
    std::vector<StackObject*> items;
};

class StackTest : public ::testing::Test {
protected:
    ScriptedEnvironment env;
    TestFrameServices frame;
    std::vector<std::string> events;
    void SetUp() override {
        // The numbers given to shortened file names are remembered across items, so each test
        // starts that memory afresh.
        StackObject::ResetNameMemoryForTests();
        SetFrameServices(&frame);
        g_events = &events;
    }
    void TearDown() override {
        // The log and the frame are members of the fixture; the global pointers to them are
        // cleared before those members are destroyed.
        g_events = nullptr;
        SetFrameServices(nullptr);
    }
    static std::vector<std::string> Names(const Stack& s) {
        std::vector<std::string> out;
        for (auto* i : s.GetAllItems()) out.push_back(i->GetName1());
        return out;
    }
};

TEST_F(StackTest, DuplicatesAreRefusedWithOneMessagePerLoad) {
    Stack stack;
    // The second argument asks for the summary to be built on adding: Va ends with a count of 1,
    // Vc, added with false, with 0.
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Va"), true), 1);
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Vb"), true), 1);
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Vc"), false), 1);
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"Va", "Vb", "Vc"}));
    EXPECT_EQ(static_cast<Item*>(stack.GetAllItems()[0])->summaries, 1);
    EXPECT_EQ(static_cast<Item*>(stack.GetAllItems()[2])->summaries, 0);

    env.ui.QueueAnswer(IDOK);
    // A non-null marker that is never followed; it shows that a refusal sets the output to null.
    StackObject* kept = reinterpret_cast<StackObject*>(1);
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Vb"), true, &kept), 0);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"delete Vb"});  // the refused item, not the kept one
    // No answer is queued for this refusal, because the warning was already shown and stays silent
    // until ResetWarning.
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("VB"), true), 0);  // case does not make it new
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, kConflict);
    EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");
    EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});

    stack.ResetWarning();
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Va"), true), 0);
    EXPECT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(stack.Count(), 3u);
}

TEST_F(StackTest, FindAndMakeNameAgree) {
    Stack stack;
    EXPECT_EQ(stack.FindByName(0), nullptr);
    EXPECT_TRUE(stack.GetAllItems().empty());
    // MakeName hands the caller a reference to the key, given back by AtomDelete below. The atom
    // existing is not enough for a match: the stack is still empty, so the first search finds
    // nothing.
    ATOM key = Stack::MakeName("fault1", "Va", "", "", "", "WAVE");
    EXPECT_EQ(stack.FindByName(key), nullptr);
    stack.AddItem(std::make_unique<Item>("Va"), true);
    stack.AddItem(std::make_unique<Item>("Vb"), true);
    EXPECT_EQ(stack.FindByName(key), stack.GetAllItems()[0]);
    EXPECT_EQ(stack.FindByName(0), nullptr);  // no name never matches
    EXPECT_TRUE(stack.Contains("FAULT1", "va", "", "", "", "wave"));
    EXPECT_FALSE(stack.Contains("fault1", "Va", "", "", "", "SPEC"));
    AtomDelete(key);
    // A find that stops early leaves the cursor mid-list; adding still appends.
    stack.AddItem(std::make_unique<Item>("Vc"), true);
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"Va", "Vb", "Vc"}));
}

TEST_F(StackTest, LongNamesAreWholeKeys) {
    Stack stack;
    // The two file names differ only in character 301, far beyond what the key keeps. The
    // shortened forms end in different numbers, and without those the second item would be refused
    // as a duplicate.
    std::string longFile(300, 'f');
    std::string a = longFile + "a", b = longFile + "b";
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Va", 0x5000, 2122, a.c_str()), true), 1);
    EXPECT_EQ(stack.AddItem(std::make_unique<Item>("Va", 0x5000, 2122, b.c_str()), true), 1);
    EXPECT_EQ(stack.Count(), 2u);
}

TEST_F(StackTest, RemovingAShownItemClosesItsDocumentsFirst) {
    auto stack = std::make_unique<Stack>();
    stack->AddItem(std::make_unique<Item>("Va"), true);
    stack->AddItem(std::make_unique<Item>("Vb"), true);
    auto items = stack->GetAllItems();
    Doc graph({items[0]});
    Doc table({items[0], items[1]});
    Doc other({items[1]});
    frame.documents = {&graph, &table, &other};

    // The table also shows Vb, so closing it releases Vb as well, yet Vb stays in the stack and
    // the document showing only Vb stays open.
    EXPECT_EQ(stack->RemoveItem(items[0]), 1);
    EXPECT_EQ(frame.closed, (std::vector<CKelm32Doc*>{&graph, &table}));
    EXPECT_EQ(events, (std::vector<std::string>{"release Va", "release Va", "release Vb", "delete Va"}));
    EXPECT_EQ(stack->RemoveItem(items[0]), 0);  // no longer there
    // This item belongs to the test and not to the stack. It lives until the end of the body, so
    // its own deletion is logged after the last comparison.
    Item stranger("Vz");
    EXPECT_EQ(stack->RemoveItem(&stranger), 0);

    events.clear();
    stack.reset();  // deleting the stack closes what still shows an item
    EXPECT_EQ(frame.closed.back(), &other);
    EXPECT_EQ(events, (std::vector<std::string>{"release Vb", "delete Vb"}));
}

TEST_F(StackTest, DiscardDialogRemovesTheChosenItems) {
    Stack stack;
    for (const char* n : {"Va", "Vb", "Vc", "Vd"}) stack.AddItem(std::make_unique<Item>(n), true);

    // Rows 3 and 1 are Vd and Vb. The items are removed together after OK, so the row numbers
    // refer to the full list of four.
    env.dialogs.Expect("CDeleteStackDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetCount(CDeleteStackDialog::IDC_STACK_LIST), 4);
        EXPECT_EQ(d.dialog().LbGetSelCount(CDeleteStackDialog::IDC_STACK_LIST), 0);
        d.ClickRow(CDeleteStackDialog::IDC_STACK_LIST, 3);
        d.ClickRow(CDeleteStackDialog::IDC_STACK_LIST, 1);
        d.OK();
    });
    EXPECT_EQ(stack.DiscardDialog(nullptr), IDOK);
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"Va", "Vc"}));

    // Three scripts are queued at once and used up in order by the three calls below: OK with
    // nothing selected, cancel after selecting all, and a selection cleared again before one row
    // is chosen. The first two leave both items in place.
    env.dialogs.Expect("CDeleteStackDialog", [](ScriptedDialog& d) { d.OK(); });  // nothing chosen
    env.dialogs.Expect("CDeleteStackDialog", [](ScriptedDialog& d) {
        d.Click(CDeleteStackDialog::IDC_ALL);
        d.Cancel();
    });
    env.dialogs.Expect("CDeleteStackDialog", [](ScriptedDialog& d) {
        d.Click(CDeleteStackDialog::IDC_HELP_BUTTON);
        d.Click(CDeleteStackDialog::IDC_ALL);
        // Clears what All selected, so that only row 0, Va, is removed.
        d.Click(CDeleteStackDialog::IDC_NONE);
        d.ClickRow(CDeleteStackDialog::IDC_STACK_LIST, 0);
        d.OK();
    });
    EXPECT_EQ(stack.DiscardDialog(nullptr), IDOK);
    EXPECT_EQ(stack.DiscardDialog(nullptr), IDCANCEL);
    EXPECT_EQ(stack.Count(), 2u);
    EXPECT_EQ(stack.DiscardDialog(nullptr), IDOK);
    EXPECT_EQ(Names(stack), std::vector<std::string>{"Vc"});
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{55});
}

TEST_F(StackTest, StackListFiltersByKindAndUnit) {
    Stack stack;
    stack.AddItem(std::make_unique<Item>("Va", 0x5000, 2122), true);
    stack.AddItem(std::make_unique<Item>("Ia", 0x5000, 2123), true);
    stack.AddItem(std::make_unique<Item>("Hv", 0x5001, 2122), true);

    CDeleteStackDialog dlg;  // any dialog with a multiple-selection list
    // Opens the dialog without running it, so the list control exists and can be filled directly;
    // EndShow is the counterpart.
    dlg.BeginShow(nullptr, true);
    CStackListBox list;
    list.Attach(&dlg, CDeleteStackDialog::IDC_STACK_LIST);
    EXPECT_EQ(list.Fill(0, true, true, 0), 0);  // no stack bound: nothing
    EXPECT_EQ(list.GetSelCount(), 0);
    list.SetStack(&stack);

    struct Case {
        std::uint32_t kind;
        std::uint16_t unit;
        std::vector<std::string> names;
    };
    // A kind or unit of 0 accepts everything, and when both are given both must match. The second
    // argument empties the list first, and one row is selected whenever any was added.
    for (const Case& c : {Case{0x5001, 0, {"Hv"}}, Case{0, 2122, {"Va", "Hv"}}, Case{0, 0, {"Va", "Ia", "Hv"}},
                          Case{0x5000, 2123, {"Ia"}}, Case{0x5002, 0, {}}}) {
        int added = list.Fill(c.kind, true, true, c.unit);
        // Stops the test on a mismatch, because the loop indexes both the names and the rows up to
        // this count.
        ASSERT_EQ(added, int(c.names.size()));
        for (int r = 0; r < added; ++r) EXPECT_EQ(list.ItemAt(r)->GetName1(), c.names[r]);
        EXPECT_EQ(list.GetSelCount(), added > 0 ? 1 : 0);
    }
    // Rows carry the tab form: six columns, so five stops.
    list.Fill(0, true, false, 0);
    EXPECT_EQ(list.GetText(0), "Va\t \t \t \tfault1\tWAVE");
    EXPECT_EQ(dlg.FindControl(CDeleteStackDialog::IDC_STACK_LIST)->tabStops.size(), 5u);
    // Without reset the rows add up.
    EXPECT_EQ(list.Fill(0x5001, false, false, 0), 1);
    EXPECT_EQ(list.GetCount(), 4);
    dlg.EndShow();
}

}  // namespace
