// The start-up of the application object under the scripted desktop: its order, the switches,
// a later start, the launcher, the command-line file with its load dialog, the local open command
// and the recent files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/AutomationRegistration.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "common/FrameServices.h"
#include "platform/IniFile.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/RuskExports.h"
#include "support/ScriptedUi.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;

namespace {

constexpr int kList = 1009;  // the load dialog's list
// The control LoadAll clicks before OK, to take the whole recording.
constexpr int kAll = 1006;

// Shown for a file that cannot be opened as data. On the command line a missing file gets this box
// after "File Not Found"; the local open command shows just the first.
const char kWrongType[] = "Wrong File Type (or Old Style).";

// A scripted start with nothing started yet, so a test can set up the host, queue answers and
// expect dialogs before Start. Refused starts return false and are checked through the host's
// record of calls.
class AppStart : public ::testing::Test {
protected:
    // The name memory is static and would carry over from one test to the next.
    void SetUp() override { StackObject::ResetNameMemoryForTests(); }
    // Runs after refused starts too, and a second time when the test has already called it, so
    // ExitInstance must tolerate both.
    void TearDown() override { app.ExitInstance(); }

    bool Start(const std::vector<std::string>& args) { return app.InitInstance(args); }
    // Joins caption and text, so one comparison checks the boxes' wording and their order.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& m : env.ui.messages) out.push_back(m.caption + ": " + m.text);
        return out;
    }
    bool Called(const std::string& name) const {
        return std::find(host.calls.begin(), host.calls.end(), name) != host.calls.end();
    }
    // Static, so it can be given to the dialog script without an object.
    static void LoadAll(ScriptedDialog& d) {
        d.Click(kAll);
        d.OK();
    }

    // The order matters: the folder sets the environment and working directory before the
    // application is built, and members are destroyed in reverse, so the application goes before
    // its host and the folder last.
    AppFolder folder;
    ScriptedEnvironment env;
    HeadlessAppHost host;
    CKelm32App app{host};
};

}  // namespace

TEST_F(AppStart, AnEmptyLineStartsInOrderAndShowsTheAboutBox) {
    std::string version;
    // Expected before Start because the box is shown and answered inside InitInstance. Its version
    // text is copied out for the comparison that follows.
    env.dialogs.Expect("CAboutBox", [&](ScriptedDialog& d) {
        version = d.Text(1070);
        d.OK();
    });
    ASSERT_TRUE(Start({}));
    // The running instance is tried first, so a later start can give up before it listens or makes
    // a window. The window is shown last, after automation and registration are done.
    const std::vector<std::string> order = {"SendToRunningInstance", "ListenForInstances", "InitAutomation",
                                            "RegisterAutomationObjects", "CreateMainWindow", "EnableShellOpen",
                                            "WriteServerRegistration", "ShowMainWindow"};
    EXPECT_EQ(host.calls, order);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(env.dialogs.shown, std::vector<std::string>{"CAboutBox"});
    EXPECT_EQ(version, "KELM 2000 Version 2.0");
    ASSERT_TRUE(app.MainFrame());
    EXPECT_EQ(GetFrameServices(), app.MainFrame());
    // The frame's creation wrote the working directory as [General] PATH.
    EXPECT_EQ(GetPrivateProfileString("General", "PATH", "", folder.Ini()), folder.Path() + "/");
    // With no file and no switch there is nothing to load or paste later.
    EXPECT_TRUE(host.posted.empty());
    // Called here so its effects can be checked: the frame services are withdrawn and the host
    // stops listening.
    app.ExitInstance();
    EXPECT_EQ(GetFrameServices(), nullptr);
    EXPECT_FALSE(host.listening);
}

