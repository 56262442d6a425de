// A PQDIF file opened through the factory, by its type from the Open dialog and by its extension
// from a path, loads with Stack Load; one observation offers its items for a graph at once.
#include <gtest/gtest.h>

#include <string>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "pqdif/PQDIFDataFile.h"
#include "readers/DataFileFactory.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "support/PQDIFRecordBuilders.h"
#include "support/ScriptedUi.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;
using namespace pqdif_records;

namespace {

class PQDIFOpenTest : public AppFrameTest {
protected:
    // A file of one data source, one channel and one observation.
    std::string WriteFile(const std::string& name) {
        const std::string path = folder.Write(name, "");
        const ChannelDefn va = Channel(ID_QT_WAVEFORM, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL)}, "Va");
        const Node instance = ChannelInstance(0, {SeriesInstance({Real8s(tagSeriesValues, {0, 0.001})}),
                                                  SeriesInstance({Real8s(tagSeriesValues, {1, -1})})});
        EXPECT_TRUE(WriteRecords(path, {{tagContainer, Container()},
                                        {tagRecDataSource, DataSource({va}, {pqdif_bytes::Text(tagNameDS, "Site")})},
                                        {tagRecObservation, Observation({instance})}}));
        return path;
    }
    // Stack Load as the open posted it: the dialog presses OK by itself, the graph selection is
    // cancelled.
    void RunStackLoad() {
        env.dialogs.Expect("CPQDIFDialogT", [](ScriptedDialog&) { ADD_FAILURE() << "the load dialog waited"; });
        env.dialogs.Expect("CGraphSelectDialog", [](ScriptedDialog& d) { d.Cancel(); });
        env.dialogs.shown.clear();
        host.RunPostedCommands();
        EXPECT_EQ(env.dialogs.shown, (std::vector<std::string>{"CPQDIFDialogT", "CGraphSelectDialog"}));
        ASSERT_EQ(frame.GetStack()->Count(), 1u);
        EXPECT_EQ(frame.GetStack()->GetAllItems()[0]->GetName(true), "Va AN\t \tVOLTAGE\t1899-12-30 00:00:00\tSite\tWAVE");
    }
};

TEST_F(PQDIFOpenTest, TheFactoryMakesThePQDIFReaderByTypeAndByExtension) {
    const std::string path = WriteFile("site.pqd");
    for (std::uint32_t group : {std::uint32_t(kGroupPqdif), std::uint32_t(kGroupByExtension)}) {
        SCOPED_TRACE(group);
        int error = -1;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, group, kSubTypeOnly, &frame.FileTypes(), &error);
        EXPECT_NE(dynamic_cast<PQDIFDataFile*>(reader.get()), nullptr);
        EXPECT_EQ(error, 0);
    }
    // A file that is no PQDIF file fails its header, after the reader's own message.
    const std::string bad = folder.Write("bad.pqd", "not a PQDIF file");
    int error = -1;
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(CreateDataFile(bad, kGroupPqdif, kSubTypeOnly, &frame.FileTypes(), &error), nullptr);
    EXPECT_EQ(error, 3);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Not enough records in this file");
}

TEST_F(PQDIFOpenTest, OpenedByTheOpenDialogOrByPathItLoadsWithStackLoad) {
    const std::string path = WriteFile("site.pqd");
    env.ui.fileAnswers.push_back(FileDialogResult{{path}, frame.FileTypes().FindFilterIndex(kGroupPqdif, kSubTypeOnly) + 1});
    frame.OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(host.title, "KELM - site.pqd");
    RunStackLoad();

    frame.GetStack()->DeleteAll();
    ASSERT_NE(frame.OpenDataFileByPath(path, nullptr), nullptr);
    frame.AfterDataFileOpened(frame.GetDataFile());
    RunStackLoad();
}

}  // namespace
