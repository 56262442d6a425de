// The about box, the tip of the day and the file associations under the scripted host, and the
// frame's commands that open them and the preferences dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CAboutBox.h"
#include "app/CFileAssocDlg.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "app/CTipDlg.h"
#include "platform/IniFile.h"
#include "support/ScriptedUi.h"
#include "res/StringIds.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;

namespace {

using A = CAboutBox;
using F = CFileAssocDlg;

// Reads in binary so that "\r\n" and exact byte counts survive. A file that cannot be opened gives
// an empty string, not an error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file under a folder: its bytes and modification time.
std::map<std::string, std::pair<std::string, std::int64_t>> Snapshot(const std::string& root) {
    // The map is ordered by path, so two snapshots compare with == whatever order the folder was
    // walked in.
    std::map<std::string, std::pair<std::string, std::int64_t>> files;
    std::error_code ec;
    // With the error code a missing root gives an empty map instead of throwing when the walk
    // starts.
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file()) continue;
        const auto when = entry.last_write_time().time_since_epoch();
        // The time is kept beside the bytes because a file rewritten with the same content would
        // otherwise pass as untouched.
        files[entry.path().string()] = {Read(entry.path().string()),
                                        std::chrono::duration_cast<std::chrono::nanoseconds>(when).count()};
    }
    return files;
}

// PATH for one test.
class PathGuard {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. An unset PATH counts as empty, and is later put back as set but empty.
    explicit PathGuard(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathGuard() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// Each test gets its own folder and scripted environment. A dialog's script has to be queued with
// Expect before DoModal runs, since the script is what presses the buttons and ends the dialog.
class SmallDialogTest : public ::testing::Test {
protected:
    // An executable file of that name in a folder of its own; the folder.
    std::string FakeProgram(const std::string& name) {
        // The script has no commands; it only has to exist under that name and be executable to be
        // found.
        const std::string path = folder.Write("bin/" + name, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        // The folder is returned, not the file, so that it can go straight into PathGuard as the
        // whole of PATH.
        return folder / "bin";
    }
    // Every call builds a new CTipDlg, so whatever carries over from one call to the next went
    // through the stored profile values.
    int RunTip(const std::string& tips, ScriptedDialogHost::Script script) {
        env.dialogs.Expect("CTipDlg", std::move(script));
        CTipDlg tip(nullptr, tips);
        return tip.DoModal();
    }
    // The tips shown by successive dialogs, each closed at once.
    std::vector<std::string> TipsShown(const std::string& tips, int count) {
        // Capturing by reference is sound because the script runs inside RunTip, before it
        // returns.
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) RunTip(tips, [&](ScriptedDialog& d) {
                out.push_back(d.Text(CTipDlg::IDC_TIP_TEXT));
                d.OK();
            });
        return out;
    }
    // Runs the association dialog, ticking or unticking the boxes given, then OK.
    void Associate(const std::vector<int>& clicks, std::vector<int>* shown = nullptr) {
        // The boxes are recorded before any click, so shown holds the state the dialog opened
        // with, in the order of F::Extensions(). Null means the caller does not want it.
        env.dialogs.Expect("CFileAssocDlg", [&](ScriptedDialog& d) {
            if (shown)
                for (const F::Extension& e : F::Extensions()) shown->push_back(d.dialog().IsDlgButtonChecked(e.box));
            // A click toggles: it ticks a clear box and clears a ticked one, so callers must know
            // the state the dialog opens with.
            for (int box : clicks) d.Click(box);
            d.OK();
        });
        CFileAssocDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }

    AppFolder folder;
    ScriptedEnvironment env;
};

}  // namespace

TEST_F(SmallDialogTest, TheAboutBoxNamesTheProgramAndClosesByItselfAfterNineSeconds) {
    // PATH names a folder that does not exist, so no system information program is found whatever
    // the machine has installed.
    PathGuard path(folder / "nothing");
    env.dialogs.Expect("CAboutBox", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().GetWindowText(), "About KELM");
        EXPECT_EQ(d.Text(A::IDC_PRODUCT), "KELM");
        EXPECT_EQ(d.Text(A::IDC_LONG_NAME), "Quarnel\nfor Time and Frequency Domain Analysis of Electric Power Systems");
        EXPECT_NE(d.Text(A::IDC_LEGAL).find("Brannock Applications"), std::string::npos);
        EXPECT_EQ(d.Text(A::IDC_VERSION), "KELM 2000 Version 2.0");
        EXPECT_EQ(d.Text(A::IDC_BUILD_DATE), __DATE__);
        const std::string memory = d.Text(A::IDC_PHYSICAL_MEMORY);
        // Only the text after the number is fixed: of "16384 KB of Physical Memory" the comparison
        // sees the part from the first space on.
        EXPECT_EQ(memory.substr(memory.find(' ')), " KB of Physical Memory");
        // stoull stops at the space after the digits, and its 64 bits hold sizes that a 32-bit
        // count of KB could not.
        EXPECT_GT(std::stoull(memory), 1024ull);  // beyond what 32 bits of KB could say is fine too
        const std::string disk = d.Text(A::IDC_DISK_FREE);
        EXPECT_NE(disk.find(" KB Free on /"), std::string::npos) << disk;
        std::vector<std::string> credits;
        for (int i = 0; i < d.dialog().LbGetCount(A::IDC_CREDITS); ++i)
            credits.push_back(d.dialog().LbGetText(A::IDC_CREDITS, i));
        // The count is asserted before the rows are indexed. A failed ASSERT inside a script
        // leaves only the lambda, not the test.
        ASSERT_EQ(credits.size(), 9u);
        EXPECT_EQ(credits[0], "Development");
        EXPECT_EQ(credits[1], std::string(11, '='));
        EXPECT_EQ(credits[2].substr(0, 2), "  ");
        EXPECT_EQ(credits[5], "");
        EXPECT_EQ(credits[6], "Support");
        EXPECT_EQ(credits[7], std::string(9, '='));
        // No system information program: no button.
        EXPECT_FALSE(d.dialog().IsDlgItemVisible(A::IDC_SYSTEM_INFO));
        ASSERT_TRUE(d.dialog().HasTimer(A::kCloseTimer));
        EXPECT_EQ(d.dialog().Timers().at(A::kCloseTimer), 9000u);
        // The timer is fired by hand, so the test does not wait the nine seconds. Nothing presses
        // OK here, yet DoModal below must return IDOK.
        d.FireTimer(A::kCloseTimer);
        EXPECT_TRUE(d.Ended());
    });
    CAboutBox about(nullptr);
    EXPECT_EQ(about.DoModal(), IDOK);
}

