// Graphs through the main frame with the application's own templates: New Graph from the selection
// dialog, the graph menu on the active graph, File Export of a graph, and closing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "common/CGridDialog.h"
#include "common/CScaleDialog.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphSelectDialog.h"
#include "graph/CReselectDialog.h"
#include "graph/CTextDialog.h"
#include "readers/DataFile.h"
#include "readers/FileTypeTable.h"
#include "res/StringIds.h"
#include "stack/AxisDescriptor.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/RuskExports.h"
#include "support/ScriptedUi.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;

namespace {

class GraphFrameTest : public AppFrameTest {
protected:
    // The sample recording opened by path, every channel loaded.
    void OpenSampleAndLoadAll() {
        for (const char* ext : {".cfg", ".dat", ".hdr"})
            std::filesystem::copy_file(std::string(KELM_TEST_DATA) + "/../../samples/fault1" + ext,
                                       folder / (std::string("fault1") + ext));
        int error = 0;
        DataFile* reader = frame.OpenDataFileByPath(folder / "fault1.cfg", &error);
        ASSERT_NE(reader, nullptr);
        frame.AfterDataFileOpened(reader);
        // The script has to be in place before the posted commands run, because the load dialog
        // comes up during RunPostedCommands and not while the file is opened.
        env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
            d.Click(1006);  // All
            d.OK();
        });
        host.RunPostedCommands();
        // The tests use stack items 0, 1 and 2, so fewer than three would leave them without their
        // rows.
        ASSERT_GE(frame.GetStack()->Count(), 3u);
    }

    // New Graph with the first two rows picked.
    CGraphDoc* NewGraphOfTwo(std::vector<StackObject*>& picked) {
        // The lambda runs inside the OnCommand below, while picked and the dialog both exist.
        // Chosen is read after OK, when the selection has been taken over.
        env.dialogs.Expect("CGraphSelectDialog", [&](ScriptedDialog& d) {
            d.SelectRows(CGraphSelectDialog::IDC_STACK_LIST, {0, 1});
            d.OK();
            picked = d.as<CGraphSelectDialog>().Chosen();
        });
        frame.OnCommand(ID_GRAPH_NEW_GRAPH);
        const std::vector<CKelm32Doc*> docs = frame.OpenDocuments();
        // Expects that no document was open before. Any count but one, or a document of another
        // kind, gives nullptr, which the callers check.
        return docs.size() == 1 ? dynamic_cast<CGraphDoc*>(docs.front()) : nullptr;
    }
};

}  // namespace

TEST_F(GraphFrameTest, NewGraphShowsThePickedItemsUntilItIsClosed) {
    OpenSampleAndLoadAll();
    std::vector<StackObject*> picked;
    CGraphDoc* doc = NewGraphOfTwo(picked);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(frame.ActiveDocumentName(), kGraphDocument);
    // The title is the label of the first picked item, asked for with the size kGraphTextChars +
    // 1; the second item has no part in it.
    EXPECT_EQ(doc->GetTitle(), picked[0]->GetDisplayLabel(int(kGraphTextChars) + 1));
    EXPECT_EQ(doc->GetPathName(), folder / "fault1.cfg");
    ASSERT_EQ(doc->ShownCount(), 2u);
    EXPECT_EQ(doc->Item(0), picked[0]);
    EXPECT_EQ(doc->Item(1), picked[1]);
    // An item counts the documents that show it: 1 for the two picked ones, 0 for the rest of the
    // stack.
    for (StackObject* item : picked) EXPECT_EQ(item->GetDocumentCount(), 1u);
    for (StackObject* item : frame.GetStack()->GetAllItems()) {
        if (item != picked[0] && item != picked[1]) {
            EXPECT_EQ(item->GetDocumentCount(), 0u);
        }
    }

    frame.CloseDocument(doc);
    EXPECT_TRUE(frame.OpenDocuments().empty());
    // The items belong to the stack and outlive the graph, so they can still be asked here;
    // closing took the count from 1 back to 0.
    for (StackObject* item : picked) EXPECT_EQ(item->GetDocumentCount(), 0u);
}

