// The lines of a large text file, read in blocks rather than a character at a time: each line is
// a view into the reader's buffer, however long it is, valid until the next call.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

class BlockLineReader {
public:
    static constexpr std::size_t kBlockBytes = 1u << 20;

    // Reads from the stream's position on; the stream stays the caller's.
    explicit BlockLineReader(std::FILE* file, std::size_t blockBytes = kBlockBytes);

    // The next line without its LF (a CR before it is kept); a last line without an LF counts.
    // False at the end of the file or after a read error.
    bool Next(std::string_view& line);
    bool Failed() const { return failed_; }

private:
    // Moves what is left to the front and reads more; false when nothing more came.
    bool Refill();

    std::FILE* file_;
    std::size_t blockBytes_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // the first byte not yet handed out
    std::size_t end_ = 0;    // one past the last byte read
    bool eof_ = false;
    bool failed_ = false;
};