TEST_F(SmallDialogTest, TheSystemInfoButtonStartsTheProgramFound) {
    PathGuard path(FakeProgram("gnome-system-monitor"));
    env.dialogs.Expect("CAboutBox", [](ScriptedDialog& d) {
        EXPECT_TRUE(d.dialog().IsDlgItemVisible(A::IDC_SYSTEM_INFO));
        d.Click(A::IDC_SYSTEM_INFO);
        d.OK();
    });
    CAboutBox(nullptr).DoModal();
    // The scripted host records the program and its arguments, so the start can be checked here:
    // first is the full path found through PATH.
    ASSERT_EQ(env.ui.programs.size(), 1u);
    EXPECT_EQ(env.ui.programs[0].first, folder / "bin/gnome-system-monitor");
}

TEST_F(SmallDialogTest, MountPointOfAFolder) {
    EXPECT_EQ(CAboutBox::MountPoint("/"), "/");
    const std::string mount = CAboutBox::MountPoint(folder.Path());
    // Checks that the mount point is a leading part of the path: for a folder /tmp/x both / and
    // /tmp would pass, so the test does not depend on how the machine is mounted.
    EXPECT_EQ(folder.Path().compare(0, mount.size(), mount), 0) << mount;
    EXPECT_TRUE(CAboutBox::FreeSpace(folder.Path()).has_value());
    EXPECT_FALSE(CAboutBox::FreeSpace(folder / "gone").has_value());
}

