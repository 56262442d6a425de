// COMTRADE export: the exact texts of the three files, the 16-bit scaling, refusals, write errors,
// and round trips through our own reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/FrameServices.h"
#include "export/ComtradeWriter.h"
#include "platform/AtomList.h"
#include "readers/ComtradeDataFile.h"
#include "readers/LoadDialog.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"
#include "tests/export/ExportTestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

constexpr std::time_t kNow = 1000000000;  // 09/09/2001 01:46:40 UTC
const std::string kNote =
    "This file was created by KELM, Quarnel,\r\n"
    "a program for the visualization of time and frequency\r\n"
    "domain data from measurement and simulation tools.\r\n"
    "KELM is made by Brannock Applications.\r\n"
    "\r\n";
const std::string kRefusal =
    "The first item of the graph needs at least two points, with increasing times, to be exported as COMTRADE.";

class ComtradeWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        frame.stack = &stack;
        frame.iniPath = folder / "KELM.INI";
        SetFrameServices(&frame);
    }
    void TearDown() override { SetFrameServices(nullptr); }

    int Write(const std::vector<StackObject*>& items, const std::string& name = "out.cfg") {
        return WriteComtrade(folder / name, items, kNow);
    }
    // Loads every channel of the ".cfg" onto the stack through the load dialog; the new items.
    std::vector<StackObject*> LoadBack(const std::string& cfg) {
        reader = comtrade_test::OpenCfg(cfg);
        EXPECT_TRUE(reader) << cfg;
        if (!reader) return {};
        const std::size_t before = stack.Count();
        env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
            d.Click(CLoadDialog::IDC_ALL);
            d.OK();
        });
        EXPECT_EQ(reader->Load(&frame), IDOK);
        std::vector<StackObject*> all = stack.GetAllItems();
        return std::vector<StackObject*>(all.begin() + std::ptrdiff_t(before), all.end());
    }

    ScopedTimeZone utc{"UTC0"};
    ScriptedEnvironment env;
    TempFolder folder;
    TestFrameServices frame;
    Stack stack;
    std::unique_ptr<ComtradeDataFile> reader;
};

PlotableStackObject& P(StackObject* item) { return dynamic_cast<PlotableStackObject&>(*item); }

// Y = (k mod 5) - 2: the values -2, -1, 0, 1, 2 over and over.
std::vector<float> Steps(std::size_t n) {
    std::vector<float> ys(n);
    for (std::size_t k = 0; k < n; ++k) ys[k] = float(int(k % 5) - 2);
    return ys;
}

TEST_F(ComtradeWriterTest, GoldenFilesOfOneItem) {
    auto va = MakeWave({"Va"}, Ramp(1000, 0.001), Steps(1000));
    ASSERT_EQ(Write({va.get()}), 1);

    EXPECT_EQ(ReadFile(folder / "out.hdr"), kNote);  // no comments: the note alone
    EXPECT_EQ(ReadFile(folder / "out.cfg"),
              "KELM,0,1999\r\n"
              "1,1A,0D\r\n"
              "1,(Va      )(        )(        )(        )(fault1  )(WAVE),,KELM OUTPUT,,6.10360876e-05,-2,0,0,65535,1,1,P\r\n"
              "60\r\n"
              "1\r\n"
              "1000,1000\r\n"
              "09/09/2001,01:46:40.000000\r\n"
              "09/09/2001,01:46:40.000000\r\n"
              "ASCII\r\n"
              "1.0\r\n");
    const std::vector<std::string> rows = CrLfLines(ReadFile(folder / "out.dat"));
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[0], "1,0,0");
    EXPECT_EQ(rows[1], "2,1000,16383");
    EXPECT_EQ(rows[2], "3,2000,32767");
    EXPECT_EQ(rows[3], "4,3000,49151");
    EXPECT_EQ(rows[4], "5,4000,65535");
    EXPECT_EQ(rows[999], "1000,999000,65535");
}

