/*
 * Builds PQDIF images from hand-laid bytes, damages some of them, and checks what the flat-file
 * controller makes of them. An image goes in through memory or a temporary file, Open walks the
 * chain of records, GetRecordWithBody decodes a body on demand, and Dump turns the resulting tree
 * into text that is compared with an expected string. The write tests go the other way, from
 * record objects through a stream processor into a chunk or file, then read the result back and
 * write it again. The remaining tests cover who owns inserted and removed records, the making of
 * containers, and the factory's range of kinds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/PQDIFByteBuilder.h"
#include "support/PQDIFTestTrees.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_Factory.h"
#include "pqdif/CPQDIF_PC_FlatFile.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_SP_ZLIB.h"
#include "pqdif/CPQDIF_S_Chunk.h"
#include "pqdif/CPQDIF_S_FlatFile.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"

using namespace pqdif_bytes;
using pqdif_trees::Dump;
using pqdif_trees::Tag;

namespace {

// A file of the test's own, removed with it.
struct TempFile {
    std::string path;
    // mkstemp fills in the X's in place, so the name has to be a writable array and is copied to
    // path only afterwards. Empty bytes leave an empty file for a test to write into. A short
    // write clears path, so a test that opens it fails instead of reading half an image.
    explicit TempFile(const Bytes& bytes) {
        char name[] = "/tmp/kelm-pqdif-XXXXXX";
        const int fd = ::mkstemp(name);
        path = name;
        if (fd >= 0) {
            if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) path.clear();
            ::close(fd);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
    // Binary mode keeps each byte as stored. A file that does not open gives empty Bytes, which
    // then fails the caller's comparison.
    Bytes Read() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// An absent setting leaves its element out altogether, which is a different file from one that
// holds the value 0. The tests need both.
pqdif_bytes::Node ContainerRoot(std::optional<std::uint32_t> style, std::optional<std::uint32_t> algorithm) {
    pqdif_bytes::Node root = Coll(Tag(0), {Text(tagFileName, "x.pqd")});
    if (style) root.children.push_back(UInt4(tagCompressionStyleID, *style));
    if (algorithm) root.children.push_back(UInt4(tagCompressionAlgorithmID, *algorithm));
    return root;
}

// The number goes into both elements, so a dump tells which record it came from: n = 2 gives
// exactly kObs2.
pqdif_bytes::Node ObservationRoot(int n) {
    return Coll(Tag(0), {Text(tagObservationName, "obs " + std::to_string(n)), UInt4(tagTriggerMethodID, std::uint32_t(n))});
}

// A container and two observations, their bodies zlib streams or stored.
FileImage ThreeRecords(const pqdif_bytes::Node& container, bool zlibBodies) {
    FileImage file;
    // The container is stored plain even when the other bodies are zlib, because the settings that
    // say how to decode those bodies are inside it.
    file.Record(tagContainer, LayOut(container));
    for (int n = 1; n <= 2; ++n) {
        const Bytes body = LayOut(ObservationRoot(n));
        file.Record(tagRecObservation, zlibBodies ? Zlib(body) : body);
    }
    return file;
}

// An empty dump string is not the same as "-": it means the record has a collection, but one with
// no elements in it.
struct Opened {
    bool result = false;
    std::vector<std::string> dumps;  // per record with its body; "-" when the body did not read
};

// A negative limit leaves the controller's own default in place. The records are dumped even when
// Open fails, so a test can see which ones were kept. Dumps are strings because the controller,
// and the records it owns, end with this function.
Opened OpenImage(const Bytes& image, std::int64_t limit = -1) {
    CPQDIF_PC_FlatFile controller;
    controller.SetMemoryImage(image.data(), image.size());
    if (limit >= 0) controller.SetDecodedBodyLimit(limit);
    Opened o;
    o.result = controller.Open();
    for (int i = 0; i < controller.GetRecordCount(); ++i) {
        const CPQDIFRecord* r = controller.GetRecordWithBody(i);
        o.dumps.push_back(r && r->GetCollection() ? Dump(*r->GetCollection()) : "-");
    }
    return o;
}

// In a dump, v marks a vector and s a scalar, followed by the number of the element's physical
// type. Elements are separated by one space.
const std::string kObs1 = "tagObservationName:v10\"obs 1\" tagTriggerMethodID:s32=1";
const std::string kObs2 = "tagObservationName:v10\"obs 2\" tagTriggerMethodID:s32=2";

TEST(FlatFileOpenTest, TheContainerChoosesHowBodiesDecode) {
    // The algorithm counts only under style 2: styles 0 and 7 with algorithm 1 still read stored
    // bodies. Style 1 is refused outright, and so is style 2 with an algorithm other than 0 or 1.
    // Style 2 with no algorithm reads bodies as stored.
    const struct {
        const char* name;
        std::optional<std::uint32_t> style, algorithm;
        bool zlibBodies;
        bool opens;
    } cases[] = {
        {"record-level zlib", 2, 1, true, true},
        {"record-level without compression", 2, 0, false, true},
        {"no settings", std::nullopt, std::nullopt, false, true},
        {"style 0 with zlib", 0, 1, false, true},
        {"an unknown style", 7, 1, false, true},
        {"a style without an algorithm", 2, std::nullopt, false, true},
        {"total-file compression", 1, 1, false, false},
        {"record-level PKZIPCL", 2, 64, true, false},
        {"an unknown algorithm", 2, 5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pqdif_bytes::Node container = ContainerRoot(c.style, c.algorithm);
        const Opened o = OpenImage(ThreeRecords(container, c.zlibBodies).bytes);
        EXPECT_EQ(o.result, c.opens);
        // A refused file must leave no records behind, and there is then nothing to index below.
        if (!c.opens) {
            EXPECT_TRUE(o.dumps.empty());
            continue;
        }
        ASSERT_EQ(o.dumps.size(), 3u);
        EXPECT_EQ(o.dumps[0], Dump(*pqdif_trees::ToTree(container)));  // the container as stored
        EXPECT_EQ(o.dumps[1], kObs1);
        EXPECT_EQ(o.dumps[2], kObs2);
    }
}

TEST(FlatFileOpenTest, AFileByNameReadsAsItsImage) {
    const FileImage file = ThreeRecords(ContainerRoot(2, 1), true);
    const TempFile temp(file.bytes);
    CPQDIF_PC_FlatFile controller;
    controller.SetFileName(temp.path);
    ASSERT_TRUE(controller.Open());
    ASSERT_EQ(controller.GetRecordCount(), 3);
    // Only the container's body is read by Open.
    EXPECT_NE(controller.GetRecord(0)->GetCollection(), nullptr);
    EXPECT_EQ(controller.GetRecord(1)->GetCollection(), nullptr);
    // Record 2 is read before record 1, so reading a body must not depend on the bodies before it
    // having been read.
    EXPECT_EQ(Dump(*controller.GetRecordWithBody(2)->GetCollection()), kObs2);
    EXPECT_EQ(Dump(*controller.GetRecordWithBody(1)->GetCollection()), kObs1);

    // Opening again replaces the records.
    EXPECT_TRUE(controller.Open());
    EXPECT_EQ(controller.GetRecordCount(), 3);

    // Three names that cannot give a file: a missing path, a directory, which may open for reading
    // but yields no data, and an empty name.
    for (const std::string& path : {std::string("/nonexistent/x.pqd"), std::string("/tmp"), std::string()}) {
        SCOPED_TRACE(path);
        CPQDIF_PC_FlatFile missing;
        missing.SetFileName(path);
        EXPECT_FALSE(missing.Open());
        EXPECT_EQ(missing.GetRecordCount(), 0);
    }
}

TEST(FlatFileOpenTest, TheChainEndsAtEveryFaultKeepingTheRecordsBefore) {
    // Without compression settings the bodies are stored plain, so the damage below concerns only
    // headers and links.
    const FileImage good = ThreeRecords(ContainerRoot(std::nullopt, std::nullopt), false);
    const std::int32_t size = std::int32_t(good.bytes.size());
    const std::int32_t second = good.positions[1], third = good.positions[2];
    // SetNextLink(1, ...) changes the second record's link, so the third is lost and 2 remain.
    // SetNextLink(2, ...) changes the last record's link, so all 3 stay although Open fails. A
    // link must lead forward past the header it stands in: second + 32 is ahead of the record's
    // start yet still refused. The value size is one past the last byte, so it is refused too. A
    // fault in the first header leaves nothing.
    const struct {
        const char* name;
        std::function<void(FileImage&)> damage;
        bool result;
        std::size_t records;
    } cases[] = {
        {"the last link 0", [](FileImage&) {}, true, 3},
        {"a link at the end", [&](FileImage& f) { f.SetNextLink(1, size); }, false, 2},
        {"a link past the end", [&](FileImage& f) { f.SetNextLink(1, size + 1000); }, false, 2},
        {"a link to itself", [&](FileImage& f) { f.SetNextLink(1, second); }, false, 2},
        {"a link into its own header", [&](FileImage& f) { f.SetNextLink(1, second + 32); }, false, 2},
        {"a link backwards", [&](FileImage& f) { f.SetNextLink(2, second); }, false, 3},
        {"a link back near the start", [&](FileImage& f) { f.SetNextLink(1, 1); }, false, 2},
        {"a negative link", [&](FileImage& f) { f.SetNextLink(1, -64); }, false, 2},
        {"no signature mid-chain", [&](FileImage& f) { f.bytes[std::size_t(third) + 15] = 'X'; }, false, 2},
        {"a header cut short", [&](FileImage& f) { f.bytes.resize(std::size_t(third) + 40); }, false, 2},
        {"a first header without the signature", [&](FileImage& f) { f.bytes[0] ^= 1; }, false, 0},
        {"a first body past a short header", [&](FileImage& f) { f.SetHeaderSize(0, 32); }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each damage edits the image in place, so every case starts from its own copy of the good
        // one.
        FileImage file = good;
        c.damage(file);
        const Opened o = OpenImage(file.bytes);
        EXPECT_EQ(o.result, c.result);
        ASSERT_EQ(o.dumps.size(), c.records);
        // The record before the fault must still give its whole body, although Open returned
        // false.
        if (c.records >= 2) {
            EXPECT_EQ(o.dumps[1], kObs1);
        }
    }
}

TEST(FlatFileOpenTest, BodiesThatDoNotInflateLeaveAnEmptyRoot) {
    const Bytes plain = LayOut(ObservationRoot(1));
    const Bytes zlib = Zlib(plain);
    Bytes corrupt = zlib;
    // One byte in the middle is changed, leaving the length and both ends of the stream as they
    // were.
    corrupt[corrupt.size() / 2] ^= 0x55;
    Bytes badTrailer = zlib;
    // A zlib stream ends in a checksum of the plain data. Changing its last byte leaves the data
    // itself intact, so only a reader that verifies the checksum turns this body down.
    badTrailer.back() ^= 1;
    // Zeros that inflate a thousandfold, and a body whose size states more than the file has.
    const Bytes bomb = Zlib(Concat({plain, Bytes(8 << 20, 0)}));
    // Cutting 6 bytes removes the 4-byte checksum and 2 bytes before it. The bomb inflates to over
    // 8 MiB against a limit of 1 MiB; it begins with the real observation, so keeping a partial
    // result would show up as elements in the dump. The limit is inclusive: a body of exactly
    // plain.size() bytes passes, and a limit one byte lower fails it.
    const struct {
        const char* name;
        Bytes stored;
        std::int64_t limit;
        std::string dump;
    } cases[] = {
        {"whole", zlib, -1, kObs1},
        {"cut short", Bytes(zlib.begin(), zlib.end() - 6), -1, ""},
        {"corrupt", corrupt, -1, ""},
        {"a wrong checksum", badTrailer, -1, ""},
        {"stored, not compressed", plain, -1, ""},
        {"a bomb past the limit", bomb, 1 << 20, ""},
        {"within a limit of its size", zlib, std::int64_t(plain.size()), kObs1},
        {"a byte past a limit", zlib, std::int64_t(plain.size()) - 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileImage file;
        file.Record(tagContainer, LayOut(ContainerRoot(2, 1))).Record(tagRecObservation, c.stored);
        const Opened o = OpenImage(file.bytes, c.limit);
        // Open succeeds in every case because it does not read the observation's body. The failure
        // shows only in GetRecordWithBody, as a collection without elements.
        EXPECT_TRUE(o.result);
        ASSERT_EQ(o.dumps.size(), 2u);
        EXPECT_EQ(o.dumps[1], c.dump);
    }
}

std::vector<std::unique_ptr<CPQDIF_R_General>> FourRecords(bool compressed) {
    std::vector<std::unique_ptr<CPQDIF_R_General>> records;
    // The container's settings have to agree with the stream processor the caller writes with, or
    // the bodies would not decode when read back.
    pqdif_bytes::Node container = compressed ? ContainerRoot(2, 1) : ContainerRoot(std::nullopt, std::nullopt);
    container.children.push_back(Scalar(tagCreation, 50, Stamp(45000, 12.25)));
    records.push_back(pqdif_trees::RecordOf(tagContainer, container));
    records.push_back(pqdif_trees::RecordOf(
        tagRecDataSource, Coll(Tag(0), {Scalar(tagDataSourceTypeID, 60, GuidBytes(ID_DS_TYPE_MANUAL)),
                                        Coll(tagChannelDefns, {Coll(tagOneChannelDefn, {Text(tagChannelName, "Va")})})})));
    records.push_back(pqdif_trees::RecordOf(tagRecMonitorSettings, Coll(Tag(0), {Scalar(tagNominalFrequency, 41, LE(60.0))})));
    // 5000 floats of 4 bytes make a 20000-byte body. The values run from 0 to 49.5 in steps of 0.5
    // and repeat every 100 samples, so sample 101 is 0.5 again and zlib has much to compress.
    Bytes samples;
    for (int i = 0; i < 5000; ++i) Append(samples, LE(float(i % 100) * 0.5f));
    records.push_back(pqdif_trees::RecordOf(tagRecObservation, Coll(Tag(0), {Vec(tagSeriesValues, 40, 5000, samples)})));
    return records;
}

// The pointers are borrowed: they hold only as long as the vector of owners does.
std::vector<CPQDIF_R_General*> Pointers(const std::vector<std::unique_ptr<CPQDIF_R_General>>& records) {
    std::vector<CPQDIF_R_General*> out;
    for (const auto& r : records) out.push_back(r.get());
    return out;
}

TEST(FlatFileWriteTest, ARecordWrittenThroughTheLibraryReadsBackAsTheSameBytes) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        CPQDIF_SP_Nothing copy;
        CPQDIF_SP_ZLIB zlib;
        // The cast gives both branches a common base type. Without it the conditional would have
        // two sibling classes and no type to settle on.
        CPQDIF_StreamProcessor& bodies = compressed ? static_cast<CPQDIF_StreamProcessor&>(zlib) : copy;
        auto records = FourRecords(compressed);
        CPQDIF_S_Chunk chunk;
        ASSERT_TRUE(pqdif_trees::WriteFile(chunk, Pointers(records), bodies));
        const Bytes image(chunk.GetChunkData(), chunk.GetChunkData() + chunk.GetChunkSize());

        // The same through a file.
        TempFile temp({});
        CPQDIF_S_FlatFile file;
        ASSERT_TRUE(file.Open(temp.path, false));
        // A fresh set of records starts this write from the same state as the first. The temporary
        // vector lives until the end of the full expression, so the borrowed pointers stay valid
        // throughout the call.
        ASSERT_TRUE(pqdif_trees::WriteFile(file, Pointers(FourRecords(compressed)), bodies));
        // The stream is still open here, so the comparison also needs WriteFile to have left
        // nothing waiting in a buffer.
        EXPECT_EQ(temp.Read(), image);

        CPQDIF_PC_FlatFile controller;
        controller.SetMemoryImage(image.data(), image.size());
        ASSERT_TRUE(controller.Open());
        ASSERT_EQ(controller.GetRecordCount(), 4);
        std::vector<CPQDIF_R_General*> read;
        for (int i = 0; i < 4; ++i) {
            auto* r = dynamic_cast<CPQDIF_R_General*>(controller.GetRecordWithBody(i));
            ASSERT_NE(r, nullptr);
            // The first set has been through WriteFile by now, so its headers are compared as they
            // were written.
            EXPECT_EQ(r->GetHeaderImage(), records[std::size_t(i)]->GetHeaderImage());
            EXPECT_EQ(Dump(*r->GetCollection()), Dump(*records[std::size_t(i)]->GetCollection()));
            read.push_back(r);
        }
        // Writing the records that were just read must give the first image again, byte for byte.
        // The controller still owns them, so it has to outlive this write.
        CPQDIF_S_Chunk again;
        ASSERT_TRUE(pqdif_trees::WriteFile(again, read, bodies));
        EXPECT_EQ(Bytes(again.GetChunkData(), again.GetChunkData() + again.GetChunkSize()), image);
    }
}

TEST(PersistControllerTest, RecordsGoInAtAnyIndexUpToTheCountAndComeOutWhole) {
    CPQDIF_PC_FlatFile controller;
    for (int kind : {1, 4}) {
        auto record = g_PQDIFFactory.CreateRecord(kind);
        // An index equal to the count appends. Success empties the caller's pointer, which the
        // next check relies on.
        ASSERT_TRUE(controller.InsertRecord(std::move(record), controller.GetRecordCount()));
        EXPECT_EQ(record, nullptr);
    }
    auto extra = g_PQDIFFactory.CreateRecord(2);
    // The count is 2 here, so 3 and -1 both fall outside the range. std::move alone transfers
    // nothing, and a refused insert must leave the record with the caller so that it can be
    // offered again.
    EXPECT_FALSE(controller.InsertRecord(std::move(extra), controller.GetRecordCount() + 1));
    EXPECT_FALSE(controller.InsertRecord(std::move(extra), -1));
    ASSERT_NE(extra, nullptr);  // still the caller's
    // Going in at 1 moves the observation up, so the order of kinds becomes 1, 2, 4.
    EXPECT_TRUE(controller.InsertRecord(std::move(extra), 1));
    ASSERT_EQ(controller.GetRecordCount(), 3);

    PQDIFGuid type;
    controller.GetRecord(1)->GetTypeTag(type);
    EXPECT_EQ(type, tagRecDataSource);
    // Ownership passes to the caller. The count drops to 2, which makes index 2 out of range for
    // the calls that follow.
    std::unique_ptr<CPQDIFRecord> removed = controller.RemoveRecord(2);
    ASSERT_NE(removed, nullptr);
    removed->GetTypeTag(type);
    EXPECT_EQ(type, tagRecObservation);
    EXPECT_EQ(controller.GetRecordCount(), 2);
    EXPECT_EQ(controller.RemoveRecord(2), nullptr);
    EXPECT_EQ(controller.RemoveRecord(-1), nullptr);
    EXPECT_EQ(controller.GetRecord(2), nullptr);
    EXPECT_EQ(controller.GetRecord(-1), nullptr);
    // A controller without a stream hands its records back as they are.
    EXPECT_EQ(controller.GetRecordWithBody(1), controller.GetRecord(1));
}

TEST(PersistControllerTest, NewContainersTakeRecordZero) {
    CPQDIF_PC_FlatFile controller;
    // 43200 seconds is half of a day's 86400, so the stamp dumps as 45000.5.
    controller.SetContainer("a.pqd", PQDIFTimeStamp(45000, 43200.0), {1, 5, 1, 5});
    ASSERT_EQ(controller.GetRecordCount(), 1);
    const CPQDIFRecord* container = controller.GetRecord(0);
    PQDIFGuid type;
    container->GetTypeTag(type);
    EXPECT_EQ(type, tagContainer);
    EXPECT_EQ(Dump(*container->GetCollection()),
              "tagVersionInfo:v32[1,5,1,5] tagFileName:v10\"a.pqd\" tagCreation:s50=45000.5");

    controller.InsertRecord(g_PQDIFFactory.CreateRecord(4), 1);
    // The braces set every slot to null. Only slots 0 and 12 get text, and only those two become
    // elements.
    std::array<const char*, 13> texts{};
    texts[0] = "en";
    texts[12] = "notes";
    // The summary container replaces the one at index 0 rather than adding to it: the version,
    // file name and creation elements are gone, the count stays 2, and the observation keeps index
    // 1.
    controller.SetContainerSummary(texts);
    ASSERT_EQ(controller.GetRecordCount(), 2);
    EXPECT_EQ(Dump(*controller.GetRecord(0)->GetCollection()), "tagLanguage:v10\"en\" tagNotes:v10\"notes\"");
    controller.GetRecord(1)->GetTypeTag(type);
    EXPECT_EQ(type, tagRecObservation);
}

TEST(FactoryTest, EachKindMakesItsObject) {
    EXPECT_NE(dynamic_cast<CPQDIF_PC_FlatFile*>(g_PQDIFFactory.CreatePersistController(0).get()), nullptr);
    EXPECT_EQ(g_PQDIFFactory.CreatePersistController(1), nullptr);
    EXPECT_NE(dynamic_cast<CPQDIF_S_FlatFile*>(g_PQDIFFactory.CreateStreamIO(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CPQDIF_S_Chunk*>(g_PQDIFFactory.CreateStreamIO(1).get()), nullptr);
    EXPECT_EQ(g_PQDIFFactory.CreateStreamIO(2), nullptr);
    EXPECT_NE(dynamic_cast<CPQDIF_SP_Nothing*>(g_PQDIFFactory.CreateStreamProcessor(ID_COMP_ALG_NONE).get()), nullptr);
    EXPECT_NE(dynamic_cast<CPQDIF_SP_ZLIB*>(g_PQDIFFactory.CreateStreamProcessor(ID_COMP_ALG_ZLIB).get()), nullptr);
    EXPECT_EQ(g_PQDIFFactory.CreateStreamProcessor(ID_COMP_ALG_PKZIPCL), nullptr);
    // The position in this array is the kind number passed to CreateRecord, so the order matters.
    const PQDIFGuid types[] = {tagBlank, tagContainer, tagRecDataSource, tagRecMonitorSettings, tagRecObservation};
    for (int kind = 0; kind < 5; ++kind) {
        auto record = g_PQDIFFactory.CreateRecord(kind);
        ASSERT_NE(dynamic_cast<CPQDIF_R_General*>(record.get()), nullptr);
        PQDIFGuid type;
        record->GetTypeTag(type);
        EXPECT_EQ(type, types[kind]);
    }
    EXPECT_EQ(g_PQDIFFactory.CreateRecord(5), nullptr);
    // Element kinds run from 1 to 3, and each object reports the kind it was made with. The
    // numbers on either side, 0 and 4, give null.
    for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(g_PQDIFFactory.CreateElement(kind)->GetElementType(), kind);
    EXPECT_EQ(g_PQDIFFactory.CreateElement(0), nullptr);
    EXPECT_EQ(g_PQDIFFactory.CreateElement(4), nullptr);
}

}  // namespace
