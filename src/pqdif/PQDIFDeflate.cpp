#include "pqdif/PQDIFDeflate.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kLevel = 9;
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;  // deflateInit's
constexpr std::size_t kWindow = std::size_t(1) << kWindowBits;

// The single stream's output buffer, written out whenever a call leaves more than half of it used.
constexpr std::size_t kStreamBuffer = 4096;
constexpr std::size_t kStreamFlushAt = 2048;

// The pieces as one run of bytes, read by range.
class Input {
public:
    explicit Input(std::span<const DeflatePiece> pieces) : pieces_(pieces) {
        starts_.reserve(pieces.size());
        for (const DeflatePiece& p : pieces) {
            starts_.push_back(size_);
            size_ += p.size;
        }
    }
    std::uint64_t Size() const { return size_; }

    // Visits the bytes [begin, end) piece by piece; stops at a visit that gives false.
    template <typename Visit>
    bool ForRange(std::uint64_t begin, std::uint64_t end, Visit&& visit) const {
        std::size_t i = std::size_t(std::upper_bound(starts_.begin(), starts_.end(), begin) - starts_.begin());
        for (i = i == 0 ? 0 : i - 1; i < pieces_.size() && begin < end; ++i) {
            const std::uint64_t pieceEnd = starts_[i] + pieces_[i].size;
            if (pieceEnd <= begin) continue;
            const std::uint64_t to = std::min(end, pieceEnd);
            if (!visit(pieces_[i].data + (begin - starts_[i]), std::size_t(to - begin))) return false;
            begin = to;
        }
        return true;
    }

private:
    std::span<const DeflatePiece> pieces_;
    std::vector<std::uint64_t> starts_;
    std::uint64_t size_ = 0;
};

// Ends a stream made by deflateInit or deflateInit2, whatever happens after.
struct DeflateEnd {
    z_stream& z;
    ~DeflateEnd() { deflateEnd(&z); }
};

z_stream NewStream(const DeflateOptions& o) {
    z_stream z{};
    z.zalloc = o.zalloc;
    z.zfree = o.zfree;
    z.opaque = o.opaque;
    return z;
}

bool DeflateWhole(const Input& in, const DeflateSink& write, const DeflateOptions& o) {
    z_stream z = NewStream(o);
    if (deflateInit2(&z, kLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    DeflateEnd end{z};
    std::uint8_t out[kStreamBuffer];
    z.next_out = out;
    z.avail_out = sizeof out;
    // Writes the output once more than the mark (or, at the end, anything) is in it.
    auto drain = [&](std::size_t mark) {
        const std::size_t used = sizeof out - z.avail_out;
        if (used <= mark) return true;
        z.next_out = out;
        z.avail_out = sizeof out;
        return write(out, used);
    };
    const bool fed = in.ForRange(0, in.Size(), [&](const std::uint8_t* data, std::size_t size) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        while (z.avail_in > 0)
            if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR || !drain(kStreamFlushAt)) return false;
        return true;
    });
    if (!fed) return false;
    for (;;) {
        const int r = deflate(&z, Z_FINISH);
        // Z_FINISH with room in the buffer always makes progress; anything else is an error.
        if ((r != Z_OK && r != Z_STREAM_END) || !drain(0)) return false;
        if (r == Z_STREAM_END) return true;
    }
}

// ---- The parallel path ------------------------------------------------------------------------

struct Chunk {
    std::vector<std::uint8_t> bytes;  // the first `used` are the raw deflate output
    std::size_t used = 0;
    uLong adler = 0;  // of the chunk's input alone
    bool ok = false;
};

// Deflates input [begin, end) as a raw deflate primed with the window before it, ended by a sync
// flush, or by the stream's end when it is the last chunk.
bool DeflateChunk(const Input& in, std::uint64_t begin, std::uint64_t end, const DeflateOptions& o, Chunk& c) {
    z_stream z = NewStream(o);
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    DeflateEnd ender{z};
    if (begin > 0) {
        std::array<std::uint8_t, kWindow> dictionary;
        const std::uint64_t from = begin - std::min<std::uint64_t>(begin, kWindow);
        std::size_t n = 0;
        in.ForRange(from, begin, [&](const std::uint8_t* data, std::size_t size) {
            std::copy_n(data, size, dictionary.data() + n);
            n += size;
            return true;
        });
        if (deflateSetDictionary(&z, dictionary.data(), uInt(n)) != Z_OK) return false;
    }
    // A sync flush adds at most a few bytes beyond the bound; the buffer still grows if need be.
    c.bytes.resize(deflateBound(&z, uLong(end - begin)) + 16);
    auto room = [&] {
        if (z.avail_out > 0) return;
        c.bytes.resize(c.bytes.size() * 2);
        z.next_out = c.bytes.data() + z.total_out;
        z.avail_out = uInt(c.bytes.size() - z.total_out);
    };
    z.next_out = c.bytes.data();
    z.avail_out = uInt(c.bytes.size());
    c.adler = adler32_z(0L, Z_NULL, 0);
    const bool fed = in.ForRange(begin, end, [&](const std::uint8_t* data, std::size_t size) {
        c.adler = adler32_z(c.adler, data, size);
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        while (z.avail_in > 0) {
            room();
            if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
        }
        return true;
    });
    if (!fed) return false;
    const bool last = end == in.Size();
    for (;;) {
        room();
        const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (last ? r == Z_STREAM_END : r == Z_OK && z.avail_out > 0) break;
        // Until then a call with room left in the buffer makes progress and gives Z_OK.
        if (r != Z_OK) return false;
    }
    c.used = z.total_out;
    return true;
}

