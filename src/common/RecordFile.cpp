/*
 * Reads Fortran-style records as one continuous run of bytes, hiding where a record ends. Refill
 * loads blocks from the RawFile, ReadBuffered hands out their bytes, ReadFramedRecord or
 * ReadSegment strips the framing, and ReadPieces joins the data for the typed readers.
 * BeginRecordIo must supply a file before anything can be read. A failed data read sets ended_,
 * which stops further reads until a successful seek or a new BeginRecordIo. The WriteRecord
 * functions put out bare little-endian values and add no record framing.
 */
#include "common/RecordFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// A length-framed record's buffer to start with; longer records grow it, bounded by the file.
constexpr std::size_t kFramedBuffer = 16384;
// A segment holds at most 128 data bytes.
constexpr std::size_t kSegmentBuffer = 140;
// A length byte of 129 means 128 data bytes with more of the same record in the next segment,
// while 128 means a full segment that ends its record.
constexpr unsigned kContinued = 129;
constexpr std::size_t kContinuedBytes = 128;

// Builds the value byte by byte, so it does not depend on the machine's byte order or on
// alignment: 44, 1, 0, 0 gives 44 + 256 = 300. Widening before the shift keeps the top byte out of
// the sign bit of an int.
std::uint32_t Word32At(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

template <class T>
T FromLittleEndian(const unsigned char* p) {
    // memcpy is used because p may not be aligned for T; a pointer cast would not be valid here.
    T value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        unsigned char b[sizeof value];
        for (std::size_t i = 0; i < sizeof value; ++i) b[i] = p[sizeof value - 1 - i];
        std::memcpy(&value, b, sizeof value);
    }
    return value;
}

template <class T>
void ToLittleEndian(T value, unsigned char* out) {
    std::memcpy(out, &value, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < sizeof value / 2; ++i) std::swap(out[i], out[sizeof value - 1 - i]);
    }
}

// Values written in blocks, so a long array is not one system call per value.
template <class T>
int WriteValues(RawFile& file, std::span<const T> values) {
    unsigned char block[4096];
    // 1024 ints or 512 doubles fit a block, so 1000 doubles go out as 512 and then 488. An empty
    // span writes nothing and returns 0.
    constexpr std::size_t perBlock = sizeof block / sizeof(T);
    int result = 0;
    for (std::size_t done = 0; done < values.size();) {
        const std::size_t n = std::min(perBlock, values.size() - done);
        for (std::size_t i = 0; i < n; ++i) ToLittleEndian(values[done + i], block + i * sizeof(T));
        std::size_t put = 0;
        result = RawWrite(file, block, n * sizeof(T), &put);
        // Blocks written before the failure stay in the file.
        if (result != 0) return result;
        done += n;
    }
    return result;
}

}  // namespace

// ---- the raw layer

int RawRead(RawFile& file, void* buffer, std::size_t n, std::size_t* got) {
    const long long r = file.Read(buffer, n);
    if (got) *got = r > 0 ? static_cast<std::size_t>(r) : 0;
    return r < 0 ? 1 : 0;
}

int RawWrite(RawFile& file, const void* buffer, std::size_t n, std::size_t* put) {
    const long long r = file.Write(buffer, n);
    if (put) *put = r > 0 ? static_cast<std::size_t>(r) : 0;
    return r < 0 || static_cast<std::size_t>(r) != n ? 1 : 0;
}

int RawSeek(RawFile& file, std::int64_t distance, int method, std::int64_t* newPos) {
    const long long r = file.Seek(distance, method);
    // On failure this stores -1, so the caller's variable does not keep its old value.
    if (newPos) *newPos = r;
    return r < 0 ? 1 : 0;
}

int RawClose(RawFile& file) { return file.Close() ? 0 : 1; }

// ---- the raw writes

int WriteRecordInt(RawFile& file, std::int32_t value) { return WriteRecordInts(file, {&value, 1}); }

int WriteRecordDouble(RawFile& file, double value) { return WriteRecordDoubles(file, {&value, 1}); }

int WriteRecordInts(RawFile& file, std::span<const std::int32_t> values) { return WriteValues(file, values); }

int WriteRecordDoubles(RawFile& file, std::span<const double> values) { return WriteValues(file, values); }

