// The RUSK CSV reader, from a file and from pasted text: the header, every data type's columns,
// the lines skipped before the data, currents at half the rate, and blocks that end early.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "readers/DataFileFactory.h"
#include "readers/FileTypeTable.h"
#include "readers/InputHelpers.h"
#include "readers/RUSKCSVDataFile.h"
#include "stack/Stack.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/RuskExports.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/readers/ReaderTestSupport.h"

using namespace rusk_test;

namespace {

const char kConflict[] =
    "Quantities that conflict with an existing stack name will not be loaded.\nYou may need to use the Stack/Delete "
    "menu command first.";

class RuskTest : public reader_test::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        std::string filter;
        table.BuildFilter(filter);
    }

    // The text as the clipboard reader reads it; the items it handed back.
    int Paste(const std::string& text, std::vector<StackObject*>* items = nullptr) {
        RUSKCSVDataFile reader;
        reader.SetClipboardText(text);
        std::vector<StackObject*> got;
        int count = -1;
        const int result = reader.PasteFromBuffer(&frame, &got, &count);
        if (items) *items = got;
        return result;
    }
    // The text as a ".csv" opened by the factory and loaded.
    int LoadFile(const std::string& text, const std::string& name = "export.csv") {
        const std::string path = folder.Write(name, text);
        int error = -1;
        std::unique_ptr<DataFile> reader = CreateDataFile(path, kGroupByExtension, 0, &table, &error);
        if (!reader) return -100 - error;
        EXPECT_NE(dynamic_cast<RUSKCSVDataFile*>(reader.get()), nullptr);
        reader->SetPath(path);
        return reader->Load(&frame);
    }

    FileTypeTable table;
};

}  // namespace

