// The text-to-PQDIF configuration file: its records line by line for one waveform, the series of
// the kinds that export another than Y, no items, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/Preferences.h"
#include "pqdif/PQDIFConfigWriter.h"
#include "stack/Hist3DStackObject.h"
#include "stack/MagDurStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/PQDIFWalker.h"
#include "support/TempFolder.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/pqdif/PQDIFWriterTestSupport.h"

using namespace pqdif_writer_test;

namespace {

// Reading by lines would hide a missing last line feed and keep a carriage return within a line,
// so both are checked on the whole text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    return lines;
}

// The twelve lines of a GUID record of the dictionary's value.
std::vector<std::string> GuidRecord(const std::string& key, const std::string& name) {
    // Without a name the bytes stay at zero and the dictionary is not asked.
    const pqdif_walk::GuidBytes g = name.empty() ? pqdif_walk::GuidBytes{} : pqdif_walk::DictionaryGuid(name);
    // The first group is one 32-bit number, low byte first, in decimal with an l behind it: 00 01
    // 00 00 gives "256l". The cast keeps the shift by 24 out of the sign bit and makes the whole
    // sum unsigned. The next two groups are 16-bit numbers without the l.
    std::vector<std::string> lines = {key, std::to_string(g[0] | g[1] << 8 | g[2] << 16 | std::uint32_t(g[3]) << 24) + "l",
                                      std::to_string(g[4] | g[5] << 8), std::to_string(g[6] | g[7] << 8)};
    // The last eight bytes get one decimal line each.
    for (int i = 8; i < 16; ++i) lines.push_back(std::to_string(g[std::size_t(i)]));
    return lines;
}

// Closes each free text. Numbers and GUID records go without it.
const std::string kEnd = "&&&~~~-EOS-^^^&&&";

// The lines ahead of Increment, 70 in all: 12 for the four texts, 48 for the four GUID records and
// 10 for the five switches. Only the quantity type differs between the tests.
std::vector<std::string> Head(const std::string& quantityType) {
    std::vector<std::string> lines = {"Author", "User", kEnd, "Title", "Title", kEnd, "Comments", "Comments", kEnd,
                                      "DSName", "KELM Export", kEnd};
    for (const auto& [key, name] : {std::pair<std::string, std::string>{"Vendor", "ID_VENDOR_BRANNOCK"},
                                    {"Equipment", "ID_EQUIP_BRANNOCK_KELM"},
                                    {"DSType", "ID_DS_TYPE_MANUAL"},
                                    {"QuantityType", quantityType}}) {
        const std::vector<std::string> g = GuidRecord(key, name);
        lines.insert(lines.end(), g.begin(), g.end());
    }
    for (const char* key : {"UseIncrement", "AutoRms", "NameOnFirstLine", "TimeOnSecondLine", "TriggerOnThirdLine"}) {
        lines.push_back(key);
        lines.push_back("0");
    }
    return lines;
}

class PQDIFConfigTest : public ::testing::Test {
protected:
    // Declared before path, whose initializer uses it.
    TempFolder folder;
    std::string path = folder / "export.cfg";
};

TEST_F(PQDIFConfigTest, OneWaveformAtSixtyHertz) {
    auto wave = Make<WaveStackObject>("Va", {{0, 1}, {1, 2}}, UNIT_SECONDS, UNIT_VOLTS);
    // Index 1 is the Y series, the one a waveform exports. Its base comes out as Nominal.
    wave->bases[1].base = 0.5;
    Preferences prefs("");
    prefs.BaseFrequency = 60.0;
    std::vector<StackObject*> items{wave.get()};
    ASSERT_EQ(WritePQDIFConfig(path, items, &prefs), 1);

    std::vector<std::string> expected = Head("ID_QT_WAVEFORM");
    // The braces must hold a single type for the loop, hence c_str(). The pointer stays good
    // because kEnd lives as long as the program.
    for (const char* line : {"Increment", "1", "Frequency", "60", "NumSeries", "1", "Name", "Va", kEnd.c_str()})
        expected.push_back(line);
    for (const auto& [key, name] : {std::pair<std::string, std::string>{"QuantityType", "ID_QT_WAVEFORM"},
                                    {"ValueType", "ID_SERIES_VALUE_TYPE_VAL"},
                                    {"Characteristics", "ID_QC_INSTANTANEOUS"}}) {
        const std::vector<std::string> g = GuidRecord(key, name);
        expected.insert(expected.end(), g.begin(), g.end());
    }
    for (const char* line : {"Phase", "1l", "Measures", "1l", "Units", "6l", "Scale", "1", "Nominal", "0.5",
                             "LowTrigger", "0", "HighTrigger", "0"})
        expected.push_back(line);
    EXPECT_EQ(Lines(export_test::ReadFile(path)), expected);
}

