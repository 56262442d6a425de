// Whole text lines from an open file through a buffer of its own, with 64-bit positions, and a
// fast walk to the next line that holds a given text. For readers that seek back and forth over
// large text files by line (each line as the fgets of any length would give it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

class LineInput {
public:
    static constexpr std::size_t kDefaultBuffer = std::size_t(1) << 20;

    // Reads from the file's position on; the file stays the caller's. The buffer grows only for a
    // line longer than it.
    explicit LineInput(std::FILE* file, std::size_t bufferSize = kDefaultBuffer);
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // The file offset of the next line to read.
    std::int64_t Tell() const { return base_ + std::int64_t(begin_); }
    // Makes the line at the offset the next one; false when the file cannot seek there.
    bool Seek(std::int64_t offset);

    // The next line without its LF (a CR before it stays), valid until the next call. A last line
    // without LF counts as a line. False at the end of the file or on a read error.
    bool NextLine(std::string_view& line);

    // Reads the lines up to and including the first that holds `text`: *line is that line and
    // *lineStart its offset, *skipped (when given) grows by the number of lines before it. At the
    // end of the file every line is read and counted, and the result is false.
    bool SkipPast(std::string_view text, std::string_view* line = nullptr, std::int64_t* lineStart = nullptr,
                  std::uint64_t* skipped = nullptr);

    // A read of the file failed (rather than ended).
    bool Failed() const { return failed_; }

private:
    // Keeps the bytes from begin_ on and appends what the file gives; false when it gives nothing.
    bool Fill();

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // the next byte to read
    std::size_t end_ = 0;    // bytes held
    std::int64_t base_ = 0;  // the file offset of buffer_[0]
    bool atEnd_ = false;     // the file has nothing past the buffer
    bool failed_ = false;
};
