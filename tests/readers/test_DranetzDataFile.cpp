// The Dranetz 65X ASCII export: the block walk into events, the header keys, the load dialog's
// rows and refusals, waveform events and the RMS trends.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/CProgressDialog.h"
#include "readers/CLoadDranetzDialog.h"
#include "readers/DataFileFactory.h"
#include "readers/Dranetz65XASCIIDataFile.h"
#include "readers/FileTypeTable.h"
#include "readers/LineInput.h"
#include "readers/LoadDialog.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScopedTimeZone.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

// Both ids belong to the general CLoadDialog, so the scripts below drive the list and the All
// button of the Dranetz dialog through its base.
constexpr int kList = CLoadDialog::IDC_LIST;
constexpr int kAll = CLoadDialog::IDC_ALL;

// One channel block as the export writes it.
struct Block {
    std::string number = "7";
    std::string channel = "A";
    std::string type = "WAVE";
    std::string date = "010203";
    // Eight digits without separators: 12345678 is shown as 12:34:56.78, the last pair being
    // hundredths of a second.
    std::string time = "12345678";
    std::vector<std::string> keys;  // further header lines, written as they stand
    int lines = 3;                  // data lines: i x 130 us, value 10 + i
    std::string site = "SITE1";

    // Builds the block in the order event number, header keys, data lines, end marks. The extra
    // keys come after the standard ones and before the data, so the reader meets them while still
    // in the header.
    std::string Text() const {
        std::string t = "EVENT#," + number + "\r\n";
        t += "\"DATE\",\"" + date + "\"\r\n\"TIME\",\"" + time + "\"\r\n";
        t += "\"TYPE\",\"" + type + "\"\r\n\"CHANNEL\",\"" + channel + "\"\r\n";
        t += "\"UNITS\",\"VOLTS\"\r\n\"SITE ID\",\"" + site + "\"\r\n";
        for (const std::string& k : keys) t += k + "\r\n";
        // The time is in whole microseconds and the value always ends in .5: i = 2 gives
        // "260,12.5", which the waveform test expects back as 260e-6 s and 12.5.
        for (int i = 0; i < lines; ++i) t += std::to_string(i * 130) + "," + std::to_string(10 + i) + ".5\r\n";
        return t + "END_OF_DATA\r\n\"END_OF_BLOCK\",\"\"\r\n";
    }
};

// Joins the blocks with nothing between them, in the order given. That order matters, because
// neighbouring blocks of one number are expected to form one event.
std::string Export(const std::vector<Block>& blocks) {
    std::string text;
    for (const Block& b : blocks) text += b.Text();
    return text;
}

// Shorthand for a block that differs from the defaults only in number, channel and type; tests set
// other fields on the result.
Block B(std::string number, std::string channel, std::string type = "WAVE") {
    Block b;
    b.number = std::move(number);
    b.channel = std::move(channel);
    b.type = std::move(type);
    return b;
}

class DranetzTest : public reader_test::ReaderTest {
protected:
    // Writes the text as site.drz in the test's folder and opens it; a null result means the
    // reader refused it. The fixed name lets a test overwrite the file behind an open reader, and
    // gives the items their file name "site".
    std::unique_ptr<Dranetz65XASCIIDataFile> Open(const std::string& text) {
        return OpenAs<Dranetz65XASCIIDataFile>("site.drz", text);
    }
    // Loads the rows through the dialog.
    void LoadRows(Dranetz65XASCIIDataFile& reader, std::vector<int> rows) {
        // The script has to be queued before Load, which opens the dialog and runs it. Row 0 is
        // the RMS trends entry, so events[i] is row i + 1.
        env.dialogs.Expect("CLoadDranetzDialog", [rows](ScriptedDialog& d) {
            d.SelectRows(kList, rows);
            d.OK();
        });
        EXPECT_EQ(reader.Load(&frame), IDOK);
    }
};

// ---- the walk

