/*
 * Drives the New Graph and Re-select commands from start to finish: items go on a stack, a queued
 * script plays the user in the dialog, and the resulting documents, messages, beeps and view hints
 * are compared. Scripts must be queued before the command runs, as must the answers to message
 * boxes. New Graph obtains its documents through a factory that the fixture supplies, while
 * Re-select changes a document that already exists. Documents refer to items on the stack, so they
 * have to go before the stack is emptied.
 */
#include <gtest/gtest.h>

#include "GraphTestSupport.h"
#include "graph/CGraphSelectDialog.h"
#include "graph/CReselectDialog.h"
#include "graph/GraphCommands.h"
#include "stack/Stack.h"

using namespace graphtest;

namespace {

using D = CGraphSelectDialog;
using Items = std::vector<StackObject*>;
using R = CReselectDialog;

const std::string kNoItems = "Operation cannot be performed since there are no items on the stack for this operation.";
const std::string kStackedLimit = "Only 6 items may be selected for viewing in a stacked graph.";

class GraphDialogTest : public GraphFixture {
protected:
    Stack stack;
    // Documents made by the factory; they go before the stack's items.
    std::vector<std::unique_ptr<CGraphDoc>> docs;
    std::vector<std::string> titles;

    void SetUp() override {
        GraphFixture::SetUp();
        frame.stack = &stack;
    }
    void TearDown() override {
        docs.clear();
        stack.DeleteAll();
        GraphFixture::TearDown();
    }
    // Returns the stack's pointer to the new item, so that a test can compare identities or read
    // its document count later.
    StackObject* Add(const std::string& name, std::uint32_t kind) {
        StackObject* kept = nullptr;
        stack.AddItem(MakeItem(name, kind, {0.01f, 0.1f, 1.0f}, {10, 20, 30}), false, &kept);
        return kept;
    }
    // The returned factory logs every title it is asked for, even when it then fails. The failure
    // is tied to the log holding exactly one title, so titles must be empty before a run with
    // failFirst. The fixture owns the documents through unique_ptr, so the raw pointers handed out
    // stay valid when the vector grows.
    GraphDocumentFactory Factory(bool failFirst = false) {
        return [this, failFirst](const std::string& title) -> CGraphDoc* {
            titles.push_back(title);
            if (failFirst && titles.size() == 1) return nullptr;
            docs.push_back(std::make_unique<CGraphDoc>());
            return docs.back().get();
        };
    }
    static std::vector<std::string> Rows(ScriptedDialog& d, int id) {
        std::vector<std::string> out;
        for (int i = 0; i < d.dialog().LbGetCount(id); ++i) out.push_back(d.dialog().LbGetText(id, i));
        return out;
    }
    // Goes through the item pointer kept as row data instead of the row's text, so it also proves
    // that the data points to the right object.
    static std::vector<std::string> RowNames(ScriptedDialog& d, int id) {
        std::vector<std::string> out;
        for (int i = 0; i < d.dialog().LbGetCount(id); ++i)
            out.push_back(reinterpret_cast<StackObject*>(d.dialog().LbGetItemData(id, i))->GetName1());
        return out;
    }
};

TEST(QuantityChoice, TextsAndChoices) {
    struct Row {
        const char* text;
        std::uint32_t choice;
    } rows[] = {{"Baseline", 0}, {"Magnitude", 1}, {"Phase", 2}, {"Real", 3}, {"Imaginary", 4},
                {"Real Magnitude", 1}, {"", 0}, {"magnitude", 0}};
    // The last three rows are the odd ones: "Real Magnitude" holds two names and resolves to
    // Magnitude, while empty text and the lower-case "magnitude" fall back to 0, Baseline.
    for (const Row& r : rows) EXPECT_EQ(QuantityChoiceFromText(r.text), r.choice) << r.text;
    // Text and choice convert both ways without loss for 0 to 4; a number outside that range, such
    // as 9, reads as Baseline.
    for (std::uint32_t c = 0; c <= 4; ++c) EXPECT_EQ(QuantityChoiceFromText(QuantityChoiceText(c)), c);
    EXPECT_STREQ(QuantityChoiceText(9), "Baseline");
}

TEST_F(GraphDialogTest, SelectionListsPlottableKindsInKindOrder) {
    Add("Va", KIND_WAVE);
    Add("S", KIND_STAT);  // never graphed
    Add("H", KIND_SPEC);
    Add("D", KIND_HST3);
    Add("Vb", KIND_WAVE);
    Add("M", KIND_MGDR);
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().GetWindowText(), "Plot Quantity Select");
        // Waves come first in the order they were added, and "D" is last although it went on the
        // stack before "M". The tests below address rows by number, so they rely on this order.
        EXPECT_EQ(RowNames(d, D::IDC_STACK_LIST), (std::vector<std::string>{"Va", "Vb", "H", "M", "D"}));
        EXPECT_EQ(d.dialog().LbGetSelCount(D::IDC_STACK_LIST), 0);
        // The quantities are listed alphabetically, not by choice number: Real is row 4 but choice
        // 3. Code that turns a row into a choice has to go through its text.
        const std::vector<std::string> choices{"Baseline", "Imaginary", "Magnitude", "Phase", "Real"};
        EXPECT_EQ(Rows(d, D::IDC_X_QUANTITY), choices);
        EXPECT_EQ(Rows(d, D::IDC_Y_QUANTITY), choices);
        EXPECT_EQ(d.Text(D::IDC_X_QUANTITY), "Baseline");
        EXPECT_EQ(d.Text(D::IDC_Y_QUANTITY), "Magnitude");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_SUPERIMPOSE), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_X_LINEAR), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_Y_LINEAR), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_POLAR_GRID), BST_UNCHECKED);
        EXPECT_EQ(d.Text(D::IDC_X_LABEL), "X:");
        EXPECT_EQ(d.Text(D::IDC_Y_LABEL), "Y:");
        // X and Y radios are separate groups.
        d.Click(D::IDC_X_LOG);
        d.Click(D::IDC_Y_LOG);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_X_LOG), BST_CHECKED);
        // Still checked after two clicks on scale radios, so the layout buttons form a group of
        // their own as well.
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_SUPERIMPOSE), BST_CHECKED);
        d.Click(D::IDC_ALL);
        EXPECT_EQ(d.dialog().LbGetSelCount(D::IDC_STACK_LIST), 5);
        d.Click(D::IDC_NONE);
        EXPECT_EQ(d.dialog().LbGetSelCount(D::IDC_STACK_LIST), 0);
        d.Click(D::IDC_HELP_BUTTON);
        d.Cancel();
    });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDCANCEL);
    EXPECT_TRUE(docs.empty());
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{51});
}

