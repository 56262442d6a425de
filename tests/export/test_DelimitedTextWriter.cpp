// Tab-separated and comma-separated export: the exact text of small exports, date stamps, and
// write errors that must not pass for success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Preferences.h"
#include "export/DelimitedTextWriter.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "tests/export/ExportTestSupport.h"

using namespace export_test;
namespace fs = std::filesystem;

namespace {

class DelimitedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        // Labels "fault1>Va" and "rec>Ib-x(n3)"; 3 and 2 points.
        a = MakeWave({"Va", "", "", "", "fault1"}, {0.0f, 0.001f, 0.002f}, {1.0f, -2.5f, 0.1f});
        b = MakeWave({"Ib", "x", "n3", "", "rec"}, {5.0f, 6.0f}, {3.0f, 4.0f});
        items = {a.get(), b.get()};
    }
    // The first item with date stamps: the second lies 0.4 s before a full minute.
    void GiveTimes() {
        a->AllocateTimes();
        std::vector<double>& times = a->times.Mutable();
        times[0] = 1e9;          // 09/09/01 01:46:40 UTC
        times[1] = 1e9 + 19.6;   // rounds up to 01:47:00
        times[2] = 1e9 + 3600.5; // a half rounds up
    }
    std::string Export(char separator, const Preferences* preferences) {
        const std::string path = folder / "out.txt";
        EXPECT_EQ(WriteDelimitedText(path, items, 1, separator, preferences), 1);
        return ReadFile(path);
    }

    ScriptedEnvironment env;
    TempFolder folder;
    std::unique_ptr<WaveStackObject> a, b;
    std::vector<StackObject*> items;
};

