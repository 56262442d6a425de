/*
 * Compresses or expands the stream's unread input into its output buffer through zlib. Both
 * directions refuse empty input and input above UINT_MAX, the most zlib's uInt counters hold. Only
 * encoding updates the checksum.
 */
#include "pqdif/CPQDIF_SP_ZLIB.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

#include "pqdif/CPQDIF_StreamIO.h"

bool CPQDIF_SP_ZLIB::Encode() {
    const std::uint8_t* in = nullptr;
    std::size_t n = 0;
    if (!stream_ || !stream_->GetInput(in, 0, n) || n > UINT_MAX) return false;
    // With room for the worst case, a single deflate call can finish the stream, so any result but
    // Z_STREAM_END is an error.
    const uLong bound = compressBound(uLong(n));
    std::uint8_t* out = nullptr;
    if (bound > UINT_MAX || !stream_->ReserveOutput(out, bound)) return false;

    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    z.next_out = out;
    z.avail_out = uInt(bound);
    const int result = deflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    // Ended before the result is tested, so zlib's state is freed on failure too.
    const bool ended = deflateEnd(&z) == Z_OK;
    if (result != Z_STREAM_END || !ended) return false;
    checksum_ = std::uint32_t(adler32_z(checksum_, out, produced));
    return stream_->CommitOutput(produced);
}

bool CPQDIF_SP_ZLIB::Decode() {
    const std::uint8_t* in = nullptr;
    std::size_t n = 0;
    if (!stream_ || !stream_->GetInput(in, 0, n) || n > UINT_MAX) return false;
    // A compressed body usually grows some fold; the buffer grows geometrically beyond that.
    const std::size_t chunk = std::max<std::size_t>(n > SIZE_MAX / 4 ? SIZE_MAX : 4 * n, 32768);

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(n);
    std::int64_t decoded = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        // One byte beyond the limit shows a body that goes past it.
        const std::int64_t room = std::min<std::int64_t>({std::int64_t(chunk), decodeLimit_ + 1 - decoded, UINT_MAX});
        std::uint8_t* out = nullptr;
        if (room <= 0 || !stream_->ReserveOutput(out, std::size_t(room))) {
            result = Z_MEM_ERROR;
            break;
        }
        // Set anew each pass, because reserving may have moved the output buffer.
        z.next_out = out;
        z.avail_out = uInt(room);
        // A truncated body runs out of input, and the next call, unable to progress, returns
        // Z_BUF_ERROR and ends the loop.
        result = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = std::size_t(room) - z.avail_out;
        stream_->CommitOutput(produced);
        decoded += std::int64_t(produced);
        if (decoded > decodeLimit_) result = Z_BUF_ERROR;
    }
    const bool ended = inflateEnd(&z) == Z_OK;
    return result == Z_STREAM_END && ended;
}
