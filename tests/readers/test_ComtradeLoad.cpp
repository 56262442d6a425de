// Loading COMTRADE records through the dialog: rows, greying, the header text, the short-file
// question, the missing ".dat", and opening through the factory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "readers/CLoadComtradeDialog.h"
#include "readers/ComtradeDataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/FileTypeTable.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/readers/ComtradeTestSupport.h"

using namespace comtrade_test;
namespace fs = std::filesystem;

namespace {

constexpr int kList = CLoadDialog::IDC_LIST;
constexpr int kAll = CLoadDialog::IDC_ALL;
// The tests compare the whole message text with this, so the wording here and the text shown on a
// short data file must change together.
const std::string kShortQuestion =
    "The data file does not contain the number of records specified in the configuration file. Do you want "
    "continue to open the file?";

// Gives each test its own temporary folder, stack, frame and scripted user interface. The dialog
// and message boxes are answered from env, so a test must queue each dialog script and each
// message answer before the Load that asks for it.
class ComtradeLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        frame.stack = &stack;
        frame.iniPath = folder / "KELM.INI";
        SetFrameServices(&frame);
        // The fixtures are copied so that a test can delete or rewrite its ".dat" and ".hdr"
        // without touching the shared test data.
        for (const char* name : {"r1999.cfg", "r1999.dat", "r1999.hdr"}) fs::copy_file(Fixture(name), folder / name);
    }
    // The frame is a member of the fixture, so the global pointer is cleared here, before the
    // members are destroyed.
    void TearDown() override { SetFrameServices(nullptr); }

    std::unique_ptr<ComtradeDataFile> Open(const std::string& name = "r1999.cfg") {
        auto r = OpenCfg(folder / name);
        EXPECT_TRUE(r);
        return r;
    }
    // Joins the first two names of each item in stack order, so one comparison checks both which
    // channels were loaded and the order they were added in.
    std::vector<std::string> StackNames() {
        std::vector<std::string> out;
        for (StackObject* item : stack.GetAllItems()) out.push_back(item->GetName1() + "/" + item->GetName2());
        return out;
    }
    // Static, so that it can be passed to Expect as a whole dialog script and also be called as
    // the last step of a longer one.
    static void SelectAllAndOk(ScriptedDialog& d) {
        d.Click(kAll);
        d.OK();
    }

    ScriptedEnvironment env;
    TempFolder folder;
    TestFrameServices frame;
    Stack stack;
};

TEST_F(ComtradeLoadTest, DialogShowsChannelsRecordAndHeaderThenLoadsInRowOrder) {
    auto r = Open();
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        EXPECT_EQ(dlg.GetWindowText(), "Load COMTRADE Data");
        ASSERT_EQ(dlg.LbGetCount(kList), 3);
        EXPECT_EQ(dlg.LbGetText(kList, 0), "1 A Va");
        EXPECT_EQ(dlg.LbGetText(kList, 1), "2 A Ia");
        EXPECT_EQ(dlg.LbGetText(kList, 2), "1 TRIP");
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_STATION), "SUB1, 7");
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_START_TIME), "01/02/2003 10:20:30.12");
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_TRIGGER_TIME), "01/02/2003 10:20:30.12");
        // The ".HDR" beside the ".cfg" is found whatever the case of its extension.
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_HEADER_TEXT),
                  "Substation 1, feeder 7.\r\nRecorded by relay 7 after a phase A fault.\r\n");
        // Row 2 is picked before row 0, yet 1_A/Va comes before 1/TRIP on the stack: loading
        // follows the rows, not the order of selection.
        d.SelectRows(kList, {2, 0});
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    // The row "1 A Va" becomes the names "1_A" and "Va", with the inner blank turned into an
    // underscore, while the digital row "1 TRIP" gives "1" and "TRIP".
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"1_A/Va", "1/TRIP"}));
    auto* va = dynamic_cast<WaveStackObject*>(stack.GetAllItems()[0]);
    ASSERT_TRUE(va);
    EXPECT_EQ(va->pointCount, 4u);
    EXPECT_TRUE(va->GetSummaryData());  // added with its summary
    EXPECT_EQ(env.ui.waitCursorDepth, 0);
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(ComtradeLoadTest, RowsOnTheStackAreGreyAndNotLoadedAgain) {
    auto r = Open();
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        // Loads only the middle row, so that the second dialog has one grey row between two that
        // can still be chosen.
        d.SelectRows(kList, {1});
        d.OK();
    });
    r->Load(&frame);
    ASSERT_EQ(stack.Count(), 1u);

    env.dialogs.Expect("CLoadComtradeDialog", [this](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        EXPECT_FALSE(dlg.LbIsGrey(kList, 0));
        EXPECT_TRUE(dlg.LbIsGrey(kList, 1));
        d.ClickRow(kList, 1);  // beeps and stays unselected
        EXPECT_EQ(dlg.LbGetSel(kList, 1), 0);
        EXPECT_EQ(env.ui.beeps.size(), 1u);
        // Selecting all rows passes over the grey one, so OK loads rows 0 and 2 only.
        SelectAllAndOk(d);
    });
    r->Load(&frame);
    // Ia stays first because it came with the earlier load; the two new rows are added behind it
    // in row order.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"2_A/Ia", "1_A/Va", "1/TRIP"}));
    EXPECT_TRUE(env.ui.messages.empty());  // no conflicting-name message: Ia was never offered
}

