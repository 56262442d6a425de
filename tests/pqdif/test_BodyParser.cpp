/*
 * Checks how record bodies turn from bytes into element trees and back. The parser cases build a
 * body from entries and blocks, run it through PQController and compare the result flag and a text
 * dump of the tree. Further cases bound the depth, the element count and the copied bytes when
 * links nest deeply or share blocks. The serializer cases go the other way: a tree is written
 * through a record into a memory chunk, and the bytes are compared with LayOut's or parsed again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/PQDIFByteBuilder.h"
#include "support/PQDIFTestTrees.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_R_General.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_S_Chunk.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQController.h"
#include "pqdif/PQDIFBytes.h"

using namespace pqdif_bytes;
using pqdif_trees::Dump;
using pqdif_trees::Tag;

namespace {

struct Parsed {
    bool result = false;
    std::string dump;
    int elements = 0;
    std::int64_t valueBytes = 0;  // bytes held by vectors
};

// A nested collection counts as one element and then adds its contents, while the collection first
// passed in is not counted: a root dumped as 1:c(2:s32=5) gives 2.
void Count(const CPQDIF_E_Collection& c, Parsed& p) {
    for (int i = 0; i < c.GetCount(); ++i) {
        ++p.elements;
        if (const auto* sub = dynamic_cast<const CPQDIF_E_Collection*>(c.GetAt(i))) Count(*sub, p);
        if (const auto* v = dynamic_cast<const CPQDIF_E_Vector*>(c.GetAt(i)))
            p.valueBytes += std::int64_t(v->GetCount()) * v->GetValueSize();
    }
}

Parsed ParseBody(const Bytes& body) {
    CPQDIF_E_Collection root;
    PQController controller;
    Parsed p;
    // An empty vector's data() may be null, so an empty body is passed as a real address with
    // length 0.
    static const std::uint8_t kNothing = 0;
    p.result = controller.Parse(body.empty() ? &kNothing : body.data(), body.size(), &root);
    p.dump = Dump(root);
    Count(root, p);
    return p;
}

Entry U4(int tag, std::uint32_t v) { return Entry::Embedded(Tag(tag), 32, LE(v)); }

struct BodyCase {
    const char* name;
    Bytes body;
    bool result;
    // One item per element, as tag:kind. s41=1.5 is a scalar of physical type 41, v40[1,2,3] a
    // vector of type 40, and c(...) a collection with its children.
    const char* dump;
};

TEST(BodyParserTest, BodiesParseIntoTheirTrees) {
    Entry skipped = U4(2, 2);
    skipped.elementType = 7;
    // The timestamp holds 2 days and 43200 seconds, which is half a day, hence 2.5. In the UINT4
    // case the 0xFFFFFFFF would show if more than the type's four bytes were read. An empty root
    // answers false, but an empty child does not.
    const BodyCase cases[] = {
        {"embedded REAL8 from entry bytes 20-27", CollectionBlock({Entry::Embedded(Tag(1), 41, LE(1.5))}), true,
         "1:s41=1.5"},
        {"embedded UINT4 from bytes 20-23 only",
         CollectionBlock({Entry::Embedded(Tag(1), 32, Concat({LE(7u), LE(0xFFFFFFFFu)}))}), true, "1:s32=7"},
        {"a timestamp in a block", Concat({CollectionBlock({Entry::Scalar(Tag(1), 50, 32, 12)}), Stamp(2, 43200.0)}),
         true, "1:s50=2.5"},
        {"a vector with its count",
         Concat({CollectionBlock({Entry::Vector(Tag(1), 40, 32, 16)}), LE(3), LE(1.0f), LE(2.0f), LE(3.0f)}), true,
         "1:v40[1,2,3]"},
        {"an empty vector", Concat({CollectionBlock({Entry::Vector(Tag(1), 41, 32, 4)}), LE(0)}), true, "1:v41[]"},
        {"nested collections", LayOut(Coll(Tag(0), {Coll(Tag(1), {Coll(Tag(2), {UInt4(Tag(3), 5)})})})), true,
         "1:c(2:c(3:s32=5))"},
        {"an empty root", LE(0), false, ""},
        {"an empty child", LayOut(Coll(Tag(0), {Coll(Tag(1)), UInt4(Tag(2), 4)})), true, "1:c() 2:s32=4"},
        {"equal tags in file order", CollectionBlock({U4(5, 1), U4(2, 9), U4(5, 2)}), true,
         "2:s32=9 5:s32=1 5:s32=2"},
        {"element type 7 skipped", CollectionBlock({U4(1, 1), skipped, U4(3, 3)}), true, "1:s32=1 3:s32=3"},
        {"a collection link of 0 ends the collection",
         CollectionBlock({U4(1, 1), Entry::Collection(Tag(2), 0, 4), U4(3, 3)}), false, "1:s32=1"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = ParseBody(c.body);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.dump, c.dump);
    }
}

// The root's table: a good scalar (tag 1), the entry under test (tag 2), another good scalar
// (tag 9), then blocks from offset 88.
constexpr std::int32_t kBlocks = 4 + 3 * 28;
// Tag 9 shows where parsing stopped: it is in the dump only if the table was read on past tag 2.
// The blocks start right behind the table, so without blocks a link to 88 points at the very end
// of the body.
Bytes Malformed(const Entry& bad, const Bytes& blocks = {}) {
    return Concat({CollectionBlock({U4(1, 1), bad, U4(9, 9)}), blocks});
}

TEST(BodyParserTest, MalformedEntriesEndTheirCollectionKeepingWhatCameBefore) {
    // In the count x size case, 0x7FFFFFFF values of 8 bytes need 17179869176 bytes, which 32-bit
    // arithmetic would wrap to -8. In the two-level cycle the first block takes 4 + 28 = 32 bytes,
    // so the second lies at 120 and links back to 88, already read as tag 2's block; tag 4 is
    // dropped.
    const BodyCase cases[] = {
        {"a collection link at the end", Malformed(Entry::Collection(Tag(2), kBlocks)), false, "1:s32=1"},
        {"a negative collection link", Malformed(Entry::Collection(Tag(2), -1)), false, "1:s32=1"},
        {"a scalar link at the end", Malformed(Entry::Scalar(Tag(2), 50, kBlocks, 12)), false, "1:s32=1"},
        {"a negative scalar link", Malformed(Entry::Scalar(Tag(2), 32, -4, 4)), false, "1:s32=1"},
        {"a scalar value past the end", Malformed(Entry::Scalar(Tag(2), 50, kBlocks, 12), Bytes(8, 0)), false,
         "1:s32=1"},
        {"a vector count without 4 bytes", Malformed(Entry::Vector(Tag(2), 40, kBlocks, 4), Bytes(2, 0)), false,
         "1:s32=1"},
        {"vector values past the end", Malformed(Entry::Vector(Tag(2), 40, kBlocks, 16), Concat({LE(3), Bytes(8, 0)})),
         false, "1:s32=1"},
        {"a count x size beyond 32 bits",
         Malformed(Entry::Vector(Tag(2), 41, kBlocks, 20), Concat({LE(0x7FFFFFFF), Bytes(16, 0)})), false, "1:s32=1"},
        {"a negative vector count", Malformed(Entry::Vector(Tag(2), 40, kBlocks, 4), LE(-1)), false, "1:s32=1"},
        {"an embedded GUID", Malformed(Entry::Embedded(Tag(2), 60, Bytes(8, 1))), false, "1:s32=1"},
        {"an embedded timestamp", Malformed(Entry::Embedded(Tag(2), 50, Bytes(8, 1))), false, "1:s32=1"},
        {"an embedded COMPLEX16", Malformed(Entry::Embedded(Tag(2), 43, Bytes(8, 1))), false, "1:s32=1"},
        {"a root table past the end", CollectionBlock({U4(1, 1), U4(2, 2)}, 3), false, ""},
        {"a root under 4 bytes", Bytes{1, 0, 0}, false, ""},
        {"an empty body", Bytes{}, false, ""},
        // A child's own faults end the child; its parent goes on.
        {"a child's table past the end",
         Malformed(Entry::Collection(Tag(2), kBlocks), CollectionBlock({U4(3, 3)}, 2)), true, "1:s32=1 2:c() 9:s32=9"},
        {"a child's count without 4 bytes", Malformed(Entry::Collection(Tag(2), kBlocks), Bytes(2, 1)), true,
         "1:s32=1 2:c() 9:s32=9"},
        {"a collection that links to itself",
         Malformed(Entry::Collection(Tag(2), kBlocks), CollectionBlock({U4(3, 3), Entry::Collection(Tag(4), kBlocks)})),
         true, "1:s32=1 2:c(3:s32=3) 9:s32=9"},
        {"a two-level cycle",
         Malformed(Entry::Collection(Tag(2), kBlocks),
                   Concat({CollectionBlock({Entry::Collection(Tag(3), kBlocks + 32)}),
                           CollectionBlock({Entry::Collection(Tag(4), kBlocks)})})),
         true, "1:s32=1 2:c(3:c()) 9:s32=9"},
        {"a link back to the root", Malformed(Entry::Collection(Tag(2), kBlocks), CollectionBlock({Entry::Collection(Tag(3), 0)})),
         true, "1:s32=1 2:c() 9:s32=9"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = ParseBody(c.body);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.dump, c.dump);
    }
}

// Levels of collections, the root the first, the last holding a scalar.
pqdif_bytes::Node Nested(int levels) {
    // The innermost collection is already one level, so the loop wraps it levels - 1 times.
    pqdif_bytes::Node inner = Coll(Tag(1), {UInt4(Tag(9), 1)});
    for (int i = 0; i < levels - 1; ++i) inner = Coll(Tag(1), {inner});
    return inner;
}

int Depth(const CPQDIF_E_Collection& c) {
    int deepest = 0;
    for (int i = 0; i < c.GetCount(); ++i)
        if (const auto* sub = dynamic_cast<const CPQDIF_E_Collection*>(c.GetAt(i))) deepest = std::max(deepest, Depth(*sub));
    return deepest + 1;
}

// The root is level 1, so 64 levels come back whole while 65 and 200 are cut to 64. Only the depth
// of the tree is compared here, not Parse's result.
TEST(BodyParserTest, NestingStopsAt64Levels) {
    for (int levels : {64, 65, 200}) {
        SCOPED_TRACE(levels);
        const Bytes body = LayOut(Nested(levels));
        CPQDIF_E_Collection root;
        PQController().Parse(body.data(), body.size(), &root);
        EXPECT_EQ(Depth(root), std::min(levels, 64));
    }
}

TEST(BodyParserTest, SharedBlocksCannotMultiplyTheTree) {
    // Every level's two entries share the next level's block: 2^24 elements if both were taken.
    Bytes shared;
    constexpr int kLevels = 24;
    for (int level = 0; level < kLevels; ++level) {
        // A block of two entries takes 4 + 2 * 28 = 60 bytes, so the next one starts 60 bytes
        // after this one.
        const std::int32_t next = std::int32_t(shared.size()) + 60;
        Append(shared, CollectionBlock({Entry::Collection(Tag(1), next), Entry::Collection(Tag(2), next)}));
    }
    Append(shared, CollectionBlock({U4(3, 3)}));
    const Parsed fan = ParseBody(shared);
    // One collection survives for each of the 24 levels, and the last block adds its scalar: 25. A
    // second link to a block already read adds nothing.
    EXPECT_EQ(fan.elements, kLevels + 1);

    // Children whose tables overlap, each reading as many scalars again: a table of the root's
    // links into a run of one 28-byte pattern that reads, from any period on, as a count of
    // kRun followed by kRun embedded scalars.
    constexpr int kChildren = 1000, kRun = 1000;
    const std::int32_t run = 4 + 28 * kChildren;
    std::vector<Entry> links;
    for (int i = 0; i < kChildren; ++i) links.push_back(Entry::Collection(Tag(1), run + 28 * i));
    Bytes overlap = CollectionBlock(links);
    // A period is 4 + 16 + 4 + 4 = 28 bytes, the size of an entry. Read from its start it gives
    // the count 1000; the entry behind that takes the 7s as its tag and 5 as its value, and ends
    // on the next period's count, so the following entry reads the same.
    Bytes period = Concat({LE(std::int32_t(kRun)), Bytes(16, 7), Bytes{2, 32, 1, 0}, LE(5u)});
    for (int i = 0; i < kChildren + kRun + 1; ++i) Append(overlap, period);
    const Parsed wide = ParseBody(overlap);
    EXPECT_GT(wide.elements, kChildren + kRun);  // some children do parse
    // Reading each child in full would give 1000 + 1000 * 1000 = 1001000 elements. The body has
    // 84032 bytes, so the limit is 2 * 84032 / 28 = 6002.
    EXPECT_LE(wide.elements, 2 * std::int64_t(overlap.size()) / 28);

    // Many vectors of one large block.
    constexpr int kVectors = 1000;
    const std::int32_t block = 4 + 28 * kVectors;
    std::vector<Entry> vectors;
    for (int i = 0; i < kVectors; ++i) vectors.push_back(Entry::Vector(Tag(1), 30, block, 4 + 100000));
    const Bytes many = Concat({CollectionBlock(vectors), LE(100000), Bytes(100000, 1)});
    const Parsed copied = ParseBody(many);
    EXPECT_GE(copied.valueBytes, 100000);
    // One copy is 100000 bytes and the body 128008, so the limit of 256016 has room for two copies
    // of the 1000 the table asks for.
    EXPECT_LE(copied.valueBytes, 2 * std::int64_t(many.size()));
}

// The body the library writes for the tree: behind the header of a record at position 0.
Bytes WrittenBody(std::unique_ptr<CPQDIF_E_Collection> tree, bool* ok = nullptr) {
    CPQDIF_R_General record;
    record.SetCollection(std::move(tree));
    CPQDIF_S_Chunk stream;
    CPQDIF_SP_Nothing copy;
    stream.SetProcessor(&copy);
    const bool written = record.WriteBody(stream);
    if (ok) *ok = written;
    if (!written) return {};
    // The sizes are taken from the record after the write. The body begins headerSize bytes into
    // the chunk, so that part is left out of the answer.
    std::int32_t headerSize = 0, bodySize = 0;
    record.GetSizes(headerSize, bodySize);
    const std::uint8_t* data = stream.GetChunkData();
    return Bytes(data + headerSize, data + headerSize + bodySize);
}

TEST(BodySerializerTest, ATextVectorTakesAnEntryTableAndOnePaddedBlock) {
    const pqdif_bytes::Node tree = Coll(Tag(0), {Text(Tag(1), "abc")});
    const Bytes body = WrittenBody(pqdif_trees::ToTree(tree));
    ASSERT_EQ(body.size(), 40u);
    // An entry holds its link at byte 20 and its size at byte 24. The table ends at 4 + 28 = 32,
    // where the block begins: a 4-byte count and 4 bytes for the text, 8 in all, which makes 40.
    EXPECT_EQ(LoadLE<std::int32_t>(body.data() + 4 + 20), 32);
    EXPECT_EQ(LoadLE<std::int32_t>(body.data() + 4 + 24), 8);
    EXPECT_EQ(body, LayOut(tree));
}

TEST(BodySerializerTest, EveryPhysicalTypeRoundTrips) {
    const int types[] = {1, 2, 3, 10, 11, 20, 21, 22, 30, 31, 32, 40, 41, 42, 43, 50, 60};
    std::vector<pqdif_bytes::Node> children;
    int tag = 1;
    for (int type : types) {
        const int size = GetPhysicalTypeSize(type);
        Bytes value(static_cast<std::size_t>(size)), values(static_cast<std::size_t>(3 * size));
        for (std::size_t i = 0; i < value.size(); ++i) value[i] = std::uint8_t(i * 37 + std::size_t(type));
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::uint8_t(i * 11 + std::size_t(type));
        children.push_back(Scalar(Tag(tag++), type, value));
        children.push_back(Vec(Tag(tag++), type, 3, values));
    }
    children.push_back(Coll(Tag(tag++), {UInt4(Tag(1), 1), Coll(Tag(2))}));
    const pqdif_bytes::Node tree = Coll(Tag(0), children);

    const Bytes body = WrittenBody(pqdif_trees::ToTree(tree));
    EXPECT_EQ(body, LayOut(tree));
    const Parsed back = ParseBody(body);
    EXPECT_EQ(back.dump, Dump(*pqdif_trees::ToTree(tree)));
    // The 17 types give 34 elements; the last collection, its UINT4 and its empty collection add
    // 3.
    EXPECT_EQ(back.elements, 2 * int(std::size(types)) + 3);
}

TEST(BodySerializerTest, AnyChildThatFailsFailsTheBody) {
    // A scalar of a type without a value layout cannot be written; it sorts first.
    auto tree = pqdif_trees::ToTree(Coll(Tag(0), {Scalar(Tag(1), 7, Bytes{1}), UInt4(Tag(2), 2)}));
    // In both halves ok starts as the opposite of the expected answer, so the check passes only if
    // WrittenBody has set it.
    bool ok = true;
    WrittenBody(std::move(tree), &ok);
    EXPECT_FALSE(ok);

    ok = false;
    WrittenBody(pqdif_trees::ToTree(Coll(Tag(0))), &ok);
    EXPECT_TRUE(ok);  // an empty root is a body of its count alone
}

}  // namespace