TEST_F(AppStart, ALaterStartBringsTheFirstForwardAndDropsItsLine) {
    host.otherInstanceRunning = true;
    EXPECT_FALSE(Start({folder.CopyRecording()}));
    // Just the activation is sent; the file is not passed on. Handing over a file is what the -dde
    // launcher does.
    EXPECT_EQ(host.sent, std::vector<std::string>{"ACTIVATE"});
    EXPECT_FALSE(Called("ListenForInstances"));
    EXPECT_FALSE(Called("CreateMainWindow"));
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(AppStart, ListeningThatFailsEndsWithoutAMessage) {
    host.listenResult = false;
    EXPECT_FALSE(Start({}));
    EXPECT_FALSE(Called("CreateMainWindow"));
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(AppStart, RegistrationSwitches) {
    struct Case {
        std::vector<std::string> args;
        // Expected both as InitInstance's result and as whether the window was shown.
        bool keepsRunning;
        bool registered;
        std::vector<int> posted;
    };
    // The first two rows show that slash and dash both work and that case does not matter.
    // "/regserverx" matches no registration switch as a whole, so it leaves the registration alone
    // and the start goes on.
    const Case cases[] = {
        {{"/regserver"}, false, true, {}},
        {{"-REGISTER"}, false, true, {}},
        {{"/unregserver"}, false, false, {}},
        {{"/regserverx"}, true, true, {ID_EDIT_PASTE_RUSK}},  // "r": paste, no About box
    };
    for (const Case& c : cases) {
        // A host and an application per row, so posted commands and the window state start fresh.
        HeadlessAppHost h;
        // Begins registered so that /unregserver has something to undo.
        h.registered = true;
        CKelm32App a(h);
        EXPECT_EQ(a.InitInstance(c.args), c.keepsRunning) << c.args[0];
        EXPECT_EQ(h.registered, c.registered) << c.args[0];
        EXPECT_EQ(h.windowShown, c.keepsRunning) << c.args[0];
        EXPECT_EQ(std::vector<int>(h.posted.begin(), h.posted.end()), c.posted) << c.args[0];
        // Takes the row's frame out of the frame services before the frame is destroyed at the end
        // of the loop body.
        a.ExitInstance();
    }
    EXPECT_TRUE(env.ui.messages.empty());
}

// "/r" pastes the clipboard's RUSK export once the commands run, and graphs it.
TEST_F(AppStart, TheRSwitchPastesAndGraphsTheClipboard) {
    env.ui.clipboard = {{"text/plain", rusk_test::WaveformExport()}};
    ASSERT_TRUE(Start({"/r"}));
    EXPECT_TRUE(env.dialogs.shown.empty());  // no About box
    // The start just posts the paste. This call stands in for the message loop, so the stack and
    // the graphs are filled here and not before.
    host.RunPostedCommands();
    ASSERT_TRUE(app.MainFrame());
    EXPECT_EQ(app.MainFrame()->GetStack()->Count(), 3u);
    EXPECT_EQ(app.MainFrame()->OpenDocuments().size(), 2u);  // voltages, currents
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(AppStart, StartedByTheBusShowsTheWindowButActsOnNothing) {
    // The file exists and would open on an ordinary start; the switch makes the start leave it
    // alone.
    ASSERT_TRUE(Start({"-Automation", folder.CopyRecording()}));
    EXPECT_TRUE(host.windowShown);
    EXPECT_TRUE(app.StartedForAutomation());
    EXPECT_TRUE(host.posted.empty());
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(app.MainFrame()->GetDataFile(), nullptr);
}

TEST_F(AppStart, AMissingFileOnTheLineShowsBothBoxes) {
    // One answer for each of the two boxes.
    env.ui.QueueAnswer(IDOK);
    env.ui.QueueAnswer(IDOK);
    // The arguments are joined with a blank into one path, which the first box shows as "no
    // such.cfg".
    ASSERT_TRUE(Start({"no", "such.cfg"}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"File Not Found: no such.cfg", std::string("Quarnel: ") + kWrongType}));
    EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});
    EXPECT_EQ(app.MainFrame()->GetDataFile(), nullptr);
}

