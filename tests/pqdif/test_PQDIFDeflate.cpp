// The record bodies' zlib streams: one stream or chunks deflated side by side, each inflating back
// to the same bytes through plain zlib (header and Adler-32 checked) about as small as one
// stream, and every failure on the way giving false.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pqdif/PQDIFDeflate.h"
#include "support/PQDIFWalker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A waveform as the export writes it, floats widened to doubles, repeating every `period` points.
Bytes Wave(std::size_t points, std::size_t period) {
    Bytes bytes(points * 8);
    for (std::size_t k = 0; k < points; ++k) {
        const double v = double(float(std::sin(6.283185307179586 * double(k % period) / double(period))));
        std::memcpy(bytes.data() + 8 * k, &v, 8);
    }
    return bytes;
}

Bytes Ramp(std::size_t points) {
    Bytes bytes(points * 8);
    for (std::size_t k = 0; k < points; ++k) {
        const double v = double(float(k) * 0.25f);
        std::memcpy(bytes.data() + 8 * k, &v, 8);
    }
    return bytes;
}

// The bytes cut at the given lengths (the rest in a last piece).
std::vector<DeflatePiece> Cut(const Bytes& bytes, const std::vector<std::size_t>& lengths) {
    std::vector<DeflatePiece> pieces;
    std::size_t at = 0;
    for (std::size_t n : lengths) {
        pieces.push_back({bytes.data() + at, n});
        at += n;
    }
    pieces.push_back({bytes.data() + at, bytes.size() - at});
    return pieces;
}

struct Deflated {
    bool ok = false;
    Bytes stream;
    std::size_t writes = 0;
};

Deflated Deflate(std::span<const DeflatePiece> pieces, const DeflateOptions& options = {}) {
    Deflated d;
    d.ok = DeflateZlib9(
        pieces,
        [&](const std::uint8_t* data, std::size_t size) {
            d.stream.insert(d.stream.end(), data, data + size);
            ++d.writes;
            return true;
        },
        options);
    return d;
}

Bytes Compress2(const Bytes& bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

TEST(PQDIFDeflate, EveryWayOfCuttingInflatesBackToTheSameBytes) {
    const std::size_t kDefaultChunk = DeflateOptions{}.chunkSize;
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::size_t> cuts;
        std::size_t chunkSize, parallelFrom;
    };
    const std::vector<Case> cases = {
        {"a small body as one stream", Wave(5000, 400), {100, 0, 3}, kDefaultChunk, DeflateOptions{}.parallelFrom},
        {"an empty body", {}, {}, kDefaultChunk, DeflateOptions{}.parallelFrom},
        {"a ramp of doubles in several default chunks", Ramp(5 * kDefaultChunk / 8 + 123), {}, kDefaultChunk,
         DeflateOptions{}.parallelFrom},
        // Chunks shorter than the window, cut across pieces of every size, one of them empty.
        {"small chunks across pieces", Wave(20000, 1500), {5, 4096, 0, 70001, 1}, 10000, 1},
        {"a last chunk that is full", Ramp(8192), {65536 - 17}, 16384, 1},
        {"chunks of one byte", Ramp(64), {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeflateOptions options;
        options.chunkSize = c.chunkSize;
        options.parallelFrom = c.parallelFrom;
        const std::vector<DeflatePiece> pieces = Cut(c.bytes, c.cuts);
        const Deflated d = Deflate(pieces, options);
        ASSERT_TRUE(d.ok);
        Bytes back;
        ASSERT_TRUE(pqdif_walk::Inflate(d.stream.data(), std::uint32_t(d.stream.size()), back));
        EXPECT_TRUE(back == c.bytes) << back.size() << " bytes back of " << c.bytes.size();
        // The header of a level-9 stream, as zlib's own.
        ASSERT_GE(d.stream.size(), 2u);
        EXPECT_EQ(d.stream[0], 0x78);
        EXPECT_EQ(d.stream[1], 0xDA);
    }
}

TEST(PQDIFDeflate, ChunksPrimedWithTheWindowCompressAboutAsWellAsOneStream) {
    // A period of 12 KB, within the window: a chunk deflated without the bytes before it would
    // restate it whole.
    const Bytes bytes = Wave(200000, 1500);
    const std::vector<DeflatePiece> pieces = Cut(bytes, {});
    const std::size_t single = Compress2(bytes).size();
    for (std::size_t chunkSize : {std::size_t(16384), DeflateOptions{}.chunkSize}) {
        SCOPED_TRACE(chunkSize);
        DeflateOptions options;
        options.chunkSize = chunkSize;
        options.parallelFrom = 1;
        const Deflated d = Deflate(pieces, options);
        ASSERT_TRUE(d.ok);
        // Each chunk ends its last block and adds an empty one: some bytes a chunk, no more.
        const double chunks = std::ceil(double(bytes.size()) / double(chunkSize));
        EXPECT_LE(double(d.stream.size()), 1.02 * double(single) + 32 * chunks) << single;
    }
}

// zlib's allocator failing from the nth allocation on.
struct FailingAllocator {
    std::atomic<int> left;
    static voidpf Alloc(voidpf opaque, uInt items, uInt size) {
        auto* self = static_cast<FailingAllocator*>(opaque);
        if (self->left.fetch_sub(1) <= 0) return Z_NULL;
        return std::calloc(items, size);
    }
    static void Free(voidpf, voidpf address) { std::free(address); }
};

TEST(PQDIFDeflate, AFailedStreamOrWriteGivesFalse) {
    const Bytes bytes = Ramp(40000);
    const std::vector<DeflatePiece> pieces = Cut(bytes, {1000});
    constexpr std::size_t kOneStream = std::size_t(1) << 30, kChunks = 1;
    struct Case {
        const char* what;
        int allocations;
        std::size_t parallelFrom;
    };
    // A stream of zlib's makes five allocations.
    for (const Case& c : {Case{"the one stream", 0, kOneStream}, Case{"every chunk", 0, kChunks},
                          Case{"the second chunk on", 7, kChunks}, Case{"a later chunk", 23, kChunks}}) {
        SCOPED_TRACE(c.what);
        FailingAllocator allocator{c.allocations};
        DeflateOptions options;
        options.chunkSize = 20000;
        options.parallelFrom = c.parallelFrom;
        options.zalloc = &FailingAllocator::Alloc;
        options.zfree = &FailingAllocator::Free;
        options.opaque = &allocator;
        EXPECT_FALSE(Deflate(pieces, options).ok);
    }
    // A write that fails stops the stream there, on either path.
    for (std::size_t parallelFrom : {kOneStream, kChunks}) {
        SCOPED_TRACE(parallelFrom);
        DeflateOptions options;
        options.chunkSize = 20000;
        options.parallelFrom = parallelFrom;
        std::size_t writes = 0;
        const bool ok = DeflateZlib9(
            pieces, [&](const std::uint8_t*, std::size_t) { return ++writes < 3; }, options);
        EXPECT_FALSE(ok);
        EXPECT_EQ(writes, 3u);
    }
}

}  // namespace