// The dates of a 1999 file are day/month/year, in local time.
TEST_F(ComtradeWriterTest, DatesAreDayMonthYearInLocalTime) {
    auto va = MakeWave({"Va"}, Ramp(3, 0.001), Steps(3));
    struct Case {
        const char* zone;
        std::time_t now;
        const char* line;
    } cases[] = {
        {"UTC0", 1709251198, "29/02/2024,23:59:58.000000"},
        {"CET-1", 1709251198, "01/03/2024,00:59:58.000000"},
        {"UTC0", 1000000000 - 8 * 86400, "01/09/2001,01:46:40.000000"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        ASSERT_EQ(WriteComtrade(folder / "when.cfg", std::vector<StackObject*>{va.get()}, c.now), 1);
        const std::vector<std::string> lines = CrLfLines(ReadFile(folder / "when.cfg"));
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[6], c.line) << c.zone;  // start
        EXPECT_EQ(lines[7], c.line) << c.zone;  // trigger
    }
}

TEST_F(ComtradeWriterTest, HeaderCommentsRaggedRowsUnitsRatiosAndCommas) {
    auto va = MakeWave({"Va"}, Ramp(4, 0.5), {0.0f, 1.0f, 2.0f, 3.0f});
    const ATOM lines[] = {AtomAdd("first comment"), AtomAdd(std::string(200, 'c'))};
    va->comments = std::make_unique<AtomList>(lines, 2);
    AtomDelete(lines[0]);
    AtomDelete(lines[1]);
    auto quiet = MakeWave({"Q"}, {}, {7.0f});  // a constant, no comments, one point
    auto comma = MakeWave({"a,b"}, {}, {5.0f, 6.0f});
    SetUnitPrefix(comma->axes[1], PREFIX_KILO);
    comma->UpdateScaleFactors();
    comma->primaryRatio = 1000.0;
    comma->secondaryRatio = 0.5;
    comma->primarySecondary = 'S';
    ASSERT_EQ(Write({va.get(), quiet.get(), comma.get()}), 1);

    EXPECT_EQ(ReadFile(folder / "out.hdr"), kNote + "Comments for Stack Item: " + va->GetName() + "\r\n" +
                                                "    first comment\r\n" + "    " + std::string(127, 'c') +
                                                "\r\n\r\n");
    const std::vector<std::string> cfg = CrLfLines(ReadFile(folder / "out.cfg"));
    ASSERT_EQ(cfg.size(), 12u);
    EXPECT_EQ(cfg[1], "3,3A,0D");
    EXPECT_EQ(cfg[3], "2,(Q       )(        )(        )(        )(fault1  )(WAVE),,KELM OUTPUT,,0,7,0,0,65535,1,1,P");
    // The stored values are scaled; the units field is the Y prefix.
    EXPECT_EQ(cfg[4],
              "3,(a_b     )(        )(        )(        )(fault1  )(WAVE),,KELM OUTPUT,k,1.52590219e-05,5,0,0,65535,1000,0.5,S");
    EXPECT_EQ(cfg[7], "2,4");  // 1 / 0.5 s, four rows
    EXPECT_EQ(ReadFile(folder / "out.dat"),
              "1,0,0,0,0\r\n"
              "2,500000,21845,,65535\r\n"
              "3,1000000,43690,,\r\n"
              "4,1500000,65535,,\r\n");
}

TEST_F(ComtradeWriterTest, ScalingOffsetDigitsNanAndInfinities) {
    struct Case {
        const char* name;
        std::vector<float> ys;
        const char* multiplier;
        const char* offset;
    } cases[] = {
        {"-2 to 2", {-2.0f, 2.0f}, "6.10360876e-05", "-2"},
        {"constant", {3.0f, 3.0f}, "0", "3"},
        {"offset of six digits that reads back as its float", {0.1f, 1.1f}, "1.52590222e-05", "0.1"},
        {"offset that needs nine digits", {12345.678f, 12346.678f}, "1.52590219e-05", "12345.6777"},
        {"NaN first: the header range is NaN", {std::nanf(""), -1.0f, 1.0f}, "3.05180438e-05", "-1"},
        {"infinities", {-INFINITY, 0.0f, 4.0f, INFINITY}, "6.10360876e-05", "0"},
        {"nothing finite", {std::nanf(""), INFINITY}, "0", "0"},
    };
    for (const Case& c : cases) {
        auto item = MakeWave({"S"}, Ramp(c.ys.size(), 1.0), c.ys);
        const ComtradeScaling s = ComtradeScalingOf(item.get());
        EXPECT_EQ(s.multiplierText, c.multiplier) << c.name;
        EXPECT_EQ(s.offsetText, c.offset) << c.name;
        for (float y : c.ys) {
            const std::int64_t v = ComtradeScaledValue(y, s);
            EXPECT_GE(v, 0) << c.name;
            EXPECT_LE(v, 65535) << c.name;
            if (std::isnan(y)) {
                EXPECT_EQ(v, 0) << c.name;  // NaN is written as 0
            }
        }
    }
}

