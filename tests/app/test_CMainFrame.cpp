// The main frame under the scripted desktop: opening by path and by the Open dialog, the flags
// and what they enable, documents by name, export naming, paste, refresh and the web pages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "common/CKelm32Doc.h"
#include "platform/IniFile.h"
#include "readers/DataFile.h"
#include "readers/FileTypeTable.h"
#include "res/MenuTables.h"
#include "res/StringIds.h"
#include "stack/CPerUnitDialog.h"
#include "stack/CUnitsDialog.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "tests/app/AppTestSupport.h"

using namespace app_test;

namespace {

class FakeDoc : public CKelm32Doc, public GraphExportTarget, public TableExportTarget {
public:
    // The answer comes from the set a test fills by hand, so a new document contains no item until
    // the test inserts one in shown.
    bool ContainsStackObject(StackObject* item) override { return shown.count(item) != 0; }
    bool StackObjectChanged(StackObject*) override { return true; }
    bool PlotObjectChanged(PlotableStackObject*) override { return true; }
    void RebuildAll() override {}
    // Counted because the refresh test tells a document that was redrawn from one left alone by
    // this number.
    void RebuildScales() override { ++rebuilds; }
    void ReleaseItems() override { released = true; }
    // Notes the path and type id before returning the preset result, so an export that is told to
    // fail is still on record.
    int Export(const std::string& path, int typeId) override {
        exports.emplace_back(path, typeId);
        return result;
    }
    // The table exports carry no type id, so they are recorded under -1 for tabs and -2 for
    // commas. Negative values cannot be mistaken for the 24xx ids the graph export tests expect.
    int ExportTabbed(const std::string& path) override { return Export(path, -1); }
    int ExportComma(const std::string& path) override { return Export(path, -2); }

    // Borrowed pointers used only as keys for the lookup; the items stay with the stack.
    std::set<StackObject*> shown;
    int rebuilds = 0;
    bool released = false;
    // Returned by each export. 1 passes as success; a test sets 0 to make the frame report a file
    // it could not make.
    int result = 1;
    std::vector<std::pair<std::string, int>> exports;
};

// Runs a real application and main frame on scripted dialogs, messages and host. The two document
// factories are replaced, so documents can be made without real graph or table code, and each test
// starts with its own folder and settings file.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name memory is static and outlives a frame, so it is cleared here; otherwise names
        // used by an earlier test could affect the items of this one.
        StackObject::ResetNameMemoryForTests();
        for (DocTemplate& t : app.Templates()) {
            // Each template gets the same factory. Ownership goes out with the returned pointer
            // while docs keeps a plain one, so an entry in docs is valid only as long as its
            // document is open.
            t.createDocument = [this] {
                auto doc = std::make_unique<FakeDoc>();
                docs.push_back(doc.get());
                return doc;
            };
            // A bare window is enough for a view, since these tests look at the frame's flags and
            // bookkeeping and not at drawing.
            t.createView = [](CKelm32Doc&) { return std::make_unique<CWnd>(); };
        }
        // An assertion that fails in SetUp keeps the test body from running, so no test works on a
        // half-made frame.
        ASSERT_TRUE(frame.OnCreate());
        // Code that reaches the frame through the global services must find this one. The host
        // gets it too, for the commands it runs later.
        SetFrameServices(&frame);
        host.frame = &frame;
    }
    // Members are destroyed after TearDown, so the global pointer is cleared while the frame still
    // exists and never points at a dead one.
    void TearDown() override { SetFrameServices(nullptr); }

    // Adds a wave item and returns the pointer the stack reports back. The caller doesn't own it.
    StackObject* AddItem(const std::string& name3) {
        auto item = std::make_unique<WaveStackObject>();
        // The current count makes the second name part differ between items: the first is N0, the
        // next N1. Two items added with the same name3 therefore still have distinct identities.
        item->SetIdentity("", "TEST", "N" + std::to_string(frame.GetStack()->Count()), "", name3, "", "WAVE");
        StackObject* kept = nullptr;
        // The unique_ptr is empty after the move, so the item can only be reached through the
        // pointer AddItem writes to kept.
        frame.GetStack()->AddItem(std::move(item), false, &kept);
        return kept;
    }
    // A key that is not in the settings file reads as an empty string, the same as a key with no
    // value.
    std::string Ini(const std::string& key) { return GetPrivateProfileString("General", key, "", folder.Ini()); }

    // Order matters here: the application takes the host and the frame takes both, and destruction
    // runs in reverse, so the frame goes before the things it refers to.
    AppFolder folder;
    ScriptedEnvironment env;
    HeadlessAppHost host;
    CKelm32App app{host};
    CMainFrame frame{&app, host};
    std::vector<FakeDoc*> docs;
};

// The command ids of every menu entry, toolbar button and accelerator.
std::set<int> EveryCommand() {
    // A set, because the same command often sits in a menu, on the toolbar and on a key, and needs
    // checking once.
    std::set<int> ids;
    // Each table lookup may give null; the loop conditions test the pointer first, so a table that
    // is not found adds nothing.
    const res::MenuBar* bar = res::FindMenuBar("IDR_MAINFRAME");
    for (std::size_t i = 0; bar && i < bar->itemCount; ++i)
        if (bar->items[i].kind == res::MenuItemKind::Command) ids.insert(bar->items[i].commandId);
    const res::Toolbar* tools = res::FindToolbar("IDR_MAINFRAME");
    // A zero button entry is not a command and is left out.
    for (std::size_t i = 0; tools && i < tools->buttonCount; ++i)
        if (tools->buttons[i]) ids.insert(tools->buttons[i]);
    const res::AcceleratorTable* keys = res::FindAcceleratorTable("IDR_MAINFRAME");
    for (std::size_t i = 0; keys && i < keys->itemCount; ++i) ids.insert(keys->items[i].commandId);
    // Added by hand so that the rule check covers it even if none of the three tables lists it.
    ids.insert(ID_TIP_OF_THE_DAY);
    return ids;
}

}  // namespace