TEST_F(SmallDialogTest, TipsGoOnWhereTheLastEndedAndAroundTheEnd) {
    // Lines that are blank or begin with a semicolon, a space or a tab are no tips, which leaves
    // three. The last has no line end, so it is shown without the "\n" the others get.
    const std::string tips = folder.Write("tips.txt", "; comment\r\nfirst tip\r\n\r\n  indented\r\n\tTAB\r\nsecond tip\r\nthird tip");
    EXPECT_EQ(TipsShown(tips, 4), (std::vector<std::string>{"first tip\n", "second tip\n", "third tip", "first tip\n"}));
    // Next Tip in one dialog goes the same way.
    std::vector<std::string> shown;
    // The four dialogs before ended on the first tip, so this one opens on the second; three
    // clicks then pass the third, wrap to the first and reach the second again.
    RunTip(tips, [&](ScriptedDialog& d) {
        shown.push_back(d.Text(CTipDlg::IDC_TIP_TEXT));
        for (int i = 0; i < 3; ++i) {
            d.Click(CTipDlg::IDC_NEXT_TIP);
            shown.push_back(d.Text(CTipDlg::IDC_TIP_TEXT));
        }
        d.OK();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"second tip\n", "third tip", "first tip\n", "second tip\n"}));
    // The stored position is a byte offset just past the tip last shown, with each "\r" counted:
    // 11 + 11 + 2 + 12 + 6 + 12 = 54, where "third tip" begins.
    EXPECT_EQ(GetProfileInt(CTipDlg::kSection, "FilePos", -1), int(std::string("; comment\r\nfirst tip\r\n\r\n  indented\r\n\tTAB\r\nsecond tip\r\n").size()));

    // A changed file starts again from its first tip.
    std::ofstream(tips, std::ios::app) << "\nfourth";
    // Moving the time five seconds on makes the stamp differ even if both writes fell within the
    // same second. With an unchanged stamp the dialog would go on from offset 54 and not from the
    // start.
    const auto later = fs::last_write_time(tips) + std::chrono::seconds(5);
    fs::last_write_time(tips, later);
    EXPECT_EQ(TipsShown(tips, 1), std::vector<std::string>{"first tip\n"});
    EXPECT_EQ(GetProfileString(CTipDlg::kSection, "TimeStamp", ""), CTipDlg::TimeStampText(tips));
}

TEST_F(SmallDialogTest, AFileWithoutTipsGivesAnEmptyTipAfterOnePass) {
    // An empty file, one of comments and one of blank lines: a search that kept wrapping around
    // for a tip would never end. The second dialog shows that the position left behind by the
    // first does no harm.
    for (const char* text : {"", "; only comments\n;more\n", "  \n\t\n\r\n"}) {
        const std::string tips = folder.Write("none.txt", text);
        EXPECT_EQ(TipsShown(tips, 2), (std::vector<std::string>{"", ""})) << text;
    }
    // No file at all: nothing to show and no next tip.
    RunTip(folder / "missing.txt", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CTipDlg::IDC_HEADING), "Did you know...");
        EXPECT_EQ(d.Text(CTipDlg::IDC_TIP_TEXT), "");
        EXPECT_FALSE(d.Enabled(CTipDlg::IDC_NEXT_TIP));
        d.OK();
    });
    // A folder is no tips file.
    RunTip(folder.Path(), [](ScriptedDialog& d) {
        EXPECT_FALSE(d.Enabled(CTipDlg::IDC_NEXT_TIP));
        d.OK();
    });
}

TEST_F(SmallDialogTest, TheStartUpChoiceIsKeptInvertedAndABadPositionSaysSo) {
    const std::string tips = folder.Write("tips.txt", "one\ntwo\n");
    RunTip(tips, [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CTipDlg::IDC_STARTUP), BST_CHECKED);  // "StartUp" 0
        d.Click(CTipDlg::IDC_STARTUP);
        d.OK();
    });
    // The box means "show at start" while the stored value means the opposite: ticked is 0,
    // cleared is 1.
    EXPECT_EQ(GetProfileInt(CTipDlg::kSection, "StartUp", -1), 1);
    RunTip(tips, [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(CTipDlg::IDC_STARTUP), BST_UNCHECKED);
        d.Click(CTipDlg::IDC_STARTUP);
        d.Cancel();  // Close writes the choice, Esc does not
    });
    EXPECT_EQ(GetProfileInt(CTipDlg::kSection, "StartUp", -1), 1);

    WriteProfileInt(CTipDlg::kSection, "FilePos", -5);
    // The answer is queued first because the message comes up while the dialog is reading its tip.
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(TipsShown(tips, 1), std::vector<std::string>{""});
    EXPECT_EQ(env.ui.messages.back().text, "The tips file " + tips + " cannot be read at the place where the last tip ended.");
    // The bad position is not kept: the next dialog starts from the first tip and needs no queued
    // answer.
    EXPECT_EQ(TipsShown(tips, 1), std::vector<std::string>{"one\n"});
}