// With no item to list, a command shows one message and returns 0, which differs from both IDOK
// and IDCANCEL, and its dialog script never runs.
TEST_F(GraphDialogTest, NothingToPlotEndsBothDialogsAtOnce) {
    auto graphItem = MakeItem("Va", KIND_WAVE, {0, 1}, {0, 1});
    CGraphDoc doc;
    Items shown{graphItem.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, shown);

    // An empty stack; then only items neither dialog lists (Re-select leaves out 3-D histograms).
    for (std::uint32_t kind : {0u, KIND_STAT, KIND_HST3}) {
        // Items pile up over the passes: nothing, then the statistics item, then that item and the
        // 3-D histogram. New Graph is tried in the first two passes only and Re-select in all
        // three, which makes the five messages counted below.
        SCOPED_TRACE(kind);
        if (kind) Add("X" + std::to_string(kind), kind);
        const bool selectable = kind == KIND_HST3;
        if (!selectable) {
            env.ui.QueueAnswer(IDOK);
            // The script would run only if the dialog were shown, so reaching its body is itself
            // the failure.
            env.dialogs.Expect("CGraphSelectDialog", [](ScriptedDialog&) { ADD_FAILURE() << "shown"; });
            EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), 0);
        }
        env.ui.QueueAnswer(IDOK);
        env.dialogs.Expect("CReselectDialog", [](ScriptedDialog&) { ADD_FAILURE() << "shown"; });
        EXPECT_EQ(ReselectGraph(&frame, &doc), 0);
    }
    ASSERT_EQ(env.ui.messages.size(), 5u);
    for (const auto& m : env.ui.messages) {
        EXPECT_EQ(m.text, kNoItems);
        EXPECT_EQ(m.caption, "Quarnel");
        EXPECT_EQ(m.style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    }
    // The refused Re-select calls leave the graph with the item it had.
    EXPECT_EQ(doc.Item(0), graphItem.get());
    EXPECT_TRUE(docs.empty());

    // New Graph does list the three-dimensional histogram.
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        // The name is "X" followed by the kind's number in decimal. The statistics item is on the
        // stack too, yet it is not listed.
        EXPECT_EQ(RowNames(d, D::IDC_STACK_LIST), std::vector<std::string>{"X20490"});
        d.Cancel();
    });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDCANCEL);
}