// OK with no row ends as Cancel and never looks for the ".dat" (it is gone: looking would say so).
TEST_F(ComtradeLoadTest, OkWithNoRowIsCancel) {
    auto r = Open();
    fs::remove(folder / "r1999.dat");
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) { d.OK(); });
    EXPECT_EQ(r->Load(&frame), IDCANCEL);
    // Here rows are selected but the dialog is cancelled, so the result is again IDCANCEL with no
    // message, although the ".dat" is still gone.
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        d.Click(kAll);
        d.Cancel();
    });
    EXPECT_EQ(r->Load(&frame), IDCANCEL);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(stack.Count(), 0u);
}

// A ".dat" that is missing, or a folder or a pipe in its place, is said and nothing is loaded.
TEST_F(ComtradeLoadTest, MissingDataFileIsSaid) {
    // The reader is opened while the ".dat" still exists. One reader then serves all three passes,
    // since the data file is looked for on each Load.
    auto r = Open();
    fs::remove(folder / "r1999.dat");
    for (const char* instead : {"nothing", "folder", "pipe"}) {
        // Clears what the pass before left: on the first pass there is nothing to remove, which is
        // no error, and on the third it deletes the empty folder.
        fs::remove(folder / "r1999.dat");
        if (std::string(instead) == "folder") fs::create_directory(folder / "r1999.dat");
        if (std::string(instead) == "pipe") {
            // Opening a pipe for reading normally waits for a writer. There is none here, so a
            // load that opened it that way would hang the test.
            ASSERT_EQ(::mkfifo((folder / "r1999.dat").c_str(), 0600), 0);
        }
        env.ui.messages.clear();
        env.ui.beeps.clear();
        env.ui.QueueAnswer(IDOK);
        env.dialogs.Expect("CLoadComtradeDialog", SelectAllAndOk);
        r->Load(&frame);
        ASSERT_EQ(env.ui.messages.size(), 1u) << instead;
        EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");
        EXPECT_EQ(env.ui.messages[0].text, "Error reading file r1999.dat.");
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});
        EXPECT_EQ(stack.Count(), 0u);
        // The wait cursor must be released on the failing path too, so its depth is back at 0
        // after each pass.
        EXPECT_EQ(env.ui.waitCursorDepth, 0);
    }
}

// Fewer rows than the ".cfg" says: yes loads the rows read, no loads nothing.
TEST_F(ComtradeLoadTest, ShortDataFileAsks) {
    // Two full rows and a third cut off after its time field. The unchanged ".cfg" goes with data
    // that gives 4 points in the first test, so 3 rows are too few and the question is asked.
    folder.Write("r1999.dat", "1,0,100,-20,0\r\n2,1000,200,-10,1\r\n3,2000");
    auto r = Open();
    struct Case {
        int answer;
        // The refusal comes first because it leaves the stack empty. After a yes the rows would be
        // grey, and a second pass could not select them.
        std::uint32_t items;
    } cases[] = {{IDNO, 0}, {IDYES, 3}};
    for (const Case& c : cases) {
        env.ui.messages.clear();
        env.ui.QueueAnswer(c.answer);
        env.dialogs.Expect("CLoadComtradeDialog", SelectAllAndOk);
        r->Load(&frame);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].caption, "Quarnel");
        EXPECT_EQ(env.ui.messages[0].text, kShortQuestion);
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
        ASSERT_EQ(stack.Count(), c.items) << c.answer;
    }
    // Item 1 is Ia, since the rows are loaded in the order Va, Ia, TRIP.
    auto* ia = dynamic_cast<WaveStackObject*>(stack.GetAllItems()[1]);
    ASSERT_TRUE(ia);
    ASSERT_EQ(ia->pointCount, 3u);
    // A missing field counts as a raw 0 and still goes through the channel's factor and offset, so
    // the value is 0 * 0.001 + 0.5 = 0.5 and not 0.
    EXPECT_EQ(ia->YValues()[2], 0.0f * 0.001f + 0.5f);  // the cut row: missing fields are 0
    EXPECT_EQ(env.ui.waitCursorDepth, 0);
}

