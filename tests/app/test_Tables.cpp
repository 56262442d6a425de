// Tables through the main frame with the application's own templates: Table Select makes the
// table of the chosen type and items, the table's commands (copy, export) act on it, and removing
// a shown item closes the table before the item is deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "res/StringIds.h"
#include "platform/StringTable.h"
#include "stack/PlotableStackObject.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "table/CTableSelectDialog.h"
#include "table/CTableSimpleDoc.h"
#include "table/CTableStatDoc.h"
#include "table/CTableView.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;

namespace {

using D = CTableSelectDialog;

class TableFrameTest : public AppFrameTest {
protected:
    StackObject* AddWave(const std::string& name, std::vector<float> y) {
        auto item = std::make_unique<WaveStackObject>(std::uint32_t(y.size()), UNIT_VOLTS);
        std::copy(y.begin(), y.end(), item->y.Mutable().Values());
        item->SetIdentity("/data/f.cfg", "f", name, "", "", "", TAG_WAVE);
        item->UpdateRanges();
        StackObject* kept = nullptr;
        frame.GetStack()->AddItem(std::move(item), true, &kept);
        return kept;
    }
    // Table Select with the type row and list rows given (none: every row).
    void SelectTable(int typeRow, std::vector<int> rows = {}) {
        env.dialogs.Expect("CTableSelectDialog", [typeRow, rows](ScriptedDialog& d) {
            d.ClickRow(D::IDC_TABLE_TYPES, typeRow);
            if (rows.empty()) d.Click(D::IDC_ALL);
            else d.SelectRows(D::IDC_STACK_LIST, rows);
            d.OK();
        });
        frame.OnCommand(ID_TABLE_SELECT);
    }
};

}  // namespace

TEST_F(TableFrameTest, TableSelectMakesATableOfTheChosenItems) {
    StackObject* va = AddWave("Va", {-2, 1});
    StackObject* vb = AddWave("Vb", {3, 4});
    AddWave("Vc", {5});
    frame.UpdateCommandFlags();
    EXPECT_TRUE(frame.QueryCommand(ID_TABLE_SELECT).enabled);
    SelectTable(1, {0, 1});
    const std::vector<CKelm32Doc*> docs = frame.OpenDocuments();
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = dynamic_cast<CTableSimpleDoc*>(docs[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame.ActiveDocumentName(), kTableDocument);
    EXPECT_EQ(doc->GetTitle(), "Waveform Summary");
    EXPECT_EQ(doc->GetPathName(), folder.Path());  // no reader: "."
    EXPECT_EQ(doc->TableType(), 2201u);
    EXPECT_EQ(std::vector<StackObject*>(doc->Items().begin(), doc->Items().end()), (std::vector<StackObject*>{va, vb}));
    EXPECT_EQ(va->GetDocumentCount(), 1u);
    ASSERT_EQ(doc->Views().size(), 1u);
    auto* view = dynamic_cast<CTableView*>(doc->Views()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Grid().TextMatrix(2, 1), "Va");
    EXPECT_EQ(view->Grid().TextMatrix(3, 3), "4");

    // The table's commands: copy is the view's, export the frame's while a table is active.
    EXPECT_TRUE(frame.QueryCommand(ID_EDIT_COPY).enabled);
    EXPECT_FALSE(frame.QueryCommand(ID_FILE_EXPORT).enabled);
    frame.SetTableActive(1);
    EXPECT_TRUE(frame.QueryCommand(ID_FILE_EXPORT).enabled);
    view->Grid().SetSelection(2, 1, 2, 2);
    frame.OnCommand(ID_EDIT_COPY);
    ASSERT_EQ(env.ui.clipboard.size(), 1u);
    EXPECT_EQ(env.ui.clipboard[0].data, "Va\t-2");
    env.ui.fileAnswers.push_back(FileDialogResult{{folder / "summary"}, 2});
    frame.OnCommand(ID_FILE_EXPORT);
    ASSERT_TRUE(fs::exists(folder / "summary.csv"));
    std::ifstream in(folder / "summary.csv", std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Name,Min,Max,Abs Max,Avg,RMS,CF,FF\r");
    env.ui.fileAnswers.push_back(FileDialogResult{{folder / "summary.txt"}, 1});
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_TRUE(fs::exists(folder / "summary.txt"));
    EXPECT_TRUE(env.ui.messages.empty());

    frame.CloseDocument(doc);
    EXPECT_EQ(va->GetDocumentCount(), 0u);
}

TEST_F(TableFrameTest, StatisticsHarmonicAndCancel) {
    std::vector<ATOM> none;
    auto stat = std::make_unique<StatisticStackObject>(none, std::vector<std::vector<double>>{}, 1);
    stat->SetIdentity("/data/run.sos", "run", "BUS1", "", "", "", TAG_STAT);
    frame.GetStack()->AppendUnchecked(std::move(stat));
    SelectTable(5);
    ASSERT_EQ(frame.OpenDocuments().size(), 1u);
    auto* doc = dynamic_cast<CTableStatDoc*>(frame.OpenDocuments()[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame.ActiveDocumentName(), kStatTableDocument);
    EXPECT_EQ(doc->GetTitle(), "Magnitude vs Switch Operation");
    EXPECT_EQ(doc->Grid().RowCount(), 1u);

    // Tables KELM does not have yet say so and make nothing: here of a spectrum of currents.
    auto spectrum = std::make_unique<PlotableStackObject>();
    spectrum->kind = KIND_SPEC;
    spectrum->axes[1].unitId = UNIT_AMPS;
    spectrum->SetIdentity("/data/f.cfg", "f", "Ia", "", "", "", TAG_SPEC);
    frame.GetStack()->AddItem(std::move(spectrum), false);
    for (int typeRow : {4, 6}) {
        env.ui.QueueAnswer(IDOK);
        SelectTable(typeRow);
        EXPECT_EQ(env.ui.messages.back().text,
                  LoadString(2200 + typeRow) + " is not available in this version of KELM.");
    }
    env.dialogs.Expect("CTableSelectDialog", [](ScriptedDialog& d) { d.Cancel(); });
    frame.OnCommand(ID_TABLE_SELECT);
    EXPECT_EQ(frame.OpenDocuments().size(), 1u);
}

// The stack asks every document before it deletes a shown item: the table that shows it closes
// and lets go of it first (AddressSanitizer sees any later touch); a table not showing it stays.
TEST_F(TableFrameTest, RemovingAShownItemClosesItsTableFirst) {
    StackObject* va = AddWave("Va", {1, 2});
    StackObject* vb = AddWave("Vb", {3});
    SelectTable(2, {0});  // the points of Va
    SelectTable(2, {1});  // the points of Vb
    ASSERT_EQ(frame.OpenDocuments().size(), 2u);
    CKelm32Doc* showsVb = frame.OpenDocuments()[1];
    EXPECT_EQ(frame.GetStack()->RemoveItem(va), 1);
    EXPECT_EQ(frame.OpenDocuments(), std::vector<CKelm32Doc*>{showsVb});
    EXPECT_EQ(env.windows.Windows().size(), 1u);
    frame.GetStack()->DeleteAll();
    EXPECT_TRUE(frame.OpenDocuments().empty());
    (void)vb;
}