TEST_F(RuskTest, HeaderLinesAndTheChannelCount) {
    struct Case {
        const char* what;
        std::string text;
        bool reads;
        std::uint32_t channels;
    };
    const std::string block = Block("Phase A Voltage", "Points,1", 9, {"0,1"});
    const Case cases[] = {
        {"type in any case", Header("waveform") + block, true, 1},
        {"a trend's two extra lines", Header("TREND") + Block("Phase A", "Points,1", 3, {"1/2/3,4:5:6,7"}), true, 1},
        {"CHANNEL exactly", Header("WAVEFORM") + block + "chAnnel,Phase B Voltage\nCHANNEL A\n", true, 1},
        {"no blocks", Header("WAVEFORM"), true, 0},
        {"line 1 lacks the type", "RUSK REC1\nHDR A B\nColumns\n" + block, false, 0},
        {"line 2 lacks field B", "RUSK REC1 WAVEFORM\nHDR A\nColumns\n" + block, false, 0},
        {"no column line", "RUSK REC1 WAVEFORM\nHDR A B\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RUSKCSVData data;
        MemoryLineSource source(c.text.data(), c.text.size());
        EXPECT_EQ(data.ReadHeader(&source, nullptr), c.reads);
        if (c.reads) {
            EXPECT_EQ(data.channelCount, c.channels);
        }
    }
    // From a file an empty third line is a line without a token.
    const std::string path = folder.Write("empty3.csv", "RUSK REC1 WAVEFORM\nHDR A B\n\n" + block);
    FilePtr file = OpenReadStream(path);
    RUSKCSVDataFile reader;
    EXPECT_FALSE(reader.ReadHeader(file.get()));
    EXPECT_TRUE(env.ui.messages.empty());

    // An unknown type says so, under the default caption.
    env.ui.QueueAnswer(IDOK);
    const std::string unknown = Header("HARMONICS") + block;
    EXPECT_EQ(Paste(unknown), 0);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "Error");
    EXPECT_EQ(env.ui.messages[0].text, "Sorry, unsupported RUSK Data Type.");
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(RuskTest, AVoltageAndAHalfRateCurrentOf128Samples) {
    const std::string text = Header("WAVEFORM", "REC1", "SITEA", "EVT01") +
                             Block("Phase A Voltage", "Points,128", 9, Rows(128, 0.001, 0.0, 1.0)) +
                             Block("Phase A Current", "Points,128", 9, Rows(128, 0.002, 5.0, 2.0));
    EXPECT_EQ(LoadFile(text, "rec.csv"), 1);
    ASSERT_EQ(stack.Count(), 2u);
    PlotableStackObject* v = Item(0);
    PlotableStackObject* i = Item(1);
    ASSERT_TRUE(v && i);
    EXPECT_NE(dynamic_cast<WaveStackObject*>(v), nullptr);
    EXPECT_EQ(v->GetName2(), "VA_WV");
    EXPECT_EQ(i->GetName2(), "IA_WV");
    EXPECT_EQ(v->GetYUnitId(), UNIT_VOLTS);
    EXPECT_EQ(i->GetYUnitId(), UNIT_AMPS);
    // Identity: path, file name, recording, channel, the header's fields, kind.
    EXPECT_EQ(v->GetPath(), folder / "rec.csv");
    EXPECT_EQ(v->GetFile(), "rec");
    EXPECT_EQ(v->GetName1(), "REC1");
    EXPECT_EQ(v->GetName3(), "SITEA");
    EXPECT_EQ(v->GetName4(), "EVT01");
    EXPECT_EQ(v->GetKindTag(), "WAVE");
    ASSERT_TRUE(v->comments);
    EXPECT_EQ(v->comments->GetName(0), "RUSK Disturbance");
    EXPECT_EQ(v->axes[0].unitId, UNIT_SECONDS);
    EXPECT_EQ(v->axes[0].prefixLetter, "m");
    EXPECT_EQ(v->x->displayScale, 1000.0f);
    EXPECT_EQ(v->y->displayScale, 1.0f);

    EXPECT_EQ(v->pointCount, 128u);
    ASSERT_EQ(i->pointCount, 256u);
    const std::span<const float> x = i->XValues(), y = i->YValues();
    for (std::size_t k = 0; k < 128; ++k) {
        EXPECT_FLOAT_EQ(x[2 * k], float(std::stod(std::to_string(k * 0.002)))) << k;
        EXPECT_FLOAT_EQ(y[2 * k], float(5.0 + 2.0 * k)) << k;
    }
    for (std::size_t k = 1; k + 1 < 256; k += 2) {
        EXPECT_EQ(x[k], (x[k - 1] + x[k + 1]) / 2) << k;
        EXPECT_EQ(y[k], (y[k - 1] + y[k + 1]) / 2) << k;
    }
    EXPECT_FLOAT_EQ(x[255], 2 * x[254] - x[253]);
    EXPECT_NEAR(y[255], 5.0f + 255.0f, 1e-3);  // on the line through the last two samples
    EXPECT_FLOAT_EQ(i->y->maximum, y[255]);
    EXPECT_FLOAT_EQ(i->x->maximum, x[255]);
}

// Each data type takes its own columns, skips its own lines and makes its own kind.
TEST_F(RuskTest, EveryDataTypeReadsItsColumns) {
    export_test::ScopedTimeZone zone("EST5");
    struct Case {
        const char* type;
        std::string block;
        std::uint32_t kind;
        const char* name2;
        std::vector<float> x, y;
        std::vector<double> stamps;
    };
    const std::vector<Case> cases = {
        {"WAVEFAULT", Block("Phase B Voltage", "Points,2", 3, {"0.1,5", "0.2,6"}), KIND_WAVE, "VB_WF", {0.1f, 0.2f},
         {5, 6}, {}},
        {"TREND", Block("Phase C", "Points 2", 3, {"01/02/03,10:20:30,7.5", "01/02/03,10:21:30,8.5"}), KIND_TRND,
         "MC_TR", {0, 1}, {7.5f, 8.5f}, {1041520830.0, 1041520890.0}},
        {"RMS_DEVIATION", Block("Phase A Voltage", "Points,2", 2, {"0.5,99,120.5", "1.5,99,121.5"}), KIND_WAVE,
         "VA_RD", {0.5f, 1.5f}, {120.5f, 121.5f}, {}},
        // A is 3 lines, B 2 points: three lines are read, two stored.
        {"COLDLOAD", Block("Phase A Current", "Counts 3 and 2", 4, {"a,b,10,c,1.5", "a,b,20,c,2.5", "a,b,30,c,3.5"}),
         KIND_TRND, "IA_CL", {10, 20}, {1.5f, 2.5f}, {6000000.0, 6000001.0}},
        // The fourth line before the data is "time": no fifth.
        {"IMPULSE", "CHANNEL,Phase A Voltage\nPoints,2\nh1\nh2\nh3\nTime,Value\n0.1,3\n0.2,4\n", KIND_WAVE, "VA_IM",
         {0.1f, 0.2f}, {3, 4}, {}},
        {"IMPULSE", "CHANNEL,Phase A Voltage\nPoints,2\nh1\nh2\nh3\nh4\nh5\n0.1,3\n0.2,4\n", KIND_WAVE, "VA_IM",
         {0.1f, 0.2f}, {3, 4}, {}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.type) + " case " + std::to_string(k));
        stack.DeleteAll();
        StackObject::ResetNameMemoryForTests();
        ASSERT_EQ(Paste(Header(c.type) + c.block), 1);
        ASSERT_EQ(stack.Count(), 1u);
        PlotableStackObject* item = Item(0);
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_EQ(item->GetName2(), c.name2);
        EXPECT_EQ(Values(item->XValues()), c.x);
        EXPECT_EQ(Values(item->YValues()), c.y);
        EXPECT_EQ(item->HasTimes(), !c.stamps.empty());
        if (item->HasTimes()) {
            EXPECT_EQ(std::vector<double>(item->times->begin(), item->times->end()), c.stamps);
        }
        if (c.kind == KIND_TRND) {
            EXPECT_NE(dynamic_cast<TrendStackObject*>(item), nullptr);
            EXPECT_EQ(item->GetKindTag(), "TRND");
            EXPECT_EQ(item->axes[0].unitId, UNIT_TIME);
            EXPECT_EQ(item->x->displayScale, 1.0f);
        }
    }
}