// Writes down one rule per command, then builds a new frame for each of the 2 x 2 x 3 = 12 mixes
// of data file, stack item and active view, and compares each command's state with its rule.
TEST_F(FrameTest, TheFlagsEnableEveryCommandAsItsRuleSays) {
    // Inside this test the enumerator DataFile hides the class of that name. Mru depends on the
    // length of the recent-file list, Children on open document windows.
    enum Rule { Always, DataFile, NeedStack, Graph, GraphOrTable, Off, Mru, Children };
    const std::map<int, Rule> rules = {
        {ID_FILE_OPEN, Always}, {ID_FILE_EXPORT, GraphOrTable}, {ID_FILE_BUILD_SOS_FILE, Always},
        {ID_FILE_CALCULATOR, Always}, {ID_FILE_PRINT, Off}, {ID_FILE_PRINT_PREVIEW, Off},
        {ID_FILE_PRINT_SETUP, Always}, {ID_FILE_ASSOCIATIONS, Always}, {ID_FILE_MRU_FILE1, Mru},
        {ID_FILE_MRU_FILE2, Mru}, {ID_FILE_MRU_FILE3, Mru}, {ID_FILE_MRU_FILE4, Mru}, {ID_APP_EXIT, Always},
        {ID_EDIT_COPY, Off}, {ID_EDIT_PASTE_RUSK, Always}, {ID_EDIT_PREFERENCES, Always},
        {ID_EDIT_GLOBAL_SCALE, Always}, {ID_EDIT_GLOBAL_GRID, Always}, {ID_VIEW_TOOLBAR, Always},
        {ID_VIEW_STATUS_BAR, Always}, {ID_STACK_LOAD, DataFile}, {ID_STACK_DISCARD, NeedStack},
        {ID_STACK_REFRESH, NeedStack}, {ID_STACK_UNITS, NeedStack}, {ID_STACK_BASE_QUANTITIES, NeedStack},
        {ID_STACK_CALC, NeedStack}, {ID_STACK_EXPRESSION, Always}, {ID_GRAPH_NEW_GRAPH, NeedStack},
        {ID_GRAPH_RESELECT, Graph}, {ID_GRAPH_SCALE, Graph}, {ID_GRAPH_AUTOSCALE, Graph}, {ID_GRAPH_GRID, Graph},
        {ID_GRAPH_EDIT_CHART_PROPERTIES, Graph}, {ID_GRAPH_TEXT, Graph}, {ID_GRAPH_CROSSHAIR, Graph},
        {ID_TABLE_SELECT, NeedStack}, {ID_WINDOW_CASCADE, Children}, {ID_WINDOW_TILE_HORZ, Children},
        {ID_WINDOW_ARRANGE, Children}, {ID_WINDOW_CLOSE_ALL, Always}, {ID_HELP_FINDER, Always},
        {ID_HELP_KELM_HOME_PAGE, Always}, {ID_HELP_KELM_SUPPORT_FAQ, Always}, {ID_HELP_DOVENTA_HOME_PAGE, Always},
        {ID_HELP_SELVET_NETWORK, Always}, {ID_HELP_MONITORING_PAGE, Always}, {ID_HELP_CONFERENCE_PAGE, Always},
        {ID_HELP_MAKER_HOME_PAGE, Always}, {ID_APP_ABOUT, Always}, {ID_TIP_OF_THE_DAY, Always},
        // Keys bound to commands no window handles.
        {ID_CONTEXT_HELP, Off}, {ID_NEXT_PANE, Off}, {ID_PREV_PANE, Off}, {ID_EDIT_PASTE, Off}, {ID_EDIT_CUT, Off},
    };
    // Guards the table itself: a command added to a menu, toolbar or key without a rule fails here
    // instead of going unchecked. The reverse is allowed, so rules may name commands that no table
    // lists.
    for (int id : EveryCommand()) EXPECT_TRUE(rules.count(id)) << "no rule for command " << id;

    const std::string cfg = folder.CopyRecording();
    for (int dataFile = 0; dataFile < 2; ++dataFile) {
        for (int stack = 0; stack < 2; ++stack) {
            for (int view = 0; view < 3; ++view) {  // none, graph, table
                // A new frame for each mix, so no flag carries over from the one before. The
                // application is shared, and with it the recent-file list, which is why the Mru
                // rule reads the count afresh.
                CMainFrame f(&app, host);
                // The global services must name the frame being tested while it opens the file and
                // takes the item.
                SetFrameServices(&f);
                ASSERT_TRUE(f.OnCreate());
                int error = 0;
                if (dataFile) {
                    ASSERT_TRUE(f.OpenDataFileByPath(cfg, &error));
                }
                if (stack) {
                    auto item = std::make_unique<WaveStackObject>();
                    item->SetIdentity("", "T", "A", "", "", "", "WAVE");
                    f.GetStack()->AddItem(std::move(item), false);
                }
                // The item went straight onto the stack and not through a command, so the flags
                // are brought up to date before the view is set and the commands are asked.
                f.UpdateCommandFlags();
                if (view == 1) f.SetGraphActive(1);
                if (view == 2) f.SetTableActive(1);
                for (const auto& [id, rule] : rules) {
                    bool expected = true;
                    switch (rule) {
                        case Always: expected = true; break;
                        case DataFile: expected = dataFile; break;
                        case NeedStack: expected = stack; break;
                        case Graph: expected = view == 1; break;
                        case GraphOrTable: expected = view != 0; break;
                        case Off: expected = false; break;
                        // Counts from the first entry's id, so the four ids must be consecutive.
                        // With one recent file, entry 1 gives 0 < 1 and is enabled, while entry 2
                        // gives 1 < 1 and is not.
                        case Mru: expected = std::size_t(id - ID_FILE_MRU_FILE1) < app.RecentFiles().Count(); break;
                        // No document is created on these frames, so the window arranging commands
                        // stay off in all twelve mixes. The enabled case is covered by the test
                        // that makes documents by name.
                        case Children: expected = false; break;
                    }
                    const CommandState s = f.QueryCommand(id);
                    // Entries beyond the end of the list are tested for being hidden, not for
                    // being disabled. The first entry is excepted and goes on to the enabled
                    // check, where an empty list must leave it disabled.
                    if (rule == Mru && id != ID_FILE_MRU_FILE1 && !expected) {
                        EXPECT_FALSE(s.visible) << id;  // the empty list shows its first entry only
                        continue;
                    }
                    EXPECT_EQ(s.enabled, expected)
                        << "command " << id << " data " << dataFile << " stack " << stack << " view " << view;
                }
                // f is destroyed at the end of this pass, so the services go back to the fixture's
                // frame first.
                SetFrameServices(&frame);
            }
        }
    }
    EXPECT_TRUE(frame.QueryCommand(ID_VIEW_TOOLBAR).checked);
    // Only the host's state changes between the two queries, so the check mark has to be read from
    // the host at the moment of asking and not from a stored copy.
    host.toolbarVisible = false;
    EXPECT_FALSE(frame.QueryCommand(ID_VIEW_TOOLBAR).checked);
}