// The first item gives the file its quantity type, here ID_QT_MAGDUR, although the second item is
// of another kind.
TEST_F(PQDIFConfigTest, KindsExportTheirValuesSeries) {
    // Magnitude-durations their series 0 (the durations), three-dimensional histograms series 2.
    auto magDur = Make<MagDurStackObject>("Sag", {{0.02f, 1.5f}, {0.8f, 0.9f}}, UNIT_SECONDS, UNIT_VOLTS);
    auto hist3 = Make<Hist3DStackObject>("H", {{0, 10}, {3, 4}, {0.1f, 0.2f}}, UNIT_MAGNITUDE, UNIT_MAGNITUDE,
                                         UNIT_PROBABILITY_PERCENT);
    // Set on the series that is exported. The value also shows how small numbers are written: a
    // capital E and two exponent digits.
    hist3->bases[2].base = 1e-5;
    std::vector<StackObject*> items{magDur.get(), hist3.get()};
    ASSERT_EQ(WritePQDIFConfig(path, items, nullptr), 1);
    const std::vector<std::string> lines = Lines(export_test::ReadFile(path));
    const std::vector<std::string> head = Head("ID_QT_MAGDUR");
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::ptrdiff_t(head.size())), head);
    // 53 lines per item: Name (3), three GUIDs (36), then Phase, Measures, Units, Scale, Nominal,
    // LowTrigger and HighTrigger (2 each).
    auto record = [&](std::size_t item, std::size_t offset) {
        const std::size_t at = head.size() + 6 + item * 53 + offset;
        // Skips the head, then the six lines of Increment, Frequency and NumSeries. A file that is
        // too short yields an empty line, which fails the comparison instead of reading past the
        // end.
        return at < lines.size() ? lines[at] : std::string();
    };
    EXPECT_EQ(lines[head.size() + 3], "60");  // Frequency without preferences
    EXPECT_EQ(record(0, 1), "Sag");
    // Offsets within an item: Name at 0, the quantity type at 3, the value type at 15, the
    // characteristic at 27, Phase at 39, Measures at 41, Units at 43, Scale at 45 and Nominal at
    // 47. The value of a pair is one line further, so Units reads at 44.
    const std::vector<std::string> duration = GuidRecord("ValueType", "ID_SERIES_VALUE_TYPE_DURATION");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(head.size() + 6 + 15),
                                       lines.begin() + std::ptrdiff_t(head.size() + 6 + 27)),
              duration);
    EXPECT_EQ(record(0, 44), "2l");  // units: seconds
    EXPECT_EQ(record(1, 1), "H");
    EXPECT_EQ(record(1, 16), GuidRecord("ValueType", "ID_SERIES_VALUE_TYPE_YBINLOW")[1]);
    EXPECT_EQ(record(1, 44), "19l");  // units: percent
    EXPECT_EQ(record(1, 47), "Nominal");
    EXPECT_EQ(record(1, 48), "1E-05");
    EXPECT_EQ(lines.size(), head.size() + 6 + 2 * 53);
}

// An empty list still counts as success: the file gets its full head and a series count of 0.
TEST_F(PQDIFConfigTest, NoItemsWriteAZeroQuantityAndNoSeries) {
    ASSERT_EQ(WritePQDIFConfig(path, {}, nullptr), 1);
    std::vector<std::string> expected = Head("");
    for (const char* line : {"Increment", "1", "Frequency", "60", "NumSeries", "0"}) expected.push_back(line);
    EXPECT_EQ(Lines(export_test::ReadFile(path)), expected);
}

TEST_F(PQDIFConfigTest, FailuresLeaveNoFile) {
    auto wave = Make<WaveStackObject>("Va", {{0}, {1}});
    std::vector<StackObject*> items{wave.get()};
    EXPECT_EQ(WritePQDIFConfig(folder / "missing/x.cfg", items, nullptr), 0);
    // This device can be opened, but writing to it fails for want of space, so the failure comes
    // after the opening.
    EXPECT_EQ(WritePQDIFConfig("/dev/full", items, nullptr), 0);
    const std::string old = folder.Write("old.cfg", "old");
    {
        // The limit is smaller than the text to be written, so the write breaks off midway. The
        // file that was there must keep its old content. The block ends the limit before the
        // checks run.
        export_test::ScopedFileSizeLimit limit(100);
        EXPECT_EQ(WritePQDIFConfig(old, items, nullptr), 0);
    }
    EXPECT_EQ(export_test::ReadFile(old), "old");
    EXPECT_EQ(export_test::Entries(folder, "old.cfg"), 1u);
}

}  // namespace
