// The COMTRADE reader without its dialog: the ".cfg" in both layouts, names, times and values of
// ASCII and binary data, and the bounds that keep a lying file from costing memory.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/AtomTable.h"
#include "readers/ComtradeDataFile.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "tests/readers/ComtradeTestSupport.h"
#include "tests/stack/ItemDigest.h"

using namespace comtrade_test;

namespace {

class ComtradeTest : public ::testing::Test {
protected:
    void SetUp() override { StackObject::ResetNameMemoryForTests(); }
    ScriptedEnvironment env;
    TempFolder folder;

    // Writes the ".cfg" (and the ".dat" when given) as x.cfg and x.dat and opens the ".cfg".
    std::unique_ptr<ComtradeDataFile> Parse(const std::string& cfg, const std::string& dat = {}) {
        if (!dat.empty()) folder.Write("x.dat", dat);
        return OpenCfg(folder.Write("x.cfg", cfg));
    }
};

// The ".cfg" of one analog and one digital channel, with the lines after the channels given.
std::string Cfg(const std::string& line1, const std::string& counts, const std::string& analog,
                const std::string& tail = "60\n1\n1000,4\n01/02/2003,10:20:30.123\n01/02/2003,10:20:30.125\nASCII\n1\n") {
    return line1 + "\n" + counts + "\n" + analog + "\n1,TRIP,1\n" + tail;
}
const std::string kAnalog13 = "1,Va,A,BUS1,V,0.01,0.5,10,-32768,32767,1000,2,S";

// X as the reader computes it from a time t in microseconds: (t x m + skew) x 1e-6, with m the
// time multiplier for a time stamp and 1 for a time from the rate.
float X(double t, double skew = 0.0, double multiplier = 1.0) { return float((t * multiplier + skew) * 1e-6); }

TEST_F(ComtradeTest, FixtureOf1999ReadsEveryField) {
    auto r = OpenCfg(Fixture("r1999.cfg"));
    ASSERT_TRUE(r);
    EXPECT_EQ(AtomGetName(r->stationName), "SUB1");
    EXPECT_EQ(r->deviceId, 7);
    EXPECT_TRUE(r->layout1999);
    EXPECT_EQ(r->channelCount, 3u);
    EXPECT_EQ(r->analogCount, 2u);
    EXPECT_EQ(r->digitalCount, 1u);
    const ComtradeChannel& ia = r->channels[1];
    EXPECT_EQ(ia.number, 2u);
    EXPECT_EQ(AtomGetName(ia.id), "Ia");
    EXPECT_EQ(ia.phase, 'A');
    EXPECT_EQ(AtomGetName(ia.component), "BUS1");
    EXPECT_EQ(AtomGetName(ia.units), "A");
    EXPECT_DOUBLE_EQ(ia.a, 0.001);
    EXPECT_DOUBLE_EQ(ia.b, 0.5);
    EXPECT_DOUBLE_EQ(ia.skew, 10.0);
    EXPECT_EQ(ia.minimum, -32768);
    EXPECT_EQ(ia.maximum, 32767);
    EXPECT_DOUBLE_EQ(ia.primary, 1.0);
    EXPECT_EQ(ia.primarySecondary, 'S');
    EXPECT_DOUBLE_EQ(r->channels[0].primary, 1000.0);
    const ComtradeChannel& trip = r->channels[2];
    EXPECT_EQ(AtomGetName(trip.id), "TRIP");
    EXPECT_DOUBLE_EQ(trip.a, 1.0);
    EXPECT_DOUBLE_EQ(trip.b, 0.0);
    EXPECT_EQ(trip.phase, '?');
    EXPECT_DOUBLE_EQ(r->lineFrequency, 60.0);
    EXPECT_EQ(r->rateCount, 1u);
    EXPECT_EQ(r->sampleRates, std::vector<double>{1000.0});
    EXPECT_EQ(r->totalSamples, 4u);
    // Six decimals of seconds keep two: eleven characters.
    EXPECT_EQ(r->startDate, "01/02/2003");
    EXPECT_EQ(r->startTime, "10:20:30.12");
    EXPECT_EQ(r->triggerTime, "10:20:30.12");
    EXPECT_EQ(r->fileType, ComtradeDataFile::FILE_ASCII);
    EXPECT_DOUBLE_EQ(r->timeMultiplier, 1.0);
}

TEST_F(ComtradeTest, FixtureOf1991ReadsTenFieldsAndCountsInEitherOrder) {
    auto r = OpenCfg(Fixture("r1991.cfg"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->layout1999);
    EXPECT_EQ(r->analogCount, 4u);  // "6,2D,4A"
    EXPECT_EQ(r->digitalCount, 2u);
    // The fields after max are not read in the 1991 layout.
    EXPECT_DOUBLE_EQ(r->channels[0].primary, 1.0);
    EXPECT_DOUBLE_EQ(r->channels[0].secondary, 1.0);
    EXPECT_EQ(r->channels[0].primarySecondary, 'P');
    EXPECT_EQ(AtomGetName(r->channels[4].id), "52A");
    EXPECT_EQ(r->channels[4].normalState, 1);
    EXPECT_EQ(r->endSamples, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(r->startTime, "23:59:59.99");
    EXPECT_DOUBLE_EQ(r->timeMultiplier, 1.0);  // no multiplier line
}

// How line 1's revision year and the analog line's last three fields meet.
TEST_F(ComtradeTest, RevisionYearChoosesTheLayout) {
    struct Case {
        const char* line1;
        bool layout1999;
        double primary;
        char flag;
    } cases[] = {
        {"SUB1,7", false, 1.0, 'P'},       {"SUB1,7,1999", true, 1000.0, 'S'}, {"SUB1,7,1992", true, 1000.0, 'S'},
        {"SUB1,7,1991", false, 1.0, 'P'}, {"SUB1,7,2013", false, 1.0, 'P'},
    };
    for (const Case& c : cases) {
        auto r = Parse(Cfg(c.line1, "2,1A,1D", kAnalog13));
        ASSERT_TRUE(r) << c.line1;
        EXPECT_EQ(r->layout1999, c.layout1999) << c.line1;
        EXPECT_DOUBLE_EQ(r->channels[0].primary, c.primary) << c.line1;
        EXPECT_EQ(r->channels[0].primarySecondary, c.flag) << c.line1;
        EXPECT_DOUBLE_EQ(r->channels[0].skew, 10.0) << c.line1;
    }
}

TEST_F(ComtradeTest, MissingFieldsKeepTheDefaults) {
    auto r = Parse(Cfg("SUB1,7,1999", "2,1A,1D", "1,Va,,BUS1"));
    ASSERT_TRUE(r);
    const ComtradeChannel& va = r->channels[0];
    EXPECT_EQ(va.phase, '?');  // an empty ph keeps it
    EXPECT_EQ(AtomGetName(va.component), "BUS1");
    EXPECT_EQ(va.units, 0u);
    EXPECT_DOUBLE_EQ(va.a, 0.0);
    EXPECT_DOUBLE_EQ(va.primary, 1.0);
    EXPECT_EQ(va.primarySecondary, 'P');
}

TEST_F(ComtradeTest, DatesTimesFileTypeAndMultiplier) {
    struct Case {
        const char* name;
        std::string tail;
        std::string startDate, startTime;
        std::uint32_t fileType;
        double multiplier;
    } cases[] = {
        {"no start time", "60\n1\n1000,4\n01/02/2003\n,\nASCII\n", "01/02/2003", "Invalid Time", 1, 1.0},
        {"empty start line", "60\n1\n1000,4\n\n,\nASCII\n", "Invalid Date", "Invalid Time", 1, 1.0},
        {"blanks trimmed", "60\n1\n1000,4\n1/2/03  ,  10:00  \n,\nBINARY\n", "1/2/03", "  10:00", 0, 1.0},
        {"binary any case", "60\n1\n1000,4\n,,\n,\nbInArY\n2.5\n", "", "", 0, 2.5},
        {"other type is ASCII", "60\n1\n1000,4\n,,\n,\nEBCDIC\n0\n", "", "", 1, 1.0},
        {"no file type line", "60\n1\n1000,4\n,,\n,\n", "", "", 1, 1.0},
        {"empty file type line", "60\n1\n1000,4\n,,\n,\n\n-3\n", "", "", 1, 1.0},
        {"multiplier not a number", "60\n1\n1000,4\n,,\n,\nBINARY\nnan\n", "", "", 0, 1.0},
        {"multiplier small", "60\n1\n1000,4\n,,\n,\nASCII\n1e-3,xx\n", "", "", 1, 0.001},
    };
    for (const Case& c : cases) {
        auto r = Parse(Cfg("SUB1,7,1999", "2,1A,1D", kAnalog13, c.tail));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->startDate, c.startDate) << c.name;
        EXPECT_EQ(r->startTime, c.startTime) << c.name;
        EXPECT_EQ(r->fileType, c.fileType) << c.name;
        EXPECT_DOUBLE_EQ(r->timeMultiplier, c.multiplier) << c.name;
    }
}

TEST_F(ComtradeTest, RatesAndTotalSamples) {
    {
        auto r = Parse(Cfg("S,1", "2,1A,1D", kAnalog13, "50\n0\n0,300\n,\n,\n"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->rateCount, 0u);
        EXPECT_EQ(r->totalSamples, 300u);
        EXPECT_EQ(r->sampleRates, std::vector<double>{0.0});
        EXPECT_EQ(r->endSamples, std::vector<std::uint32_t>{300});
    }
    {
        auto r = Parse(Cfg("S,1", "2,1A,1D", kAnalog13, "50\n3\n4000,100\n,\n1200\n,\n,\n"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sampleRates, (std::vector<double>{4000.0, 0.0, 1200.0}));
        EXPECT_EQ(r->endSamples, (std::vector<std::uint32_t>{100, 0, 0}));
        EXPECT_EQ(r->totalSamples, 0u);
    }
}

// A ".cfg" whose counts cannot be true, or that ends early, or that is of a type this reader
// does not read, fails (the factory's error 3).
TEST_F(ComtradeTest, HeadersThatFail) {
    const std::string analog = kAnalog13;
    const std::string tail = "60\n1\n1000,4\n,\n,\nASCII\n";
    struct Case {
        const char* name;
        std::string cfg;
        bool formNotRead = false;
    } cases[] = {
        {"empty file", ""},
        {"no counts line", "SUB1,7\n"},
        {"empty counts line", "SUB1,7\n\n" + analog + "\n1,TRIP,1\n" + tail},
        {"no D field", Cfg("SUB1,7", "2,1A", analog, tail)},
        {"negative TT", Cfg("SUB1,7", "-2,1A,1D", analog, tail)},
        {"negative A", Cfg("SUB1,7", "2,-1A,1D", analog, tail)},
        {"A + D above TT", Cfg("SUB1,7", "1,1A,1D", analog, tail)},
        {"A + D below TT", Cfg("SUB1,7", "3,1A,1D", analog, tail)},
        {"counts beyond the file", Cfg("SUB1,7", "4000000001,4000000000A,1D", analog, tail)},
        {"A beyond the file", Cfg("SUB1,7", "100001,100000A,1D", analog, tail)},
        {"A of 1e300", Cfg("SUB1,7", "2,1e300A,1D", analog, tail)},
        {"channel line missing", "SUB1,7\n2,1A,1D\n" + analog + "\n"},
        {"no frequency", Cfg("SUB1,7", "2,1A,1D", analog, "")},
        {"no rate count", Cfg("SUB1,7", "2,1A,1D", analog, "60\n")},
        {"negative rate count", Cfg("SUB1,7", "2,1A,1D", analog, "60\n-1\n1000,4\n,\n,\n")},
        {"rate count beyond the file", Cfg("SUB1,7", "2,1A,1D", analog, "60\n500\n1000,4\n,\n,\n")},
        {"rate line missing", Cfg("SUB1,7", "2,1A,1D", analog, "60\n2\n1000,4\n")},
        {"negative end sample", Cfg("SUB1,7", "2,1A,1D", analog, "60\n1\n1000,-4\n,\n,\n")},
        {"negative total without rate", Cfg("SUB1,7", "2,1A,1D", analog, "60\n0\n0,-300\n,\n,\n")},
        {"no start line", Cfg("SUB1,7", "2,1A,1D", analog, "60\n1\n1000,4\n")},
        {"no trigger line", Cfg("SUB1,7", "2,1A,1D", analog, "60\n1\n1000,4\n,\n")},
        {"no channel", "SUB1,7\n0,0A,0D\n60\n1\n1000,4\n,\n,\nASCII\n1\n"},
        // The single-file form: configuration, header and data in one file.
        {"single-file form", "--- file type: CFG ---\n" + Cfg("SUB1,7,2013", "2,1A,1D", analog, tail) +
                                 "--- file type: INF ---\n--- file type: HDR ---\n--- file type: DAT ASCII ---\n"
                                 "1,0,100,0\n"},
        {"single-file form, other case", "--- FILE TYPE: cfg ---\r\n" + Cfg("SUB1,7,2013", "2,1A,1D", analog, tail)},
        {"BINARY32", Cfg("SUB1,7,2013", "2,1A,1D", analog, "60\n1\n1000,4\n,\n,\nBINARY32\n1\n"), true},
        {"float32", Cfg("SUB1,7,2013", "2,1A,1D", analog, "60\n1\n1000,4\n,\n,\nfloat32\n1\n"), true},
    };
    for (const Case& c : cases) {
        ComtradeDataFile reader;
        FilePtr file = OpenReadStream(folder.Write("x.cfg", c.cfg));
        ASSERT_TRUE(file) << c.name;
        EXPECT_FALSE(reader.ReadHeader(file.get())) << c.name;
        // Only the 32-bit forms are a form of data the reader knows and does not read.
        EXPECT_EQ(reader.FormNotRead(), c.formNotRead) << c.name;
    }
    // Reading a header again forgets why the last one failed.
    ComtradeDataFile reader;
    FilePtr file = OpenReadStream(folder.Write("x.cfg", Cfg("S,1", "2,1A,1D", analog, "60\n1\n1000,4\n,\n,\nFLOAT32\n")));
    EXPECT_FALSE(reader.ReadHeader(file.get()));
    EXPECT_TRUE(reader.FormNotRead());
    file = OpenReadStream(folder.Write("x.cfg", Cfg("S,1", "2,1A,1D", analog, tail)));
    EXPECT_TRUE(reader.ReadHeader(file.get()));
    EXPECT_FALSE(reader.FormNotRead());
}

TEST_F(ComtradeTest, ValidateReportsTheStreamErrorFlag) {
    ComtradeDataFile r;
    EXPECT_EQ(r.Validate(nullptr), -1);
    FilePtr file = OpenReadStream(Fixture("r1999.cfg"));
    EXPECT_EQ(r.Validate(file.get()), 0);
}

// A line longer than any fixed buffer is one line: the lines after it stay in step.
TEST_F(ComtradeTest, LongLinesStayWhole) {
    const std::string longId(3000, 'x');
    auto r = Parse(Cfg("SUB1,7,1999", "2,1A,1D", "1," + longId + ",B,BUS1,V,2,0,0,0,0,1,1,P"));
    ASSERT_TRUE(r);
    EXPECT_EQ(AtomGetName(r->channels[0].id), longId);
    EXPECT_EQ(r->channels[0].phase, 'B');
    EXPECT_DOUBLE_EQ(r->channels[0].a, 2.0);
    EXPECT_EQ(AtomGetName(r->channels[1].id), "TRIP");
    // The name parts are cut where the stack name cuts them.
    EXPECT_EQ(r->GetChannelNames(0).name2, std::string(63, 'x'));
}

TEST_F(ComtradeTest, ChannelNames) {
    auto r = OpenCfg(Fixture("ids56.cfg"));
    ASSERT_TRUE(r);
    struct Case {
        std::size_t channel;
        ComtradeNames names;
    } cases[] = {
        {0, {"Va      ", "        ", "        ", "        ", "COMTRADE", "WAVE"}},
        {1, {"Ia      ", "BUS1    ", "        ", "        ", "COMTRADE", "WAVE"}},
        // 55 and 57 characters are ordinary ids.
        {2, {"3_C", AtomGetName(r->channels[2].id), "BUS1", "V", "ids56", "WAVE"}},
        {3, {"4_N", AtomGetName(r->channels[3].id), "BUS1", "V", "ids56", "WAVE"}},
    };
    for (const Case& c : cases) {
        const ComtradeNames n = r->GetChannelNames(c.channel);
        EXPECT_EQ(n.name1, c.names.name1) << c.channel;
        EXPECT_EQ(n.name2, c.names.name2) << c.channel;
        EXPECT_EQ(n.name3, c.names.name3) << c.channel;
        EXPECT_EQ(n.name4, c.names.name4) << c.channel;
        EXPECT_EQ(n.file, c.names.file) << c.channel;
        EXPECT_EQ(n.kindTag, c.names.kindTag) << c.channel;
    }
    EXPECT_EQ(AtomGetName(r->channels[2].id).size(), 55u);
    EXPECT_EQ(AtomGetName(r->channels[3].id).size(), 57u);

    // The id is the stack name our writer gives an item named Va from fault1; the item read back
    // has that stack name again.
    const std::string written = StackObject::BuildStackName("fault1", "Va", "", "", "", "WAVE");
    EXPECT_EQ(written, AtomGetName(r->channels[0].id));
    auto item = r->CreateWaveItem(0, 0);
    EXPECT_EQ(item->GetName1(), "Va      ");
    EXPECT_EQ(item->GetFile(), "COMTRADE");
    EXPECT_EQ(StackObject::BuildStackName("COMTRADE", "Va", "", "", "", "WAVE"), item->GetName());

    auto digital = OpenCfg(Fixture("r1999.cfg"));
    ASSERT_TRUE(digital);
    const ComtradeNames trip = digital->GetChannelNames(2);
    EXPECT_EQ(trip.name1, "1");
    EXPECT_EQ(trip.name2, "TRIP");
    EXPECT_EQ(trip.name3, "");
    EXPECT_EQ(trip.file, "r1999");
    const ComtradeNames va = digital->GetChannelNames(0);
    EXPECT_EQ(va.name1, "1_A");
    EXPECT_EQ(va.name2, "Va");
    EXPECT_EQ(va.name3, "BUS1");
    EXPECT_EQ(va.name4, "V");
}

TEST_F(ComtradeTest, ItemsCarryIdentityCommentsAndUnits) {
    auto r = OpenCfg(Fixture("r1999.cfg"));
    ASSERT_TRUE(r);
    auto item = r->CreateWaveItem(1, 4);
    EXPECT_EQ(item->GetPath(), Fixture("r1999.cfg"));
    EXPECT_EQ(item->GetFile(), "r1999");
    EXPECT_EQ(item->GetName1(), "2_A");
    EXPECT_EQ(item->GetKindTag(), "WAVE");
    ASSERT_TRUE(item->comments);
    ASSERT_EQ(item->comments->Count(), 3u);
    EXPECT_EQ(item->comments->GetName(0), "SUB1");
    EXPECT_EQ(item->comments->GetName(1), "  Start Time:01/02/2003 10:20:30.12");
    EXPECT_EQ(item->comments->GetName(2), "Trigger Time: 01/02/2003 10:20:30.12");
    EXPECT_EQ(item->axes[0].unitId, 2130);
    EXPECT_EQ(item->axes[1].unitId, 2121);  // COMTRADE units are not mapped
    ASSERT_TRUE(item->x && item->y);
    EXPECT_EQ(item->x->Size(), 4u);
    EXPECT_FALSE(item->y2);
}

TEST_F(ComtradeTest, AsciiValuesTimesAndRatios) {
    auto r = OpenCfg(Fixture("r1999.cfg"));
    ASSERT_TRUE(r);
    Loaded l = ReadChannels(*r);
    ASSERT_EQ(l.rows, 4u);
    WaveStackObject& va = l[0];
    WaveStackObject& ia = l[1];
    WaveStackObject& trip = l[2];
    // One rate of 1000 Hz: the first row is one interval in.
    EXPECT_EQ(va.XValues()[0], X(1000));
    EXPECT_EQ(va.XValues()[1], X(2000));
    EXPECT_EQ(va.YValues()[0], 100.0f * 0.01f);
    EXPECT_EQ(va.YValues()[3], 400.0f * 0.01f);
    // Skew 10 us; Y in single precision.
    EXPECT_EQ(ia.XValues()[0], X(1000, 10));
    EXPECT_EQ(ia.YValues()[0], -20.0f * 0.001f + 0.5f);
    EXPECT_EQ((std::vector<float>(trip.YValues().begin(), trip.YValues().end())),
              (std::vector<float>{0, 1, 0, 1}));
    // ASCII items take the channel's ratios.
    EXPECT_DOUBLE_EQ(va.primaryRatio, 1000.0);
    EXPECT_EQ(ia.primarySecondary, 'S');
    // Headers: X shown in milliseconds.
    EXPECT_EQ(va.pointCount, 4u);
    EXPECT_EQ(va.x->tag, -3.0f);
    EXPECT_EQ(va.x->displayScale, 1000.0f);
    EXPECT_EQ(va.y->displayScale, 1.0f);
    EXPECT_EQ(va.x->count, 4.0f);
    EXPECT_EQ(va.y->minimum, 1.0f);
    EXPECT_EQ(va.y->maximum, 4.0f);
}

TEST_F(ComtradeTest, TwoRatesRunOnFromEachOther) {
    auto r = OpenCfg(Fixture("r1991.cfg"));
    ASSERT_TRUE(r);
    Loaded l = ReadChannels(*r, {0, 3, 5});
    ASSERT_EQ(l.rows, 20u);
    std::span<const float> x = l[0].XValues();
    for (int k = 1; k < 10; ++k) EXPECT_NEAR(x[k] - x[k - 1], 0.001f, 1e-6) << k;
    for (int k = 11; k < 20; ++k) EXPECT_NEAR(x[k] - x[k - 1], 0.002f, 1e-6) << k;
    EXPECT_FLOAT_EQ(x[19], 0.030f);
    // In: skew 250 us, a 0.5, b -1.
    EXPECT_EQ(l[1].XValues()[0], X(1000, 250));
    EXPECT_EQ(l[1].YValues()[4], -5.0f * 0.5f + -1.0f);
    EXPECT_EQ(l[2].YValues()[15], 1.0f);
    EXPECT_EQ(l[2].YValues()[14], 0.0f);
}

// Each row's time when there is no rate, or when a rate line gives 0 Hz.
TEST_F(ComtradeTest, RowsWithoutARateUseTheirStamps) {
    std::string dat;
    for (int k = 1; k <= 300; ++k) dat += std::to_string(k) + "," + std::to_string(k * k) + "," + std::to_string(k) + ",0\n";
    auto r = Parse(Cfg("S,1", "2,1A,1D", "1,Va,A,,V,1,0,0,0,0", "50\n0\n0,300\n,\n,\nASCII\n2\n"), dat);
    ASSERT_TRUE(r);
    Loaded l = ReadChannels(*r);
    ASSERT_EQ(l.rows, 300u);
    for (int k : {1, 2, 150, 300}) EXPECT_EQ(l[0].XValues()[k - 1], X(k * k, 0, 2)) << k;

    // A first rate of 0 Hz, then one of 1000 Hz that runs on from the last stamp.
    auto mixed = Parse(Cfg("S,1", "2,1A,1D", "1,Va,A,,V,1,0,0,0,0", "50\n2\n0,2\n1000,4\n,\n,\n"),
                       "1,500,1,0\n2,700,2,0\n3,0,3,0\n4,0,4,0\n");
    ASSERT_TRUE(mixed);
    Loaded m = ReadChannels(*mixed);
    ASSERT_EQ(m.rows, 4u);
    EXPECT_EQ((std::vector<float>(m[0].XValues().begin(), m[0].XValues().end())),
              (std::vector<float>{X(500), X(700), X(1700), X(2700)}));
}

// The multiplier scales the time stamps of the data, not times that come from the rate, and not
// the skew; in both data forms.
TEST_F(ComtradeTest, TheTimeMultiplierScalesStampsOnly) {
    const std::string analog = "1,Va,A,,V,1,0,10,0,0";
    const std::string stamps[] = {"0", "1000", "30000"};
    for (const bool binary : {false, true}) {
        const std::string form = binary ? "BINARY" : "ASCII";
        std::string dat;
        for (int k = 0; k < 3; ++k)
            dat += binary ? Record(k + 1, std::stoi(stamps[k]), {std::int16_t(k)}, {0})
                          : std::to_string(k + 1) + "," + stamps[k] + "," + std::to_string(k) + ",0\n";
        // A 1200 Hz recording: its samples stay 833.3 us apart whatever the multiplier.
        auto rated = Parse(Cfg("S,1", "2,1A,1D", analog, "60\n1\n1200,3\n,\n,\n" + form + "\n0.00757\n"), dat);
        ASSERT_TRUE(rated) << form;
        Loaded r = ReadChannels(*rated);
        ASSERT_EQ(r.rows, 3u) << form;
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(r[0].XValues()[k], float((k + 1) / 1200.0 + 10e-6)) << form << k;
        // Without a rate the stamps are scaled, the skew is not.
        auto stamped = Parse(Cfg("S,1", "2,1A,1D", analog, "60\n0\n0,3\n,\n,\n" + form + "\n0.5\n"), dat);
        ASSERT_TRUE(stamped) << form;
        Loaded t = ReadChannels(*stamped);
        ASSERT_EQ(t.rows, 3u) << form;
        EXPECT_EQ((std::vector<float>(t[0].XValues().begin(), t[0].XValues().end())),
                  (std::vector<float>{X(0, 10, 0.5), X(1000, 10, 0.5), X(30000, 10, 0.5)}))
            << form;
        EXPECT_EQ(t[0].XValues()[2], float(0.015010));
    }
}

// The fields of an ASCII row as the comma tokenizer and atoi have them.
TEST_F(ComtradeTest, AsciiFieldRules) {
    struct Case {
        const char* name;
        std::string row;
        float y;
    } cases[] = {
        {"plain", "1,0,42,1\n", 42.0f},
        {"leading blanks and sign", "1,0,  -42  ,1\n", -42.0f},
        {"tab then plus", "1,0,\t+7,1\n", 7.0f},
        {"CRLF", "1,0,42\r\n", 42.0f},
        {"CR inside ends the field", "1,0,\r42,1\n", 0.0f},
        {"digits then text", "1,0,12ab3,1\n", 12.0f},
        {"missing field", "1,0\n", 0.0f},
        {"empty line", "\n", 0.0f},
        {"NUL ends the line", std::string("1,0,") + '\0' + "5,1\n", 0.0f},
        {"clamped", "1,0,99999999999999999999\n", float(std::numeric_limits<std::int32_t>::max())},
        {"clamped below", "1,0,-99999999999999999999\n", float(std::numeric_limits<std::int32_t>::min())},
        {"no newline at the end", "1,0,9", 9.0f},
    };
    for (const Case& c : cases) {
        auto r = Parse(Cfg("S,1", "2,1A,1D", "1,Va,A,,V,1,0,0,0,0", "50\n1\n1000,1\n,\n,\n"), c.row);
        ASSERT_TRUE(r) << c.name;
        Loaded l = ReadChannels(*r, {0});
        ASSERT_EQ(l.rows, 1u) << c.name;
        EXPECT_EQ(l[0].YValues()[0], c.y) << c.name;
    }
}

TEST_F(ComtradeTest, AsciiRowsOfAnyLengthAndReadingStopsAtTheTotal) {
    // A row far longer than the read buffer, then two more rows of which only one is wanted.
    std::string dat = "1,0,5";
    for (int i = 0; i < 600000; ++i) dat += ",123456789";
    dat += "\n2,0,6,0\n3,0,7,0\n";
    auto r = Parse(Cfg("S,1", "2,1A,1D", "1,Va,A,,V,1,0,0,0,0", "50\n1\n1000,2\n,\n,\n"), dat);
    ASSERT_TRUE(r);
    Loaded l = ReadChannels(*r, {1, 0});
    ASSERT_EQ(l.rows, 2u);
    EXPECT_EQ(l[1].YValues()[0], 5.0f);
    EXPECT_EQ(l[0].YValues()[0], 123456789.0f);
    EXPECT_EQ(l[1].YValues()[1], 6.0f);
}

// A=2, D=17: two words of digital states, channel k is bit k mod 16 of word k / 16.
TEST_F(ComtradeTest, BinaryValuesAndDigitalBits) {
    std::string cfg = "BIN,1,1999\n19,2A,17D\n1,Va,A,,V,0.5,1,0,-32768,32767,100,1,S\n2,Ib,B,,A,1,0,20,0,0\n";
    for (int k = 1; k <= 17; ++k) cfg += std::to_string(k) + ",D" + std::to_string(k) + ",0\n";
    cfg += "60\n1\n2000,3\n,\n,\nBINARY\n";
    std::string dat = Record(1, 0, {100, -32768}, {0x0001, 0x0000}) + Record(2, 0, {-1, 32767}, {0x8000, 0x0001}) +
                      Record(3, 0, {0, 0}, {0xFFFF, 0xFFFE});
    auto r = Parse(cfg, dat);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->BinaryRecordSize(), 16u);
    Loaded l = ReadChannels(*r, {0, 1, 2, 17, 18});
    ASSERT_EQ(l.rows, 3u);
    EXPECT_EQ(l[0].YValues()[0], 100.0f * 0.5f + 1.0f);
    EXPECT_EQ(l[0].YValues()[1], -1.0f * 0.5f + 1.0f);
    EXPECT_EQ(l[1].YValues()[0], -32768.0f);
    EXPECT_EQ(l[1].YValues()[1], 32767.0f);
    EXPECT_EQ(l[0].XValues()[0], X(500));
    EXPECT_EQ(l[1].XValues()[2], X(1500, 20));
    auto bits = [&](std::size_t i) { return std::vector<float>(l[i].YValues().begin(), l[i].YValues().end()); };
    EXPECT_EQ(bits(2), (std::vector<float>{1, 0, 1}));  // D1: bit 0 of word 0
    EXPECT_EQ(bits(3), (std::vector<float>{0, 1, 1}));  // D16: bit 15 of word 0
    EXPECT_EQ(bits(4), (std::vector<float>{0, 1, 0}));  // D17: bit 0 of word 1
    // Binary items keep the default ratios.
    EXPECT_DOUBLE_EQ(l[0].primaryRatio, 1.0);
    EXPECT_EQ(l[0].primarySecondary, 'P');
}

TEST_F(ComtradeTest, BinaryTimeStampsAndAShortLastRecord) {
    const std::string cfg = "BIN,1\n2,1A,1D\n1,Va,A,,V,1,0,0,0,0\n1,TRIP,0\n60\n0\n0,5\n,\n,\nBINARY\n";
    std::string dat = Record(1, 100, {1}, {1}) + Record(2, 250, {2}, {0}) + Record(3, -50, {3}, {1});
    dat += Record(4, 999, {4}, {1}).substr(0, 10);  // cut short
    auto r = Parse(cfg, dat);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->SamplesTheDataCanHold(OpenReadStream(r->FindDataFile()).get()), 3u);
    Loaded l = ReadChannels(*r);
    ASSERT_EQ(l.rows, 3u);
    EXPECT_EQ((std::vector<float>(l[0].XValues().begin(), l[0].XValues().end())),
              (std::vector<float>{X(100), X(250), X(-50)}));
    EXPECT_EQ(l[0].pointCount, 3u);
    EXPECT_EQ(l[0].x->Size(), 3u);
}

// Channels with the same times hold one X, finished once; a channel with its own skew has its own.
TEST_F(ComtradeTest, ChannelsOfOneSkewShareOneTimeAxis) {
    const std::string head = "S,1,1999\n3,2A,1D\n1,Va,A,,V,1,0,0,0,0\n2,Ib,B,,A,1,0,20,0,0\n1,TRIP,0\n60\n1\n1000,3\n,\n,\n";
    const struct {
        const char* type;
        std::string dat;
    } forms[] = {
        {"ASCII", "1,0,5,7,1\n2,0,6,8,0\n3,0,7,9,1\n"},
        {"BINARY", Record(1, 0, {5, 7}, {1}) + Record(2, 0, {6, 8}, {0}) + Record(3, 0, {7, 9}, {1})},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.type);
        auto r = Parse(head + form.type + "\n", form.dat);
        ASSERT_TRUE(r);
        Loaded l = ReadChannels(*r);  // Va, Ib, TRIP
        ASSERT_EQ(l.rows, 3u);
        EXPECT_TRUE(l[2].x.SharesWith(l[0].x));
        EXPECT_FALSE(l[1].x->values.SharesWith(l[0].x->values));
        EXPECT_EQ((std::vector<float>(l[2].XValues().begin(), l[2].XValues().end())),
                  (std::vector<float>{X(1000), X(2000), X(3000)}));
        EXPECT_EQ(l[1].XValues()[2], X(3000, 20));
        EXPECT_EQ(l[2].x->minimum, X(1000));
        EXPECT_EQ(l[2].x->maximum, X(3000));
        EXPECT_EQ(l[2].x->displayScale, 1000.0f);
        EXPECT_EQ(l[2].x->count, 3.0f);
        // The first channel of a skew gives the others its X, in whatever order they come.
        Loaded o = ReadChannels(*r, {1, 2, 0});
        EXPECT_TRUE(o[2].x.SharesWith(o[1].x));
        EXPECT_FALSE(o[0].x->values.SharesWith(o[1].x->values));
        EXPECT_EQ(o[2].XValues()[0], X(1000));
    }
}

// Loaded items, their vectors and summaries (as a load builds them) bit for bit as the reader
// gave them before channels shared their time axis.
TEST_F(ComtradeTest, LoadedItemsAreBitEqual) {
    std::string dat;
    for (int k = 1; k <= 300; ++k)
        dat += Record(k, 0, {std::int16_t(k * 37 % 2001 - 1000), std::int16_t(k % 17 == 0 ? 0 : -k)}, {std::uint16_t(k & 5)});
    const struct {
        const char* what;
        std::unique_ptr<ComtradeDataFile> reader;
        std::vector<std::uint64_t> digests;
    } files[] = {
        {"r1999", OpenCfg(Fixture("r1999.cfg")), {0x09fb62c63882deaa, 0x30fa88e66f748213, 0x32795385576ca88a}},
        {"binary", Parse("B,1\n3,2A,1D\n1,a,A,,V,0.25,-3,0,0,0\n2,b,A,,V,1,0.5,7,0,0\n1,d,0\n60\n1\n4000,300\n,\n,\nBINARY\n", dat),
         {0x77a4cffb274fb493, 0xccb2eb5e73180f59, 0x1ce3c3192e884a82}},
    };
    for (const auto& file : files) {
        ASSERT_TRUE(file.reader) << file.what;
        Loaded l = ReadChannels(*file.reader);
        ASSERT_EQ(l.items.size(), file.digests.size()) << file.what;
        for (std::size_t i = 0; i < l.items.size(); ++i) {
            l[i].BuildSummaryData();
            EXPECT_EQ(itemdigest::DigestOf(&l[i]), file.digests[i]) << file.what << " channel " << i;
        }
    }
}

// Many records: the reading goes across buffer refills without losing a record.
TEST_F(ComtradeTest, BinaryAcrossBufferRefills) {
    const int rows = 300000;  // about 4.2 MB of 14-byte records
    std::string dat;
    dat.reserve(std::size_t(rows) * 14);
    for (int k = 1; k <= rows; ++k) dat += Record(k, 0, {std::int16_t(k % 30000), std::int16_t(-(k % 1000))}, {std::uint16_t(k & 1)});
    auto r = Parse("B,1\n3,2A,1D\n1,a,A,,V,1,0,0,0,0\n2,b,A,,V,1,0,0,0,0\n1,d,0\n60\n1\n10000," + std::to_string(rows) +
                       "\n,\n,\nBINARY\n",
                   dat);
    ASSERT_TRUE(r);
    Loaded l = ReadChannels(*r);
    ASSERT_EQ(l.rows, std::uint32_t(rows));
    int wrong = 0;
    for (int k = 1; k <= rows; ++k) {
        wrong += l[0].YValues()[k - 1] != float(k % 30000);
        wrong += l[1].YValues()[k - 1] != float(-(k % 1000));
        wrong += l[2].YValues()[k - 1] != float(k & 1);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(l[0].XValues()[rows - 1], rows * 100e-6, 1e-3);
}

// A ".cfg" that claims far more samples than its ".dat" holds costs only what the ".dat" holds.
TEST_F(ComtradeTest, VectorsAreBoundedByTheDataFile) {
    auto binary = Parse("B,1\n2,1A,1D\n1,Va,A,,V,1,0,0,0,0\n1,T,0\n60\n1\n1000,2000000000\n,\n,\nBINARY\n",
                        Record(1, 0, {5}, {0}) + Record(2, 0, {6}, {1}));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->totalSamples, 2000000000u);
    EXPECT_EQ(binary->SamplesTheDataCanHold(OpenReadStream(binary->FindDataFile()).get()), 2u);
    Loaded b = ReadChannels(*binary);
    EXPECT_EQ(b.rows, 2u);
    EXPECT_EQ(b[0].y->Size(), 2u);

    // ASCII: the rows are counted (a last one without its line end too), however long each is;
    // the capacity the vectors keep is what they hold.
    std::string dat;
    for (int k = 1; k <= 100; ++k) dat += std::to_string(k) + ",0,123456789,1" + (k < 100 ? "\n" : "");
    auto ascii = Parse("A,1\n2,1A,1D\n1,Va,A,,V,1,0,0,0,0\n1,T,0\n60\n0\n0,2147483647\n,\n,\n", dat);
    ASSERT_TRUE(ascii);
    FilePtr data = OpenReadStream(ascii->FindDataFile());
    std::fseek(data.get(), 3, SEEK_SET);
    EXPECT_EQ(ascii->SamplesTheDataCanHold(data.get()), 100u);
    EXPECT_EQ(std::ftell(data.get()), 3);
    Loaded a = ReadChannels(*ascii);
    EXPECT_EQ(a.rows, 100u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(a[c].pointCount, 100u);
        EXPECT_LE(a[c].x->values.capacity(), 100u);
        EXPECT_LE(a[c].y->values.capacity(), 100u);
    }
    // Items made larger than the rows read give the rest back.
    auto wide = ascii->CreateWaveItem(0, 5000);
    WaveStackObject* items[] = {wide.get()};
    const int channels[] = {0};
    data = OpenReadStream(ascii->FindDataFile());
    EXPECT_EQ(ascii->ReadData(data.get(), items, channels), 100u);
    EXPECT_LE(wide->x->values.capacity(), 100u);
    EXPECT_LE(wide->y->values.capacity(), 100u);
}

// Reading never writes past the items it was given, whatever the ".cfg" says.
TEST_F(ComtradeTest, ReadDataStopsAtTheSmallestItem) {
    auto r = OpenCfg(Fixture("r1999.cfg"));
    ASSERT_TRUE(r);
    auto big = r->CreateWaveItem(0, 4);
    auto small = r->CreateWaveItem(1, 2);
    WaveStackObject* items[] = {big.get(), small.get()};
    const int channels[] = {0, 1};
    FilePtr data = OpenReadStream(r->FindDataFile());
    EXPECT_EQ(r->ReadData(data.get(), items, channels), 2u);
    EXPECT_EQ(big->pointCount, 2u);
    const int bad[] = {0, 7};
    EXPECT_EQ(r->ReadData(data.get(), items, bad), 0u);
}

TEST_F(ComtradeTest, SiblingsAreFoundWithoutRegardToCase) {
    folder.Write("REC.CFG", "");
    folder.Write("rec.Dat", "");
    folder.Write("Rec.hdr", "");
    ComtradeDataFile r;
    r.SetPath(folder / "REC.CFG");
    EXPECT_EQ(r.FindDataFile(), folder / "rec.Dat");
    EXPECT_EQ(r.FindHeaderFile(), folder / "Rec.hdr");
    // The exact name first.
    folder.Write("REC.dat", "");
    EXPECT_EQ(r.FindDataFile(), folder / "REC.dat");
    // A folder is no data file.
    std::filesystem::create_directory(folder / "other.dat");
    r.SetPath(folder / "other.cfg");
    EXPECT_EQ(r.FindDataFile(), "");
    EXPECT_EQ(r.DataFileTitle(), "other.dat");
}

TEST_F(ComtradeTest, ReadingTheHeaderAgainReleasesTheAtoms) {
    const std::size_t before = AtomTable::LiveCount();
    {
        ComtradeDataFile r;
        for (int i = 0; i < 2; ++i) {
            FilePtr file = OpenReadStream(Fixture("r1999.cfg"));
            ASSERT_TRUE(r.ReadHeader(file.get()));
        }
    }
    EXPECT_EQ(AtomTable::LiveCount(), before);
}

}  // namespace
