// FlukeView 41 files: the header test, the record walk with its trailers, and the items of
// STORED and CALCULATED records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/Preferences.h"
#include "readers/CLoadFluke41Dialog.h"
#include "readers/Fluke41DataFile.h"
#include "stack/SpectrumStackObject.h"
#include "stack/WaveStackObject.h"
#include "tests/readers/FlukeTestFiles.h"
#include "tests/readers/ReaderTestSupport.h"

namespace {

using namespace fluke_test;

constexpr int kList = CLoadDialog::IDC_LIST;

// Fixture that opens a byte string as meter.f41 and loads chosen rows through a scripted dialog.
// The preferences live in the fixture because the frame keeps only a pointer to them.
class Fluke41Test : public reader_test::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // 50 differs from the 60 Hz of the calculated records, so the spectrum checks can tell the
        // user's base frequency from the record's own fundamental.
        preferences.BaseFrequency = 50.0;
        frame.preferences = &preferences;
    }
    // The result is null when the reader refuses the bytes; the tests of the record walk rely on
    // that.
    std::unique_ptr<Fluke41DataFile> Open(const std::string& bytes) { return OpenAs<Fluke41DataFile>("meter.f41", bytes); }
    // The script has to be registered before Load, since the dialog runs inside that call. Rows
    // count from 0. IDOK is expected even where a read fails, so callers must look at the stack
    // and the messages to see what was loaded.
    void LoadRows(Fluke41DataFile& reader, std::vector<int> rows) {
        env.dialogs.Expect("CLoadFluke41Dialog", [rows](ScriptedDialog& d) {
            EXPECT_EQ(d.dialog().GetWindowText(), "Load Fluke 41 Data");
            d.SelectRows(kList, rows);
            d.OK();
        });
        EXPECT_EQ(reader.Load(&frame), IDOK);
    }

    Preferences preferences{std::string()};
};

TEST_F(Fluke41Test, ValidateTakesOnlyTheHeader) {
    std::string wrongSize = Fluke41Header();
    // The 16-bit value at offset 0 and the name at offset 2 are spoilt in separate copies, so each
    // check has to refuse a header by itself.
    PutValue<std::uint16_t>(wrongSize, 0, 21);
    std::string wrongName = Fluke41Header();
    PutText(wrongName, 2, "FLUKE42");
    // The third value of a case is the expected result: 0 accepts, 1 refuses. 1008 and 2008 are
    // the pair that the file type table lists for *.f41.
    ExpectValidate<Fluke41DataFile>({{"header", Fluke41Header(), 0},
                                     {"size", wrongSize, 1},
                                     {"name", wrongName, 1},
                                     {"short", Fluke41Header().substr(0, 21), 1},
                                     {"empty", "", 1}},
                                    wrongName, Fluke41Header(), 1008, 2008);
}

TEST_F(Fluke41Test, TheWalkListsStoredAndCalculatedRecords) {
    Fluke41Calculated calc;
    calc.shown = 7;
    calc.text1 = "SITE";
    calc.text2 = "LONGER TEXT";  // its 8-byte slot holds "LONGER T"
    calc.trailerText = std::string(300, 'T');  // skipped by its length
    auto r = Open(Fluke41Header() + Fluke41StoredRecord({}) + Fluke41CalculatedRecord(calc) + Fluke41Head(0) +
                  "anything after the end record");
    ASSERT_TRUE(r);
    // A row shows the record's number in the file, then text2 before text1, each in eight places,
    // then the shown number and the kind. That is why SITE, the first text, stands in the second
    // column.
    EXPECT_EQ(Texts(r->rowTexts), (std::vector<std::string>{"  1     AMPS    VOLTS   1 STORED", "  2 LONGER T     SITE   7 CALCULATED"}));
    EXPECT_EQ(r->recordCount, 2);
    EXPECT_EQ(r->storedCount, 1);
    EXPECT_EQ(r->calculatedCount, 1);
    // One entry for each listed record, all 0 as long as no row has been chosen.
    EXPECT_EQ(r->chosen, (std::vector<std::uint32_t>{0, 0}));
}

TEST_F(Fluke41Test, TheWalkEndsWellOnlyBetweenRecords) {
    const std::string stored = Fluke41StoredRecord({});
    // A head takes 8 bytes, so substr(8) keeps the body and trailer and only the head is
    // exchanged.
    std::string zeroHead = Fluke41Head(2, 0) + stored.substr(8);
    std::string overlong = stored;
    PutValue<std::uint16_t>(overlong, 8 + 4160, 0xFFFF);  // a trailer text running past the file
    struct Case {
        std::string name, records;
        bool ok;
    };
    // Running out of bytes before a head is complete counts as a normal end, even with three bytes
    // left over. Once a head is complete, its type must be known and its body and trailer must be
    // there in full, or the whole file is refused.
    const Case cases[] = {
        {"end of file between records", stored, true},
        {"part of a head", stored + "\1\0\0", true},
        {"no records", "", true},
        {"zero head", zeroHead, false},
        {"unknown type", Fluke41Head(5) + stored.substr(8), false},
        {"short body", stored.substr(0, 1000), false},
        {"short trailer", stored.substr(0, stored.size() - 1), false},
        {"trailer past the end", overlong, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open(Fluke41Header() + c.records) != nullptr, c.ok);
    }
}

