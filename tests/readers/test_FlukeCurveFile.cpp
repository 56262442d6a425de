// Fluke curve files: the header test, which curves are listed, and their waveforms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "readers/CLoadFlukeCurveDialog.h"
#include "readers/FlukeCurveFile.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/FlukeTestFiles.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

using namespace fluke_test;

constexpr int kList = CLoadDialog::IDC_LIST;
constexpr int kAll = CLoadDialog::IDC_ALL;

// Only the name and number vary between the tests; the other fields keep the fixture's defaults,
// which make a curve that is listed.
CurveFixture Curve(std::string name, std::uint16_t number) {
    CurveFixture c;
    c.name = std::move(name);
    c.number = number;
    return c;
}

// Fixture that writes the given curves as scope.cur and opens it. Open gives null when none of
// them can be listed.
class FlukeCurveTest : public reader_test::ReaderTest {
protected:
    std::unique_ptr<FlukeCurveFile> Open(const std::vector<CurveFixture>& curves) {
        return OpenAs<FlukeCurveFile>("scope.cur", CurveFile(curves));
    }
    // Chooses every row. Load is expected to return IDOK even if some curves, or all of them, give
    // no item.
    void LoadAll(FlukeCurveFile& reader) {
        env.dialogs.Expect("CLoadFlukeCurveDialog", [](ScriptedDialog& d) {
            d.Click(kAll);
            d.OK();
        });
        EXPECT_EQ(reader.Load(&frame), IDOK);
    }
};

TEST_F(FlukeCurveTest, ValidateTakesCurFilesOnly) {
    const std::string good = CurveFile({Curve("C", 1)});
    std::string other = good;
    // One changed character is enough for the header to be refused.
    other[3] = 'X';
    // 1008 and 2010 are the pair that the file type table lists for *.cur.
    ExpectValidate<FlukeCurveFile>({{"curve file", good, 0}, {"other text", other, 1}, {"short", good.substr(0, 43), 1}},
                                   other, good, 1008, 2010);
}

TEST_F(FlukeCurveTest, ACurveLoadsAsOneWaveformOfCountLessOnePoints) {
    auto r = Open({Curve("CURVE1", 1)});
    ASSERT_TRUE(r);
    // The row puts the name right-aligned in eight places and the number in three, followed by
    // date and time.
    EXPECT_EQ(Texts(r->rowTexts), std::vector<std::string>{"  CURVE1   1 01/02/99 12:34:56"});
    env.dialogs.Expect("CLoadFlukeCurveDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().GetWindowText(), "Load Fluke Curve Data");
        d.SelectRows(kList, {0});
        d.OK();
    });
    EXPECT_EQ(r->Load(&frame), IDOK);
    EXPECT_EQ(Names(), std::vector<std::string>{"CURVE1|1|01/02/99|12:34:56|WAVE"});
    auto* wave = dynamic_cast<WaveStackObject*>(stack.GetAllItems().at(0));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->GetFile(), "scope");
    EXPECT_EQ(wave->GetKindTag(), "WAVE");
    EXPECT_EQ(std::vector<float>(wave->XValues().begin(), wave->XValues().end()),
              (std::vector<float>{0.0f, 0.001f, 0.002f, 0.003f}));
    EXPECT_EQ(std::vector<float>(wave->YValues().begin(), wave->YValues().end()),
              (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));
    EXPECT_EQ(wave->axes[1].unitId, UNIT_VOLTS);
    // X is stored in seconds and shown in milliseconds: 0.003 times 1000 is displayed as 3.
    EXPECT_FLOAT_EQ(wave->x->displayScale, 1000.0f);
    ASSERT_TRUE(wave->comments);
    EXPECT_EQ(wave->comments->GetName(0), "Fluke Waveform");
}