// Worker threads deflating chunks 0, 1, ... in order of start, each into a slot of its own; the
// writer takes them in order. A chunk starts only when the one `slots` before it has been taken,
// which bounds the output waiting in memory. Without workers (none could be started) Take
// deflates the chunk itself.
class ChunkPool {
public:
    ChunkPool(const Input& in, const DeflateOptions& o, std::size_t chunks, std::size_t workers)
        : in_(in), o_(o), chunks_(chunks), slots_(2 * workers), done_(2 * workers, false) {
        workers_.reserve(workers);
        try {
            for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for do the same work.
        } catch (const std::bad_alloc&) {
        }
    }
    ~ChunkPool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // Waits for chunk i, the one after the last taken, and gives it; its slot goes to a later chunk.
    Chunk Take(std::size_t i) {
        if (workers_.empty()) return Deflate(i);
        Chunk c;
        {
            std::unique_lock lock(m_);
            const std::size_t slot = i % slots_.size();
            ready_.wait(lock, [&] { return bool(done_[slot]); });
            c = std::move(slots_[slot]);
            done_[slot] = false;
            taken_ = i + 1;
        }
        room_.notify_all();
        return c;
    }

private:
    Chunk Deflate(std::size_t i) const {
        Chunk c;
        const std::uint64_t begin = std::uint64_t(i) * o_.chunkSize;
        const std::uint64_t end = std::min(in_.Size(), begin + o_.chunkSize);
        try {
            c.ok = DeflateChunk(in_, begin, end, o_, c);
        } catch (const std::bad_alloc&) {
            c.ok = false;
        } catch (const std::length_error&) {
            c.ok = false;
        }
        return c;
    }

    void Work() {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(m_);
                room_.wait(lock, [&] { return stop_ || next_ >= chunks_ || next_ < taken_ + slots_.size(); });
                if (stop_ || next_ >= chunks_) return;
                i = next_++;
            }
            Chunk c = Deflate(i);
            {
                std::lock_guard lock(m_);
                slots_[i % slots_.size()] = std::move(c);
                done_[i % slots_.size()] = true;
            }
            ready_.notify_one();
        }
    }

    const Input& in_;
    const DeflateOptions& o_;
    const std::size_t chunks_;
    std::mutex m_;
    std::condition_variable ready_;  // a slot was filled (the writer waits)
    std::condition_variable room_;   // a slot was taken, or stop (the workers wait)
    std::vector<Chunk> slots_;
    std::vector<bool> done_;
    std::size_t next_ = 0;   // the next chunk to start
    std::size_t taken_ = 0;  // chunks taken by the writer
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

bool DeflateInChunks(const Input& in, const DeflateSink& write, const DeflateOptions& o) {
    const std::size_t chunkSize = std::max<std::size_t>(o.chunkSize, 1);
    DeflateOptions options = o;
    options.chunkSize = chunkSize;
    const std::size_t chunks = std::size_t((in.Size() + chunkSize - 1) / chunkSize);
    const std::size_t workers = std::min<std::size_t>(std::max(std::thread::hardware_concurrency(), 1u), chunks);

    // The zlib header of a level-9 stream without dictionary: the 32 KB window, and a check that
    // makes the pair a multiple of 31.
    const unsigned cmf = Z_DEFLATED | ((kWindowBits - 8) << 4);
    unsigned flg = 3u << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    const std::uint8_t header[2] = {std::uint8_t(cmf), std::uint8_t(flg)};
    if (!write(header, sizeof header)) return false;

    ChunkPool pool(in, options, chunks, workers);
    uLong adler = adler32_z(0L, Z_NULL, 0);
    for (std::size_t i = 0; i < chunks; ++i) {
        const Chunk c = pool.Take(i);
        if (!c.ok || !write(c.bytes.data(), c.used)) return false;
        const std::uint64_t length = std::min<std::uint64_t>(chunkSize, in.Size() - std::uint64_t(i) * chunkSize);
        adler = adler32_combine(adler, c.adler, z_off_t(length));
    }
    const std::uint8_t trailer[4] = {std::uint8_t(adler >> 24), std::uint8_t(adler >> 16), std::uint8_t(adler >> 8),
                                     std::uint8_t(adler)};
    return write(trailer, sizeof trailer);
}

}  // namespace

bool DeflateZlib9(std::span<const DeflatePiece> pieces, const DeflateSink& write, const DeflateOptions& options) {
    const Input in(pieces);
    if (in.Size() < std::max<std::size_t>(options.parallelFrom, 1)) return DeflateWhole(in, write, options);
    return DeflateInChunks(in, write, options);
}
