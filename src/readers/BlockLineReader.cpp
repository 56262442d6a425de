/*
 * Hands out lines as views into one buffer that slides over the file. Next looks for an LF between
 * begin_ and end_ and calls Refill when none is there; Refill moves the unread bytes to the front
 * and appends what it reads. That move, or a growing buffer, is what ends the life of an earlier
 * view.
 */
#include "readers/BlockLineReader.h"

#include <algorithm>
#include <cstring>

#include "readers/InputHelpers.h"

BlockLineReader::BlockLineReader(std::FILE* file, std::size_t blockBytes)
    : file_(file), blockBytes_(std::max<std::size_t>(blockBytes, 64)) {
    // A small file needs no more than itself.
    if (const long long left = file ? BytesLeft(file) : -1; left >= 0)
        blockBytes_ = std::min<std::size_t>(blockBytes_, std::max<std::size_t>(64, std::size_t(left) + 1));
}

bool BlockLineReader::Refill() {
    if (eof_ || failed_ || !file_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // A line longer than the buffer makes it grow: lines are handed out whole.
    if (buffer_.size() - end_ < blockBytes_) buffer_.resize(end_ + blockBytes_);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += got;
    if (got == 0) {
        if (std::ferror(file_)) failed_ = true;
        else eof_ = true;
        return false;
    }
    return true;
}

bool BlockLineReader::Next(std::string_view& line) {
    std::size_t searched = begin_;
    for (;;) {
        const void* lf = end_ > searched ? std::memchr(buffer_.data() + searched, '\n', end_ - searched) : nullptr;
        if (lf) {
            const std::size_t stop = std::size_t(static_cast<const char*>(lf) - buffer_.data());
            line = std::string_view(buffer_.data() + begin_, stop - begin_);
            begin_ = stop + 1;
            return true;
        }
        const std::size_t held = end_ - begin_;
        if (!Refill()) break;
        // Skips what was already searched: 10 bytes held at 90 to 100 move to 0 to 10, and the
        // search resumes at 10.
        searched = begin_ + held;
    }
    // After a read error the partial line is dropped, not passed off as a last line.
    if (failed_ || begin_ == end_) {
        line = {};
        return false;
    }
    line = std::string_view(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return true;
}
