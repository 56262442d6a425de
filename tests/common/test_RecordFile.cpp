// The record layer on files built from the two framings: values across record and segment
// boundaries, positions kept between spans, every way the data can end, and the raw writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/RecordFile.h"
#include "tests/common/RecordFixtures.h"

using namespace record_fixtures;
namespace fs = std::filesystem;

namespace {

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelm-records-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& bytes) {
        const std::string path = dir + "/f" + std::to_string(++files);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The file opened as the factory hands it over: a segmented file behind its 'K'.
    std::unique_ptr<RawFile> Open(const std::string& path, std::uint16_t mode) {
        auto file = RawFile::OpenForRead(path);
        EXPECT_TRUE(file);
        if (file && mode == RecordFile::kSegmented) {
            char k = 0;
            EXPECT_EQ(file->Read(&k, 1), 1);
        }
        return file;
    }
    // A record file over the bytes, opened.
    std::unique_ptr<RecordFile> Records(const std::string& bytes, std::uint16_t mode) {
        auto records = std::make_unique<RecordFile>(mode);
        records->BeginRecordIo(Open(Write(bytes), mode));
        return records;
    }

    std::string dir;
    int files = 0;
};

// The same content in either framing.
struct Framing {
    const char* name;
    std::uint16_t mode;
    std::string (*build)(const std::vector<std::string>&);
};
std::string BuildFramed(const std::vector<std::string>& r) { return Framed(r); }
std::string BuildSegmented(const std::vector<std::string>& r) { return Segmented(r); }
const Framing kFramings[] = {{"length-framed", RecordFile::kLengthFramed, BuildFramed},
                             {"segmented", RecordFile::kSegmented, BuildSegmented}};

TEST_F(RecordFileTest, ValuesStraddlingRecordsAndSegmentsReadWhole) {
    // An i32 across the first two records, a double across the second and third.
    const std::string data = I32({-123456}) + F64({2.5e-7});
    auto framed = Records(Framed({data.substr(0, 3), data.substr(3, 5), data.substr(8)}), RecordFile::kLengthFramed);
    EXPECT_EQ(framed->ReadRecordInt(), -123456);
    EXPECT_EQ(framed->ReadRecordDouble(), 2.5e-7);
    EXPECT_FALSE(framed->Failed());

    // A 300-byte record: segments of 128, 128 and 44 bytes, read as 75 values, counted once.
    std::string ints;
    for (int i = 0; i < 75; ++i) ints += I32({i * 1000 - 7});
    const std::string file = Segmented({ints, I32({99})});
    ASSERT_EQ(static_cast<unsigned char>(file[1]), 129);
    ASSERT_EQ(static_cast<unsigned char>(file[1 + 130]), 129);
    ASSERT_EQ(static_cast<unsigned char>(file[1 + 260]), 44);
    auto segmented = Records(file, RecordFile::kSegmented);
    std::vector<std::int32_t> values(76);
    ASSERT_TRUE(segmented->ReadRecordInts(values.data(), values.size()));
    for (int i = 0; i < 75; ++i) EXPECT_EQ(values[i], i * 1000 - 7);
    EXPECT_EQ(values[75], 99);
    ASSERT_TRUE(segmented->SeekRecordFile(1));
    EXPECT_EQ(segmented->CountRecords(), 2u);
}