// One export read from a file and pasted gives the same items; pasted ones are from "CLIP", with
// no path.
TEST_F(RuskTest, AFileAndAPasteOfOneTextGiveTheSameItems) {
    std::string text = WaveformExport();
    text.pop_back();  // the last value's last digit is the text's last byte
    ASSERT_EQ(LoadFile(text), 1);
    std::vector<StackObject*> pasted;
    ASSERT_EQ(Paste(text, &pasted), 1);
    ASSERT_EQ(stack.Count(), 6u);
    ASSERT_EQ(pasted.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        PlotableStackObject* fromFile = Item(k);
        PlotableStackObject* fromPaste = Item(k + 3);
        EXPECT_EQ(pasted[k], fromPaste);
        EXPECT_EQ(fromFile->GetFile(), "export");
        EXPECT_EQ(fromPaste->GetFile(), "CLIP");
        EXPECT_EQ(fromPaste->GetPath(), "");
        EXPECT_EQ(fromPaste->GetName2(), fromFile->GetName2());
        EXPECT_EQ(Values(fromPaste->XValues()), Values(fromFile->XValues()));
        EXPECT_EQ(Values(fromPaste->YValues()), Values(fromFile->YValues()));
    }
    // The half-rate current: 0.5 and 0.7 two steps apart give four points; the 0.7 is whole,
    // its last byte being data, not room for a terminator.
    const std::vector<float> current = Values(Item(5)->YValues());
    const std::vector<float> expected = {0.5f, 0.6f, 0.7f, 0.8f};
    ASSERT_EQ(current.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(current[k], expected[k], 1e-6) << k;
}

TEST_F(RuskTest, ASecondPasteAddsNothingAndHandsBackTheItemsOnTheStack) {
    std::vector<StackObject*> first, second;
    ASSERT_EQ(Paste(WaveformExport(), &first), 1);
    stack.ResetWarning();
    env.ui.QueueAnswer(IDOK);
    ASSERT_EQ(Paste(WaveformExport(), &second), 1);
    EXPECT_EQ(stack.Count(), 3u);
    EXPECT_EQ(second, first);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, kConflict);
}

