// File / Build SOS File from the menu to the merged file, the file dialogs answered as a user would:
// the runs chosen in one folder, a name typed anywhere, the file made beside the runs, and the
// command's three refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "res/MenuTables.h"
#include "support/ScriptedUi.h"
#include "tests/app/AppTestSupport.h"
#include "tests/readers/SosFixtures.h"

using namespace app_test;

namespace {

const char* const kNoFiles =
    "This operation cannot be performed because no files were selected.  Please repeat the previous operation and "
    "select one or more files.";
const char* const kNoFile =
    "This operation cannot be performed because no file was selected.  Please repeat the previous operation and "
    "select a file.";

class BuildSosFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.OnCreate());
        SetFrameServices(&frame);
        runs = folder / "runs/";
        const sos_test::Study s = sos_test::SmallStudy();
        folder.Write("runs/st9lg004.dat", sos_test::Framing(s.Unit9(), true));
        unit3 = folder.Write("runs/st3lg004.dat", sos_test::Framing(s.Unit3(), false));
        expected = s.Sos();
    }
    void TearDown() override { SetFrameServices(nullptr); }

    // The next Open dialog chooses these files of the runs' folder, the next Save dialog this path.
    void Choose(const std::vector<std::string>& files, const std::string& saveAs) {
        FileDialogResult open;
        for (const std::string& f : files) open.paths.push_back(runs + f);
        env.ui.fileAnswers.push_back(open);
        env.ui.fileAnswers.push_back(FileDialogResult{{saveAs}, 1});
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    AppFolder folder;
    ScriptedEnvironment env;
    HeadlessAppHost host;
    CKelm32App app{host};
    CMainFrame frame{&app, host};
    std::string runs, unit3, expected;
};

TEST_F(BuildSosFileTest, TheMergedFileGoesBesideTheRuns) {
    EXPECT_TRUE(frame.QueryCommand(ID_FILE_BUILD_SOS_FILE).enabled);
    // Any file of the run names it; the name typed elsewhere, with another extension, is used.
    Choose({"st1lg004.dat"}, folder / "elsewhere/result.txt");
    frame.OnCommand(ID_FILE_BUILD_SOS_FILE);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(Read(runs + "result.sos"), expected);
    ASSERT_EQ(env.ui.fileRequests.size(), 2u);
    EXPECT_EQ(env.ui.fileRequests[0].filter, "NAVO EMTP STAT Files|st9lg*.dat|");
    EXPECT_TRUE(env.ui.fileRequests[0].allowMultiple);
    EXPECT_EQ(env.ui.fileRequests[0].initialDir, frame.GetCurrentDir());
    EXPECT_EQ(env.ui.fileRequests[1].filter, "NAVO EMTP SOS File|*.sos|");
    EXPECT_EQ(env.ui.fileRequests[1].initialDir, runs);

    // A file of the name there is asked about: No leaves it, Yes replaces it. The name the dialog
    // asked about itself is not asked again.
    folder.Write("runs/result.sos", "older");
    Choose({"st9lg004.dat"}, folder / "elsewhere/result");
    env.ui.QueueAnswer(IDNO);
    frame.OnCommand(ID_FILE_BUILD_SOS_FILE);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, runs + "result.sos already exists.\nDo you want to replace it?");
    EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(Read(runs + "result.sos"), "older");
    Choose({"st9lg004.dat"}, runs + "result.sos");
    frame.OnCommand(ID_FILE_BUILD_SOS_FILE);
    EXPECT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(Read(runs + "result.sos"), expected);
}

TEST_F(BuildSosFileTest, TheCommandSaysWhyNothingWasMade) {
    const auto last = [this] { return env.ui.messages.empty() ? RecordedMessage{} : env.ui.messages.back(); };
    // The Open dialog cancelled.
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_FILE_BUILD_SOS_FILE);
    EXPECT_EQ(last().text, kNoFiles);
    EXPECT_EQ(last().caption, "Quarnel");
    EXPECT_EQ(last().owner, &frame);
    // The Save dialog cancelled.
    env.ui.fileAnswers.push_back(FileDialogResult{{runs + "st9lg004.dat"}, 1});
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_FILE_BUILD_SOS_FILE);
    EXPECT_EQ(last().text, kNoFile);
    // The merge failed: its own message first, then the command's.
    std::filesystem::remove(unit3);
    Choose({"st9lg004.dat"}, runs + "out.sos");
    env.ui.QueueAnswer(IDOK);
    env.ui.QueueAnswer(IDOK);
    const std::size_t before = env.ui.messages.size();
    frame.OnCommand(ID_FILE_BUILD_SOS_FILE);
    ASSERT_EQ(env.ui.messages.size(), before + 2);
    EXPECT_EQ(env.ui.messages[before].caption, "Missing the Unit 3 File");
    EXPECT_EQ(env.ui.messages[before].text, unit3);
    EXPECT_EQ(last().text, "Cannot create " + runs + "out.sos.");
    EXPECT_EQ(last().caption, "Quarnel");
    EXPECT_FALSE(std::filesystem::exists(runs + "out.sos"));
    env.ui.ExpectAllAnswersUsed();
}

}  // namespace