// After the last value of a record the position is where the next record starts, and a later
// span seeks back there to read the same values.
TEST_F(RecordFileTest, TellAfterARecordIsTheNextRecordAndSeekReturnsThere) {
    const std::vector<std::string> records = {"HEADING!" + I32({3, 4}), F32({1.0f, 2.0f}), F32({3.0f, 4.0f})};
    for (const Framing& f : kFramings) {
        SCOPED_TRACE(f.name);
        const std::string path = Write(f.build(records));
        const std::int64_t second = f.mode == RecordFile::kLengthFramed ? 4 + 16 + 4 : 1 + 1 + 16 + 1;
        std::int64_t noted = -1;
        {
            RecordFile rf(f.mode);
            rf.BeginRecordIo(Open(path, f.mode));
            std::string heading;
            EXPECT_EQ(rf.ReadRecordString(heading, 8), 1);
            EXPECT_EQ(heading, "HEADING!");
            EXPECT_EQ(rf.ReadRecordInt(), 3);
            EXPECT_EQ(rf.ReadRecordInt(), 4);
            noted = rf.TellRecordFile();
            EXPECT_EQ(noted, second);
            EXPECT_EQ(rf.CountRecords(), 2u);
            EXPECT_EQ(rf.EndRecordIo(), 0);
        }
        RecordFile again(f.mode);
        again.BeginRecordIo(Open(path, f.mode));
        ASSERT_TRUE(again.SeekRecordFile(noted));
        float v[4] = {};
        EXPECT_EQ(again.ReadRecordBytes(v, sizeof v), 1);
        EXPECT_EQ(v[0], 1.0f);
        EXPECT_EQ(v[3], 4.0f);
        EXPECT_EQ(again.ReadRecordBytes(v, 1), -1);
    }
}

