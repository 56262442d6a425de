// The DADisp ASCII reader: the keyword header and its departures, the signals' names and units,
// the samples, a short data part and a second load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "readers/DADispDataFile.h"
#include "readers/DataFileFactory.h"
#include "readers/FileTypeTable.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

// The header's lines, to be changed one at a time.
std::vector<std::string> HeaderLines() {
    // The tests change lines by index, so the order is fixed: 0 is FILE_TYPE, 5 NUM_SIGS, 7
    // NUM_SAMPS, 8 SIGNAL, 9 VERT_UNITS and 13 DATA. A line added in between shifts these indexes
    // in every test.
    return {"FILE_TYPE ASCII",       "DATASET DS1",          "VERSION Nxt",           "DATE 10-20-99",
            "TIME 12:00:00",         "NUM_SIGS 2",           "STORAGE_MODE SEQUENTIAL", "NUM_SAMPS 3",
            "SIGNAL SIGA,SIGB",      "VERT_UNITS VOLTS,AMPS", "HORZ_UNITS Sec",        "INTERVAL 0.001",
            "COMMENT Test run",      "DATA"};
}

// The end is put after the last line too, so text appended to the result starts on a line of its
// own after DATA.
std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// Storage is sequential: the first three values belong to SIGA and the next three to SIGB.
const std::string kSamples = "1.0\n2.0\n3.0\n0.1\n0.2\n0.3\n";

// Writes a header and samples to a file, opens it through the factory and checks the closing
// message that each load ends with.
class DADispTest : public reader_test::ReaderTest {
protected:
    // Opened as the factory opens a DADisp file; null with the factory's error.
    std::unique_ptr<DataFile> Open(const std::string& text, int* error = nullptr, const std::string& name = "run.dat") {
        const std::string path = folder.Write(name, text);
        int e = -1;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, kGroupDADisp, 1, nullptr, &e);
        if (error) *error = e;
        // The factory leaves the reader's path empty, so it is set here before Load, as the frame
        // does.
        if (reader) reader->SetPath(path);
        return reader;
    }
    // Looks at the last message only, so a load may show others before it.
    void ExpectLoadedMessage() {
        ASSERT_FALSE(env.ui.messages.empty());
        EXPECT_EQ(env.ui.messages.back().caption, "Square D DaDisp");
        EXPECT_EQ(env.ui.messages.back().text, "All signals loaded");
        EXPECT_EQ(env.ui.messages.back().style, unsigned(MB_OK));
    }
};

}  // namespace

TEST_F(DADispTest, AHeaderThatDepartsFromItsLinesIsRefused) {
    struct Case {
        const char* what;
        std::size_t line;
        std::string text;  // in place of the line; "" removes it
    };
    const Case cases[] = {
        {"a version other than Nxt", 2, "VERSION 2"},
        {"a lower-case keyword", 0, "file_type ASCII"},
        {"a file type other than ASCII", 0, "FILE_TYPE BINARY"},
        {"no dataset name", 1, "DATASET"},
        {"no signal", 5, "NUM_SIGS 0"},
        {"a negative signal count", 5, "NUM_SIGS -2"},
        {"no sample", 7, "NUM_SAMPS 0"},
        {"interleaved storage", 6, "STORAGE_MODE INTERLEAVED"},
        {"no comment", 12, "COMMENT"},
        {"keywords out of order", 3, "TIME 12:00:00"},
        {"a missing DATA line", 13, ""},
        {"more samples than the data part could hold", 7, "NUM_SAMPS 4"},
        {"counts whose product is beyond any file", 7, "NUM_SAMPS 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = HeaderLines();
        if (c.text.empty()) lines.erase(lines.begin() + std::ptrdiff_t(c.line));
        else lines[c.line] = c.text;
        // Seven bytes of data: room for seven samples of one byte, not for eight.
        int error = 0;
        // The unchanged counts need 2 * 3 = 6 samples and fit in the 7 bytes, so only NUM_SAMPS 4,
        // with 2 * 4 = 8, fails for its size. The last case asks for 2 * 2147483647 samples, which
        // does not fit in a signed 32-bit integer.
        EXPECT_EQ(Open(Join(lines) + "1\n2\n3\n4", &error), nullptr);
        EXPECT_EQ(error, 3);
    }
    // The header as it stands, with CR LF line ends, reads.
    int error = -1;
    EXPECT_NE(Open(Join(HeaderLines(), "\r\n") + kSamples, &error), nullptr);
    EXPECT_EQ(error, 0);
}

TEST_F(DADispTest, EverySignalBecomesAWaveformNamedByItsUnit) {
    std::vector<std::string> lines = HeaderLines();
    lines[5] = "NUM_SIGS 4";
    lines[8] = "SIGNAL TWELVE_CHARS,SIGB,TIMEBASE,OTHER";
    // The unit decides both the second name and the unit id. "Sec" is known and is named SEC,
    // while "SEC" is not known and falls back to MAG and magnitude.
    lines[9] = "VERT_UNITS VOLTS,AMPS,Sec,SEC";
    const std::string samples = kSamples + "7\n8\n9\n-1\n-2\n-3\n";
    std::unique_ptr<DataFile> reader = Open(Join(lines) + samples);
    ASSERT_NE(reader, nullptr);
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(reader->Load(&frame), 1);
    ExpectLoadedMessage();
    ASSERT_EQ(stack.Count(), 4u);

    struct Expected {
        const char* name1;
        const char* name2;
        std::uint16_t unit;
        std::vector<float> y;
    };
    // TWELVE_CHARS is cut to its first nine characters, TWELVE_CH; the shorter names stay whole.
    const Expected expected[] = {
        {"TWELVE_CH", "VOLTS", UNIT_VOLTS, {1, 2, 3}},
        {"SIGB", "AMPS", UNIT_AMPS, {0.1f, 0.2f, 0.3f}},
        {"TIMEBASE", "SEC", UNIT_SECONDS, {7, 8, 9}},
        {"OTHER", "MAG", UNIT_MAGNITUDE, {-1, -2, -3}},  // "Sec" counts only in that case
    };
    for (std::size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        auto* item = dynamic_cast<WaveStackObject*>(Item(s));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetFile(), "run");
        EXPECT_EQ(item->GetName1(), expected[s].name1);
        EXPECT_EQ(item->GetName2(), expected[s].name2);
        EXPECT_EQ(item->GetName3(), "10-20-99");
        EXPECT_EQ(item->GetName4(), "12:00:00");
        EXPECT_EQ(item->GetKindTag(), "WAVE");
        EXPECT_EQ(item->GetYUnitId(), expected[s].unit);
        EXPECT_EQ(Values(item->YValues()), expected[s].y);
        // The file holds no times: each is the sample's index times INTERVAL, so 0, 0.001 and
        // 0.002.
        EXPECT_EQ(Values(item->XValues()), (std::vector<float>{0.0f, 0.001f, 0.002f}));
        // The scale of 1000 goes with the prefix "m": a time of 0.002 is shown as 2 in
        // thousandths.
        EXPECT_EQ(item->x->displayScale, 1000.0f);
        EXPECT_EQ(item->axes[0].prefixLetter, "m");
        EXPECT_TRUE(item->x.SharesWith(Item(0)->x));  // one time axis
        ASSERT_TRUE(item->comments);
        ASSERT_EQ(item->comments->Count(), 3u);
        // The first comment is fixed text; the other two come from the DATASET and COMMENT lines.
        EXPECT_EQ(item->comments->GetName(0), "Square D DADisp Exported Data");
        EXPECT_EQ(item->comments->GetName(1), "DS1");
        EXPECT_EQ(item->comments->GetName(2), "Test run");
        EXPECT_NE(item->GetSummaryData(), nullptr);
    }
}

