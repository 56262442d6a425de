// A record body deflated as one zlib stream (RFC 1950 header, deflate data at level 9, Adler-32
// of the whole) from the blocks it lies in. Level 9 runs at about 1 MB/s on waveform values, so a
// large body is cut into chunks that worker threads deflate side by side: each chunk a raw deflate
// primed with the 32 KB of input before it, ended on a byte boundary by a sync flush (the last by
// the stream's end), so that the chunks joined in order are one deflate stream that any inflater
// reads as if it had been made in one go.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

struct DeflatePiece {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Takes the next compressed bytes in stream order; false stops the deflating.
using DeflateSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

struct DeflateOptions {
    // Chunk length of the parallel path; a chunk's output waits in memory until it is written, and
    // at most two chunks per worker are under way or waiting.
    std::size_t chunkSize = std::size_t(256) << 10;
    // Inputs shorter than this are deflated as one stream on the calling thread.
    std::size_t parallelFrom = std::size_t(512) << 10;
    // zlib's allocator for every stream made (null: zlib's own).
    alloc_func zalloc = Z_NULL;
    free_func zfree = Z_NULL;
    voidpf opaque = Z_NULL;
};

// Deflates the pieces' bytes, in order, into one zlib stream given to `write` as it is made. False
// when a stream cannot be made, a deflate call fails, memory runs out or `write` gives false;
// what was written before is then not a whole stream.
bool DeflateZlib9(std::span<const DeflatePiece> pieces, const DeflateSink& write, const DeflateOptions& options = {});