TEST_F(FrameTest, GraphAndTableActiveAreNeverBothSet) {
    // In each pair the first number picks the setter, 1 for graph and 0 for table, and the second
    // is the flag passed. The list covers switching both ways, clearing a flag that is already
    // clear and setting one twice.
    const std::pair<int, int> steps[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 1}, {1, 1}};
    for (auto [graph, flag] : steps) {
        if (graph) frame.SetGraphActive(flag);
        else frame.SetTableActive(flag);
        EXPECT_FALSE(frame.GraphActive() && frame.TableActive());
    }
    frame.SetGraphActive(1);
    // Setting one flag clears the other, but clearing must not touch it. If it did, a table view
    // going inactive after a graph became active would turn the graph commands off.
    frame.SetTableActive(0);  // clears only its own
    EXPECT_EQ(frame.GraphActive(), 1u);
}

TEST_F(FrameTest, OpenByPathChecksTheFileFirst) {
    // 7 is an arbitrary marker: if it is still there afterwards, the call did not write to error.
    int error = 7;
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(frame.OpenDataFileByPath("missing.cfg", &error), nullptr);
    EXPECT_EQ(env.ui.messages.back().caption, "File Not Found");
    EXPECT_EQ(env.ui.messages.back().text, "missing.cfg");  // as the caller passed it
    EXPECT_EQ(env.ui.messages.back().owner, &frame);
    EXPECT_EQ(error, 7);  // not written

    std::filesystem::create_directory(folder / "dir.cfg");
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(frame.OpenDataFileByPath(folder / "dir.cfg", &error), nullptr);
    EXPECT_EQ(env.ui.messages.back().caption, "File Not Found");  // a folder fails as a missing file

    // Root can read a file whatever its permission bits say, so the refused case can only be set
    // up for an ordinary user.
    if (::geteuid() != 0) {
        const std::string locked = folder.Write("locked.cfg", "x");
        ::chmod(locked.c_str(), 0);
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(frame.OpenDataFileByPath(locked, &error), nullptr);
        EXPECT_EQ(env.ui.messages.back().caption, "No Access Permission");
    }

    // A type no filter names: no reader, the error left as it was, the recent files untouched.
    folder.Write("notes.xyz", "text");
    // Set again so that the next check speaks for this call alone.
    error = 7;
    EXPECT_EQ(frame.OpenDataFileByPath("notes.xyz", &error), nullptr);
    EXPECT_EQ(error, 7);
    // Covers the failed opens above as well: none of them may have added an entry.
    EXPECT_EQ(app.RecentFiles().Count(), 0u);

    // A bare name is looked up in the working directory, which stays where it is.
    const std::string cfg = folder.CopyRecording();
    ASSERT_NE(frame.OpenDataFileByPath("r1999.cfg", &error), nullptr);
    // Success overwrites the marker with 0, so a caller can tell it from the failures above, which
    // leave the variable alone.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(frame.GetDataFilePath(), cfg);
    EXPECT_EQ(frame.GetDataFileTitle(), "r1999.cfg");
    // The frame keeps its folder with a slash at the end, while the system reports the working
    // directory without one; hence the two forms in these checks.
    EXPECT_EQ(frame.GetCurrentDir(), folder.Path() + "/");
    EXPECT_EQ(std::filesystem::current_path().string(), folder.Path());
    EXPECT_EQ(app.RecentFiles().At(0), cfg);  // the factory's entry

    // A failed open keeps the current reader.
    DataFile* current = frame.GetDataFile();
    const std::string bad = folder.Write("bad.cfg", "nonsense\n");
    EXPECT_EQ(frame.OpenDataFileByPath(bad, &error), nullptr);
    // Here a reader was found and its header read failed, so unlike the earlier failures this one
    // does write a code.
    EXPECT_EQ(error, 3);
    EXPECT_EQ(frame.GetDataFile(), current);
}