TEST_F(AppStart, TheLinesFileOpensAndItsLoadDialogFollows) {
    const std::string cfg = folder.CopyRecording("fault one");
    ASSERT_TRUE(Start({folder / "fault", "one.cfg"}));  // two arguments: one path with a blank
    CMainFrame& frame = *app.MainFrame();
    ASSERT_NE(frame.GetDataFile(), nullptr);
    // The title carries the file's name without its folder; the recent list keeps the full path.
    EXPECT_EQ(host.title, "KELM - fault one.cfg");
    EXPECT_EQ(app.RecentFiles().At(0), cfg);
    EXPECT_EQ(GetPrivateProfileString("General", "PATH", "", folder.Ini()), folder.Path() + "/");
    EXPECT_EQ(GetPrivateProfileString("General", "FILTER", "", folder.Ini()), "1006");
    EXPECT_EQ(GetPrivateProfileString("General", "SUBTYPE", "", folder.Ini()), "1");
    EXPECT_EQ(frame.DataFileOpen(), 1u);
    EXPECT_TRUE(env.ui.messages.empty());  // no About box

    // Opening the file reads it but loads nothing onto the stack: the load command waits in the
    // queue, so its dialog can still be expected after Start.
    ASSERT_EQ(std::vector<int>(host.posted.begin(), host.posted.end()), std::vector<int>{ID_STACK_LOAD});
    env.dialogs.Expect("CLoadComtradeDialog", LoadAll);
    host.RunPostedCommands();
    // One stack object for each of the recording's three channels.
    EXPECT_EQ(frame.GetStack()->Count(), 3u);
    EXPECT_EQ(frame.StackNotEmpty(), 1u);
}

TEST_F(AppStart, TheLauncherHandsItsFileToTheRunningInstance) {
    host.otherInstanceRunning = true;
    // The relative name is completed with the launcher's own working directory, because the
    // running instance may have a different one.
    EXPECT_FALSE(Start({"-dde", "rel", "name.cfg"}));
    EXPECT_EQ(host.sent, std::vector<std::string>{"DDE [open(\"" + folder.Path() + "/rel name.cfg\")]"});
    EXPECT_FALSE(Called("CreateMainWindow"));
}

TEST_F(AppStart, TheLauncherRefusesAQuoteTheCommandCannotCarry) {
    host.otherInstanceRunning = true;
    env.ui.QueueAnswer(IDOK);
    // The path travels between double quotes in the open command, so a quote within it would end
    // it early. The user gets a message, and the running instance receives a PING but no open
    // command.
    EXPECT_FALSE(Start({"-dde", "say\"hi\".cfg"}));
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "KELM");
    EXPECT_NE(env.ui.messages[0].text.find("double quote"), std::string::npos);
    EXPECT_EQ(host.sent, std::vector<std::string>{"PING"});
}