// Two layers of escaping add up. Inside the quotes a backslash goes before a quote, backtick,
// dollar or backslash, then the file format doubles every backslash: $ becomes \$ and then \\$,
// and a single backslash ends as four. A percent sign is doubled because it starts a field code
// such as %f.
TEST(DesktopExecLine, QuotesTheProgramByTheDesktopEntryRules) {
    struct Case {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/kelm", R"("/usr/bin/kelm" -dde %f)"},
        {"/opt/my kelm/kelm", R"("/opt/my kelm/kelm" -dde %f)"},
        {"/opt/a\"b/kelm", R"("/opt/a\\"b/kelm" -dde %f)"},
        {"/opt/$HOME`x`/kelm", R"("/opt/\\$HOME\\`x\\`/kelm" -dde %f)"},
        {"/opt/back\\slash/kelm", R"("/opt/back\\\\slash/kelm" -dde %f)"},
        {"/opt/100%/kelm", R"("/opt/100%%/kelm" -dde %f)"},
    };
    for (const Case& c : cases) EXPECT_EQ(CFileAssocDlg::DesktopExecLine(c.program), c.exec) << c.program;
}

// The steps build on one another: each starts from the files the step before left in the data
// folder, so their order matters.
TEST_F(SmallDialogTest, AssociationsAreWrittenAndRemovedAndAnUnchangedOKWritesNothing) {
    const std::string program = ModuleFilePath();
    const std::string data = folder / "data";
    PathGuard path(FakeProgram("update-mime-database"));
    std::vector<int> shown;
    Associate({F::IDC_PL4, F::IDC_PQD}, &shown);
    EXPECT_EQ(shown, std::vector<int>(6, BST_UNCHECKED));
    ASSERT_EQ(env.ui.programs.size(), 1u);  // the desktop told once
    // Two types were ticked, but the database is updated in one run, over the whole mime folder.
    EXPECT_EQ(env.ui.programs[0].second, std::vector<std::string>{data + "/mime"});

    const std::string package = Read(F::MimePackagePath());
    EXPECT_EQ(F::MimePackagePath(), data + "/mime/packages/kelm32.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-kelm-pl4\">"), std::string::npos);
    EXPECT_NE(package.find("<comment>EMTP/ATP Plot File</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.pl4\""), std::string::npos);
    EXPECT_NE(package.find("<comment>Power Quality Data</comment>"), std::string::npos);
    const std::string entry = Read(F::DesktopEntryPath());
    EXPECT_EQ(F::DesktopEntryPath(), data + "/applications/kelm32.desktop");
    // The line breaks around the text make the search match a whole line, not the tail of a longer
    // key or value.
    EXPECT_NE(entry.find("\nExec=" + F::DesktopExecLine(program) + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-kelm-pl4;application/x-kelm-pqd;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + ResourceFolder() + "kelm32.svg\n"), std::string::npos);
    EXPECT_EQ(Read(F::MimeAppsPath()),
              "[Default Applications]\napplication/x-kelm-pl4=kelm32.desktop;\napplication/x-kelm-pqd=kelm32.desktop;\n");
    EXPECT_TRUE(F::IsAssociated("pl4", program));
    // Being the default is not enough: the desktop entry must also start the program asked about.
    EXPECT_FALSE(F::IsAssociated("pl4", "/other/kelm"));
    EXPECT_FALSE(F::IsAssociated("cvo", program));

    // Confirming without a change writes nothing and tells nobody.
    const auto before = Snapshot(data);
    shown.clear();
    Associate({}, &shown);
    // .pl4 and .pqd are the third and fourth of the six extensions.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(Snapshot(data), before);
    EXPECT_EQ(env.ui.programs.size(), 1u);

    // Another program takes .pqd over: its box shows unticked, and unticking .pl4 leaves it alone.
    WritePrivateProfileString("Default Applications", "application/x-kelm-pqd", "other.desktop;kelm32.desktop;",
                              F::MimeAppsPath());
    WritePrivateProfileString("Default Applications", "text/plain", "editor.desktop;", F::MimeAppsPath());
    shown.clear();
    // Only .pl4 is clicked. The .pqd box opens clear and stays clear, which is no change, so its
    // type remains in the desktop entry checked below.
    Associate({F::IDC_PL4}, &shown);
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 0, 0, 0}));
    // The fallback text comes back only when the key is gone; a key left with an empty value would
    // not give it.
    EXPECT_EQ(GetPrivateProfileString("Default Applications", "application/x-kelm-pl4", "<none>", F::MimeAppsPath()),
              "<none>");
    EXPECT_EQ(GetPrivateProfileString("Default Applications", "text/plain", "", F::MimeAppsPath()), "editor.desktop;");
    EXPECT_NE(Read(F::DesktopEntryPath()).find("\nMimeType=application/x-kelm-pqd;\n"), std::string::npos);
    EXPECT_EQ(Read(F::MimePackagePath()).find("x-kelm-pl4"), std::string::npos);

    // The last type gone: our files go, another's default with ours behind it loses only ours.
    F::RegisterExtension("pqd", "Power Quality Data", false, program);
    EXPECT_FALSE(fs::exists(F::DesktopEntryPath()));
    EXPECT_FALSE(fs::exists(F::MimePackagePath()));
    EXPECT_EQ(GetPrivateProfileString("Default Applications", "application/x-kelm-pqd", "", F::MimeAppsPath()),
              "other.desktop;");
    // This file stays because it also holds the defaults of other programs.
    EXPECT_TRUE(fs::exists(F::MimeAppsPath()));
}