TEST_F(DelimitedTextTest, GoldenTextOfTabAndCommaWithAndWithoutDateStamps) {
    Preferences on(folder / "none.ini");  // no file: DateExport has its default, 1
    Preferences off(folder / "none.ini");
    off.DateExport = 0;
    const std::string tabHeader = "X\tfault1>Va\trec>Ib-x(n3)\r\n";
    const std::string commaHeader = "X,\"fault1>Va\",\"rec>Ib-x(n3)\"\r\n";
    struct Case {
        const char* name;
        char separator;
        const Preferences* preferences;
        bool times;
        std::string expected;
    } cases[] = {
        {"tab, X", kTabSeparator, &on, false,
         tabHeader + "0\t1\t3\r\n0.00100000005\t-2.5\t4\r\n0.00200000009\t0.100000001\t\r\n"},
        {"comma, X", kCommaSeparator, &on, false,
         commaHeader + "0,1,3\r\n0.00100000005,-2.5,4\r\n0.00200000009,0.100000001,\r\n"},
        {"tab, dates", kTabSeparator, &on, true,
         tabHeader + "09/09/01 01:46:40\t1\t3\r\n09/09/01 01:47:00\t-2.5\t4\r\n09/09/01 02:46:41\t0.100000001\t\r\n"},
        {"comma, dates", kCommaSeparator, &on, true,
         commaHeader + "\"09/09/01 01:46:40\",1,3\r\n\"09/09/01 01:47:00\",-2.5,4\r\n"
                       "\"09/09/01 02:46:41\",0.100000001,\r\n"},
        {"comma, times but DateExport clear", kCommaSeparator, &off, true,
         commaHeader + "0,1,3\r\n0.00100000005,-2.5,4\r\n0.00200000009,0.100000001,\r\n"},
        {"tab, times but no preferences", kTabSeparator, nullptr, true,
         tabHeader + "0\t1\t3\r\n0.00100000005\t-2.5\t4\r\n0.00200000009\t0.100000001\t\r\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.times) GiveTimes();
        EXPECT_EQ(Export(c.separator, c.preferences), c.expected) << c.name;
    }
}

// The stamps are UTC whatever the zone, and the X written is the stored one, not the displayed.
TEST_F(DelimitedTextTest, DatesAreUtcAndValuesAreStored) {
    GiveTimes();
    Preferences on(folder / "none.ini");
    std::string first;
    for (const char* zone : {"UTC0", "EST5EDT", "XST-5:30"}) {
        ScopedTimeZone tz(zone);
        const std::string text = Export(kTabSeparator, &on);
        if (first.empty()) first = text;
        EXPECT_EQ(text, first) << zone;
    }
    EXPECT_EQ(FormatTrendTime(1e9 - 0.5, kCommaSeparator), "\"09/09/01 01:46:40\"");
    EXPECT_EQ(FormatTrendTime(1e9 - 0.51, kTabSeparator), "09/09/01 01:46:39");
    EXPECT_EQ(FormatTrendTime(std::nan(""), kTabSeparator), "");
    EXPECT_EQ(FormatTrendTime(1e300, kCommaSeparator), "\"\"");

    // X shown in milliseconds (display scale 1000) is written in seconds.
    ASSERT_FLOAT_EQ(a->x->displayScale, 1000.0f);
    a->FreeTimes();
    EXPECT_NE(Export(kTabSeparator, &on).find("\r\n0.00100000005\t-2.5\t4\r\n"), std::string::npos);
}

TEST_F(DelimitedTextTest, ItemsWithoutPointsKeepTheColumns) {
    auto empty = MakeWave({"E"}, {}, {});
    items = {empty.get(), a.get()};
    EXPECT_EQ(Export(kCommaSeparator, nullptr), "X,\"fault1>E\",\"fault1>Va\"\r\n");  // the first gives no rows
    items = {a.get(), empty.get()};
    EXPECT_EQ(Export(kTabSeparator, nullptr),
              "X\tfault1>Va\tfault1>E\r\n0\t1\t\r\n0.00100000005\t-2.5\t\r\n0.00200000009\t0.100000001\t\r\n");
}

// A file that cannot be created or written gives 0 and leaves no file behind.
TEST_F(DelimitedTextTest, WriteErrorsGiveZeroAndNoFile) {
    const std::string gone = folder / "gone";
    fs::create_directory(gone);
    fs::remove(gone);  // the folder vanished before the export
    EXPECT_EQ(WriteDelimitedText(gone + "/out.csv", items, 1, kCommaSeparator, nullptr), 0);
    EXPECT_FALSE(fs::exists(gone));

    // A folder where the file should be.
    fs::create_directory(folder / "dir.csv");
    EXPECT_EQ(WriteDelimitedText(folder / "dir.csv", items, 1, kCommaSeparator, nullptr), 0);
    EXPECT_TRUE(fs::is_directory(folder / "dir.csv"));

    // A device is no file to replace.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(WriteDelimitedText("/dev/full", items, 1, kTabSeparator, nullptr), 0);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }

    // A disk that fills up: no half-written file is left, and a file that was there stays whole.
    std::vector<float> xs = Ramp(20000, 0.001), ys(20000, 1.5f);
    auto big = MakeWave({"Big"}, xs, ys);
    std::vector<StackObject*> bigItems = {big.get()};
    const std::string path = folder / "big.txt";
    for (const char* before : {"", "the last export\r\n"}) {
        if (*before) folder.Write("big.txt", before);
        {
            ScopedFileSizeLimit limit(4096);
            EXPECT_EQ(WriteDelimitedText(path, bigItems, 1, kTabSeparator, nullptr), 0);
        }
        if (*before) EXPECT_EQ(ReadFile(path), before);
        else EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Entries(folder, "big.txt"), *before ? 1u : 0u) << "no temporary file stays behind";
    }
    EXPECT_EQ(WriteDelimitedText(path, bigItems, 1, kTabSeparator, nullptr), 1);  // without the limit
    EXPECT_GT(fs::file_size(path), 4096u);
}

// A pipe in the file's place fails as a folder does, with or without a reader at its other end,
// and never waits for one.
TEST_F(DelimitedTextTest, APipeIsNoExportTarget) {
    const std::string pipe = folder / "out.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(WriteDelimitedText(pipe, items, 1, kCommaSeparator, nullptr), 0);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
    ::close(reader);
    EXPECT_EQ(WriteDelimitedText(pipe, items, 1, kCommaSeparator, nullptr), 0);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

}  // namespace