TEST_F(FrameTest, TheOpenDialogRemembersItsFilter) {
    const std::string cfg = folder.CopyRecording("sub/rec");
    FileTypeTable& types = frame.FileTypes();
    // FindFilterIndex counts from 0 but the file dialog counts its filters from 1, which is why 1
    // is added wherever an answer or a request is compared.
    const int comtrade = types.FindFilterIndex(kGroupComtrade, kSubTypeOnly);
    ASSERT_GE(comtrade, 0);

    // A saved pair no filter has starts on the first filter.
    WritePrivateProfileString("General", "FILTER", "4242", folder.Ini());
    // Group and subtype are looked up as a pair, so both are given values that match nothing.
    WritePrivateProfileString("General", "SUBTYPE", "9", folder.Ini());
    env.ui.fileAnswers.push_back(FileDialogResult{{cfg}, comtrade + 1});
    DataFile* reader = frame.OpenDataFileDialog();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(env.ui.fileRequests.size(), 1u);
    // 1 is the first filter in the dialog's own counting.
    EXPECT_EQ(env.ui.fileRequests[0].filterIndex, 1);
    EXPECT_EQ(env.ui.fileRequests[0].initialDir, folder.Path() + "/");
    EXPECT_EQ(env.ui.fileRequests[0].title, "");
    // The pair is saved as group and subtype, not as a position in the list. The next dialog finds
    // the position again from the pair.
    EXPECT_EQ(Ini("FILTER"), "1006");
    EXPECT_EQ(Ini("SUBTYPE"), "1");
    // The dialog moved the working directory to the file's folder.
    EXPECT_EQ(frame.GetCurrentDir(), folder.Path() + "/sub/");
    EXPECT_EQ(std::filesystem::current_path().string(), folder.Path() + "/sub");

    // The next dialog starts on that filter; cancelling changes nothing.
    EXPECT_EQ(frame.OpenDataFileDialog(), nullptr);
    // No file answer was queued for this call, which the scripted dialog treats as a cancel. The
    // request is still recorded, so its starting filter and folder can be checked.
    EXPECT_EQ(env.ui.fileRequests[1].filterIndex, comtrade + 1);
    EXPECT_EQ(env.ui.fileRequests[1].initialDir, folder.Path() + "/sub/");
    EXPECT_EQ(frame.GetDataFile(), reader);

    // A header that fails to read names only the file's name and extension.
    const std::string bad = folder.Write("other/bad.cfg", "nonsense\n");
    // The file lies in another folder than the current reader's, so the message test below can
    // show that no part of the path gets in.
    env.ui.fileAnswers.push_back(FileDialogResult{{bad}, comtrade + 1});
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(frame.OpenDataFileDialog(), nullptr);
    EXPECT_EQ(env.ui.messages.back().caption, "Quarnel");
    EXPECT_EQ(env.ui.messages.back().text, "Error reading file bad.cfg.");
    EXPECT_EQ(frame.GetDataFile(), reader);

    // A macro file is not a reader: the current one stays.
    const int macro = types.FindFilterIndex(kGroupMacro, kSubTypeOnly);
    ASSERT_GE(macro, 0);
    // The answer picks the macro filter, so the choice of handling goes by the filter chosen in
    // the dialog.
    env.ui.fileAnswers.push_back(FileDialogResult{{folder.Write("run.km", "open x\n")}, macro + 1});
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(frame.OpenDataFileDialog(), nullptr);
    EXPECT_NE(env.ui.messages.back().text.find("not available"), std::string::npos);
    EXPECT_EQ(frame.GetDataFile(), reader);
    // The filter is remembered although no reader came of it, so a failed or refused open still
    // decides where the next dialog starts.
    EXPECT_EQ(Ini("FILTER"), "1013");
}

// A recording whose data are in a form no reader here reads says so, by the dialog and by path,
// and the current reader stays.
TEST_F(FrameTest, DataInAFormNotReadAreSaidSo) {
    const std::string cfg = folder.CopyRecording();
    // The error pointer is optional: a caller that does not want the code passes null.
    ASSERT_NE(frame.OpenDataFileByPath(cfg, nullptr), nullptr);
    DataFile* current = frame.GetDataFile();
    const std::string text = "The data of f32.cfg are in a form that KELM does not read.";
    const std::string f32 = folder.Write(
        "f32.cfg", "SUB1,7,2013\n2,1A,1D\n1,Va,A,,V,1,0,0,0,0\n1,T,0\n60\n1\n1000,4\n,\n,\nFLOAT32\n1\n");
    const int comtrade = frame.FileTypes().FindFilterIndex(kGroupComtrade, kSubTypeOnly);
    // The header text is well formed, with one analog and one digital channel, and only its
    // FLOAT32 data type is the obstacle. The failure therefore has its own message and not the
    // general one for a header that cannot be read.
    env.ui.fileAnswers.push_back(FileDialogResult{{f32}, comtrade + 1});
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(frame.OpenDataFileDialog(), nullptr);
    EXPECT_EQ(env.ui.messages.back().caption, "Quarnel");
    EXPECT_EQ(env.ui.messages.back().text, text);
    env.ui.QueueAnswer(IDOK);
    // OpenFile returns 0 for failure, and the user sees the same words as from the dialog.
    EXPECT_EQ(frame.OpenFile(f32), 0);
    EXPECT_EQ(env.ui.messages.back().text, text);
    EXPECT_EQ(frame.GetDataFile(), current);
}