// Writes a field of exactly n bytes: longer text is cut, shorter text is padded with zero bytes.
// "AB" with n = 4 goes out as A, B, 0, 0, with no length in front.
int WriteRecordString(RawFile& file, std::string_view text, std::size_t n) {
    std::string bytes(text.substr(0, n));
    bytes.resize(n, '\0');
    std::size_t put = 0;
    return RawWrite(file, bytes.data(), bytes.size(), &put);
}

// ---- reading

RecordFile::RecordFile(std::uint16_t recordMode) : mode_(recordMode) {}

RecordFile::~RecordFile() { EndRecordIo(); }

// Closes a file still in use, then takes ownership of the new one. Reading starts at the file's
// current position, not at its beginning, and that position must be the start of a record.
void RecordFile::BeginRecordIo(std::unique_ptr<RawFile> file) {
    EndRecordIo();
    file_ = std::move(file);
    readBuffer_.assign(kReadBlock, 0);
    // ReadSegment copies into this buffer without growing it, so the segmented size must stay at
    // 128 or more. The framed size is just a start.
    record_.assign(Segmented() ? kSegmentBuffer : kFramedBuffer, 0);
    ClearBuffers();
    failed_ = false;
    filePos_ = file_ ? file_->Seek(0, SEEK_CUR) : -1;
    fileSize_ = file_ ? file_->Size() : -1;
    // Has to follow ClearBuffers, which resets ended_. A null file or one that cannot seek is
    // thereby marked as ended.
    if (filePos_ < 0) ended_ = true;
}

// Can be called repeatedly: without a file it returns 0. The RawFile is closed explicitly before
// the reset because its destructor could not report a close error.
int RecordFile::EndRecordIo() {
    ClearBuffers();
    readBuffer_ = {};
    record_ = {};
    if (!file_) return 0;
    const int result = RawClose(*file_);
    file_.reset();
    return result;
}

// Forgets buffered bytes and the end state, but leaves failed_ as it is, so a seek does not hide
// an earlier failed read.
void RecordFile::ClearBuffers() {
    readPos_ = readCount_ = 0;
    recordPos_ = recordCount_ = 0;
    ended_ = false;
}

// The position must be where a record or segment begins, since the next bytes are taken as its
// length. Buffers are dropped even if the seek fails, and reads then return -1 until another seek
// succeeds.
bool RecordFile::SeekRecordFile(std::int64_t position) {
    ClearBuffers();
    std::int64_t now = -1;
    if (!file_ || position < 0 || RawSeek(*file_, position, SEEK_SET, &now) != 0) {
        ended_ = true;
        return false;
    }
    filePos_ = now;
    return true;
}

std::int64_t RecordFile::TellRecordFile() {
    std::int64_t now = -1;
    if (!file_ || RawSeek(*file_, 0, SEEK_CUR, &now) != 0) return -1;
    // The descriptor is ahead of the reader by the unread part of the block. After a block of 5000
    // bytes with 12 used, this gives 5000 - 4988 = 12. Data waiting in record_ are not subtracted,
    // so in the middle of a record the result is the start of the next record or segment.
    return now - static_cast<std::int64_t>(readCount_);
}

// Tells whether the file still holds the needed bytes after the reading point, counting those
// already buffered. It keeps a damaged length from causing a huge allocation.
bool RecordFile::HasBytes(std::uint64_t needed) {
    const std::int64_t at = filePos_ - static_cast<std::int64_t>(readCount_);
    // The order of the tests matters: a negative difference would turn into a very large unsigned
    // number and pass.
    auto enough = [&] { return fileSize_ >= at && static_cast<std::uint64_t>(fileSize_ - at) >= needed; };
    if (enough()) return true;
    // A file that grows while it is read may hold more than when it was last looked at.
    fileSize_ = file_ ? file_->Size() : -1;
    return enough();
}

// Overwrites the block from its start, so it may be called only when readCount_ is 0. False covers
// a read error as well as the end of the file.
bool RecordFile::Refill() {
    std::size_t got = 0;
    if (!file_ || RawRead(*file_, readBuffer_.data(), readBuffer_.size(), &got) != 0 || got == 0) return false;
    filePos_ += static_cast<std::int64_t>(got);
    readPos_ = 0;
    readCount_ = got;
    return true;
}