TEST_F(SmallDialogTest, TheUsersOwnDefaultDecides) {
    const std::string program = ModuleFilePath();
    F::RegisterExtension("oso", "Ostrel Output File", true, program);
    EXPECT_TRUE(F::IsAssociated("oso", program));
    // The user's configuration names another program: that is what the desktop uses.
    const std::string config = folder / "config/mimeapps.list";
    // The file in the config folder goes before the one in the data folder, where our default
    // still stands; removing it brings ours back.
    folder.Write("config/mimeapps.list", "[Default Applications]\napplication/x-kelm-oso=viewer.desktop;\n");
    EXPECT_FALSE(F::IsAssociated("oso", program));
    fs::remove(config);
    EXPECT_TRUE(F::IsAssociated("oso", program));
    // A desktop entry of another copy of the program is not ours to count.
    F::RegisterExtension("oso", "Ostrel Output File", true, "/elsewhere/kelm");
    EXPECT_FALSE(F::IsAssociated("oso", program));
}

TEST_F(SmallDialogTest, TheFramesCommandsOpenTheirDialogs) {
    // The frame is given the app and the host, so they are declared first and outlive it.
    HeadlessAppHost host;
    CKelm32App app{host};
    CMainFrame frame{&app, host};
    ASSERT_TRUE(frame.OnCreate());
    PathGuard path(folder / "nothing");
    // Scripts are matched to dialogs by class name, and all must be queued before the commands
    // run.
    for (const char* name : {"CPreferencesDialog", "CScaleDialog", "CGridDialog", "CFileAssocDlg", "CTipDlg"})
        env.dialogs.Expect(name, [](ScriptedDialog& d) { d.Cancel(); });
    env.dialogs.Expect("CAboutBox", [](ScriptedDialog& d) { d.OK(); });
    for (int id : {ID_EDIT_PREFERENCES, ID_EDIT_GLOBAL_SCALE, ID_EDIT_GLOBAL_GRID, ID_FILE_ASSOCIATIONS,
                   ID_TIP_OF_THE_DAY, ID_APP_ABOUT}) {
        EXPECT_TRUE(frame.QueryCommand(id).enabled) << id;
        EXPECT_TRUE(frame.OnCommand(id)) << id;
    }
    EXPECT_EQ(env.dialogs.shown, (std::vector<std::string>{"CPreferencesDialog", "CScaleDialog", "CGridDialog",
                                                           "CFileAssocDlg", "CTipDlg", "CAboutBox"}));
    EXPECT_TRUE(env.ui.messages.empty());
    // The ini file may be absent or hold other sections; what matters is that cancelled
    // preferences were not written.
    EXPECT_FALSE(fs::exists(folder.Ini()) && Read(folder.Ini()).find("[Preferences]") != std::string::npos);
}