// Follows the whole route from the menu command through the file dialog and the load dialog to
// items on the stack, checking at each stage which commands have become available.
TEST_F(FrameTest, FileOpenThenTheLoadDialogPutsTheItemsOnTheStack) {
    const std::string cfg = folder.CopyRecording();
    env.ui.fileAnswers.push_back(FileDialogResult{{cfg}, frame.FileTypes().FindFilterIndex(kGroupComtrade, 1) + 1});
    frame.OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(host.title, "KELM - r1999.cfg");
    EXPECT_EQ(Ini("PATH"), folder.Path() + "/");
    EXPECT_EQ(app.RecentFiles().At(0), cfg);
    EXPECT_EQ(frame.DataFileOpen(), 1u);
    EXPECT_TRUE(frame.QueryCommand(ID_STACK_LOAD).enabled);
    // An open file alone does not allow a graph; that needs something on the stack, which is still
    // empty here.
    EXPECT_FALSE(frame.QueryCommand(ID_GRAPH_NEW_GRAPH).enabled);

    // The script must be in place before the posted commands run, because the load dialog opens
    // during that run.
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        // Two rows are picked with a gap between them, so a loader that took a range from first to
        // last would give three items and not two.
        d.SelectRows(1009, {0, 2});
        d.OK();
    });
    // Opening a file only posts the load command. Nothing reaches the stack until the host runs
    // what was posted.
    host.RunPostedCommands();
    EXPECT_EQ(frame.GetStack()->Count(), 2u);
    EXPECT_TRUE(frame.QueryCommand(ID_GRAPH_NEW_GRAPH).enabled);

    // The recent-file entry shows the path, "&" kept literal.
    EXPECT_EQ(frame.QueryCommand(ID_FILE_MRU_FILE1).text, "&1 " + cfg);
    EXPECT_FALSE(frame.QueryCommand(ID_FILE_MRU_FILE2).visible);
}

TEST_F(FrameTest, StackLoadWithoutAFileSaysSo) {
    env.ui.QueueAnswer(IDOK);
    // With no file open this command is disabled in the menu, but the handler can still be called
    // directly and has to answer for itself.
    frame.OnCommand(ID_STACK_LOAD);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");
    EXPECT_EQ(env.ui.messages[0].text,
              "Cannot load up the stack because there is no current file.  Use the File Open menu to select a "
              "current file.");
    EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});
}

// InitIniPath both returns the saved folder and makes it the working directory. A saved folder
// that is gone is replaced by the current one, in the result and in the settings.
TEST_F(FrameTest, InitIniPathKeepsTheRootAndFallsBackToTheWorkingDirectory) {
    // The root is the special case for trimming the final slash: taking it off would leave an
    // empty path.
    WritePrivateProfileString("General", "PATH", "/", folder.Ini());
    EXPECT_EQ(frame.InitIniPath(), "/");
    EXPECT_EQ(std::filesystem::current_path().string(), "/");
    // The first half left the process in the root, so it is moved back; otherwise the fallback
    // below would give the root and not the test folder.
    std::filesystem::current_path(folder.Path());
    WritePrivateProfileString("General", "PATH", folder.Path() + "/gone/", folder.Ini());
    EXPECT_EQ(frame.InitIniPath(), folder.Path() + "/");
    EXPECT_EQ(Ini("PATH"), folder.Path() + "/");
}

TEST_F(FrameTest, DocumentsAreMadeByTheirExactName) {
    // Names are compared with their case, so this one matches no template. The result is null with
    // no message, unlike a known kind that cannot be made.
    EXPECT_EQ(frame.CreateNamedDocument("kelmgraph", ".", "x"), nullptr);
    EXPECT_TRUE(env.ui.messages.empty());

    CKelm32Doc* graph = frame.CreateNamedDocument(kGraphDocument, ".", "Graph one");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetPathName(), folder.Path());  // "." is the working directory
    EXPECT_EQ(graph->GetTitle(), "Graph one");
    EXPECT_EQ(app.RecentFiles().At(0), folder.Path());
    // The title names the active document here, in a different form from the one shown after a
    // data file is opened.
    EXPECT_EQ(host.title, "KELM, Quarnel - Graph one");
    EXPECT_EQ(frame.ActiveDocumentName(), kGraphDocument);
    EXPECT_TRUE(frame.QueryCommand(ID_WINDOW_CASCADE).enabled);

    CKelm32Doc* table = frame.CreateNamedDocument(kTableDocument, "/data/x.cfg", "Table");
    CKelm32Doc* second = frame.CreateNamedDocument(kGraphDocument, "/data/x.cfg", "Graph two");
    ASSERT_TRUE(table && second);
    // The list keeps the order of creation, with graphs and tables mixed.
    EXPECT_EQ(frame.OpenDocuments(), (std::vector<CKelm32Doc*>{graph, table, second}));

    // Close All: every graph, then every table; each lets go of its items first.
    frame.OnCommand(ID_WINDOW_CLOSE_ALL);
    // Close All has to leave neither documents nor windows behind, and the title must drop the
    // document's name.
    EXPECT_TRUE(frame.OpenDocuments().empty());
    EXPECT_TRUE(env.windows.Windows().empty());
    EXPECT_EQ(host.title, "KELM, Quarnel");

    // A kind KELM does not have yet says so.
    app.Templates()[1].createDocument = nullptr;
    // Template 1 is the table one. Clearing its factory leaves the name known but the document
    // impossible to make, which is the case that earns a message.
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(frame.CreateNamedDocument(kTableDocument, ".", "t"), nullptr);
    EXPECT_EQ(env.ui.messages.back().text, "Failed to create empty document.");
}

