// Macro files against the main frame: the pieces and tokens of a line, the four verbs with a
// reader that records what it is asked to load, PATH, the title and the recent files, and one
// macro run end to end on a Calvane file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "app/MacroScript.h"
#include "graph/CGraphDoc.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "readers/CalvaneDataFile.h"
#include "readers/DataFileFactory.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "tests/app/AppTestSupport.h"
#include "tests/readers/CalvaneTestSupport.h"

using namespace app_test;

namespace {

// What the recording reader was asked: "file|names", the file by its name alone.
std::vector<std::string> g_loads;
bool g_busyWhileLoading = false;

// Stands in for the Calvane reader: a file whose text is "bad" does not open; each named load is
// recorded and puts an item named by those names on the stack.
class RecordingReader : public DataFile {
public:
    bool ReadHeader(std::FILE* file) override {
        char text[4] = {};
        return std::fread(text, 1, 3, file) != 3 || std::string(text) != "bad";
    }
    int Load(FrameServices*) override { return 0; }
    int LoadNamed(FrameServices* frame, const std::string& names) override {
        g_loads.push_back(FileTitle(GetPath()) + "|" + names);
        g_busyWhileLoading = IsBusy();
        auto item = std::make_unique<WaveStackObject>(2, UNIT_VOLTS);
        item->SetIdentity(GetPath(), FileStem(GetPath()), names, "", "", "", TAG_WAVE);
        item->UpdateRanges();
        frame->GetStack()->AddItem(std::move(item), false);
        return 0;
    }
};

// A frame of its own for each script, with the application's templates.
struct FrameRun {
    FrameRun() {
        frame.OnCreate();
        SetFrameServices(&frame);
        host.frame = &frame;
    }
    ~FrameRun() {
        frame.OnWindowCloseAll();
        SetFrameServices(nullptr);
    }
    // Items shown by each graph document, in opening order.
    std::vector<std::size_t> Graphs() {
        std::vector<std::size_t> out;
        for (CKelm32Doc* doc : frame.OpenDocuments())
            if (auto* graph = dynamic_cast<CGraphDoc*>(doc)) out.push_back(graph->ShownCount());
        return out;
    }
    HeadlessAppHost host;
    CKelm32App app{host};
    CMainFrame frame{&app, host};
};

class MacroTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        CalvaneDataFile::ResetCombinedCounterForTests();
        RegisterDataFileMaker(ReaderKind::Calvane, [](int) { return std::make_unique<RecordingReader>(); });
        g_loads.clear();
        g_busyWhileLoading = false;
        for (const char* name : {"a.cvo", "b.cvo", "sub/x.cvo", "sub/y.cvo"}) folder.Write(name, "good");
        folder.Write("notes.txt", "good");
    }
    void TearDown() override { ResetDataFileMakers(); }

    AppFolder folder;
    ScriptedEnvironment env;
};

// A line of 63 characters, then one of 37 that begins with a verb.
std::string HundredCharacters() {
    const std::string first = "load 0 " + std::string(56, 'X');
    std::string second = "open b.cvo";
    second.resize(37, ' ');
    return first + second + "\n";
}

}  // namespace