// Only curves whose record, block list and first two blocks are as they must be are listed.
TEST_F(FlukeCurveTest, CurvesThatFailTheTestsAreNotListed) {
    // Starts from a curve that would be listed and applies one change, so each case below fails
    // for a single reason.
    auto variant = [](auto change) {
        CurveFixture c = Curve("BAD", 2);
        change(c);
        return c;
    };
    const CurveBlock axis = AxisBlock(5, 0.001);
    const CurveBlock data = DataBlock({1, 2, 3, 4, 5});
    struct Case {
        std::string name;
        CurveFixture curve;
    };
    // A listed curve has two or three blocks, an axis block first and a data block second. The
    // cases break the number of blocks, their order, the fixed values in the record, or the block
    // list itself.
    const Case cases[] = {
        {"four blocks", variant([&](CurveFixture& c) { c.blocks = {axis, data, data, data}; })},
        {"one block", variant([&](CurveFixture& c) { c.blocks = {axis}; })},
        {"data first", variant([&](CurveFixture& c) { c.blocks = {data, axis}; })},
        {"two axis blocks", variant([&](CurveFixture& c) { c.blocks = {axis, axis}; })},
        {"u32 at 0 not 1", variant([](CurveFixture& c) { c.first = 2; })},
        {"u16 at 30 not 1", variant([](CurveFixture& c) { c.at30 = 0; })},
        {"u16 at 32 not 0", variant([](CurveFixture& c) { c.at32 = 1; })},
        {"no block list", variant([](CurveFixture& c) { c.noBlockList = true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good curve stands beside the bad one to show that a failing curve is left out
        // without the file being refused.
        auto r = Open({Curve("GOOD", 1), c.curve});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->curveCount, 1);
        EXPECT_EQ(r->curves[0].name, "GOOD");
        EXPECT_EQ(Open({c.curve}), nullptr);  // nothing to list: the header fails (error 3)
    }
    // Three blocks are a curve too.
    auto three = Open({variant([&](CurveFixture& c) { c.blocks = {axis, data, axis}; })});
    // The third block here is an axis block, so only the kinds of the first two matter.
    ASSERT_TRUE(three);
    EXPECT_EQ(three->curveCount, 1);
}

// The list is sorted; each row still loads the curve it shows.
TEST_F(FlukeCurveTest, TheChosenRowLoadsItsOwnCurve) {
    // The file order is the reverse of the sorted order. Row 0 shows ABC, the second curve in the
    // file, so using the row number as a curve index would load ZED.
    auto r = Open({Curve("ZED", 1), Curve("ABC", 2)});
    ASSERT_TRUE(r);
    env.dialogs.Expect("CLoadFlukeCurveDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetText(kList, 0), "     ABC   2 01/02/99 12:34:56");
        EXPECT_EQ(d.dialog().LbGetText(kList, 1), "     ZED   1 01/02/99 12:34:56");
        d.SelectRows(kList, {0});
        d.OK();
    });
    r->Load(&frame);
    EXPECT_EQ(Names(), std::vector<std::string>{"ABC|2|01/02/99|12:34:56|WAVE"});
}

// Counts, offsets and names from the file never lead a read past what the file holds.
TEST_F(FlukeCurveTest, DataBlocksThatCannotBeTrueAreSkipped) {
    // All of these curves get number 1, so only their names and blocks tell them apart.
    auto with = [](std::string name, std::vector<CurveBlock> blocks) {
        CurveFixture c = Curve(std::move(name), 1);
        c.blocks = std::move(blocks);
        return c;
    };
    CurveBlock outside = DataBlock({1, 2, 3, 4, 5});
    // An offset of about 2 GiB, far beyond the end of this small file.
    outside.samplesAt = 0x7FFFFFF0;
    // Less one, this count would still ask for over four thousand million points, so it has to be
    // compared with what the file holds.
    CurveBlock huge = AxisBlock(0xFFFFFFFF, 0.001);
    auto r = Open({
        with("ONE", {AxisBlock(1, 0.001), DataBlock({7})}),                // count - 1 would be 0 points
        with("ZERO", {AxisBlock(0, 0.001), DataBlock({})}),                // count - 1 would wrap
        with("FAR", {AxisBlock(5, 0.001), outside}),                       // samples outside the file
        with("HUGE", {huge, DataBlock({1, 2, 3}), huge}),                  // factors beyond the file
        with("ABCDEFGHIJKL", {AxisBlock(3, 0.5), DataBlock({1, 2, 3})}),  // 12 bytes, no NUL
        with("PAIR", {AxisBlock(2, 0.5), DataBlock({1, 2}), DataBlock({3, 4})}),
    });
    ASSERT_TRUE(r);
    // All six are listed, including those with impossible counts or offsets: these are tested only
    // when the curve is loaded.
    ASSERT_EQ(r->curveCount, 6);
    EXPECT_EQ(r->curves[4].name, "ABCDEFGHIJKL");
    // The curve keeps all 12 characters of its name, but the row and the item's name show only the
    // first eight.
    EXPECT_EQ(AtomGetName(r->rowTexts[4]), "ABCDEFGH   1 01/02/99 12:34:56");
    env.ui.QueueAnswer(IDOK);  // the stack refuses PAIR's second item, of the same name, once
    LoadAll(*r);
    // ONE, ZERO, FAR and HUGE give no item and raise no message; the single message counted below
    // belongs to PAIR.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ABCDEFGH|1|01/02/99|12:34:56|WAVE", "PAIR|1|01/02/99|12:34:56|WAVE"}));
    EXPECT_EQ(env.ui.messages.size(), 1u);
    auto* pair = dynamic_cast<WaveStackObject*>(stack.GetAllItems().at(1));
    ASSERT_TRUE(pair);
    // A count of 2 less one leaves one point.
    EXPECT_EQ(pair->pointCount, 1u);
    // The first sample, 1, comes out as 0.01. The second data block starts with 3, so the item
    // that was kept is the one from the first block.
    EXPECT_FLOAT_EQ(pair->YValues()[0], 0.01f);
}

TEST_F(FlukeCurveTest, ReadsAtLoadTimeAreChecked) {
    auto r = Open({Curve("CURVE1", 1)});
    ASSERT_TRUE(r);
    const std::string bytes = CurveFile({Curve("CURVE1", 1)});
    // Open has already listed the curve from the whole file, so the loss is noticed only when its
    // blocks are read again for loading.
    folder.Write("scope.cur", bytes.substr(0, bytes.size() - 30));  // the blocks are cut off
    env.ui.QueueAnswer(IDOK);
    LoadAll(*r);
    EXPECT_EQ(stack.Count(), 0u);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file scope.cur.");
}

}  // namespace