TEST_F(GraphDialogTest, StackedGraphsTakeAtMostSixItems) {
    for (int i = 0; i < 7; ++i) Add("V" + std::to_string(i), KIND_WAVE);
    // One answer is queued because just one message box is expected, from the first OK.
    env.ui.QueueAnswer(IDOK);
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        d.Click(D::IDC_ALL);
        d.Click(D::IDC_STACKED_GRAPHS);
        d.OK();
        // Seven items exceed the limit of six for Stacked Graphs, so OK shows the message and
        // leaves the dialog open with its selection. Switching to Stacked Axes lets the same seven
        // through, since the limit belongs to the one layout.
        EXPECT_FALSE(d.Ended());
        d.Click(D::IDC_STACKED_AXES);
        d.OK();
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDOK);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, kStackedLimit);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->layout, LAYOUT_STACKED_AXES);
    EXPECT_EQ(docs[0]->ItemCount(), 7u);
    // One graph of several items takes its title from the first of them.
    EXPECT_EQ(titles, std::vector<std::string>{"rec>V0"});
}

TEST_F(GraphDialogTest, PolarAndLayoutRules) {
    Add("Va", KIND_WAVE);
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        auto& dlg = d.as<D>();
        // A multi-axis layout clears polar and disables its check.
        d.Click(D::IDC_STACKED_AXES);
        // The two settings exclude each other from both sides: here the layout locks polar out,
        // and further down polar locks the layouts out.
        EXPECT_FALSE(d.Enabled(D::IDC_POLAR_GRID));
        d.Click(D::IDC_SUPERIMPOSE);
        EXPECT_TRUE(d.Enabled(D::IDC_POLAR_GRID));

        // Polar on: no stacked or left-right layouts, X linear only.
        d.Click(D::IDC_X_PROB);
        d.Click(D::IDC_POLAR_GRID);
        // Turning polar on replaces the X probability scale chosen just before it with linear, in
        // the member as well as on the radio buttons.
        EXPECT_EQ(dlg.polar, 1u);
        EXPECT_EQ(dlg.xProbability, 0u);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_X_LINEAR), BST_CHECKED);
        for (int id : {D::IDC_STACKED_GRAPHS, D::IDC_STACKED_AXES, D::IDC_LEFT_RIGHT, D::IDC_X_LOG, D::IDC_X_PROB})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // Of the layouts tested here, Auto-Create Windows stays available under polar.
        EXPECT_TRUE(d.Enabled(D::IDC_AUTO_WINDOWS));
        EXPECT_EQ(d.Text(D::IDC_X_LABEL), "Th:");
        EXPECT_EQ(d.Text(D::IDC_Y_LABEL), "R:");
        d.Click(D::IDC_POLAR_GRID);
        // Turning polar off gives back every control it had disabled.
        for (int id : {D::IDC_STACKED_GRAPHS, D::IDC_STACKED_AXES, D::IDC_LEFT_RIGHT, D::IDC_X_LOG, D::IDC_X_PROB})
            EXPECT_TRUE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Text(D::IDC_X_LABEL), "X:");

        // Polar reaching a Stacked Axes layout (by code: the check is disabled there): back to Superimpose and linear X.
        d.Click(D::IDC_STACKED_AXES);
        d.Click(D::IDC_X_LOG);
        dlg.CheckDlgButton(D::IDC_POLAR_GRID, BST_CHECKED);
        // Setting a check by code does not run its handler, so the handler is called directly. It
        // has to repair the layout and the X scale itself, as it cannot count on the disabled
        // check to keep this state away.
        dlg.OnPolarGrid();
        EXPECT_EQ(dlg.layout, LAYOUT_SUPERIMPOSE);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_SUPERIMPOSE), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_X_LINEAR), BST_CHECKED);
        EXPECT_EQ(d.Text(D::IDC_X_LABEL), "Th:");
        EXPECT_EQ(d.Text(D::IDC_Y_LABEL), "R:");
        // Auto-Create Windows keeps polar.
        d.Click(D::IDC_AUTO_WINDOWS);
        EXPECT_EQ(dlg.polar, 1u);
        EXPECT_TRUE(d.Enabled(D::IDC_POLAR_GRID));
        EXPECT_EQ(d.Text(D::IDC_X_LABEL), "Th:");
        d.Cancel();
    });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDCANCEL);
}