TEST_F(ComtradeWriterTest, TooFewPointsOrTimesThatDoNotIncreaseAreRefused) {
    auto ok = MakeWave({"Ok"}, Ramp(3, 0.001), {1.0f, 2.0f, 3.0f});
    auto none = MakeWave({"None"}, {}, {});
    auto one = MakeWave({"One"}, {0.0f}, {1.0f});
    auto same = MakeWave({"Same"}, {0.5f, 0.5f, 0.6f}, {1.0f, 2.0f, 3.0f});
    auto back = MakeWave({"Back"}, {0.5f, 0.4f}, {1.0f, 2.0f});
    auto nan = MakeWave({"NaN"}, {std::nanf(""), 0.4f}, {1.0f, 2.0f});
    const std::vector<std::vector<StackObject*>> cases = {
        {}, {none.get(), ok.get()}, {one.get(), ok.get()}, {same.get()}, {back.get()}, {nan.get()},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        env.ui.QueueAnswer(IDOK);
        EXPECT_EQ(Write(cases[i]), kExportRefused) << i;
        ASSERT_EQ(env.ui.messages.size(), i + 1);
        EXPECT_EQ(env.ui.messages.back().text, kRefusal);
        EXPECT_EQ(env.ui.messages.back().caption, "Quarnel");
        EXPECT_TRUE(fs::is_empty(folder.Path())) << i;  // nothing written
    }
    // A short item after the first is fine.
    EXPECT_EQ(Write({ok.get(), one.get(), none.get()}), 1);
}

// Only the file name's extension goes, and the caller's path is untouched.
TEST_F(ComtradeWriterTest, ThreeFilesBesideThePathWithoutItsExtension) {
    auto va = MakeWave({"Va"}, Ramp(2, 0.001), {1.0f, 2.0f});
    fs::create_directory(folder / "rec.d");
    for (const char* name : {"rec.d/plain", "rec.d/upper.CFG", "rec.d/two.dots.txt"}) {
        const std::string path = folder / name;
        const std::string copy = path;
        EXPECT_EQ(WriteComtrade(path, std::vector<StackObject*>{va.get()}, kNow), 1) << name;
        EXPECT_EQ(path, copy);
    }
    for (const char* name : {"plain", "upper", "two.dots"})
        for (const char* ext : {".hdr", ".cfg", ".dat"})
            EXPECT_TRUE(fs::is_regular_file(folder / ("rec.d/" + std::string(name) + ext))) << name << ext;
}

// A file that cannot be created or written gives 0, and none of the three lands: a recording that
// was there stays whole, and no part of a new one appears.
TEST_F(ComtradeWriterTest, WriteErrorsGiveZeroAndNoPartOfARecording) {
    auto va = MakeWave({"Va"}, Ramp(20000, 0.001), Steps(20000));
    const std::vector<StackObject*> items = {va.get()};
    auto oldRecording = [&](const std::string& stem) {
        for (const char* ext : {".hdr", ".cfg", ".dat"}) folder.Write(stem + ext, std::string("old ") + ext);
    };
    auto expectOld = [&](const std::string& stem) {
        for (const char* ext : {".hdr", ".cfg", ".dat"})
            EXPECT_EQ(ReadFile(folder / (stem + ext)), std::string("old ") + ext) << stem << ext;
        EXPECT_EQ(Entries(folder, stem + "."), 3u) << stem << ": no temporary file stays behind";
    };
    auto expectNone = [&](const std::string& stem, std::vector<const char*> exts) {
        for (const char* ext : exts) EXPECT_FALSE(fs::exists(folder / (stem + ext))) << stem << ext;
    };

    const std::string gone = folder / "gone";
    fs::create_directory(gone);
    fs::remove(gone);
    EXPECT_EQ(WriteComtrade(gone + "/rec.cfg", items, kNow), 0);
    EXPECT_FALSE(fs::exists(gone));

    // Something other than a file where the ".cfg" or the ".dat" goes: a folder, a device, and
    // (below) a pipe, which must not make the export wait for a reader.
    fs::create_directory(folder / "a.cfg");
    EXPECT_EQ(Write(items, "a.cfg"), 0);
    expectNone("a", {".hdr", ".dat"});
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", folder / "c.dat");
        EXPECT_EQ(Write(items, "c.cfg"), 0);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
        expectNone("c", {".hdr", ".cfg"});
    }

    // The ".dat" outgrows the disk: neither a new recording nor one that was there is touched.
    oldRecording("e");
    {
        ScopedFileSizeLimit limit(4096);
        EXPECT_EQ(Write(items, "d.cfg"), 0);
        EXPECT_EQ(Write(items, "e.cfg"), 0);
    }
    expectNone("d", {".hdr", ".cfg", ".dat"});
    expectOld("e");
    // Without the limit the recording is replaced whole.
    EXPECT_EQ(Write(items, "e.cfg"), 1);
    EXPECT_EQ(ReadFile(folder / "e.hdr"), kNote);
    EXPECT_EQ(CrLfLines(ReadFile(folder / "e.dat")).size(), 20000u);
    EXPECT_EQ(Entries(folder, "e."), 3u);

    // A pipe where the ".dat" goes, with and without a reader at its other end.
    ASSERT_EQ(::mkfifo((folder / "b.dat").c_str(), 0600), 0);
    auto small = MakeWave({"Va"}, Ramp(2, 0.001), {1.0f, 2.0f});
    const int reader = ::open((folder / "b.dat").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(Write({small.get()}, "b.cfg"), 0);
    ::close(reader);
    EXPECT_EQ(Write(items, "b.cfg"), 0);
    expectNone("b", {".hdr", ".cfg"});
    EXPECT_TRUE(fs::is_fifo(folder / "b.dat"));
}