TEST_F(Fluke41Test, BodyTextsStayInTheirSlots) {
    Fluke41Stored s;
    s.text1 = "ABCDEFGH";
    s.length1 = 200;  // held to the slot
    // The explicit length of 5 keeps the NUL and the letters behind it in the string; the row must
    // still show only AB.
    s.text2 = std::string("AB\0CD", 5);
    auto r = Open(Fluke41Header() + Fluke41StoredRecord(s));
    ASSERT_TRUE(r);
    EXPECT_EQ(Texts(r->rowTexts), std::vector<std::string>{"  1       AB ABCDEFGH   1 STORED"});
}

TEST_F(Fluke41Test, StoredAndCalculatedRecordsGiveTwoPlusSixItems) {
    Fluke41Stored fast;
    fast.rate = 2;
    fast.shown = 4;
    auto r = Open(Fluke41Header() + Fluke41StoredRecord(fast) + Fluke41CalculatedRecord({}) + Fluke41Head(0));
    ASSERT_TRUE(r);
    LoadRows(*r, {0, 1});
    // A name starts with the record's number and its shown number, so 1-4 is the first record
    // showing 4. The order fixes the indexes used below: 0 and 1 are the stored waves, 2 to 4 the
    // calculated waves, 5 to 7 the spectra.
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "1-4|VOLTAGE|AMPS|VOLTS|WAVE", "1-4|CURRENT|AMPS|VOLTS|WAVE", "2-1|VOLTAGE|AMPS|VOLTS|WAVE",
                           "2-1|CURRENT|AMPS|VOLTS|WAVE", "2-1|POWER|AMPS|VOLTS|WAVE", "2-1|VOLTAGE|AMPS|VOLTS|SPEC",
                           "2-1|CURRENT|AMPS|VOLTS|SPEC", "2-1|POWER|AMPS|VOLTS|SPEC"}));

    // STORED: 1024 samples at the rate selector's interval, times the scales; one time axis.
    auto& volts = Item<WaveStackObject>(0);
    auto& amps = Item<WaveStackObject>(1);
    ASSERT_EQ(volts.pointCount, 1024u);
    EXPECT_FLOAT_EQ(volts.XValues()[1], float(Fluke41DataFile::kShortInterval));
    EXPECT_FLOAT_EQ(volts.XValues()[1023], float(1023 * Fluke41DataFile::kShortInterval));
    // Raw samples are multiplied by the channel's scale: -512 times 0.5 gives -256 volts, and 6
    // times 0.25 gives 1.5 amps.
    EXPECT_FLOAT_EQ(volts.YValues()[0], -512 * 0.5f);
    EXPECT_FLOAT_EQ(amps.YValues()[3], 6 * 0.25f);
    // Comparing the pointers shows that both waves share one X array rather than holding equal
    // copies.
    EXPECT_EQ(volts.x.get(), amps.x.get());
    EXPECT_EQ(volts.axes[1].unitId, UNIT_VOLTS);
    EXPECT_EQ(amps.axes[1].unitId, UNIT_AMPS);
    EXPECT_FLOAT_EQ(volts.x->displayScale, 1000.0f);
    EXPECT_EQ(volts.GetFile(), "meter");
    ASSERT_TRUE(volts.comments);
    EXPECT_EQ(volts.comments->GetName(0), "Fluke Waveform");

    // CALCULATED at 60 Hz: one period in 128 points.
    auto& power = Item<WaveStackObject>(4);
    ASSERT_EQ(power.pointCount, 128u);
    // A 60 Hz period lasts 16.67 ms, so a step is about 0.1302 ms. Point 127 lies at about 16.54
    // ms, one step before the next period begins.
    EXPECT_FLOAT_EQ(power.XValues()[127], float(127 * (1.0 / 60.0) / 128));
    EXPECT_FLOAT_EQ(power.YValues()[5], 2005.0f);
    EXPECT_EQ(power.axes[1].unitId, UNIT_WATTS);

    // The spectra: |magnitudes|, phases in radians (none for power), X per unit of the base frequency.
    auto& vSpec = Item<SpectrumStackObject>(5);
    auto& pSpec = Item<SpectrumStackObject>(7);
    ASSERT_EQ(vSpec.pointCount, 32u);
    // X is kept in hertz although the unit is the harmonic: the third harmonic of 60 Hz is 180.
    EXPECT_FLOAT_EQ(vSpec.XValues()[3], 180.0f);
    EXPECT_FLOAT_EQ(vSpec.YValues()[3], 3.0f);
    EXPECT_FLOAT_EQ(vSpec.Y2Values()[3], float(30.0 * std::numbers::pi / 180.0));
    EXPECT_EQ(pSpec.Y2Values()[3], 0.0f);
    EXPECT_EQ(vSpec.x.get(), pSpec.x.get());
    EXPECT_EQ(vSpec.axes[0].unitId, UNIT_HARMONIC);
    EXPECT_EQ(vSpec.axes[0].prefixLetter, "");
    EXPECT_EQ(vSpec.bases[0].perUnitize, 1u);
    EXPECT_DOUBLE_EQ(vSpec.bases[0].base, 50.0);
    // The scale divides by the user's base and not by the record's fundamental, so 180 Hz is
    // displayed as 3.6 and not as 3.
    EXPECT_FLOAT_EQ(vSpec.x->displayScale, 1.0f / 50.0f);
    EXPECT_EQ(pSpec.axes[1].unitId, UNIT_WATTS);
    EXPECT_EQ(vSpec.bases[2].labelId, IDS_BASE_Y_AXIS_ANG);
}