TEST_F(AppStart, TheLauncherWithoutAnInstanceBecomesOneThatOpensTheFile) {
    const std::string cfg = folder.CopyRecording();
    // With no instance to hand the file to, this start goes on as an ordinary one, completes the
    // relative name and opens the file itself.
    ASSERT_TRUE(Start({"-dde", "r1999.cfg"}));
    EXPECT_EQ(app.MainFrame()->GetDataFilePath(), cfg);
    EXPECT_EQ(std::vector<int>(host.posted.begin(), host.posted.end()), std::vector<int>{ID_STACK_LOAD});
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(AppStart, TheLocalOpenCommand) {
    env.dialogs.Expect("CAboutBox", [](ScriptedDialog& d) { d.OK(); });
    ASSERT_TRUE(Start({}));
    const std::string cfg = folder.CopyRecording("a b");
    // The command must match exactly: upper-case OPEN is refused, and so is a path without quotes.
    // Neither brings the window forward.
    EXPECT_FALSE(app.OnDDECommand("[OPEN(\"" + cfg + "\")]"));
    EXPECT_FALSE(app.OnDDECommand("[open(" + cfg + ")]"));
    EXPECT_EQ(host.broughtToFront, 0);
    EXPECT_TRUE(app.OnDDECommand("[open(\"" + cfg + "\")]"));
    EXPECT_EQ(host.broughtToFront, 2);  // the command, then the frame's open
    EXPECT_EQ(app.MainFrame()->GetDataFilePath(), cfg);
    EXPECT_EQ(host.title, "KELM - a b.cfg");

    env.ui.QueueAnswer(IDOK);  // the read check's box is the only one
    EXPECT_FALSE(app.OnDDECommand("[open(\"" + folder.Path() + "/gone.cfg\")]"));
    EXPECT_EQ(env.ui.messages.back().caption, "File Not Found");
    env.ui.QueueAnswer(IDOK);
    // This file exists and passes the read check, so the failure comes from its contents and shows
    // the other box.
    const std::string bad = folder.Write("bad.cfg", "not a configuration\n");
    EXPECT_FALSE(app.OnDDECommand("[open(\"" + bad + "\")]"));
    EXPECT_EQ(env.ui.messages.back().text, kWrongType);
    // Drops what the opens posted without running it, as no load dialog is expected in this test.
    host.posted.clear();
}

TEST_F(AppStart, ARecentFileThatNoLongerOpensIsRemovedByItsPath) {
    env.dialogs.Expect("CAboutBox", [](ScriptedDialog& d) { d.OK(); });
    ASSERT_TRUE(Start({}));
    const std::string a = folder.CopyRecording("a");
    const std::string bad = folder.Write("bad.cfg", "not a configuration\n");
    const std::string gone = folder / "gone.cfg";
    // A reference to the application's own list, so Entries shows what the commands below do to
    // it.
    RecentFileList& mru = app.RecentFiles();
    // Each Add puts its path at the top, so the list ends up in the reverse order of these calls.
    mru.Add(a);
    mru.Add(gone);
    mru.Add(bad);
    ASSERT_EQ(mru.Entries(), (std::vector<std::string>{bad, gone, a}));

    // The factory puts a failed file at the top before it fails: the entry goes by its path.
    app.OnCommand(ID_FILE_MRU_FILE3);  // a: opens
    EXPECT_EQ(mru.Entries(), (std::vector<std::string>{a, bad, gone}));
    // The failing open first makes the list bad, a, gone. Removing the second entry would then
    // lose a; removing by path takes out bad and leaves a, gone.
    app.OnCommand(ID_FILE_MRU_FILE2);  // bad: fails to read, no box beyond the reader's
    EXPECT_EQ(mru.Entries(), (std::vector<std::string>{a, gone}));
    env.ui.QueueAnswer(IDOK);
    // gone has moved up to second place, so the same command now means another file.
    app.OnCommand(ID_FILE_MRU_FILE2);  // gone: "File Not Found"
    EXPECT_EQ(env.ui.messages.back().caption, "File Not Found");
    EXPECT_EQ(mru.Entries(), std::vector<std::string>{a});
    // The list is the profile's.
    EXPECT_EQ(GetProfileString(RecentFileList::kSection, "File1", ""), a);
    // The shortened list also clears the places it no longer fills, or the removed files would
    // return at the next start.
    EXPECT_EQ(GetProfileString(RecentFileList::kSection, "File2", ""), "");
    EXPECT_TRUE(app.OnCommand(ID_FILE_MRU_FILE4));  // no entry: handled, nothing happens
    host.posted.clear();
}

TEST(AutomationRegistration, TheServiceFileNamesTheProgram) {
    AppFolder folder;
    // The path comes from XDG_DATA_HOME, so the folder above must exist first; otherwise the test
    // would write to the user's own data directory.
    const std::string path = AutomationServiceFilePath();
    EXPECT_EQ(path, folder.Path() + "/data/dbus-1/services/KELM2000.Main.service");
    ASSERT_TRUE(WriteAutomationServiceFile("/opt/my kelm/kelm"));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quotes keep a program path with a blank in one piece. -Automation is the switch that
    // makes a start by the bus show its window but act on nothing.
    EXPECT_EQ(text, "[D-BUS Service]\nName=KELM2000.Main\nExec=\"/opt/my kelm/kelm\" -Automation\n");
    EXPECT_TRUE(RemoveAutomationServiceFile());
    EXPECT_FALSE(std::filesystem::exists(path));
}
