// Graph Text under the scripted host: the graph's texts and flags shown, and written back on OK.
#include <gtest/gtest.h>

#include "GraphTestSupport.h"
#include "graph/CTextDialog.h"
#include "stack/Stack.h"

using namespace graphtest;

namespace {

using T = CTextDialog;

// Puts three wave items on the stack and shows them superimposed in one document, so a script
// starts with a graph of exactly three legends. The items vector only borrows pointers; the
// stack's DeleteAll ends their life.
class TextDialogTest : public GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        frame.stack = &stack;
        for (const char* name : {"Va", "Vb", "Vc"}) {
            StackObject* kept = nullptr;
            // AddItem hands back through kept the pointer to the item on the stack, and the
            // document is set up with these same pointers.
            stack.AddItem(MakeItem(name, KIND_WAVE, {0, 1, 2}, {1, 2, 3}), false, &kept);
            items.push_back(kept);
        }
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
    }
    // The order matters: the document lets go of its items while they still exist, then the stack
    // deletes them, and the base fixture goes last.
    void TearDown() override {
        doc.ReleaseItems();
        stack.DeleteAll();
        GraphFixture::TearDown();
    }
    // The script is queued under the dialog's class name before DoModal, which plays it and
    // returns the ending command, such as IDCANCEL. One call covers one showing of the dialog over
    // the shared document.
    int Run(ScriptedDialogHost::Script script) {
        env.dialogs.Expect("CTextDialog", std::move(script));
        CTextDialog dialog(nullptr, &doc);
        return dialog.DoModal();
    }

    Stack stack;
    std::vector<StackObject*> items;
    CGraphDoc doc;
};

}  // namespace

TEST(TextDialogLines, CountAsTheEditDoes) {
    using Lines = std::vector<std::string>;
    // Empty text still counts as one line, so the result is never an empty vector here.
    EXPECT_EQ(T::EditLines(""), Lines{""});
    EXPECT_EQ(T::EditLines("a"), Lines{"a"});
    // A closing CR LF opens one more, empty line: two breaks give three lines.
    EXPECT_EQ(T::EditLines("a\r\nb\r\n"), (Lines{"a", "b", ""}));
    EXPECT_EQ(T::EditLines("a\nb"), Lines{"a\nb"});  // only CR LF breaks a line
}

TEST_F(TextDialogTest, ShowsTheGraphsTextsAndFlags) {
    doc.title = "Fault";
    doc.xAxisTitle = "Time";
    doc.yAxisTitle = "Volts";
    doc.text.legendPosition = LEGEND_RIGHT;
    doc.text.useComments = 1;
    doc.text.subtitlesOnTop = 0;
    doc.text.comments = "first\r\nsecond";
    doc.legendTexts = {"A", "B", "C"};
    EXPECT_EQ(Run([](ScriptedDialog& d) {
                  EXPECT_EQ(d.Text(T::IDC_TITLE), "Fault");
                  EXPECT_EQ(d.Text(T::IDC_X_AXIS_TITLE), "Time");
                  EXPECT_EQ(d.Text(T::IDC_Y_AXIS_TITLE), "Volts");
                  EXPECT_EQ(d.dialog().FindControl(T::IDC_TITLE)->limitText, 337);
                  // Each legend ends in CR LF, the last one too, whereas the comments text is
                  // shown exactly as stored.
                  EXPECT_EQ(d.Text(T::IDC_LEGENDS), "A\r\nB\r\nC\r\n");
                  EXPECT_EQ(d.Text(T::IDC_COMMENTS), "first\r\nsecond");
                  // The loop needs the radio ids to be consecutive from top to none; it proves
                  // that right is the single one checked.
                  for (int id = T::IDC_LEGEND_TOP; id <= T::IDC_LEGEND_NONE; ++id)
                      EXPECT_EQ(d.dialog().IsDlgButtonChecked(id), id == T::IDC_LEGEND_RIGHT) << id;
                  EXPECT_EQ(d.dialog().IsDlgButtonChecked(T::IDC_USE_COMMENTS), BST_CHECKED);
                  EXPECT_EQ(d.dialog().IsDlgButtonChecked(T::IDC_USE_DATA_BLOCK), BST_UNCHECKED);
                  // The flag is stored as "on top", so 0 has to appear as the bottom button
                  // checked.
                  EXPECT_EQ(d.dialog().IsDlgButtonChecked(T::IDC_SUBTITLES_BOTTOM), BST_CHECKED);
                  d.Click(T::IDC_HELP_BUTTON);
                  d.Cancel();
              }),
              IDCANCEL);
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{54});
}

TEST_F(TextDialogTest, OKWritesTheFieldsBackAndCancelNothing) {
    doc.legendTexts = {"A", "B", "C"};
    Run([](ScriptedDialog& d) {
        d.Type(T::IDC_TITLE, "changed");
        d.Cancel();
    });
    EXPECT_NE(doc.title, "changed");

    // 400 characters are typed and 337 reach the document, the same number as the limit on the
    // title's edit control.
    const std::string longTitle(400, 't');
    Run([&](ScriptedDialog& d) {
        d.Type(T::IDC_TITLE, longTitle);
        d.Type(T::IDC_X_AXIS_TITLE, "ms");
        d.Type(T::IDC_LEGENDS, "one\r\ntwo");  // fewer lines than items
        d.Type(T::IDC_COMMENTS, "note");
        d.Click(T::IDC_LEGEND_NONE);
        d.Click(T::IDC_SUBTITLES_BOTTOM);
        d.Click(T::IDC_USE_DATA_BLOCK);
        d.OK();
    });
    EXPECT_EQ(doc.title, std::string(337, 't'));
    EXPECT_EQ(doc.xAxisTitle, "ms");
    // Two lines for three items replace the first two legends only; the third keeps the "C" set
    // before the dialog ran.
    EXPECT_EQ(doc.legendTexts, (std::vector<std::string>{"one", "two", "C"}));
    EXPECT_EQ(doc.text.comments, "note");
    EXPECT_EQ(doc.text.legendPosition, LEGEND_NONE);
    EXPECT_EQ(doc.text.subtitlesOnTop, 0u);
    EXPECT_EQ(doc.text.useDataBlock, 1u);

    // Lines past the item count find no legend.
    const std::pair<int, std::uint32_t> positions[] = {{T::IDC_LEGEND_TOP, LEGEND_TOP},
                                                       {T::IDC_LEGEND_BOTTOM, LEGEND_BOTTOM},
                                                       {T::IDC_LEGEND_LEFT, LEGEND_LEFT},
                                                       {T::IDC_LEGEND_RIGHT, LEGEND_RIGHT}};
    // All passes share one document. It enters the loop with LEGEND_NONE and each pass picks
    // another position, so a value left by the previous pass cannot satisfy the check.
    for (auto [radio, position] : positions) {
        // The init capture copies the structured binding into an ordinary variable that the lambda
        // can hold.
        Run([radio = radio](ScriptedDialog& d) {
            d.Type(T::IDC_LEGENDS, "x\r\ny\r\nz\r\nextra\r\nmore");
            d.Click(radio);
            d.OK();
        });
        EXPECT_EQ(doc.text.legendPosition, position);
    }
    EXPECT_EQ(doc.legendTexts, (std::vector<std::string>{"x", "y", "z"}));
}