// Checks one item read back against the one written: the rows it had, each within one step.
void ExpectValuesBack(const PlotableStackObject& written, const PlotableStackObject& back, double step,
                      const std::string& name) {
    const auto y = written.YValues();
    const auto yb = back.YValues();
    ASSERT_GE(yb.size(), y.size()) << name;
    for (std::size_t k = 0; k < y.size(); ++k) {
        const double tolerance = step * 1.01 + 2 * std::fabs(double(y[k])) * std::numeric_limits<float>::epsilon();
        if (std::isnan(y[k])) {
            EXPECT_FLOAT_EQ(yb[k], written.y->minimum) << name << " row " << k;  // NaN came back as the minimum
        } else {
            EXPECT_NEAR(yb[k], y[k], tolerance) << name << " row " << k;
        }
    }
}

TEST_F(ComtradeWriterTest, RoundTripWithDisplayScalesRatiosAndAShorterItem) {
    const std::size_t n = 500;
    std::vector<float> v(n), i(300);
    for (std::size_t k = 0; k < n; ++k) v[k] = float(12345.678 + 10.0 * std::sin(double(k) * 0.05));
    for (std::size_t k = 0; k < i.size(); ++k) i[k] = float(3.0 * std::cos(double(k) * 0.3) + 0.001 * double(k));
    i[7] = std::nanf("");
    auto va = MakeWave({"Va", "ph", "", "", "fault1"}, Ramp(n, 1.0 / 1920.0), v);
    SetUnitPrefix(va->axes[1], PREFIX_KILO);  // shown in kV: display scale 0.001
    va->primaryRatio = 1000.0;
    va->primarySecondary = 'S';
    va->UpdateScaleFactors();
    auto ib = MakeWave({"Ib", "", "n3", "n4", "other", "TRND"}, Ramp(300, 1.0 / 1920.0), i);
    ib->bases[1].perUnitize = 1;
    ib->bases[1].base = 7.5;
    ib->UpdateScaleFactors();
    ASSERT_NE(va->y->displayScale, 1.0f);
    ASSERT_NE(ib->y->displayScale, 1.0f);
    ASSERT_EQ(Write({va.get(), ib.get()}), 1);

    const std::vector<StackObject*> back = LoadBack(folder / "out.cfg");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(env.ui.messages.empty());  // the rows the ".cfg" promises are all there
    const double rate = reader->sampleRates.at(0);
    EXPECT_NEAR(rate, 1920.0, 0.01);
    struct Expected {
        PlotableStackObject* written;
        Names names;
    } expected[] = {{va.get(), {"Va", "ph", "", "", "COMTRADE", "WAVE"}},
                    {ib.get(), {"Ib", "", "n3", "n4", "COMTRADE", "TRND"}}};
    for (std::size_t c = 0; c < 2; ++c) {
        const Names& e = expected[c].names;
        PlotableStackObject& b = P(back[c]);
        EXPECT_EQ(b.GetName(), StackObject::BuildStackName(e.file, e.name1, e.name2, e.name3, e.name4, e.tag));
        EXPECT_EQ(b.GetName1(), CopyPadded(e.name1, 8, 64));  // padded as the id holds it
        EXPECT_EQ(b.GetFile(), "COMTRADE");
        ASSERT_EQ(b.pointCount, n);
        ExpectValuesBack(*expected[c].written, b, reader->channels[c].a, e.name1);
        EXPECT_DOUBLE_EQ(b.primaryRatio, expected[c].written->primaryRatio);
        EXPECT_EQ(b.primarySecondary, expected[c].written->primarySecondary);
        // Row k comes back at (k + 1) / rate.
        for (std::size_t k = 0; k < n; k += 37)
            EXPECT_NEAR(b.XValues()[k], double(k + 1) / rate, 1e-6 * double(k + 1) / rate) << k;
    }
}