// Every way the data can end: each ends the reading where it is, the values before it stand, and
// every later read fails too until a seek.
TEST_F(RecordFileTest, BadFramingAndShortFilesEndTheData) {
    const std::string good = FramedRecord(I32({7}));
    auto framedWith = [&](std::uint32_t lead, const std::string& data, std::uint32_t trail) {
        std::string r;
        PutWord(r, lead);
        r += data;
        PutWord(r, trail);
        return good + r;
    };
    struct Case {
        const char* what;
        std::uint16_t mode;
        std::string bytes;
        std::uint64_t records;  // what CountRecords finds from the start
    };
    const Case cases[] = {
        {"empty segmented file", RecordFile::kSegmented, "K\x82", 0},
        {"zero length", RecordFile::kLengthFramed, framedWith(0, "", 0) + good, 1},
        {"trailing length unequal", RecordFile::kLengthFramed, framedWith(4, I32({8}), 5), 1},
        {"trailing length zero", RecordFile::kLengthFramed, framedWith(4, I32({8}), 0), 1},
        {"length beyond the file", RecordFile::kLengthFramed, framedWith(0xFFFFFFF0u, I32({8}), 4), 1},
        {"length over the record buffer, beyond the file", RecordFile::kLengthFramed,
         framedWith(20000, std::string(100, 'x'), 20000), 1},
        {"truncated trailer", RecordFile::kLengthFramed, (good + FramedRecord(I32({8}))).substr(0, 12 + 10), 1},
        {"no end marker", RecordFile::kSegmented, Segmented({I32({7})}, false), 1},
        {"length byte 200", RecordFile::kSegmented, "K" + Segments(I32({7})) + "\xC8" + std::string(200, 'x') + "\xC8", 1},
        {"trailing byte unequal", RecordFile::kSegmented, "K" + Segments(I32({7})) + "\x04" + I32({8}) + "\x05\x82", 1},
        {"segment cut short", RecordFile::kSegmented, "K" + Segments(I32({7})) + "\x04\x01\x02", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rf = Records(c.bytes, c.mode);
        const std::int64_t start = rf->TellRecordFile();
        std::int32_t value = -1;
        if (c.records > 0) {
            EXPECT_TRUE(rf->ReadRecordInt(value));
            EXPECT_EQ(value, 7);
        }
        std::int32_t next[2] = {-1, -1};
        EXPECT_EQ(rf->ReadRecordBytes(next, 4), -1);
        EXPECT_FALSE(rf->ReadRecordInt(value));
        EXPECT_EQ(value, 0);
        EXPECT_FALSE(rf->Failed());
        EXPECT_EQ(rf->ReadRecordDouble(), 0.0);
        EXPECT_TRUE(rf->Failed());
        ASSERT_TRUE(rf->SeekRecordFile(start));
        EXPECT_EQ(rf->CountRecords(), c.records);
    }
    // The data of a record left open at the end read, but the record does not count.
    auto open = Records("K" + Segments(I32({7})) + "\x81" + std::string(128, 'y') + "\x81\x82", RecordFile::kSegmented);
    EXPECT_EQ(open->ReadRecordBytes(nullptr, 4 + 128), 1);
    EXPECT_EQ(open->ReadRecordBytes(nullptr, 1), -1);
    ASSERT_TRUE(open->SeekRecordFile(1));
    EXPECT_EQ(open->CountRecords(), 1u);

    // A zero-length record ends the data even with records after it.
    auto rf = Records(framedWith(0, "", 0) + good, RecordFile::kLengthFramed);
    std::int32_t v = 0;
    EXPECT_TRUE(rf->ReadRecordInt(v));
    EXPECT_FALSE(rf->ReadRecordInt(v));
    EXPECT_FALSE(rf->SeekRecordFile(-1));
    EXPECT_FALSE(rf->ReadRecordInt(v));
}

// Records longer than the read block and the usual record buffer: read whole, and skipping lands
// where reading does.
TEST_F(RecordFileTest, LongRecordsAcrossTheReadBlock) {
    std::vector<std::string> records;
    for (int r = 0; r < 4; ++r) {
        std::string data;
        for (int i = 0; i < 2500; ++i) data += I32({r * 100000 + i});  // 10000 bytes
        records.push_back(data);
    }
    std::string huge;
    for (int i = 0; i < 6000; ++i) huge += I32({-i});  // 24000 bytes: over 16384
    records.push_back(huge);
    for (const Framing& f : kFramings) {
        SCOPED_TRACE(f.name);
        auto rf = Records(f.build(records), f.mode);
        std::vector<std::int32_t> all(4 * 2500 + 6000);
        ASSERT_TRUE(rf->ReadRecordInts(all.data(), all.size()));
        for (int r = 0; r < 4; ++r)
            for (int i : {0, 1, 1249, 2499}) EXPECT_EQ(all[r * 2500 + i], r * 100000 + i);
        EXPECT_EQ(all.back(), -5999);

        auto skipping = Records(f.build(records), f.mode);
        ASSERT_EQ(skipping->ReadRecordBytes(nullptr, (2 * 2500 + 7) * 4), 1);
        EXPECT_EQ(skipping->ReadRecordInt(), 2 * 100000 + 7);
        ASSERT_EQ(skipping->ReadRecordBytes(nullptr, (2500 - 8 + 2500 + 5999) * 4), 1);
        EXPECT_EQ(skipping->ReadRecordInt(), -5999);
        EXPECT_EQ(skipping->ReadRecordBytes(nullptr, 1), -1);
    }
}

TEST_F(RecordFileTest, RawWritesAreUnframedLittleEndianBytes) {
    const std::string path = dir + "/out";
    {
        RawFile out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(WriteRecordString(out, "abcde", 8), 0);
        EXPECT_EQ(WriteRecordString(out, "abcdefghijkl", 8), 0);
        EXPECT_EQ(WriteRecordInt(out, 0x01020304), 0);
        EXPECT_EQ(WriteRecordDouble(out, 1.0), 0);
        const std::vector<std::int32_t> ints(3000, -2);  // more than one block
        EXPECT_EQ(WriteRecordInts(out, ints), 0);
        const double doubles[] = {0.5, -4.0};
        EXPECT_EQ(WriteRecordDoubles(out, doubles), 0);
        EXPECT_EQ(RawClose(out), 0);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected = std::string("abcde\0\0\0", 8) + "abcdefgh" + std::string("\x04\x03\x02\x01", 4) + F64({1.0});
    for (int i = 0; i < 3000; ++i) expected += I32({-2});
    expected += F64({0.5, -4.0});
    EXPECT_EQ(bytes, expected);

    RawFile closed;
    EXPECT_EQ(WriteRecordInt(closed, 1), 1);
}

}  // namespace