TEST_F(DranetzTest, BlocksOfOneNumberFormAnEventAndTheWalkGoesOnPastAnythingElse) {
    Block unknown = B("5", "A", "SNAPSHOT");  // not a type the reader knows: its event is skipped
    Block zero = B("0", "C");                 // an event numbered 0 is an event
    Block junk = B("x9", "D");                // so is one whose number does not parse
    // Block 5 B is a WAVE but shares its number with the SNAPSHOT before it, so it goes with that
    // event. What remains is 7 (two channels), 8, 0, 9 and the unparsable x9, which counts as 0.
    auto r = Open("header text of the export\r\n" +
                  Export({unknown, B("5", "B"), B("7", "A"), B("7", "B"), B("8", "A"), zero, B("9", "A"), junk}));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->EventCount(), 5u);
    const std::vector<std::uint32_t> numbers = {r->events[0].number, r->events[1].number, r->events[2].number,
                                                r->events[3].number, r->events[4].number};
    // The two events numbered 0 stay apart because event 9 lies between them: blocks are grouped
    // by being neighbours, not by number over the whole file.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{7, 8, 0, 9, 0}));
    ASSERT_EQ(r->events[0].channelCount, 2u);
    ASSERT_EQ(r->events[0].channels.size(), 2u);
    EXPECT_EQ(r->events[0].channels[0].channel, "A");
    EXPECT_EQ(r->events[0].channels[1].channel, "B");
    EXPECT_EQ(r->events[1].channels.size(), 1u);
    EXPECT_EQ(r->events[1].recognised, 1u);

    const DranetzChannel& a = r->events[0].channels[0];
    EXPECT_EQ(a.date, "01/02/03");
    EXPECT_EQ(a.time, "12:34:56.78");
    EXPECT_EQ(a.typeText, "WAVE");
    EXPECT_EQ(a.typeCode, DranetzChannel::TYPE_WAVE);
    EXPECT_EQ(a.units, "VOLTS");
    EXPECT_EQ(a.siteId, "SITE1");
    EXPECT_EQ(a.dataLineCount, 3u);
    // The offset is the first data line's.
    FilePtr file = OpenReadStream(r->GetPath());
    LineInput input(file.get());
    ASSERT_TRUE(input.Seek(a.dataOffset));
    std::string_view line;
    ASSERT_TRUE(input.NextLine(line));
    // The carriage return is still there because NextLine splits at the line feed alone; code that
    // compares whole lines of a CRLF file must allow for it.
    EXPECT_EQ(line, "0,10.5\r");
}

TEST_F(DranetzTest, HeaderKeys) {
    Block b = B("3", "A");
    // The middle is the mean of the two limits: (118.5 + 121.5) / 2 = 120. Had the lower-case key
    // been taken, the maximum would be 999.
    b.keys = {"\"RMS_MIN\",\"118.5\"", "\"RMS_MAX\",\"121.5\"", "\"rms_max\",\"999\"", "\"OTHER\",\"1\""};
    Block value = B("4", "A");
    value.keys = {"\"VALUE\",\"120.25\""};
    Block later = B("5", "A");  // VALUE sets all three; a later RMS_MAX recomputes the middle
    // VALUE first makes minimum, maximum and middle all 100; RMS_MAX then raises the maximum to
    // 110, and the middle becomes (100 + 110) / 2 = 105.
    later.keys = {"\"VALUE\",\"100\"", "\"RMS_MAX\",\"110\""};
    auto r = Open(Export({b, value, later}));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->EventCount(), 3u);
    const DranetzChannel& c = r->events[0].channels[0];
    EXPECT_FLOAT_EQ(c.rmsMinimum, 118.5f);
    EXPECT_FLOAT_EQ(c.rmsMaximum, 121.5f);  // keys are exact: "rms_max" is not one
    EXPECT_FLOAT_EQ(c.rmsMiddle, 120.0f);
    const DranetzChannel& v = r->events[1].channels[0];
    EXPECT_FLOAT_EQ(v.rmsMinimum, 120.25f);
    EXPECT_FLOAT_EQ(v.rmsMaximum, 120.25f);
    EXPECT_FLOAT_EQ(v.rmsMiddle, 120.25f);
    EXPECT_FLOAT_EQ(r->events[2].channels[0].rmsMiddle, 105.0f);
}