// Graphs without the dialog, as the paste and the macro verb make them.
TEST_F(GraphFrameTest, QuickGraphMakesTheGraphsOfItsPlan) {
    OpenSampleAndLoadAll();
    const std::vector<StackObject*> all = frame.GetStack()->GetAllItems();
    const std::vector<StackObject*> three(all.begin(), all.begin() + 3);
    const int titleSize = int(kGraphTextChars) + 1;

    // The return value is 1 and not the number of graphs: this call makes three, the superimposed
    // one below makes one, and both return 1.
    EXPECT_EQ(frame.QuickGraph(three, LAYOUT_AUTO_WINDOWS, false), 1);
    std::vector<CKelm32Doc*> docs = frame.OpenDocuments();
    ASSERT_EQ(docs.size(), 3u);
    for (std::size_t i = 0; i < docs.size(); ++i) {
        auto* graph = dynamic_cast<CGraphDoc*>(docs[i]);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->ShownCount(), 1u);
        // With a window for each item the documents come in the order of the items passed, so
        // document i shows item i and is titled after it.
        EXPECT_EQ(graph->Item(0), three[i]);
        EXPECT_EQ(graph->GetTitle(), three[i]->GetDisplayLabel(titleSize));
        EXPECT_EQ(graph->GetPathName(), folder / "fault1.cfg");
        EXPECT_EQ(graph->xChoice, 0u);
        EXPECT_EQ(graph->yChoice, 1u);
    }
    // Clears the three graphs away, so that the count of 1 below is that of the next call alone.
    frame.OnWindowCloseAll();

    EXPECT_EQ(frame.QuickGraph(three, LAYOUT_SUPERIMPOSE, false), 1);
    docs = frame.OpenDocuments();
    ASSERT_EQ(docs.size(), 1u);
    auto* graph = dynamic_cast<CGraphDoc*>(docs[0]);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->ShownCount(), 3u);
    EXPECT_EQ(graph->GetTitle(), three[0]->GetDisplayLabel(titleSize));
}

// Edit Paste reads the clipboard's RUSK export onto the stack and graphs its voltages, then its
// currents; the same paste again adds nothing and graphs the items already there.
TEST_F(GraphFrameTest, EditPasteGraphsThePastedVoltagesAndCurrentsApart) {
    // The clipboard holds one format, "Csv", with the export as its text.
    env.ui.clipboard = {{"Csv", rusk_test::WaveformExport()}};
    frame.OnCommand(ID_EDIT_PASTE_RUSK);
    EXPECT_TRUE(env.ui.messages.empty());
    const std::vector<StackObject*> pasted = frame.GetStack()->GetAllItems();
    ASSERT_EQ(pasted.size(), 3u);
    for (StackObject* item : pasted) {
        // Pasted items have no file behind them: a fixed file name and an empty path.
        EXPECT_EQ(item->GetFile(), "CLIP");
        EXPECT_EQ(item->GetPath(), "");
    }
    std::vector<CKelm32Doc*> docs = frame.OpenDocuments();
    // Three items in two documents: the two voltages in the one opened first, the single current
    // in the second.
    ASSERT_EQ(docs.size(), 2u);
    auto* voltages = dynamic_cast<CGraphDoc*>(docs[0]);
    auto* currents = dynamic_cast<CGraphDoc*>(docs[1]);
    ASSERT_TRUE(voltages && currents);
    ASSERT_EQ(voltages->ShownCount(), 2u);
    EXPECT_EQ(voltages->Item(0)->GetName2(), "VA_WV");
    EXPECT_EQ(voltages->Item(1)->GetName2(), "VB_WV");
    ASSERT_EQ(currents->ShownCount(), 1u);
    EXPECT_EQ(currents->Item(0)->GetName2(), "IA_WV");
    EXPECT_EQ(voltages->GetTitle(), pasted[0]->GetDisplayLabel(int(kGraphTextChars) + 1));
    // The word Clipboard stands where an opened file would have its path, and the graphs take it
    // over.
    EXPECT_EQ(frame.GetDataFilePath(), "Clipboard");
    EXPECT_EQ(voltages->GetPathName(), "Clipboard");

    env.ui.QueueAnswer(IDOK);  // the conflicting names, once
    frame.OnCommand(ID_EDIT_PASTE_RUSK);
    // Three names conflict, yet a single box reports them, so one queued answer is enough.
    EXPECT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(frame.GetStack()->Count(), 3u);
    docs = frame.OpenDocuments();
    // The two graphs of the first paste stay open and two more join them. docs[2] is the first new
    // one, and its item is the very object of the first paste, not a copy.
    ASSERT_EQ(docs.size(), 4u);
    EXPECT_EQ(dynamic_cast<CGraphDoc*>(docs[2])->Item(0), pasted[0]);

    // Stack Load of the pasted reader has no file to read, whatever lies in the folder.
    folder.Write("Clipboard", rusk_test::WaveformExport());
    // The file just written has the same name as the reader's path. The counts stay at 3 items and
    // 1 message, so it was not taken up.
    frame.OnCommand(ID_STACK_LOAD);
    EXPECT_EQ(frame.GetStack()->Count(), 3u);
    EXPECT_EQ(env.ui.messages.size(), 1u);
}