// Checks how the typed name and chosen filter become the written path, when the user is asked
// about an existing file, and how the active document and the view flag together decide between
// graph and table export.
TEST_F(FrameTest, ExportNamesTheFileByItsTypeAndAsksBeforeReplacingAnother) {
    // The cast holds because the fixture's factories make nothing but FakeDoc.
    FakeDoc* graph = static_cast<FakeDoc*>(frame.CreateNamedDocument(kGraphDocument, ".", "g"));
    ASSERT_TRUE(graph);
    frame.SetGraphActive(1);
    // filter is the dialog's position counted from 1; written and typeId are what the document
    // must receive.
    struct Case {
        std::string typed;
        int filter;
        std::string written;
        int typeId;
    };
    const std::string d = folder.Path();
    // Only the last extension of the file name is replaced: a.b.txt with filter 3 becomes a.b.csv.
    // The dot in dir.x belongs to a folder and is left alone. In .hidden all after the dot counts
    // as extension, so just .csv remains. Filters 4 and 6 both write .cfg and differ only in type
    // id.
    const Case cases[] = {
        {d + "/a", 3, d + "/a.csv", 2402},
        {d + "/a.b.txt", 3, d + "/a.b.csv", 2402},
        {d + "/dir.x/a", 2, d + "/dir.x/a.txt", 2400},
        {d + "/a.", 5, d + "/a.pqd", 2407},
        {d + "/.hidden", 3, d + "/.csv", 2402},
        {d + "/w", 1, d + "/w.wmf", 2404},
        {d + "/c", 4, d + "/c.cfg", 2405},
        {d + "/p", 6, d + "/p.cfg", 2408},
    };
    for (const Case& c : cases) {
        env.ui.fileAnswers.push_back(FileDialogResult{{c.typed}, c.filter});
        frame.OnCommand(ID_FILE_EXPORT);
        // Must stop the test when empty, because the next line calls back() on the vector.
        ASSERT_FALSE(graph->exports.empty()) << c.typed;
        EXPECT_EQ(graph->exports.back(), std::make_pair(c.written, c.typeId)) << c.typed;
        EXPECT_EQ(GetPrivateProfileInt("General", "SaveGraphType", 0, folder.Ini()), c.filter);
    }
    EXPECT_EQ(env.ui.fileRequests.back().title, "Export Graph");
    // The last case chose 6, but its dialog opened with the choice of the case before it, 4.
    EXPECT_EQ(env.ui.fileRequests.back().filterIndex, 4);  // the type chosen the time before
    // None of the target files exists on disk, since the fake writes nothing, so no question about
    // replacing was due.
    EXPECT_TRUE(env.ui.messages.empty());

    // A saved index no filter has selects the first.
    WritePrivateProfileString("General", "SaveGraphType", "9", folder.Ini());
    frame.OnCommand(ID_FILE_EXPORT);  // cancelled
    EXPECT_EQ(env.ui.fileRequests.back().filterIndex, 1);

    // The renamed file exists: asked first; No writes nothing.
    folder.Write("exists.csv", "old");
    const std::size_t before = graph->exports.size();
    // The dialog only saw the typed name without an extension, so it could not have asked about
    // exists.csv. The frame must ask once the extension is added.
    env.ui.fileAnswers.push_back(FileDialogResult{{d + "/exists"}, 3});
    env.ui.QueueAnswer(IDNO);
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(graph->exports.size(), before);
    EXPECT_EQ(env.ui.messages.back().caption, "Export Graph");
    EXPECT_EQ(env.ui.messages.back().text, d + "/exists.csv already exists.\nDo you want to replace it?");
    env.ui.fileAnswers.push_back(FileDialogResult{{d + "/exists"}, 3});
    env.ui.QueueAnswer(IDYES);
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(graph->exports.size(), before + 1);
    // The name the dialog confirmed itself is not asked about again.
    env.ui.fileAnswers.push_back(FileDialogResult{{d + "/exists.csv"}, 3});
    // No answer is queued: typed and final names are the same here, so the frame goes straight to
    // the export.
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(graph->exports.size(), before + 2);

    // A file that cannot be made is named with its whole path.
    graph->result = 0;
    // The failure comes from the fake returning 0, not from the disk. The frame reports it from
    // the return value alone.
    env.ui.fileAnswers.push_back(FileDialogResult{{d + "/ro/out"}, 3});
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(env.ui.messages.back().caption, "Quarnel");
    EXPECT_EQ(env.ui.messages.back().text, "Error opening file " + d + "/ro/out.csv.");

    // A table document while the graph flag is set is not exported as a graph.
    FakeDoc* table = static_cast<FakeDoc*>(frame.CreateNamedDocument(kTableDocument, ".", "t"));
    // The new table became the active document and the flag is then forced to graph, so flag and
    // document disagree. The frame has to check both before it opens a dialog.
    frame.SetGraphActive(1);
    const std::size_t requests = env.ui.fileRequests.size();
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(env.ui.fileRequests.size(), requests);
    // ...but as a table once a table view is active.
    frame.SetTableActive(1);
    env.ui.fileAnswers.push_back(FileDialogResult{{d + "/t"}, 2});
    frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(env.ui.fileRequests.back().title, "Export Table");
    ASSERT_EQ(table->exports.size(), 1u);
    // -2 shows that the second table filter went to ExportComma. A single entry also proves that
    // the earlier mismatched attempt exported nothing.
    EXPECT_EQ(table->exports[0], std::make_pair(d + "/t.csv", -2));
    // Graphs and tables remember their last type under separate keys, so one does not disturb the
    // other.
    EXPECT_EQ(GetPrivateProfileInt("General", "SaveTableType", 0, folder.Ini()), 2);
}