// Dates and times are formatted from the digits there are, however many.
TEST_F(DranetzTest, DateAndTimeTextsOfAnyLength) {
    struct Case {
        std::string date, time, shownDate, shownTime;
    };
    // Separators go in after the second and fourth digits of a date and after the second, fourth
    // and sixth of a time, but only when more digits follow, so "0102" gives "01/02" with no
    // trailing slash. Digits past the last separator are appended unchanged.
    const Case cases[] = {
        {"010203", "12345678", "01/02/03", "12:34:56.78"},
        {"0102", "1234", "01/02", "12:34"},
        {"", "", "", ""},
        {"0102030405060708091011", "1234567890123456789012", "01/02/030405060708091011", "12:34:56.7890123456789012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date + " " + c.time);
        Block b = B("1", "A");
        b.date = c.date;
        b.time = c.time;
        auto r = Open(Export({b}));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->events[0].channels[0].date, c.shownDate);
        EXPECT_EQ(r->events[0].channels[0].time, c.shownTime);
    }
}

// A header line longer than any buffer stays a header line; a block without data lines does not
// take the next block's.
TEST_F(DranetzTest, LongLinesAndEmptyBlocks) {
    Block longSite = B("1", "A");
    longSite.site = std::string(5000, 'S');
    Block empty = B("2", "A");
    // END_OF_DATA now follows the header directly. The count must stay 0, and the three data lines
    // of block 3 must still be credited to event 3.
    empty.lines = 0;
    auto r = Open(Export({longSite, empty, B("3", "A")}));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->EventCount(), 3u);
    EXPECT_EQ(r->events[0].channels[0].siteId.size(), 5000u);
    EXPECT_EQ(r->events[0].channels[0].dataLineCount, 3u);
    EXPECT_EQ(r->events[1].channels[0].dataLineCount, 0u);
    EXPECT_EQ(r->events[2].number, 3u);
    EXPECT_EQ(r->events[2].channels[0].dataLineCount, 3u);
}

TEST_F(DranetzTest, FilesWithoutARecognisedEventFail) {
    EXPECT_FALSE(Open(""));
    EXPECT_FALSE(Open("just text\nno blocks at all\n"));
    // The block is well formed but its type is unknown, so no event is left and the file is
    // refused just like plain text.
    EXPECT_FALSE(Open(Export({B("1", "A", "SNAPSHOT")})));

    // Through the factory: error 3 for those, the reader for a good file.
    FileTypeTable table;
    std::string filter;
    table.BuildFilter(filter);
    // Starts at a value neither call is expected to report, so the 3 must have been written by the
    // factory. The good file then has to set it back to 0.
    int error = -1;
    EXPECT_EQ(CreateDataFile(folder.Write("bad.drz", "no blocks\n"), 1011, 1, &table, &error), nullptr);
    EXPECT_EQ(error, 3);
    std::unique_ptr<DataFile> reader = CreateDataFile(folder.Write("good.drz", Export({B("7", "A")})), 65535, 0, &table, &error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(dynamic_cast<Dranetz65XASCIIDataFile*>(reader.get()), nullptr);
}

// The scripted host, noting each title and status text a progress window shows (past the
// template's own).
class ProgressWatch : public ScriptedDialogHost, public DialogObserver {
public:
    bool CreateModeless(CDialog& dialog) override {
        // Set before BeginShow, because Note ignores every change while there is no window, and
        // showing the dialog may already report some.
        window_ = &dialog;
        dialog.BeginShow(this, false);
        Note();
        return true;
    }
    void DestroyModeless(CDialog& dialog) override {
        dialog.EndShow();
        // Cleared once the window has gone, so that a late notification does not read a destroyed
        // dialog.
        window_ = nullptr;
    }
    void ControlChanged(int, ControlChange, int) override { Note(); }
    void CaptionChanged() override { Note(); }
    void Ended(int) override {}
    std::vector<std::string> seen;

private:
    void Note() {
        // "Page Number" is the status text the template starts with; skipping it leaves only texts
        // set by the code under test.
        if (!window_ || window_->GetDlgItemText(CProgressDialog::IDC_STATUS) == "Page Number") return;
        const std::string shown = window_->GetWindowText() + ": " + window_->GetDlgItemText(CProgressDialog::IDC_STATUS);
        // One step can change both caption and status, and each change arrives here separately.
        // Dropping a text equal to the last one keeps the list to real steps, while a text that
        // returns later is noted again.
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    CDialog* window_ = nullptr;
};

TEST_F(DranetzTest, CountingAndReadingShowTheirProgress) {
    std::vector<Block> blocks;
    for (int e = 1; e <= 20; ++e) blocks.push_back(B(std::to_string(e), "A"));
    ProgressWatch watch;
    SetDialogHost(&watch);
    // Every window shows at once.
    auto now = std::chrono::steady_clock::time_point{};
    LoadProgress::SetClockForTests([&] { return now += std::chrono::seconds(2); });
    auto r = Open(Export(blocks));
    // The scripted host goes back before the first ASSERT, which may leave the test early: watch
    // is a local object and must not remain the dialog host after it is destroyed.
    SetDialogHost(&env.dialogs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->EventCount(), 20u);
    // Counting and reading headers are two passes with windows of their own, hence the different
    // captions. The list is exact, so a changed update interval or wording shows up here.
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"KELM - Counting Dranetz Events: Starting Count",
                                                    "KELM - Counting Dranetz Events: 17 Events read so far.",
                                                    "KELM Progress Indicator: Reading Dranetz Event Headers"}));
}