TEST(MacroScript, PiecesAndTokens) {
    const std::string text = "OPEN  a.cvo\r\nload  0, BUS1 G2\r\n" + HundredCharacters() + "\rx\r\r\n\nquickgraph(all,4)\n";
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::rewind(file);
    std::vector<std::string> pieces;
    std::string piece;
    while (ReadMacroPiece(file, piece)) pieces.push_back(piece);
    std::fclose(file);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(pieces[0], "OPEN  a.cvo\n");  // the CR before the LF dropped
    EXPECT_EQ(pieces[2].size(), 63u);
    EXPECT_EQ(pieces[3].size(), 38u);  // 37 and the LF
    EXPECT_EQ(pieces[4], "\rx\r\n");   // a CR without an LF after it stays
    EXPECT_EQ(pieces[5], "\n");

    using Verb = MacroLine::Verb;
    struct Case {
        const char* line;
        Verb verb;
        const char* path;
        const char* names;
        std::uint32_t layout;
    };
    const Case cases[] = {
        {"OPEN  a.cvo\n", Verb::Open, "a.cvo", "", 0},
        {" ,open dir/a.cvo,b\n", Verb::Open, "dir/a.cvo", "", 0},
        {"open\n", Verb::None, "", "", 0},
        {"LoAd  0, BUS1 G2\n", Verb::Load, "", " 0, BUS1 G2", 0},  // the one separator only
        {"load\n", Verb::None, "", "", 0},
        {"loadfiles *.cvo 1 LINE1.BUS2\n", Verb::LoadFiles, "*.cvo", "1 LINE1.BUS2", 0},
        {"loadfiles *.cvo\n", Verb::None, "", "", 0},
        {"quickgraph (all, 4)\n", Verb::QuickGraph, "", "", 4},
        {"QUICKGRAPH ALL 3", Verb::QuickGraph, "", "", 3},
        {"quickgraph,(all)\n", Verb::QuickGraph, "", "", 0},
        {"quickgraph (ALL, x)\n", Verb::QuickGraph, "", "", 0},
        {"quickgraph (all, 9)\n", Verb::QuickGraph, "", "", 0},
        {"quickgraph (all, -1)\n", Verb::QuickGraph, "", "", 0},
        {"quickgraph(all,4)\n", Verb::None, "", "", 0},  // one token: no verb
        {"quickgraph (none, 4)\n", Verb::None, "", "", 0},
        {"graph all 4\n", Verb::None, "", "", 0},
        {"\n", Verb::None, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MacroLine line = ParseMacroLine(c.line);
        EXPECT_EQ(line.verb, c.verb);
        EXPECT_EQ(line.path, c.path);
        EXPECT_EQ(line.names, c.names);
        EXPECT_EQ(line.layout, c.layout);
    }
}

// Scripts run against the frame: what was loaded from which file, the access messages, the
// graphs, the title and PATH.
TEST_F(MacroTest, ScriptsAgainstTheFrame) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> loads;
        std::vector<std::string> notFound;  // the paths of the "File Not Found" boxes
        std::vector<std::size_t> graphs;    // items of each graph
        const char* title;                  // nullptr: not looked at (graphs title the frame)
        bool pathWritten;
    };
    const Case cases[] = {
        {"capitals", "OPEN a.cvo\nLoAd 0 BUS1\n", {"a.cvo|0 BUS1"}, {}, {}, "KELM - a.cvo", true},
        {"load before any open", "load 0 BUS1\nopen b.cvo\n", {}, {}, {}, "KELM - b.cvo", true},
        {"the one separator kept", "open a.cvo\r\nload  0, BUS1 G2\r\n", {"a.cvo| 0, BUS1 G2"}, {}, {}, nullptr,
         true},
        {"a line of 100 characters", "open a.cvo\n" + HundredCharacters() + "load 1 Y\n",
         {"a.cvo|0 " + std::string(56, 'X'), "b.cvo|1 Y"}, {}, {}, "KELM - b.cvo", true},
        {"a failed open keeps the reader", "open a.cvo\nopen missing.cvo\nload 0 A\n", {"a.cvo|0 A"},
         {"missing.cvo"}, {}, "KELM - a.cvo", true},
        {"a type no reader reads", "open notes.txt\nload 0 A\n", {}, {}, {}, "", false},
        {"quickgraph all 4", "open a.cvo\nload A\nload B\nload C\nquickgraph (all, 4)\n",
         {"a.cvo|A", "a.cvo|B", "a.cvo|C"}, {}, {1, 1, 1}, nullptr, true},
        {"quickgraph all 0", "open a.cvo\nload A\nload B\nload C\nquickgraph all 0\n",
         {"a.cvo|A", "a.cvo|B", "a.cvo|C"}, {}, {3}, nullptr, true},
        {"quickgraph(", "open a.cvo\nload A\nload B\nquickgraph(all,4)\n", {"a.cvo|A", "a.cvo|B"}, {}, {}, nullptr,
         true},
        {"quickgraph none", "open a.cvo\nload A\nquickgraph (none, 4)\n", {"a.cvo|A"}, {}, {}, nullptr, true},
        {"a layout that is no number", "open a.cvo\nload A\nload B\nquickgraph (ALL, x)\n", {"a.cvo|A", "a.cvo|B"},
         {}, {2}, nullptr, true},
        {"quickgraph of an empty stack", "quickgraph all 4\n", {}, {}, {}, "", false},
        {"loadfiles in the current folder", "loadfiles *.CVO 0 BUS1\n", {"a.cvo|0 BUS1", "b.cvo|0 BUS1"}, {}, {},
         "KELM - b.cvo", true},
        {"loadfiles outside it", "loadfiles sub/*.cvo 0 BUS1\n", {}, {"x.cvo", "y.cvo"}, {}, "", false},
        {"loadfiles without names", "loadfiles *.cvo\n", {}, {}, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_loads.clear();
        FrameRun run;
        WritePrivateProfileString("General", "PATH", "none", folder.Ini());
        for (std::size_t i = 0; i < c.notFound.size(); ++i) env.ui.QueueAnswer(IDOK);
        const std::size_t shown = env.ui.messages.size();
        const std::string macro = folder.Write("run.km", c.script);
        EXPECT_EQ(run.frame.RunScriptFile(macro), 0);
        EXPECT_EQ(g_loads, c.loads);
        std::vector<std::string> notFound;
        for (std::size_t i = shown; i < env.ui.messages.size(); ++i) {
            EXPECT_EQ(env.ui.messages[i].caption, "File Not Found");
            notFound.push_back(env.ui.messages[i].text);
        }
        EXPECT_EQ(notFound, c.notFound);
        EXPECT_EQ(run.Graphs(), c.graphs);
        if (c.title) {
            EXPECT_EQ(run.host.title, c.title);
        }
        EXPECT_EQ(GetPrivateProfileString("General", "PATH", "", folder.Ini()), c.pathWritten ? folder.Path() + "/" : "none");
        // No open of a macro posts Stack Load: nothing follows it.
        EXPECT_TRUE(run.host.posted.empty());
        EXPECT_EQ(run.app.RecentFiles().At(0), RecentFileList::StoredForm(macro));
    }

    // The layout of one graph of every item is the one asked for; 9 is no layout.
    {
        FrameRun run;
        run.frame.RunScriptFile(folder.Write("run.km", "open a.cvo\nload A\nload B\nquickgraph all 2\nquickgraph all 9\n"));
        const std::vector<CKelm32Doc*> docs = run.frame.OpenDocuments();
        ASSERT_EQ(docs.size(), 2u);
        EXPECT_EQ(dynamic_cast<CGraphDoc*>(docs[0])->layout, 2u);
        EXPECT_EQ(dynamic_cast<CGraphDoc*>(docs[1])->layout, 0u);
    }
}