// Gives all count bytes or returns 0, possibly after some were already copied and used up. A null
// dest passes over the bytes, but they are still read through the buffer.
std::size_t RecordFile::ReadBuffered(void* dest, std::size_t count) {
    if (count == 0) return 0;
    auto* out = static_cast<unsigned char*>(dest);
    for (std::size_t remaining = count; remaining > 0;) {
        if (readCount_ == 0 && !Refill()) return 0;
        const std::size_t take = std::min(remaining, readCount_);
        if (out) {
            std::memcpy(out, readBuffer_.data() + readPos_, take);
            out += take;
        }
        readPos_ += take;
        readCount_ -= take;
        remaining -= take;
    }
    return count;
}

// Reads one record laid out as a 4-byte length, the data and the same length again. With wanted =
// 100, a record of 40 goes to dest and sets *consumed, while one of 300 goes to record_. The
// result 0 stands for the end of the file, damaged framing and a zero length alike.
std::size_t RecordFile::ReadFramedRecord(unsigned char* dest, std::size_t wanted, bool* consumed) {
    *consumed = false;
    unsigned char word[4];
    if (ReadBuffered(word, 4) != 4) return 0;
    const std::uint32_t length = Word32At(word);
    if (length == 0) return 0;
    // The data and the trailing length must be in the file before the record buffer grows.
    if (!HasBytes(std::uint64_t(length) + 4)) return 0;
    unsigned char* into = dest;
    if (length <= wanted) {
        *consumed = true;  // straight to the caller, or skipped
    } else {
        if (record_.size() < length) record_.resize(length);
        into = record_.data();
    }
    if (ReadBuffered(into, length) != length) return 0;
    // A trailing length that differs means the framing is broken. The data have been copied by
    // then, so dest may be changed even though the call fails.
    if (ReadBuffered(word, 4) != 4 || Word32At(word) != length) return 0;
    return length;
}

// Reads one segment: a length byte, the data and the same byte again. It returns that byte rather
// than the data length, because the caller needs it to tell a continued segment from a closing
// one.
unsigned RecordFile::ReadSegment(unsigned char* dest, std::size_t wanted, bool* consumed) {
    *consumed = false;
    if (readCount_ == 0 && !Refill()) return kEndOfFile;
    // Looks at the byte without taking it, which needs a non-empty block; hence the Refill just
    // before.
    const unsigned lead = readBuffer_[readPos_];
    // The end marker stays unread, so every later call ends here too; a length byte above it
    // belongs to no known framing.
    if (lead >= kEndOfFile) return kEndOfFile;
    ReadBuffered(nullptr, 1);
    const std::size_t length = lead == kContinued ? kContinuedBytes : lead;
    unsigned char* into = dest;
    if (length <= wanted) {
        *consumed = true;
    } else {
        into = record_.data();
    }
    if (length > 0 && ReadBuffered(into, length) != length) return kEndOfFile;
    unsigned char trail = 0;
    if (ReadBuffered(&trail, 1) != 1 || trail != lead) return kEndOfFile;
    return lead;
}

bool RecordFile::ReadPiece(unsigned char* dest, std::size_t wanted, std::size_t* length, bool* consumed) {
    // A framed length of 0 means failure, but a segment of length 0 is valid, so the two framings
    // need different tests for success.
    if (!Segmented()) return (*length = ReadFramedRecord(dest, wanted, consumed)) != 0;
    const unsigned lead = ReadSegment(dest, wanted, consumed);
    *length = lead == kContinued ? kContinuedBytes : lead;
    return lead != kEndOfFile;
}

// The data go straight to the caller whenever a whole record (or segment) is wanted; only the
// first part of one that is not waits in the record buffer.
int RecordFile::ReadPieces(unsigned char* dest, std::size_t n) {
    // With n = 100 and records of 40 and 300 bytes, the first goes straight to dest and leaves n =
    // 60. The second is larger than that, so it is kept in record_, 60 bytes are copied, and 240
    // wait for the next call.
    while (n > 0) {
        if (recordCount_ == 0) {
            std::size_t length = 0;
            bool consumed = false;
            if (!ReadPiece(dest, n, &length, &consumed)) return -1;
            if (consumed) {
                if (dest) dest += length;
                n -= length;
            } else {
                recordPos_ = 0;
                recordCount_ = length;
            }
            continue;  // an empty closing segment: on to the next
        }
        const std::size_t take = std::min(n, recordCount_);
        if (dest) {
            std::memcpy(dest, record_.data() + recordPos_, take);
            dest += take;
        }
        recordPos_ += take;
        recordCount_ -= take;
        n -= take;
    }
    return 1;
}