// ---- the dialog

TEST_F(DranetzTest, RowsAndRefusals) {
    Block rms = B("8", "A", "INITIAL_RMS");
    auto r = Open(Export({B("7", "A"), B("7", "B"), rms, B("9", "A", "IMPULSE")}));
    ASSERT_TRUE(r);
    // Event 9 is on the stack already.
    LoadRows(*r, {3});
    ASSERT_EQ(stack.Count(), 1u);

    env.dialogs.Expect("CLoadDranetzDialog", [&](ScriptedDialog& d) {
        CDialog& dlg = d.dialog();
        auto& dialog = d.as<CLoadDranetzDialog>();
        ASSERT_EQ(dlg.GetWindowText(), "Dranetz 65X ASCII Data Loader");
        ASSERT_EQ(dlg.LbGetCount(kList), 4);
        EXPECT_EQ(dlg.LbGetText(kList, 0), "RMS Trends");
        // The number is right-aligned in four columns and the type in eight. INITIAL_RMS in the
        // next row is longer than eight and is shown whole, pushing the site along.
        EXPECT_EQ(dlg.LbGetText(kList, 1), "   7 01/02/03 12:34:56.78     WAVE SITE1");
        EXPECT_EQ(dlg.LbGetText(kList, 2), "   8 01/02/03 12:34:56.78 INITIAL_RMS SITE1");
        EXPECT_TRUE(dialog.IsSelectableEvent(0));
        EXPECT_TRUE(dialog.IsSelectableEvent(1));
        // Event 8 has only an INITIAL_RMS block and so no waveform to load; its values are reached
        // through the trends in row 0.
        EXPECT_FALSE(dialog.IsSelectableEvent(2));
        EXPECT_FALSE(dlg.LbIsGrey(kList, 0));  // never on the stack
        // Grey because the first load put 9_A on the stack.
        EXPECT_TRUE(dlg.LbIsGrey(kList, 3));

        // An RMS event: beep, message, deselected.
        env.ui.QueueAnswer(IDOK);
        d.ClickRow(kList, 2);
        EXPECT_EQ(dlg.LbGetSel(kList, 2), 0);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].caption, "Error");
        EXPECT_EQ(env.ui.messages[0].text, CLoadDranetzDialog::kRefusalText);
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(env.ui.beeps.size(), 1u);
        // A row on the stack: a beep, no message.
        d.ClickRow(kList, 3);
        EXPECT_EQ(dlg.LbGetSel(kList, 3), 0);
        EXPECT_EQ(env.ui.beeps.size(), 2u);
        EXPECT_EQ(env.ui.messages.size(), 1u);
        // All, then OK: the message once for the refused row, which is deselected.
        d.Click(kAll);
        env.ui.QueueAnswer(IDOK);
        d.OK();
        EXPECT_EQ(env.ui.messages.size(), 2u);
        EXPECT_EQ(dlg.LbGetSel(kList, 2), 0);
        EXPECT_EQ(dialog.Selection(), (std::vector<int>{0, 1}));
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    // 9_A comes first from the earlier load, then the trends of row 0, then event 7. Waveform
    // names drop the hundredths of the time, while trend names keep them.
    EXPECT_EQ(Names(), (std::vector<std::string>{"9_A|IMPULSE|01/02/03|12:34:56|WAVE", "RMS_A||01/02/03|12:34:56.78|TRND",
                                                 "RMS_B||01/02/03|12:34:56.78|TRND", "7_A|WAVE|01/02/03|12:34:56|WAVE",
                                                 "7_B|WAVE|01/02/03|12:34:56|WAVE"}));
}

