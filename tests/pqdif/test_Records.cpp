/*
 * Checks the general record class on byte images in memory: reading a header, reading a body into
 * a tree, taking typed values from its root and writing both parts out. Reading goes header first,
 * since the body's place and size come from it. Writing goes the other way, body then header,
 * because the header carries the body's size and checksum and a link that depends on that size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <zlib.h>

#include "support/PQDIFByteBuilder.h"
#include "support/PQDIFTestTrees.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_SP_ZLIB.h"
#include "pqdif/CPQDIF_S_Chunk.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"

using namespace pqdif_bytes;
using pqdif_trees::Dump;
using pqdif_trees::Tag;

namespace {

// A memory stream over the bytes, copying, at the position.
struct Reading {
    Bytes image;
    CPQDIF_S_Chunk stream;
    CPQDIF_SP_Nothing copy;
    explicit Reading(Bytes bytes, std::int64_t at = 0) : image(std::move(bytes)) {
        // The stream is handed pointers to image and copy, so all three are kept in one object
        // with one lifetime.
        stream.SetSource(image.data(), std::int64_t(image.size()));
        stream.SetProcessor(&copy);
        stream.Seek(at);
    }
};

TEST(RecordHeaderTest, OnlyAWholeHeaderWithTheSignatureReads) {
    const Bytes header = Header(tagRecObservation, 64, 12, 300, 0xABCDEF01u);
    {
        Reading r(header);
        CPQDIF_R_General record;
        ASSERT_TRUE(record.ReadHeader(r.stream));
        PQDIFGuid type;
        record.GetTypeTag(type);
        EXPECT_EQ(type, tagRecObservation);  // the blank type is replaced
        std::int32_t headerSize = 0, bodySize = 0, link = 0;
        std::uint32_t checksum = 0;
        record.GetSizes(headerSize, bodySize);
        record.GetNextLink(link);
        record.GetChecksum(checksum);
        EXPECT_EQ(headerSize, 64);
        EXPECT_EQ(bodySize, 12);
        EXPECT_EQ(link, 300);
        EXPECT_EQ(checksum, 0xABCDEF01u);
    }
    // Bytes 0 to 15 are the signature. One flipped bit in each of them in turn must make the read
    // fail, so the whole signature has to be compared.
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        Bytes bad = header;
        bad[i] ^= 0x01;
        Reading r(bad);
        CPQDIF_R_General record;
        EXPECT_FALSE(record.ReadHeader(r.stream));
    }
    // A header is 64 bytes. With 63 the read fails even when 10 bytes in front make the image 73
    // long, so the length must be counted from the stream's position.
    const struct {
        std::size_t before, after;  // bytes in front of the header, and of it kept
        bool reads;
    } cuts[] = {{0, 63, false}, {10, 63, false}, {10, 64, true}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.before);
        Bytes image(c.before, 0);
        image.insert(image.end(), header.begin(), header.begin() + std::ptrdiff_t(c.after));
        Reading r(image, std::int64_t(c.before));
        CPQDIF_R_General record;
        EXPECT_EQ(record.ReadHeader(r.stream), c.reads);
        std::uint32_t position = 0;
        record.GetPosition(position);
        // The position is where the read began, and it is set for failed reads as well.
        EXPECT_EQ(position, c.before);
    }
}

// A body size of 100000 reads the bytes there are; one that is 0, negative or cut short leaves an
// empty root with a true result. Among these rows only a header size below 64 gives false, and
// even then a root exists.
TEST(RecordBodyTest, ABodyReadsOnceIntoARootOfTheRecordsType) {
    const Bytes body = LayOut(Coll(Tag(0), {UInt4(Tag(1), 7)}));
    const struct {
        const char* name;
        std::int32_t headerSize, bodySize;
        // A header size of 80 places the body 16 bytes after the usual 64; the filler must be
        // skipped, not parsed.
        Bytes gap;  // between the header's 64 bytes and the body
        bool result;
        const char* dump;
    } cases[] = {
        {"the body", 64, std::int32_t(body.size()), {}, true, "1:s32=7"},
        {"a body size beyond the file", 64, 100000, {}, true, "1:s32=7"},
        {"a longer header", 80, std::int32_t(body.size()), Bytes(16, 0xEE), true, "1:s32=7"},
        {"a body size of 0", 64, 0, {}, true, ""},
        {"a negative body size", 64, -5, {}, true, ""},
        {"a header size below 64", 60, std::int32_t(body.size()), {}, false, ""},
        {"a header size past the file", 0x7FFFFFF0, std::int32_t(body.size()), {}, true, ""},
        {"a body cut to 3 bytes", 64, 3, {}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r(Concat({Header(tagRecDataSource, c.headerSize, c.bodySize, 0), c.gap, body}));
        CPQDIF_R_General record;
        ASSERT_TRUE(record.ReadHeader(r.stream));
        // Cleared so that the check below shows ReadBody itself marking the record as modified,
        // even when it returns false.
        record.SetModified(false);
        EXPECT_EQ(record.ReadBody(r.stream), c.result);
        ASSERT_NE(record.GetCollection(), nullptr);
        EXPECT_EQ(Dump(*record.GetCollection()), c.dump);
        EXPECT_EQ(record.GetCollection()->GetTag(), tagRecDataSource);
        EXPECT_EQ(record.GetCollection()->GetOwner(), &record);
        EXPECT_TRUE(record.IsModified());

        // Asked again: the same root and the same answer.
        CPQDIF_E_Collection* first = record.GetCollection();
        EXPECT_EQ(record.ReadBody(r.stream), c.result);
        EXPECT_EQ(record.GetCollection(), first);
    }
}

TEST(RecordValuesTest, TimestampsRealsAndCompressionSettingsFromTheRoot) {
    auto record = pqdif_trees::RecordOf(
        tagContainer, Coll(Tag(0), {Scalar(tagCreation, 50, Stamp(40000, 3600.5)), Scalar(tagNominalFrequency, 41, LE(50.0)),
                                    Scalar(tagLastSaved, 41, LE(1.0)), UInt4(tagCompressionStyleID, 2),
                                    UInt4(tagCompressionAlgorithmID, 1)}));
    PQDIFTimeStamp stamp(1, 1.0);
    EXPECT_TRUE(record->GetTimestamp(tagCreation, stamp));
    EXPECT_EQ(stamp.day, 40000u);
    EXPECT_EQ(stamp.seconds, 3600.5);
    // One is stored as a real number and the other is absent; both must overwrite the caller's
    // stamp with zeros.
    for (const PQDIFGuid& missing : {tagLastSaved, tagTimeStart}) {
        stamp = PQDIFTimeStamp(1, 1.0);
        EXPECT_FALSE(record->GetTimestamp(missing, stamp));
        EXPECT_EQ(stamp, PQDIFTimeStamp());
    }
    double real = -1;
    EXPECT_TRUE(record->GetReal8(tagNominalFrequency, real));
    EXPECT_EQ(real, 50.0);
    EXPECT_FALSE(record->GetReal8(tagCreation, real));
    EXPECT_EQ(real, 0.0);

    // The style is written before the algorithm is found missing, so it can be 2 although the
    // result is false; callers must go by the result. In a record that is not a container the
    // style stays 0.
    const struct {
        const char* name;
        PQDIFGuid type;
        pqdif_bytes::Node root;
        bool result;
        std::uint32_t style;
    } cases[] = {
        {"both", tagContainer, Coll(Tag(0), {UInt4(tagCompressionStyleID, 2), UInt4(tagCompressionAlgorithmID, 1)}), true, 2},
        {"no algorithm", tagContainer, Coll(Tag(0), {UInt4(tagCompressionStyleID, 2)}), false, 2},
        {"not a container", tagRecObservation,
         Coll(Tag(0), {UInt4(tagCompressionStyleID, 2), UInt4(tagCompressionAlgorithmID, 1)}), false, 0},
        {"not UNS_INTEGER4", tagContainer,
         Coll(Tag(0), {Scalar(tagCompressionStyleID, 22, LE(2)), UInt4(tagCompressionAlgorithmID, 1)}), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t style = 0, algorithm = 0;
        EXPECT_EQ(pqdif_trees::RecordOf(c.type, c.root)->GetCompressionInfo(style, algorithm), c.result);
        EXPECT_EQ(style, c.style);
        if (c.result) {
            EXPECT_EQ(algorithm, 1u);
        }
    }
    std::uint32_t style = 0, algorithm = 0;
    EXPECT_FALSE(CPQDIF_R_General().GetCompressionInfo(style, algorithm));  // no root yet
}

TEST(RecordWriteTest, AHeaderWrittenAfterItsBodyLandsInFrontOfIt) {
    const pqdif_bytes::Node tree = Coll(Tag(0), {Text(Tag(1), "abc"), UInt4(Tag(2), 9)});
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        auto record = pqdif_trees::RecordOf(tagRecObservation, tree);
        // With the record at 100, the body starts at 164 and the header later fills bytes 100 to
        // 163.
        record->SetPosition(100);
        CPQDIF_S_Chunk stream;
        CPQDIF_SP_Nothing copy;
        CPQDIF_SP_ZLIB zlib;
        stream.SetProcessor(compressed ? static_cast<CPQDIF_StreamProcessor*>(&zlib) : &copy);
        ASSERT_TRUE(record->WriteBody(stream));
        // The header is stored plain even for a compressed body, so the processor must be switched
        // back before it is written.
        stream.SetProcessor(&copy);
        ASSERT_TRUE(record->WriteHeader(stream));

        std::int32_t headerSize = 0, bodySize = 0, link = 0;
        std::uint32_t checksum = 0;
        record->GetSizes(headerSize, bodySize);
        record->GetNextLink(link);
        record->GetChecksum(checksum);
        ASSERT_EQ(stream.GetChunkSize(), std::size_t(100 + 64 + bodySize));
        const std::uint8_t* data = stream.GetChunkData();
        EXPECT_EQ(Bytes(data + 100, data + 164), Header(tagRecObservation, 64, bodySize, link, checksum));
        // The link is the offset just past the body, where a following record would begin.
        EXPECT_EQ(link, 100 + 64 + bodySize);
        const Bytes stored(data + 164, data + 164 + bodySize);
        // The checksum covers the stored bytes, so for a compressed body it is taken after
        // compression.
        EXPECT_EQ(checksum, std::uint32_t(adler32(1, stored.data(), uInt(stored.size()))));

        const Bytes plain = LayOut(tree);
        Bytes body = stored;
        if (compressed) {
            body.assign(plain.size() + 100, 0);
            // On entry this is the room in the buffer; uncompress replaces it with the real
            // length, to which the body is then cut.
            uLongf size = body.size();
            ASSERT_EQ(uncompress(body.data(), &size, stored.data(), uLong(stored.size())), Z_OK);
            body.resize(size);
        }
        EXPECT_EQ(body, plain);
    }
}

}  // namespace