TEST_F(DADispTest, AShortDataPartLoadsEverySignalWithZerosForWhatItLacks) {
    // Four of the six samples are there. Their 16 bytes could hold six samples of one byte, so the
    // size check passes and the lack shows only while loading.
    std::unique_ptr<DataFile> reader = Open(Join(HeaderLines()) + "1.0\n2.0\n3.0\n0.1\n");
    ASSERT_NE(reader, nullptr);
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(reader->Load(&frame), 1);
    ExpectLoadedMessage();
    ASSERT_EQ(stack.Count(), 2u);
    EXPECT_EQ(Values(Item(0)->YValues()), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Values(Item(1)->YValues()), (std::vector<float>{0.1f, 0, 0}));
    // The point count stays as the header gives it, with the lacking samples counted as points.
    EXPECT_EQ(Item(1)->pointCount, 3u);
}

TEST_F(DADispTest, ASecondLoadAddsNothingAndStillSaysAllWereLoaded) {
    std::unique_ptr<DataFile> reader = Open(Join(HeaderLines()) + kSamples);
    ASSERT_NE(reader, nullptr);
    env.ui.QueueAnswer(IDOK);
    ASSERT_EQ(reader->Load(&frame), 1);
    stack.ResetWarning();
    env.ui.QueueAnswer(IDOK);  // the conflicting names, once
    env.ui.QueueAnswer(IDOK);
    EXPECT_EQ(reader->Load(&frame), 1);
    EXPECT_EQ(stack.Count(), 2u);
    // One closing message from the first load, one about the names although both signals clash,
    // and one closing message from the second load.
    ASSERT_EQ(env.ui.messages.size(), 3u);
    EXPECT_EQ(env.ui.messages[1].caption, "Quarnel");
    ExpectLoadedMessage();
}

// A header line of any length is one line: many signals fit on the SIGNAL line.
TEST_F(DADispTest, LongSignalLinesAreReadWhole) {
    std::vector<std::string> lines = HeaderLines();
    constexpr int kSignals = 40;
    lines[5] = "NUM_SIGS " + std::to_string(kSignals);
    // With one sample for each signal, the value on line s of the data belongs to signal s, so the
    // last signal must hold 39.
    lines[7] = "NUM_SAMPS 1";
    lines[8] = "SIGNAL";
    lines[9] = "VERT_UNITS";
    std::string samples;
    for (int s = 0; s < kSignals; ++s) {
        // The first name follows the keyword after a blank and the others after a comma, which
        // gives "SIGNAL SIGNAL_0,SIGNAL_1" and so on.
        lines[8] += (s ? "," : " ") + std::string("SIGNAL_") + std::to_string(s);
        lines[9] += s ? ",AMPS" : " AMPS";
        samples += std::to_string(s) + "\n";
    }
    // Keeps the test to its purpose: the line has 6 + 10 * 9 + 30 * 10 = 396 characters, and with
    // far fewer signals it would no longer be a long one.
    ASSERT_GT(lines[8].size(), 128u);
    std::unique_ptr<DataFile> reader = Open(Join(lines) + samples);
    ASSERT_NE(reader, nullptr);
    env.ui.QueueAnswer(IDOK);
    ASSERT_EQ(reader->Load(&frame), 1);
    ASSERT_EQ(stack.Count(), std::uint32_t(kSignals));
    // SIGNAL_39 has nine characters and so just escapes the cut made to longer names.
    EXPECT_EQ(Item(kSignals - 1)->GetName1(), "SIGNAL_39");
    EXPECT_EQ(Item(kSignals - 1)->GetYUnitId(), UNIT_AMPS);
    EXPECT_EQ(Values(Item(kSignals - 1)->YValues()), std::vector<float>{39});
}