// ---- waveforms

TEST_F(DranetzTest, WaveEventsGiveOneItemPerWaveChannel) {
    Block a = B("7", "A");
    Block rms = B("7", "B", "INITIAL_RMS");  // inside a wave event: no item of its own
    Block impulse = B("7", "C", "IMPULSE");
    // More lines than kMaxWavePoints, so that the limit is reached and the rest of the data is
    // left out.
    impulse.lines = 9000;
    auto r = Open(Export({a, rms, impulse}));
    ASSERT_TRUE(r);
    LoadRows(*r, {1});
    EXPECT_EQ(Names(), (std::vector<std::string>{"7_A|WAVE|01/02/03|12:34:56|WAVE", "7_C|IMPULSE|01/02/03|12:34:56|WAVE"}));
    auto items = stack.GetAllItems();
    ASSERT_EQ(items.size(), 2u);
    auto* wave = dynamic_cast<WaveStackObject*>(items[0]);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->GetFile(), "site");
    EXPECT_EQ(wave->pointCount, 3u);
    // The file's microseconds are stored as seconds: 130 becomes 130e-6. The display scale of 1000
    // then shows them as milliseconds.
    EXPECT_FLOAT_EQ(wave->XValues()[1], 130e-6f);
    EXPECT_FLOAT_EQ(wave->XValues()[2], 260e-6f);
    EXPECT_FLOAT_EQ(wave->YValues()[2], 12.5f);
    EXPECT_FLOAT_EQ(wave->x->displayScale, 1000.0f);
    EXPECT_FLOAT_EQ(wave->y->displayScale, 1.0f);
    EXPECT_EQ(wave->axes[1].unitId, UNIT_VOLTS);
    ASSERT_TRUE(wave->comments);
    EXPECT_EQ(wave->comments->GetName(0), "Dranetz 65X Disturbance");
    EXPECT_TRUE(wave->GetSummaryData());

    auto* longOne = dynamic_cast<WaveStackObject*>(items[1]);
    ASSERT_TRUE(longOne);
    EXPECT_EQ(longOne->pointCount, Dranetz65XASCIIDataFile::kMaxWavePoints);
    // The kept points are the first 8100, so the last index is 8099 and its time 8099 x 130 us.
    EXPECT_FLOAT_EQ(longOne->XValues().back(), 8099 * 130e-6f);
    // The capacity is checked as well as the size: the storage must not be reserved for all 9000
    // lines or grow past the limit.
    EXPECT_LE(longOne->y->values.capacity(), 8100u);
}

// The file changed after it was opened: a block whose data end early gives the lines there are.
TEST_F(DranetzTest, DataThatEndEarlyGiveTheLinesRead) {
    Block b = B("7", "A");
    b.lines = 10;
    const std::string text = Export({b});
    auto r = Open(text);
    ASSERT_TRUE(r);
    // Written over the file the reader has already scanned, so its stored count of ten lines no
    // longer holds. The cut falls before i = 4 (4 x 130 = 520), leaving i = 0 to 3, the last with
    // value 13.5.
    folder.Write("site.drz", text.substr(0, text.find("520,14.5")));  // five data lines left
    LoadRows(*r, {1});
    ASSERT_EQ(stack.Count(), 1u);
    auto* wave = dynamic_cast<WaveStackObject*>(stack.GetAllItems()[0]);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->pointCount, 4u);
    EXPECT_EQ(wave->YValues().size(), 4u);
    EXPECT_FLOAT_EQ(wave->YValues().back(), 13.5f);
}

TEST_F(DranetzTest, AFileGoneAtLoadTimeLoadsNothingSilently) {
    auto r = Open(Export({B("7", "A")}));
    ASSERT_TRUE(r);
    std::remove(r->GetPath().c_str());
    // Row 0 and row 1 together cover both ways of loading, trends and waveforms; each has to cope
    // with a file that no longer opens.
    LoadRows(*r, {0, 1});
    EXPECT_EQ(stack.Count(), 0u);
    EXPECT_TRUE(env.ui.messages.empty());
}