// Blocks that do not hold what their count says, and lines of any length.
TEST_F(RuskTest, BlocksThatEndEarlyKeepWhatTheyFilled) {
    // The first block ends after three of its ten lines, at the next block's channel line.
    const std::string early = Header("WAVEFORM") + Block("Phase A Voltage", "Points,10", 9, Rows(3, 0.001, 1, 1)) +
                              Block("Phase B Voltage", "Points,2", 9, Rows(2, 0.001, 7, 1));
    EXPECT_EQ(Paste(early), 1);  // the last block was whole
    ASSERT_EQ(stack.Count(), 2u);
    EXPECT_EQ(Values(Item(0)->YValues()), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Item(0)->pointCount, 3u);
    EXPECT_EQ(Item(0)->y->count, 3.0f);
    EXPECT_EQ(Values(Item(1)->YValues()), (std::vector<float>{7, 8}));

    // The text ends inside the last block: its points are kept and the result says so.
    stack.DeleteAll();
    const std::string cut = Header("WAVEFORM") + Block("Phase A Current", "Points,5", 9, Rows(3, 0.002, 1, 2));
    EXPECT_EQ(Paste(cut), 0);
    ASSERT_EQ(stack.Count(), 1u);
    std::vector<float> y = Values(Item(0)->YValues());
    ASSERT_EQ(y.size(), 6u);
    EXPECT_NEAR(y.back(), 6.0f, 1e-3);  // carried on from the last two samples
    y.pop_back();
    EXPECT_EQ(y, (std::vector<float>{1, 2, 3, 4, 5}));

    // A current of one line: the point that cannot be carried on is not made.
    stack.DeleteAll();
    EXPECT_EQ(Paste(Header("WAVEFORM") + Block("Phase A Current", "Points,1", 9, {"0.5,9"})), 1);
    ASSERT_EQ(stack.Count(), 1u);
    EXPECT_EQ(Values(Item(0)->XValues()), std::vector<float>{0.5f});
    EXPECT_EQ(Values(Item(0)->YValues()), std::vector<float>{9.0f});

    // A count no text could hold costs nothing: the points are those the lines gave.
    stack.DeleteAll();
    EXPECT_EQ(Paste(Header("WAVEFORM") + Block("Phase A Voltage", "Points,4000000000", 9, Rows(2, 1, 1, 1))), 0);
    ASSERT_EQ(stack.Count(), 1u);
    EXPECT_EQ(Item(0)->pointCount, 2u);
    EXPECT_LE(Item(0)->y->values.capacity(), 2u);
}

TEST_F(RuskTest, CountsAboveSixteenBitsAndLongLinesStayWhole) {
    // 70000 samples are all kept.
    const std::string big = Header("WAVEFORM") + Block("Phase A Voltage", "Points,70000", 9, Rows(70000, 1e-4, 0, 1)) +
                            Block("Phase B Voltage", "Points,1", 9, {"0,5"});
    ASSERT_EQ(LoadFile(big), 1);
    ASSERT_EQ(stack.Count(), 2u);
    EXPECT_EQ(Item(0)->pointCount, 70000u);
    EXPECT_EQ(Item(0)->YValues()[69999], 69999.0f);
    EXPECT_EQ(Item(1)->GetName2(), "VB_WV");

    // Lines past 128 characters are one line each, from a file and from the clipboard; the
    // export's short texts are kept to 15 characters.
    stack.DeleteAll();
    const std::string pad(300, ' ');
    const std::string longLines = Header("WAVEFORM", "RECORDING-NAME-OF-30-CHARACTERS", "SITE-A-IS-A-LONG-NAME", "B") +
                                  Block("Phase Alpha-Beta-Gamma Voltage" + pad, "Points,2" + pad, 9,
                                        {"0.001,1" + pad + ",note", "0.002,2" + pad});
    ASSERT_EQ(LoadFile(longLines, "long.csv"), 1);
    std::vector<StackObject*> pasted;
    ASSERT_EQ(Paste(longLines, &pasted), 1);
    ASSERT_EQ(stack.Count(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        PlotableStackObject* item = Item(k);
        EXPECT_EQ(item->GetName1(), "RECORDING-NAME-");
        EXPECT_EQ(item->GetName2(), "VAlpha-Beta-Gam");
        EXPECT_EQ(item->GetName3(), "SITE-A-IS-A-LON");
        EXPECT_EQ(Values(item->YValues()), (std::vector<float>{1, 2}));
    }
}

// A reader of pasted text has no file behind it: Stack Load loads nothing, even beside a file of
// that name.
TEST_F(RuskTest, LoadOfThePastedReaderOpensNoFile) {
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path());
    folder.Write("Clipboard", WaveformExport());
    RUSKCSVDataFile reader;
    reader.SetClipboardText(WaveformExport());
    reader.SetPath("Clipboard");
    EXPECT_EQ(reader.Load(&frame), 0);
    EXPECT_TRUE(stack.IsEmpty());
    std::filesystem::current_path(here);
}