TEST_F(ComtradeLoadTest, HeaderTextIsCutAt2047BytesAndAtANul) {
    folder.Write("r1999.hdr", std::string(3000, 'h'));
    auto r = Open();
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_HEADER_TEXT), std::string(2047, 'h'));
        d.Cancel();
    });
    r->Load(&frame);
    // The NUL is appended as a single character, so the file holds 12 bytes and the shown text
    // ends after the first 6. The same reader is used again, so the header text must be read anew
    // for each dialog.
    folder.Write("r1999.hdr", std::string("before") + '\0' + "after");
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_HEADER_TEXT), "before");
        d.Cancel();
    });
    r->Load(&frame);
    // Without a header file the dialog still opens, with an empty header text.
    fs::remove(folder / "r1999.hdr");
    env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CLoadComtradeDialog::IDC_HEADER_TEXT), "");
        d.Cancel();
    });
    r->Load(&frame);
}

TEST_F(ComtradeLoadTest, FactoryOpensConfigurationFiles) {
    FileTypeTable table;
    std::string filter;
    // The choice by extension matches against the list built here; the text put into filter is not
    // looked at.
    table.BuildFilter(filter);
    int error = -1;
    auto reader = CreateDataFile(folder / "r1999.cfg", kGroupComtrade, kSubTypeOnly, &table, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(dynamic_cast<ComtradeDataFile*>(reader.get()));

    // The extension must be matched whatever its case, and this time the type comes from the
    // extension alone, not from a given group.
    fs::copy_file(folder / "r1999.cfg", folder / "UPPER.CFG");
    error = -1;
    reader = CreateDataFile(folder / "UPPER.CFG", kGroupByExtension, 0, &table, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(dynamic_cast<ComtradeDataFile*>(reader.get()));

    // The second line claims 5 channels although 1 analog and 1 digital make 2, and the file ends
    // there; the header is refused with error 3.
    folder.Write("bad.cfg", "SUB1,7\n5,1A,1D\n");
    error = -1;
    EXPECT_FALSE(CreateDataFile(folder / "bad.cfg", kGroupComtrade, kSubTypeOnly, &table, &error));
    EXPECT_EQ(error, 3);
    fs::create_directory(folder / "dir.cfg");
    error = -1;
    EXPECT_FALSE(CreateDataFile(folder / "dir.cfg", kGroupComtrade, kSubTypeOnly, &table, &error));
    EXPECT_EQ(error, 3);

    // The single-file form is not read; the 32-bit forms of data are named as such.
    const std::string cfg = fs::path(Fixture("r1999.cfg")).string();
    std::ifstream in(cfg, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    folder.Write("single.cff", "--- file type: CFG ---\r\n" + text + "--- file type: DAT ASCII ---\r\n1,0,100,-20,0\r\n");
    error = -1;
    EXPECT_FALSE(CreateDataFile(folder / "single.cff", kGroupComtrade, kSubTypeOnly, &table, &error));
    EXPECT_EQ(error, 3);
    // The data type is found by its word so that all before it can be kept and only the type
    // replaced. Without the check, a failed search would keep the whole text and append to it.
    const std::size_t type = text.find("ASCII");
    ASSERT_NE(type, std::string::npos);
    folder.Write("float.cfg", text.substr(0, type) + "FLOAT32\r\n1\r\n");
    error = -1;
    EXPECT_FALSE(CreateDataFile(folder / "float.cfg", kGroupComtrade, kSubTypeOnly, &table, &error));
    EXPECT_EQ(error, kErrorFormNotRead);
}

// The bundled sample recording loads whole: every channel, no question.
TEST_F(ComtradeLoadTest, SampleRecordingLoads) {
    const std::string sample = std::string(KELM_TEST_DATA) + "/../../samples/fault1.cfg";
    auto r = OpenCfg(sample);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->FindHeaderFile().size() > 0);
    env.dialogs.Expect("CLoadComtradeDialog", [&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetCount(kList), int(r->ChannelCount()));
        EXPECT_NE(d.Text(CLoadComtradeDialog::IDC_HEADER_TEXT), "");
        SelectAllAndOk(d);
    });
    r->Load(&frame);
    EXPECT_TRUE(env.ui.messages.empty());
    // One item for each channel shows that no name clashed and no row was left out.
    ASSERT_EQ(stack.Count(), r->ChannelCount());
    for (StackObject* item : stack.GetAllItems()) {
        auto* wave = dynamic_cast<WaveStackObject*>(item);
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave->pointCount, r->totalSamples) << item->GetName();
        // The file name on each item is the ".cfg" name without folder or extension.
        EXPECT_EQ(item->GetFile(), "fault1");
    }
}

}  // namespace