// A paste whose last block is cut short says the text was bad, keeps what it read, and the
// commands follow the stack and the new reader.
TEST_F(GraphFrameTest, APasteCutShortSaysSoAndKeepsWhatItRead) {
    using namespace rusk_test;
    // The block announces 5 points but is given Rows(2, ...), so the text ends before the block is
    // full.
    env.ui.clipboard = {{"Csv", Header("WAVEFORM") + Block("Phase A Voltage", "Points,5", 9, Rows(2, 0.001, 1, 1))}};
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_EDIT_PASTE_RUSK);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "Error");
    // "Bad clipboard format." is 21 characters long; what the message says after that is left
    // open.
    EXPECT_EQ(env.ui.messages[0].text.substr(0, 21), "Bad clipboard format.");
    EXPECT_EQ(frame.GetStack()->Count(), 1u);
    // The item read so far stays on the stack, but a bad paste draws no graph.
    EXPECT_TRUE(frame.OpenDocuments().empty());
    EXPECT_EQ(frame.StackNotEmpty(), 1u);
    EXPECT_EQ(frame.DataFileOpen(), 1u);
}

TEST_F(GraphFrameTest, CancelledSelectionMakesNoGraph) {
    OpenSampleAndLoadAll();
    env.dialogs.Expect("CGraphSelectDialog", [](ScriptedDialog& d) { d.Cancel(); });
    frame.OnCommand(ID_GRAPH_NEW_GRAPH);
    EXPECT_TRUE(frame.OpenDocuments().empty());
}