TEST_F(FrameTest, PasteHandsTheWholeClipboardTextToTheReader) {
    // Nothing on the clipboard: nothing at all.
    frame.OnCommand(ID_EDIT_PASTE_RUSK);
    EXPECT_TRUE(env.ui.messages.empty());

    std::string received;
    // The loader gets the text, hands back a reader through the reference and returns nonzero for
    // success. This one judges by the last character: text ending in Z gives 1, and junk gives 0.
    frame.SetPasteLoader([&](CMainFrame&, const std::string& text, std::unique_ptr<DataFile>& reader,
                             std::vector<StackObject*>&) {
        received = text;
        // The smallest reader that can be created; pasting is expected to install it without
        // anything being read from a file.
        struct Clip : DataFile {
            bool ReadHeader(std::FILE*) override { return true; }
            int Load(FrameServices*) override { return 0; }
        };
        reader = std::make_unique<Clip>();
        return text.back() == 'Z' ? 1 : 0;
    });
    env.ui.clipboard = {{"Csv", "a,b\n1,Z"}};  // no NUL at its end
    frame.OnCommand(ID_EDIT_PASTE_RUSK);
    // The text has to arrive complete although no terminator follows it. Code that cut the last
    // character as if it were a NUL would lose the Z, and the loader would return 0.
    EXPECT_EQ(received, "a,b\n1,Z");
    // A pasted reader has no file, so a fixed word takes the place of its path.
    EXPECT_EQ(frame.GetDataFilePath(), "Clipboard");
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(host.title, "");  // the title, PATH and the recent files stay

    env.ui.clipboard = {{"text/plain", "junk"}};
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_EDIT_PASTE_RUSK);
    // With no Csv entry on the clipboard the plain text is used.
    EXPECT_EQ(received, "junk");
    EXPECT_EQ(env.ui.messages.back().caption, "Error");
    EXPECT_EQ(env.ui.messages.back().text,
              "Bad clipboard format. Cannot paste to stack.  Try exporting to CSV in other app and then opening in "
              "KELM.");
    EXPECT_EQ(frame.GetDataFilePath(), "Clipboard");  // the clipboard reader stays current
    EXPECT_EQ(app.RecentFiles().Count(), 0u);
}

// The split goes by the Y unit: a pasted RUSK channel's third name part is its recording's site,
// which tells voltages and currents apart no more than any other text.
TEST_F(FrameTest, QuickGraphsSplitVoltagesFromCurrentsByTheirUnit) {
    // axes[1] is the Y axis. The item is changed in place and returned, so it can wrap the call
    // that adds it.
    auto withUnit = [](StackObject* item, std::uint16_t unit) {
        item->axes[1].unitId = unit;
        return item;
    };
    StackObject* va = withUnit(AddItem("SITE"), UNIT_VOLTS);
    StackObject* ia = withUnit(AddItem("VSITE"), UNIT_AMPS);  // the name does not make it a voltage
    StackObject* mag = withUnit(AddItem("ISITE"), UNIT_MAGNITUDE);
    StackObject* vb = withUnit(AddItem("SITE2"), UNIT_VOLTS);
    const std::vector<StackObject*> all = {va, ia, mag, vb};
    // Volts go to the first plan and amps to the second, each in the order given. The magnitude
    // item is neither and appears in no plan.
    auto plans = CMainFrame::PlanQuickGraphs(all, 2, true);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].items, (std::vector<StackObject*>{va, vb}));
    EXPECT_EQ(plans[1].items, std::vector<StackObject*>{ia});
    for (const GraphRequest& plan : plans) {
        // The split call asked for layout 2, so a 0 here shows that splitting overrides the
        // request.
        EXPECT_EQ(plan.layout, 0u);  // whatever layout was asked for
        EXPECT_EQ(plan.xChoice, 0u);
        EXPECT_EQ(plan.yChoice, 1u);
        EXPECT_FALSE(plan.xLog || plan.xProbability || plan.yLog || plan.polar);
    }
    // Without the split: every item, in the layout asked for (4 becomes a graph per item).
    plans = CMainFrame::PlanQuickGraphs(all, 4, false);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].items, all);
    EXPECT_EQ(plans[0].layout, 4u);
    // With nothing to put in either group the result has no plans at all, not plans with empty
    // item lists.
    EXPECT_TRUE(CMainFrame::PlanQuickGraphs({mag}, 0, true).empty());
}

// Drives the command through its three outcomes: nothing refreshed, refreshed but shown nowhere,
// and refreshed with a document to redraw. Only the first two are announced.
TEST_F(FrameTest, StackRefreshTellsWhatHappened) {
    StackObject* item = AddItem("VA");
    frame.UpdateCommandFlags();
    int answer = 0;
    // answer is captured by reference, so changing the variable later changes what the same
    // refresher does. 0 reports no refresh; 1 also lists the item as refreshed.
    frame.SetStackRefresher([&](Stack&, std::set<StackObject*>& refreshed) {
        if (answer) refreshed.insert(item);
        return answer;
    });
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_STACK_REFRESH);
    EXPECT_EQ(env.ui.messages.back().caption, "Stack Refresh");
    EXPECT_EQ(env.ui.messages.back().text,
              "No data was refreshed.\nThis function is only implemented for:\n\n\tEMTP / ATP files (*.pl4)\n\tEMTPDC "
              "files (*.inf)\n\tCalvane files (*.cvo)\n\tOstrel files (*.oso, *.nlt)");
    answer = 1;
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_STACK_REFRESH);
    EXPECT_EQ(env.ui.messages.back().text, "Data was refreshed from disk,\nbut no graphs or tables needed to be refreshed.");

    FakeDoc* showing = static_cast<FakeDoc*>(frame.CreateNamedDocument(kGraphDocument, ".", "g"));
    FakeDoc* not_showing = static_cast<FakeDoc*>(frame.CreateNamedDocument(kTableDocument, ".", "t"));
    showing->shown.insert(item);
    const std::size_t shown = env.ui.messages.size();
    // No answer is queued, because a redraw that the user can see needs no message.
    frame.OnCommand(ID_STACK_REFRESH);
    EXPECT_EQ(env.ui.messages.size(), shown);
    // The refreshed item is in this document's set and not in the other's, so exactly one of them
    // rescales, and once.
    EXPECT_EQ(showing->rebuilds, 1);
    EXPECT_EQ(not_showing->rebuilds, 0);
}