TEST_F(Fluke41Test, RateSelectorsAndFundamentals) {
    // Only slow0 gets a selector of its own; slow1 keeps the default one. Both must give the long
    // interval, whereas selector 2 gave the short one in the test above.
    Fluke41Stored slow0, slow1;
    slow0.rate = 0;
    Fluke41Calculated still;
    // A period cannot be had by dividing by 0, so the reader needs another time step for this
    // record.
    still.fundamental = 0.0f;
    auto r = Open(Fluke41Header() + Fluke41StoredRecord(slow0) + Fluke41StoredRecord(slow1) + Fluke41CalculatedRecord(still));
    ASSERT_TRUE(r);
    LoadRows(*r, {0, 1, 2});
    // Two items come from each stored record and six from the calculated one, so item 2 begins the
    // second record and item 4 the third.
    ASSERT_EQ(stack.Count(), 2u + 2u + 6u);
    EXPECT_FLOAT_EQ(Item<WaveStackObject>(0).XValues()[1], float(Fluke41DataFile::kLongInterval));
    EXPECT_FLOAT_EQ(Item<WaveStackObject>(2).XValues()[1], float(Fluke41DataFile::kLongInterval));
    // The literal pins the constant itself; the comparison with kLongInterval would still pass if
    // that constant were changed.
    EXPECT_FLOAT_EQ(Item<WaveStackObject>(2).XValues()[1], 0.39698294e-3f);
    // No fundamental above 0: one second a point.
    EXPECT_FLOAT_EQ(Item<WaveStackObject>(4).XValues()[3], 3.0f);
}

TEST_F(Fluke41Test, TheTwelfthRecordLoadsLikeTheFirst) {
    std::string bytes = Fluke41Header();
    for (int k = 1; k <= 12; ++k) {
        Fluke41Stored s;
        // The shown number is kept apart from the position, so a mix-up of the two would be seen:
        // the last record is number 12 but shows 112.
        s.shown = std::int16_t(100 + k);
        bytes += Fluke41StoredRecord(s);
    }
    auto r = Open(bytes);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rowTexts.size(), 12u);
    EXPECT_EQ(AtomGetName(r->rowTexts[11]), " 12     AMPS    VOLTS 112 STORED");
    LoadRows(*r, {11});
    EXPECT_EQ(Names(), (std::vector<std::string>{"12-112|VOLTAGE|AMPS|VOLTS|WAVE", "12-112|CURRENT|AMPS|VOLTS|WAVE"}));
}

// The file changed after it was opened.
TEST_F(Fluke41Test, ReadsAtLoadTimeAreChecked) {
    const std::string bytes = Fluke41Header() + Fluke41StoredRecord({}) + Fluke41CalculatedRecord({});
    auto r = Open(bytes);
    ASSERT_TRUE(r);
    // The cut comes after Open has listed both records, and it falls within the second one.
    folder.Write("meter.f41", bytes.substr(0, bytes.size() - 100));
    env.ui.QueueAnswer(IDOK);
    LoadRows(*r, {0, 1});
    // Row 0 could be read in full, yet its items are missing as well: one failed read drops
    // everything chosen in that load.
    EXPECT_EQ(stack.Count(), 0u);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, "Error reading file meter.f41.");

    // A record before the cut still loads.
    LoadRows(*r, {0});
    EXPECT_EQ(stack.Count(), 2u);

    // A file gone: nothing, and nothing said.
    std::remove(r->GetPath().c_str());
    // LoadRows still expects IDOK here; the unchanged counts below show that no item and no
    // message was added.
    LoadRows(*r, {1});
    EXPECT_EQ(stack.Count(), 2u);
    EXPECT_EQ(env.ui.messages.size(), 1u);
}

}  // namespace