TEST_F(GraphFrameTest, TheGraphMenuActsOnTheActiveGraph) {
    OpenSampleAndLoadAll();
    std::vector<StackObject*> picked;
    CGraphDoc* doc = NewGraphOfTwo(picked);
    ASSERT_NE(doc, nullptr);
    // Makes the graph the target of the menu commands that follow.
    frame.SetGraphActive(1);

    // Both flags are turned off first, otherwise the check after the command could pass without it
    // doing anything.
    doc->scale.bAutoX = 0;
    doc->scale.bAutoY = 0;
    frame.OnCommand(ID_GRAPH_AUTOSCALE);
    EXPECT_NE(doc->scale.bAutoX, 0u);
    EXPECT_NE(doc->scale.bAutoY, 0u);

    const std::uint32_t crosshairs = doc->crosshairMode;
    frame.OnCommand(ID_GRAPH_CROSSHAIR);
    EXPECT_NE(doc->crosshairMode, crosshairs);

    // Re-select: a third stack item added to the graph's list.
    env.dialogs.Expect("CReselectDialog", [](ScriptedDialog& d) {
        // Row 2 is the third stack item; rows 0 and 1 are already in the graph.
        d.SelectRows(CReselectDialog::IDC_STACK_LIST, {2});
        d.Click(CReselectDialog::IDC_ADD);
        d.OK();
    });
    frame.OnCommand(ID_GRAPH_RESELECT);
    ASSERT_EQ(doc->ShownCount(), 3u);
    StackObject* third = doc->Item(2);
    EXPECT_TRUE(third != picked[0] && third != picked[1]);
    EXPECT_EQ(third->GetDocumentCount(), 1u);

    // Scale, Grid and Text: their dialogs on the graph, then the graph's redraw of what changed.
    struct Hints : IGraphDocView {
        // Keeps the hints in the order they arrive, so the test sees which command caused which
        // redraw.
        std::vector<int> seen;
        void OnUpdate(CGraphDoc&, int hint) override { seen.push_back(hint); }
        int ExportPicture(const std::string&) override { return 0; }
    } hints;
    doc->AddView(&hints);
    // Two scripts wait for the same dialog and are used in the order given: the first scale
    // command switches to polar, the second just confirms.
    env.dialogs.Expect("CScaleDialog", [](ScriptedDialog& d) {
        d.Click(CScaleDialog::IDC_POLAR);
        d.OK();
    });
    env.dialogs.Expect("CScaleDialog", [](ScriptedDialog& d) { d.OK(); });
    env.dialogs.Expect("CGridDialog", [](ScriptedDialog& d) {
        d.Click(CGridDialog::IDC_THIN);
        d.OK();
    });
    env.dialogs.Expect("CTextDialog", [](ScriptedDialog& d) {
        d.Type(CTextDialog::IDC_TITLE, "Fault at bus 7");
        d.OK();
    });
    env.dialogs.Expect("CTextDialog", [](ScriptedDialog& d) { d.Cancel(); });
    for (int id : {ID_GRAPH_SCALE, ID_GRAPH_SCALE, ID_GRAPH_GRID, ID_GRAPH_TEXT, ID_GRAPH_TEXT}) frame.OnCommand(id);
    // Five commands give four hints. The switch to polar needs a new chart, the plain OK redraws
    // the scales, grid and text send their own hint, and the cancelled text dialog sends none.
    EXPECT_EQ(hints.seen, (std::vector<int>{GRAPH_HINT_NEW_CHART, GRAPH_HINT_SCALES, GRAPH_HINT_GRID, GRAPH_HINT_TEXTS}));
    EXPECT_EQ(doc->scale.bPolar, 1);
    EXPECT_EQ(doc->grid.eGrid, 1);
    // The second text dialog was cancelled, so the title typed in the first one stands.
    EXPECT_EQ(doc->title, "Fault at bus 7");
    EXPECT_TRUE(env.ui.messages.empty());
    // The document keeps a pointer to hints, a local of this test, and stays open after the body
    // ends, so the view must be taken off before then.
    doc->RemoveView(&hints);
}

TEST_F(GraphFrameTest, FileExportWritesTheGraphOrSaysTheFileCouldNotBeOpened) {
    OpenSampleAndLoadAll();
    std::vector<StackObject*> picked;
    ASSERT_NE(NewGraphOfTwo(picked), nullptr);
    frame.SetGraphActive(1);
    ASSERT_TRUE(frame.QueryCommand(ID_FILE_EXPORT).enabled);

    // Filter 3 is comma-separated text.
    env.ui.fileAnswers.push_back(FileDialogResult{{folder / "out.csv"}, 3});
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_GT(std::filesystem::file_size(folder / "out.csv"), 0u);

    // A folder that does not exist.
    const std::string missing = folder / "no-such-folder/out.csv";
    env.ui.fileAnswers.push_back(FileDialogResult{{missing}, 3});
    env.ui.QueueAnswer(IDOK);
    const std::size_t before = env.ui.messages.size();
    frame.OnCommand(ID_FILE_EXPORT);
    // Exactly one new box, and it must be there before back() is read as the export's message.
    ASSERT_EQ(env.ui.messages.size(), before + 1);
    EXPECT_EQ(env.ui.messages.back().text, "Error opening file " + missing + ".");
}