TEST_F(FrameTest, UnitsAndBaseQuantitiesOpenTheirDialogsOnTheStack) {
    AddItem("VA");
    std::vector<int> listed;
    env.dialogs.Expect("CUnitsDialog", [&](ScriptedDialog& d) {
        // The count is taken while the dialog is open, to show that it was filled from the frame's
        // stack; one item was added, so each list must hold one row.
        listed.push_back(d.dialog().LbGetCount(CUnitsDialog::IDC_STACK_LIST));
        d.Click(CUnitsDialog::IDC_EXIT);
    });
    env.dialogs.Expect("CPerUnitDialog", [&](ScriptedDialog& d) {
        listed.push_back(d.dialog().LbGetCount(CPerUnitDialog::IDC_STACK_LIST));
        d.Click(IDCANCEL);  // "&Exit"
    });
    frame.OnCommand(ID_STACK_UNITS);
    frame.OnCommand(ID_STACK_BASE_QUANTITIES);
    EXPECT_EQ(listed, (std::vector<int>{1, 1}));
    EXPECT_TRUE(env.ui.messages.empty());
    // Without this, a command that failed to open its dialog would leave its script waiting.
    env.dialogs.ExpectAllScriptsUsed();
}

TEST_F(FrameTest, WebPagesAndCommandsStillToCome) {
    frame.OnCommand(ID_HELP_KELM_HOME_PAGE);
    ASSERT_EQ(env.ui.urls.size(), 1u);
    EXPECT_EQ(env.ui.urls[0], frame.WebAddress(ID_HELP_KELM_HOME_PAGE));
    // The address is read from the settings when the command runs, so an entry written after the
    // frame was created still takes effect.
    WritePrivateProfileString("Web Pages", "ConferencePage", "https://conference.example/", folder.Ini());
    frame.OnCommand(ID_HELP_CONFERENCE_PAGE);
    EXPECT_EQ(env.ui.urls.back(), "https://conference.example/");

    // Each of the seven has its own address.
    std::set<std::string> addresses;
    for (int id : {ID_HELP_KELM_HOME_PAGE, ID_HELP_KELM_SUPPORT_FAQ, ID_HELP_DOVENTA_HOME_PAGE, ID_HELP_SELVET_NETWORK,
                   ID_HELP_MONITORING_PAGE, ID_HELP_CONFERENCE_PAGE, ID_HELP_MAKER_HOME_PAGE})
        addresses.insert(frame.WebAddress(id));
    // Equal addresses would fall together in the set, so seven ids must give seven entries.
    EXPECT_EQ(addresses.size(), 7u);

    // Overrides only the opening of an address so that it fails; messages are still recorded as
    // usual.
    struct NoBrowser : ScriptedUi {
        bool OpenUrl(const std::string&) override { return false; }
    } noBrowser;
    noBrowser.QueueAnswer(IDOK);
    SetUi(&noBrowser);
    frame.OnCommand(ID_HELP_MAKER_HOME_PAGE);
    // The scripted interface is put back before any assertion can leave the test, because
    // noBrowser is local and the global pointer must not outlive it.
    SetUi(&env.ui);
    ASSERT_EQ(noBrowser.messages.size(), 1u);
    EXPECT_EQ(noBrowser.messages[0].caption, "Can't Browse to URL");
    EXPECT_EQ(noBrowser.messages[0].text, "No default browser found on this machine");
    // Unlike the file messages, this one is shown without an owner window.
    EXPECT_EQ(noBrowser.messages[0].owner, nullptr);

    // None fails silently.
    for (int id : {ID_STACK_EXPRESSION}) {
        env.ui.QueueAnswer(IDOK);
        const std::size_t before = env.ui.messages.size();
        frame.OnCommand(id);
        ASSERT_EQ(env.ui.messages.size(), before + 1) << id;
        EXPECT_EQ(env.ui.messages.back().caption, "KELM");
        EXPECT_NE(env.ui.messages.back().text.find("is not available"), std::string::npos) << id;
    }

    // Graph commands act only on a graph.
    frame.CreateNamedDocument(kTableDocument, ".", "t");
    // The active document is a table while the flag says graph, the same mismatch as in the export
    // test. The command must do nothing, not even show a message.
    frame.SetGraphActive(1);
    const std::size_t before = env.ui.messages.size();
    frame.OnCommand(ID_GRAPH_AUTOSCALE);
    EXPECT_EQ(env.ui.messages.size(), before);
}

TEST_F(FrameTest, TheCalculatorIsTheFirstFoundOnThePath) {
    const std::string bin = folder / "bin";
    std::filesystem::create_directories(bin);
    const char* oldPath = std::getenv("PATH");
    // Copied at once, since setting the variable below may invalidate the pointer that getenv
    // returned.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", bin.c_str(), 1);
    // The path now holds only the empty bin folder, so a calculator installed on the machine
    // running the test cannot be found.
    env.ui.QueueAnswer(IDOK);
    frame.OnCommand(ID_FILE_CALCULATOR);
    EXPECT_NE(env.ui.messages.back().text.find("No calculator program was found"), std::string::npos);
    EXPECT_TRUE(env.ui.programs.empty());

    const std::string program = folder.Write("bin/xcalc", "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    // The file now exists and is marked executable, so the same search finds it. The scripted
    // interface records the program in its list.
    frame.OnCommand(ID_FILE_CALCULATOR);
    ::setenv("PATH", saved.c_str(), 1);
    // The path is already restored by this point, so stopping here cannot leave later tests with
    // the changed one.
    ASSERT_EQ(env.ui.programs.size(), 1u);
    EXPECT_EQ(env.ui.programs[0].first, program);
}