int RecordFile::ReadRecordBytes(void* dest, std::size_t n) {
    // A request for nothing succeeds even after the end was reached.
    if (n == 0) return 1;
    if (ended_ || !file_) return -1;
    auto* out = static_cast<unsigned char*>(dest);
    const int result = ReadPieces(out, n);
    // After a failure the reading point may lie inside a record, where data could be mistaken for
    // a length, so further reads are refused.
    if (result < 0) ended_ = true;
    return result;
}

// Sets value to 0 on failure and reports it through the result alone; failed_ is left untouched,
// unlike in the overload that returns the value.
bool RecordFile::ReadRecordInt(std::int32_t& value) {
    unsigned char b[4];
    const bool ok = ReadRecordBytes(b, sizeof b) == 1;
    value = ok ? FromLittleEndian<std::int32_t>(b) : 0;
    return ok;
}

bool RecordFile::ReadRecordDouble(double& value) {
    unsigned char b[8];
    const bool ok = ReadRecordBytes(b, sizeof b) == 1;
    value = ok ? FromLittleEndian<double>(b) : 0.0;
    return ok;
}

// A returned 0 may be real data or a failed read. failed_ tells them apart and stays set over
// later reads, so a caller can read a series and check once.
std::int32_t RecordFile::ReadRecordInt() {
    std::int32_t value = 0;
    if (!ReadRecordInt(value)) failed_ = true;
    return value;
}

double RecordFile::ReadRecordDouble() {
    double value = 0.0;
    if (!ReadRecordDouble(value)) failed_ = true;
    return value;
}

bool RecordFile::ReadRecordInts(std::int32_t* dest, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!ReadRecordInt(dest[i])) {
            // Values read before the failure are kept and the rest become 0, so the whole array is
            // defined in either case.
            std::fill(dest + i, dest + n, 0);
            failed_ = true;
            return false;
        }
    }
    return true;
}

bool RecordFile::ReadRecordDoubles(double* dest, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!ReadRecordDouble(dest[i])) {
            std::fill(dest + i, dest + n, 0.0);
            failed_ = true;
            return false;
        }
    }
    return true;
}

// Takes exactly n bytes, zero bytes and padding included. For n = 600 it reads 256, 256 and 88. On
// failure dest keeps the complete blocks read so far, and failed_ is not set.
int RecordFile::ReadRecordString(std::string& dest, std::size_t n) {
    dest.clear();
    // Grown with what is read, never by n alone.
    char block[256];
    for (std::size_t done = 0; done < n;) {
        const std::size_t take = std::min(sizeof block, n - done);
        if (ReadRecordBytes(block, take) != 1) return -1;
        dest.append(block, take);
        done += take;
    }
    return 1;
}

// Counts from the reading point to the end and leaves the file there, so a caller who wants the
// data afterwards must seek back. A record partly held in record_ is not counted.
std::uint64_t RecordFile::CountRecords() {
    if (!file_ || ended_) return 0;
    return Segmented() ? CountSegmentedRecords() : CountFramedRecords();
}

// With SIZE_MAX wanted, every length fits, so data are passed over without touching record_.
// Counting stops at the first zero length or broken frame.
std::uint64_t RecordFile::CountFramedRecords() {
    std::uint64_t count = 0;
    bool skipped = false;
    while (ReadFramedRecord(nullptr, SIZE_MAX, &skipped) != 0) ++count;
    return count;
}

std::uint64_t RecordFile::CountSegmentedRecords() {
    std::uint64_t count = 0;
    bool skipped = false;
    // A record counts when its closing segment is read: 300 bytes stored with length bytes 129,
    // 129 and 44 add one, at the 44.
    for (unsigned lead; (lead = ReadSegment(nullptr, SIZE_MAX, &skipped)) != kEndOfFile;)
        if (lead != kContinued) ++count;
    return count;
}