// ---- RMS trends

TEST_F(DranetzTest, RmsTrendsOnePerPhaseFromEveryBlock) {
    // In a POSIX zone string the sign is reversed: XST-3 is three hours ahead of UTC. Fixing the
    // zone makes the expected time values independent of the machine, as the file's times are
    // taken as local.
    ScopedTimeZone tz("XST-3");
    // Gives a block its limits and time. The trend plots the middle, so 100 and 110 give 105, and
    // 120 and 130 give 125.
    auto rmsBlock = [](std::string number, std::string channel, std::string type, std::string min, std::string max,
                       std::string time) {
        Block b = B(std::move(number), std::move(channel), std::move(type));
        b.keys = {"\"RMS_MIN\",\"" + min + "\"", "\"RMS_MAX\",\"" + max + "\""};
        b.time = std::move(time);
        return b;
    };
    Block value = B("3", "C");
    value.keys = {"\"VALUE\",\"7\""};
    // 2.99 seconds after midnight: the time value expected below is first + 2, which shows the
    // hundredths are cut off and not rounded.
    value.time = "00000299";
    // Its channel is A, so if it were counted RMS_A would have three points instead of two.
    Block other = B("4", "A", "SNAPSHOT");  // not counted: its type is none of the five
    auto r = Open(Export({rmsBlock("1", "A", "INITIAL_RMS", "100", "110", "00000000"),
                          rmsBlock("1", "B", "INITIAL_RMS", "200", "210", "00000000"), other,
                          rmsBlock("2", "A", "WAVE", "120", "130", "00000100"),
                          rmsBlock("2", "D1", "PSEUDO", "1", "3", "00000100"), value}));
    ASSERT_TRUE(r);
    LoadRows(*r, {0});
    // The phase is the first letter of the channel, so D1 becomes RMS_D. The trends come in phase
    // order: C precedes D although D1 stands earlier in the file.
    EXPECT_EQ(Names(), (std::vector<std::string>{"RMS_A||01/02/03|00:00:00.00|TRND", "RMS_B||01/02/03|00:00:00.00|TRND",
                                                 "RMS_C||01/02/03|00:00:00.00|TRND", "RMS_D||01/02/03|00:00:00.00|TRND"}));
    auto* a = dynamic_cast<TrendStackObject*>(stack.GetAllItems()[0]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetFile(), "site");
    EXPECT_EQ(a->GetPath(), r->GetPath());
    // One point comes from the INITIAL_RMS block and one from the WAVE block of event 2: a trend
    // draws on recognised blocks of either kind, not only on RMS events.
    ASSERT_EQ(a->pointCount, 2u);
    EXPECT_EQ(std::vector<float>(a->XValues().begin(), a->XValues().end()), (std::vector<float>{0, 1}));
    EXPECT_EQ(std::vector<float>(a->YValues().begin(), a->YValues().end()), (std::vector<float>{105, 125}));
    // 2003-01-02 00:00:00 and 00:00:01 in a zone three hours east of UTC; hundredths dropped.
    const double first = 1041465600.0 - 3 * 3600;
    EXPECT_EQ(std::vector<double>(a->TimeValues().begin(), a->TimeValues().end()), (std::vector<double>{first, first + 1}));
    EXPECT_EQ(a->axes[0].unitId, UNIT_TIME);
    EXPECT_EQ(a->axes[1].unitId, UNIT_MAGNITUDE);
    EXPECT_EQ(a->axes[0].prefixLetter, "");
    EXPECT_EQ(a->bases[0].perUnitize, 0u);
    ASSERT_TRUE(a->comments);
    EXPECT_EQ(a->comments->GetName(0), "Dranetz RMS Trend");
    auto* c = dynamic_cast<TrendStackObject*>(stack.GetAllItems()[2]);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pointCount, 1u);
    // The block gives only VALUE, which sets the middle directly.
    EXPECT_FLOAT_EQ(c->YValues()[0], 7.0f);
    EXPECT_DOUBLE_EQ(c->TimeValues()[0], first + 2);
}

}  // namespace