TEST_F(GraphDialogTest, GlobalScaleTypesSeedTheDialogUnderItsRules) {
    Add("Va", KIND_WAVE);
    // The global settings can hold polar with a log X; the dialog starts under the polar rule.
    prefs->Scale.bPolar = 1;
    prefs->Scale.bLogX = 1;
    prefs->Scale.bLogY = 1;
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_POLAR_GRID), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_X_LINEAR), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(D::IDC_Y_LOG), BST_CHECKED);
        EXPECT_FALSE(d.Enabled(D::IDC_X_LOG));
        EXPECT_FALSE(d.Enabled(D::IDC_STACKED_GRAPHS));
        EXPECT_EQ(d.Text(D::IDC_X_LABEL), "Th:");
        // A row must be picked here, because OK without a selection would make no document to
        // inspect.
        d.ClickRow(D::IDC_STACK_LIST, 0);
        d.OK();
    });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDOK);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->scale.bPolar, 1);
    // The log X from the global settings is dropped under polar and does not reach the new graph,
    // while log Y passes through.
    EXPECT_EQ(docs[0]->scale.bLogX, 0);
    EXPECT_EQ(docs[0]->scale.bLogY, 1);
}

TEST_F(GraphDialogTest, OkReadsTheChoicesBackAndMakesTheGraphs) {
    Add("Va", KIND_WAVE);
    Add("Vb", KIND_WAVE);
    Add("Vc", KIND_WAVE);
    // Rows are clicked in reverse, 2 before 0, so the item order checked afterwards can tell list
    // order from click order. Both OK runs below share these picks.
    auto pick = [](ScriptedDialog& d) {
        d.ClickRow(D::IDC_STACK_LIST, 2);
        d.ClickRow(D::IDC_STACK_LIST, 0);
        d.ClickRow(D::IDC_X_QUANTITY, 4);  // Real
        d.ClickRow(D::IDC_Y_QUANTITY, 3);  // Phase
        d.Click(D::IDC_Y_LOG);
    };
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        pick(d);
        d.Click(D::IDC_LEFT_RIGHT);
        d.OK();
        auto& dlg = d.as<D>();
        // The dialog object is still readable inside the script after OK, which is the chance to
        // check what it took from the controls.
        EXPECT_EQ(dlg.Chosen().size(), 2u);
        EXPECT_EQ(dlg.xChoice, CHOICE_REAL);
        EXPECT_EQ(dlg.yChoice, CHOICE_PHASE);
    });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDOK);
    ASSERT_EQ(docs.size(), 1u);
    CGraphDoc& one = *docs[0];
    EXPECT_EQ(one.ItemCount(), 2u);
    EXPECT_EQ(one.Item(0)->GetName1(), "Va");  // list order, not click order
    EXPECT_EQ(one.Item(1)->GetName1(), "Vc");
    EXPECT_EQ(one.layout, LAYOUT_LEFT_RIGHT);
    EXPECT_EQ(one.xChoice, CHOICE_REAL);
    EXPECT_EQ(one.yChoice, CHOICE_PHASE);
    EXPECT_EQ(one.scale.bLogY, 1);
    EXPECT_EQ(titles, std::vector<std::string>{"rec>Va"});

    // Auto-Create Windows: one graph per item, each titled by its item; a document that could
    // not be made is skipped.
    titles.clear();
    env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
        pick(d);
        d.Click(D::IDC_AUTO_WINDOWS);
        d.OK();
    });
    // The titles were cleared, so the factory fails for "Va", the first of the two. The command
    // goes on to "Vc" and still returns IDOK. Together with the earlier graph this makes two
    // documents, though two more were asked for.
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory(true)), IDOK);
    EXPECT_EQ(titles, (std::vector<std::string>{"rec>Va", "rec>Vc"}));
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[1]->ItemCount(), 1u);
    EXPECT_EQ(docs[1]->Item(0)->GetName1(), "Vc");
    // A graph made this way keeps the Auto-Create Windows layout as its own.
    EXPECT_EQ(docs[1]->layout, LAYOUT_AUTO_WINDOWS);
    // "Va" is shown by the first graph only, since its second document was never made; "Vc" is
    // shown by both.
    EXPECT_EQ(stack.GetAllItems()[0]->GetDocumentCount(), 1u);
    EXPECT_EQ(stack.GetAllItems()[2]->GetDocumentCount(), 2u);

    // OK with nothing selected closes the dialog and makes no graph.
    titles.clear();
    // No row is clicked, so the factory is not even asked for a document: no title is logged.
    env.dialogs.Expect("CGraphSelectDialog", [](ScriptedDialog& d) { d.OK(); });
    EXPECT_EQ(NewGraphFromSelection(&frame, Factory()), IDOK);
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(docs.size(), 2u);
}