// Names of more than eight characters, or a kind tag of five, do not fit the 56-character form:
// such channels come back under the ordinary COMTRADE names.
TEST_F(ComtradeWriterTest, RoundTripOfLongNamesGivesOrdinaryNames) {
    auto longName = MakeWave({"LongName9"}, Ramp(3, 0.01), {1.0f, 2.0f, 3.0f});
    auto longTag = MakeWave({"V", "", "", "", "f", "ABCDE"}, Ramp(3, 0.01), {1.0f, 2.0f, 3.0f});
    auto comma = MakeWave({"a,b"}, Ramp(3, 0.01), {1.0f, 2.0f, 3.0f});
    SetUnitPrefix(longTag->axes[1], PREFIX_MILLI);
    longTag->UpdateScaleFactors();
    ASSERT_EQ(Write({longName.get(), longTag.get(), comma.get()}, "names.cfg"), 1);
    const std::vector<StackObject*> back = LoadBack(folder / "names.cfg");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->GetName1(), "1_?");
    EXPECT_EQ(back[0]->GetName2(), longName->GetName());
    EXPECT_EQ(back[0]->GetName3(), "KELM OUTPUT");
    EXPECT_EQ(back[0]->GetFile(), "names");
    EXPECT_EQ(back[1]->GetName1(), "2_?");
    EXPECT_EQ(back[1]->GetName2(), longTag->GetName());
    EXPECT_EQ(back[1]->GetName4(), "m");  // the units field: the Y prefix
    EXPECT_EQ(back[2]->GetName1(), "a_b     ");
    EXPECT_EQ(back[2]->GetFile(), "COMTRADE");
}

// A record loaded from a COMTRADE file, exported and loaded again: the same items, names, times
// and values.
TEST_F(ComtradeWriterTest, RoundTripOfItemsLoadedFromAFixture) {
    for (const char* name : {"r1999.cfg", "r1999.dat", "r1999.hdr"})
        fs::copy_file(comtrade_test::Fixture(name), folder / name);
    const std::vector<StackObject*> loaded = LoadBack(folder / "r1999.cfg");
    ASSERT_EQ(loaded.size(), 3u);
    ASSERT_EQ(Write(loaded, "again.cfg"), 1);
    // The items' comments (station, start and trigger) go to the header file.
    const std::string hdr = ReadFile(folder / "again.hdr");
    EXPECT_NE(hdr.find("Comments for Stack Item: " + loaded[0]->GetName() + "\r\n    SUB1\r\n"), std::string::npos);

    const std::vector<StackObject*> back = LoadBack(folder / "again.cfg");
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        const PlotableStackObject& a = P(loaded[c]);
        const PlotableStackObject& b = P(back[c]);
        EXPECT_EQ(b.GetName(), StackObject::BuildStackName("COMTRADE", a.GetName1(), a.GetName2(), a.GetName3(),
                                                           a.GetName4(), a.GetKindTag()));
        ASSERT_EQ(b.pointCount, a.pointCount);
        ExpectValuesBack(a, b, reader->channels[c].a, a.GetName2());
        EXPECT_EQ(b.primarySecondary, a.primarySecondary);
    }
    // The first item's times were (k + 1) ms, and so they come back.
    for (std::size_t k = 0; k < P(back[0]).pointCount; ++k)
        EXPECT_FLOAT_EQ(P(back[0]).XValues()[k], P(loaded[0]).XValues()[k]);
}

}  // namespace
