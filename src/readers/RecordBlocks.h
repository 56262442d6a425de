// Records of a fixed number of values of one type from a stream's position on, read in large
// blocks of whole records and handed out in place, so that each block is taken while it is fresh
// in the cache.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "readers/InputHelpers.h"

template <class T>
class RecordBlocks {
public:
    // A buffer of about blockBytes, never more than the stream holds, always a whole record.
    RecordBlocks(std::FILE* file, std::size_t valuesPerRecord, std::size_t blockBytes)
        : file_(file), stride_(valuesPerRecord), recordBytes_(sizeof(T) * valuesPerRecord) {
        if (const long long left = file_ ? BytesLeft(file_) : -1; left >= 0 && std::uint64_t(left) < blockBytes)
            blockBytes = static_cast<std::size_t>(left);
        buffer_.resize(std::max<std::size_t>(1, blockBytes / recordBytes_) * stride_);
    }

    std::size_t Stride() const { return stride_; }
    std::size_t BlockRecords() const { return buffer_.size() / stride_; }

    // The next whole records, at most `most`, one after another in *records as the file stores
    // them, valid until the next call; 0 when the data end before a whole record.
    std::size_t Next(std::size_t most, T** records) {
        if (have_ - used_ < recordBytes_ && !Refill()) return 0;
        const std::size_t got = std::min(most, (have_ - used_) / recordBytes_);
        *records = reinterpret_cast<T*>(Bytes() + used_);
        used_ += got * recordBytes_;
        return got;
    }

private:
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(buffer_.data()); }

    // A record the read cut in two waits for the rest.
    bool Refill() {
        if (ended_ || !file_) return false;
        const std::size_t left = have_ - used_;
        std::memmove(Bytes(), Bytes() + used_, left);
        have_ = left;
        used_ = 0;
        const std::size_t room = buffer_.size() * sizeof(T) - have_;
        const std::size_t got = std::fread(Bytes() + have_, 1, room, file_);
        have_ += got;
        if (got < room) ended_ = true;
        return have_ >= recordBytes_;
    }

    std::FILE* file_;
    std::size_t stride_;
    std::size_t recordBytes_;
    std::vector<T> buffer_;  // of T, so every record in it is aligned for them
    std::size_t have_ = 0;   // bytes in the buffer
    std::size_t used_ = 0;   // bytes of it handed out
    bool ended_ = false;
};