// PATH and the title follow the last file "loadfiles" opened, and only when it opened; the data
// files enter the recent files before the macro, which heads them; the macro holds the busy gate.
TEST_F(MacroTest, PathTitleAndRecentFiles) {
    folder.Write("z.cvo", "bad");
    FrameRun run;
    const std::string macro = folder.Write("run.km", "open b.cvo\nloadfiles *.cvo 0 BUS1\n");
    WritePrivateProfileString("General", "PATH", "none", folder.Ini());
    EXPECT_EQ(run.frame.OpenFile(macro), 1);
    EXPECT_EQ(g_loads, (std::vector<std::string>{"a.cvo|0 BUS1", "b.cvo|0 BUS1"}));
    EXPECT_TRUE(g_busyWhileLoading);
    EXPECT_FALSE(IsBusy());
    // z.cvo, listed last, did not open: the title is still the one "open" gave, with b.cvo current.
    EXPECT_EQ(run.host.title, "KELM - b.cvo");
    EXPECT_EQ(run.frame.GetDataFileTitle(), "b.cvo");
    EXPECT_EQ(GetPrivateProfileString("General", "PATH", "", folder.Ini()), folder.Path() + "/");
    std::vector<std::string> recent;
    for (const char* name : {"run.km", "z.cvo", "b.cvo", "a.cvo"}) recent.push_back(RecentFileList::StoredForm(folder / name));
    EXPECT_EQ(run.app.RecentFiles().Entries(), recent);
    EXPECT_EQ(run.frame.OnUpdateNeedStack(), true);  // the flags follow the run

    // A macro that cannot be read runs nothing and still enters the list.
    const std::string gone = folder / "gone.km";
    EXPECT_EQ(run.frame.RunScriptFile(gone), 0);
    EXPECT_EQ(run.app.RecentFiles().At(0), RecentFileList::StoredForm(gone));
}

// One macro end to end on a Calvane file: the reader's own LoadNamed, then graphs of the items.
TEST_F(MacroTest, EndToEndOnACalvaneFile) {
    ResetDataFileMakers();
    calvane_test::CalvaneFile f;
    f.branches = {"LINE1.BUS2"};
    f.groups = {{"BASE"}, {"G2"}};
    folder.Write("case7.cvo", f.Bytes());
    FrameRun run;
    const std::string macro = folder.Write("case7.km",
                                           "open case7.cvo\n"
                                           "load 0 BUS2 G2\n"
                                           "load 1,LINE1.BUS2\n"
                                           "load 0 NOSUCH\n"
                                           "quickgraph (all, 0)\n");
    EXPECT_EQ(run.frame.OpenFile(macro), 1);
    const std::vector<StackObject*> items = run.frame.GetStack()->GetAllItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetName1(), "BUS2");
    EXPECT_EQ(items[0]->GetName3(), "G2");
    EXPECT_EQ(items[1]->GetName1(), "LINE1");
    EXPECT_EQ(items[1]->GetName2(), "BUS2");
    EXPECT_EQ(items[1]->GetName3(), "BASE");
    const auto* spectrum = dynamic_cast<const SpectrumStackObject*>(items[0]);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->YValues()[2], float(std::abs(calvane_test::CalvaneFile::Expected(1, 0, 1, 2, true))));
    ASSERT_EQ(run.Graphs(), std::vector<std::size_t>{2});
    EXPECT_TRUE(run.host.posted.empty());
    EXPECT_EQ(run.frame.DataFileOpen(), 1u);
}