TEST_F(GraphDialogTest, ReselectMovesItemsBetweenStackAndGraph) {
    StackObject* sag = Add("Sag", KIND_MGDR);
    Add("Va", KIND_WAVE);
    Add("Vb", KIND_WAVE);
    Add("D", KIND_HST3);
    CGraphDoc doc;
    RecordingView view;
    doc.AddView(&view);
    Items shown{sag};
    doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, shown);
    // One magnitude-duration item becomes three entries, because the document adds the two
    // tolerance curves itself. Code that walks the items must not take the count for what the user
    // picked.
    ASSERT_EQ(doc.ItemCount(), 3u);  // with its two tolerance curves

    env.ui.QueueAnswer(IDOK);
    env.dialogs.Expect("CReselectDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().GetWindowText(), "Re-select Items to Plot");
        // "Sag" was added first but is listed after the waves, as in New Graph, so it is row 2
        // here. The 3-D histogram is left out.
        EXPECT_EQ(RowNames(d, R::IDC_STACK_LIST), (std::vector<std::string>{"Va", "Vb", "Sag"}));
        // The graph's own items only, as their tab-separated names.
        EXPECT_EQ(RowNames(d, R::IDC_GRAPH_LIST), std::vector<std::string>{"Sag"});
        EXPECT_EQ(d.dialog().LbGetText(R::IDC_GRAPH_LIST, 0), sag->GetName(true));

        // Adding an item that the graph already lists changes nothing and beeps, once per click.
        // The row stays selected after Add, which is why a later click on row 2 switches it off.
        d.ClickRow(R::IDC_STACK_LIST, 2);  // already on the graph
        d.Click(R::IDC_ADD);
        EXPECT_EQ(d.dialog().LbGetCount(R::IDC_GRAPH_LIST), 1);
        d.Click(R::IDC_ADD);
        EXPECT_EQ(env.ui.beeps.size(), 2u);
        d.Click(R::IDC_DELETE);  // nothing selected on the graph
        EXPECT_EQ(env.ui.beeps.size(), 3u);

        d.ClickRow(R::IDC_GRAPH_LIST, 0);
        d.Click(R::IDC_DELETE);
        EXPECT_EQ(d.dialog().LbGetCount(R::IDC_GRAPH_LIST), 0);
        // OK on an empty graph list brings up the "no items" message, answered by the IDOK queued
        // above, and the user can go on.
        d.OK();  // an empty graph list stays open
        EXPECT_FALSE(d.Ended());

        d.ClickRow(R::IDC_STACK_LIST, 2);  // Sag off
        d.ClickRow(R::IDC_STACK_LIST, 1);
        d.ClickRow(R::IDC_STACK_LIST, 0);
        d.Click(R::IDC_ADD);
        // The rows were clicked 1 then 0, yet the items arrive in the order of the stack list.
        EXPECT_EQ(RowNames(d, R::IDC_GRAPH_LIST), (std::vector<std::string>{"Va", "Vb"}));
        d.Click(R::IDC_HELP_BUTTON);
        d.OK();
    });
    EXPECT_EQ(ReselectGraph(&frame, &doc), IDOK);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, kNoItems);
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{52});
    // The view is told of a new chart before it is told of the items; the order is part of the
    // check.
    EXPECT_EQ(view.hints, (std::vector<int>{GRAPH_HINT_NEW_CHART, GRAPH_HINT_ITEMS}));
    ASSERT_EQ(doc.ItemCount(), 2u);
    EXPECT_EQ(doc.Item(0)->GetName1(), "Va");
    EXPECT_EQ(doc.Item(1)->GetName1(), "Vb");
    // The item removed from the graph no longer counts this document among its users.
    EXPECT_EQ(sag->GetDocumentCount(), 0u);

    // Back to the magnitude-duration item: OK with the same items builds the curves again.
    env.dialogs.Expect("CReselectDialog", [&](ScriptedDialog& d) {
        // Both rows go in one Delete, and "Sag" then stands alone on the graph list.
        d.SelectRows(R::IDC_GRAPH_LIST, {0, 1});
        d.Click(R::IDC_DELETE);
        d.ClickRow(R::IDC_STACK_LIST, 2);
        d.Click(R::IDC_ADD);
        d.OK();
    });
    EXPECT_EQ(ReselectGraph(&frame, &doc), IDOK);
    EXPECT_EQ(doc.ItemCount(), 3u);
    // The three entries are "Sag" and two background curves, the same make-up as at the start.
    EXPECT_EQ(doc.backgroundCount, 2);

    env.dialogs.Expect("CReselectDialog", [](ScriptedDialog& d) { d.Cancel(); });
    EXPECT_EQ(ReselectGraph(&frame, &doc), IDCANCEL);
    // One hint more than after the first OK; cancelling leaves the graph as it was.
    EXPECT_EQ(view.hints.size(), 3u);
    // The view was declared after the document and so is destroyed before it; detaching it here
    // keeps the document from holding a dead pointer. The document itself goes at the end of the
    // test, before TearDown empties the stack.
    doc.RemoveView(&view);
}

}  // namespace
