/*
 * Serves lines out of a sliding window of the file. The bytes from begin_ to end_ in buffer_ are
 * still unread, and base_ ties the window to file offsets, so base_ + begin_ must be the next
 * line's offset at all times. NextLine and SkipPast consume from the window and call Fill when it
 * holds no complete line. Fill moves the unread bytes to the front and may reallocate, so pointers
 * and views taken before it are void afterwards.
 */
#include "readers/LineInput.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>

namespace {

std::uint64_t CountLineEnds(const char* begin, const char* end) {
    return std::uint64_t(std::count(begin, end, '\n'));
}

}  // namespace

LineInput::LineInput(std::FILE* file, std::size_t bufferSize) : file_(file) {
    const off_t here = file_ ? ::ftello(file_) : -1;
    base_ = here < 0 ? 0 : std::int64_t(here);
    if (!file_) atEnd_ = true;
    // No bigger than a small file needs.
    struct stat st {};
    // The extra byte leaves room for the read that discovers the end of the file: with 1000 bytes
    // left the buffer gets 1001, and that read does not force it to double.
    if (file_ && ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= base_)
        bufferSize = std::min<std::size_t>(bufferSize, std::size_t(st.st_size - base_) + 1);
    buffer_.resize(std::max<std::size_t>(bufferSize, 64));
}

bool LineInput::Seek(std::int64_t offset) {
    if (offset < 0 || !file_) return false;
    // Consumed bytes stay in the buffer until the next Fill, so short jumps back cost no file
    // access. With base_ 1000 and end_ 500, offsets 1000 to 1500 are served here; 1500 itself
    // leaves nothing unread, and the next read continues from the file.
    if (offset >= base_ && offset <= base_ + std::int64_t(end_)) {
        begin_ = std::size_t(offset - base_);
        return true;
    }
    if (::fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
    base_ = offset;
    begin_ = end_ = 0;
    // The end may lie ahead again after a jump, so Fill must be allowed to read. failed_ is kept.
    atEnd_ = false;
    return true;
}

bool LineInput::Fill() {
    if (atEnd_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        base_ += std::int64_t(begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Only a line longer than the buffer makes it grow.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    // There is room for at least one byte here, so a result of 0 means the end or an error, never
    // a request for nothing.
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += got;
    if (got == 0) {
        atEnd_ = true;
        if (std::ferror(file_)) failed_ = true;
        return false;
    }
    return true;
}

bool LineInput::NextLine(std::string_view& line) {
    for (;;) {
        // Fetched anew on each round because Fill may have moved the buffer.
        const char* data = buffer_.data();
        if (const void* lf = std::memchr(data + begin_, '\n', end_ - begin_)) {
            const auto at = std::size_t(static_cast<const char*>(lf) - data);
            line = std::string_view(data + begin_, at - begin_);
            begin_ = at + 1;
            return true;
        }
        if (!Fill()) {
            if (begin_ == end_) return false;
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return true;
        }
    }
}

bool LineInput::SkipPast(std::string_view text, std::string_view* line, std::int64_t* lineStart,
                         std::uint64_t* skipped) {
    std::uint64_t counted = 0;
    auto finish = [&](bool found) {
        if (skipped) *skipped += counted;
        return found;
    };
    for (;;) {
        const char* data = buffer_.data();
        const char* from = data + begin_;
        const char* to = data + end_;
        // Searches the whole window at once instead of line by line; line borders are worked out
        // only around a hit.
        const void* hit = text.empty() ? from : ::memmem(from, std::size_t(to - from), text.data(), text.size());
        if (hit) {
            const char* at = static_cast<const char*>(hit);
            const void* before = ::memrchr(from, '\n', std::size_t(at - from));
            const char* start = before ? static_cast<const char*>(before) + 1 : from;
            counted += CountLineEnds(from, start);
            // Moving begin_ to the start of the line before Fill keeps the line whole in the
            // buffer, and the lines just counted are not counted again when the loop starts over.
            begin_ = std::size_t(start - data);
            const void* lf = std::memchr(at, '\n', std::size_t(to - at));
            if (!lf && Fill()) continue;  // the line goes on past the buffer
            // Even a Fill that finds nothing may have shifted the bytes, so the pointers are
            // rebuilt from begin_.
            data = buffer_.data();
            start = data + begin_;
            const char* stop = lf ? static_cast<const char*>(lf) : data + end_;
            if (line) *line = std::string_view(start, std::size_t(stop - start));
            // Must come before begin_ moves past the line, since Tell reports begin_.
            if (lineStart) *lineStart = Tell();
            begin_ = lf ? std::size_t(stop - data) + 1 : end_;
            return finish(true);
        }
        // The text may start in the last, unfinished line: keep that line for the next search.
        const void* last = ::memrchr(from, '\n', std::size_t(to - from));
        if (last) {
            const char* next = static_cast<const char*>(last) + 1;
            counted += CountLineEnds(from, next);
            // Looking for "needle" in "aa\nbb\nne" counts two lines and keeps "ne", which the next
            // Fill may complete.
            begin_ = std::size_t(next - data);
        }
        if (!Fill()) {
            if (begin_ < end_) ++counted;  // a last line without LF
            begin_ = end_;
            return finish(false);
        }
    }
}
