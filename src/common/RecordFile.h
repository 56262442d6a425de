// Files that a Fortran program wrote as unformatted sequential records, read as one stream of
// data bytes with the framing hidden, in either of two framings:
//   100, length-framed: every record is its data between two 4-byte little-endian lengths;
//   101, segmented: after a leading 'K', every record is cut into segments of at most 128 data
//        bytes, each between two equal length bytes (129 = 128 bytes, the record goes on), and
//        the file ends with the byte 130.
// Also the raw writes (no framing) of values, for output files that are read without framing.
//
// One RecordFile serves one open file, with its framing fixed when it is made, so users of
// different files never disturb one another. The files are outside input: a record that claims
// more bytes than the file holds, unequal lengths, a truncated trailer or an unknown length byte
// end the data there, and no buffer is ever overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/RawFile.h"

// ---- the raw layer: 0 on success, 1 on failure

// Reads n bytes, fewer only at the end of the file; *got the bytes read.
int RawRead(RawFile& file, void* buffer, std::size_t n, std::size_t* got);
int RawWrite(RawFile& file, const void* buffer, std::size_t n, std::size_t* put);
// method: SEEK_SET, SEEK_CUR or SEEK_END; *newPos the new position.
int RawSeek(RawFile& file, std::int64_t distance, int method, std::int64_t* newPos);
int RawClose(RawFile& file);

// ---- the raw writes: the values' little-endian bytes, no framing; RawWrite's result

int WriteRecordInt(RawFile& file, std::int32_t value);
int WriteRecordDouble(RawFile& file, double value);
int WriteRecordInts(RawFile& file, std::span<const std::int32_t> values);
int WriteRecordDoubles(RawFile& file, std::span<const double> values);
// Exactly n bytes: the text cut to n, or the text and NULs up to n.
int WriteRecordString(RawFile& file, std::string_view text, std::size_t n);

// ---- reading

class RecordFile {
public:
    static constexpr std::uint16_t kLengthFramed = 100;
    static constexpr std::uint16_t kSegmented = 101;
    // The file is read from the system in blocks of this size.
    static constexpr std::size_t kReadBlock = 16384;
    // The end of a segmented file.
    static constexpr unsigned kEndOfFile = 130;

    // The framing of this file: 100, or anything else for segmented records.
    explicit RecordFile(std::uint16_t recordMode);
    ~RecordFile();  // EndRecordIo
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    std::uint16_t RecordMode() const { return mode_; }
    bool Segmented() const { return mode_ != kLengthFramed; }

    // Takes the open file and makes the buffers. A segmented file stands behind its 'K', a
    // length-framed one at its first record.
    void BeginRecordIo(std::unique_ptr<RawFile> file);
    // Frees the buffers and closes the file: RawClose's result (0 with no file).
    int EndRecordIo();
    bool IsOpen() const { return file_ != nullptr; }
    // The size of the file now; -1 when it cannot tell.
    std::int64_t FileSize() const { return file_ ? file_->Size() : -1; }

    // Empties the buffers and moves to the absolute position; false when the seek fails.
    bool SeekRecordFile(std::int64_t position);
    // The logical position: the file's position less the bytes still in the read buffer. Bytes
    // still waiting in the current record are not subtracted, so after the last value of a
    // record this is where the next record starts. -1 when it cannot tell.
    std::int64_t TellRecordFile();
    // The data bytes of the record (or segment) last read that are still to be delivered: with
    // TellRecordFile, where the data still to come begin.
    std::size_t PendingRecordBytes() const { return recordCount_; }

    // The next n data bytes into dest (or skipped with dest null): 1 when all were delivered
    // (n = 0 too), -1 when the data ended first; once ended, every read gives -1 until the next
    // SeekRecordFile.
    int ReadRecordBytes(void* dest, std::size_t n);
    // Little-endian values. The plain forms give 0 when the data ended and mark the file
    // Failed(); the checked forms say whether the value was read.
    std::int32_t ReadRecordInt();
    double ReadRecordDouble();
    bool ReadRecordInt(std::int32_t& value);
    bool ReadRecordDouble(double& value);
    // n values; on a shortfall the rest are 0 and the result false.
    bool ReadRecordInts(std::int32_t* dest, std::size_t n);
    bool ReadRecordDoubles(double* dest, std::size_t n);
    // n bytes as they stand (NULs included); fewer when the data ended. ReadRecordBytes's result.
    int ReadRecordString(std::string& dest, std::size_t n);
    // Whether a plain read ran past the end of the data since BeginRecordIo.
    bool Failed() const { return failed_; }

    // The records from here to the end of the file, each counted once it is whole. Consumes the
    // stream: seek afterwards.
    std::uint64_t CountRecords();

private:
    // Raw bytes through the read buffer: count when all were delivered (copied, or skipped with
    // dest null), 0 when the file ended first.
    std::size_t ReadBuffered(void* dest, std::size_t count);
    // One length-framed record: its data to dest (skipped with dest null) when they are no more
    // than `wanted` bytes (*consumed then true), else into the record buffer. Its data length; 0
    // at the end of the data or on bad framing.
    std::size_t ReadFramedRecord(unsigned char* dest, std::size_t wanted, bool* consumed);
    // One segment, the same way: its length byte; 130 at the end of the data or on bad framing.
    unsigned ReadSegment(unsigned char* dest, std::size_t wanted, bool* consumed);
    // The next record or segment as those do: false at the end of the data.
    bool ReadPiece(unsigned char* dest, std::size_t wanted, std::size_t* length, bool* consumed);
    // n data bytes over records or segments: 1, or -1 when the data end first.
    int ReadPieces(unsigned char* dest, std::size_t n);
    std::uint64_t CountFramedRecords();
    std::uint64_t CountSegmentedRecords();
    // Whether the file holds at least this many bytes after the read cursor.
    bool HasBytes(std::uint64_t needed);
    bool Refill();
    void ClearBuffers();

    std::uint16_t mode_;
    std::unique_ptr<RawFile> file_;
    std::vector<unsigned char> readBuffer_;
    std::size_t readPos_ = 0;
    std::size_t readCount_ = 0;
    std::vector<unsigned char> record_;
    std::size_t recordPos_ = 0;
    std::size_t recordCount_ = 0;
    std::int64_t filePos_ = 0;   // the system's file position
    std::int64_t fileSize_ = 0;  // as last looked at
    bool ended_ = false;         // the data ended: every read fails until the next seek
    bool failed_ = false;
};
