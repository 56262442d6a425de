// Exact reads from an open binary file that know the file's size, so that no offset, length or
// count taken from the file leads a read or a skip past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class BinaryInput {
public:
    // The file stays the caller's; its size is taken now.
    explicit BinaryInput(std::FILE* file);

    std::int64_t Size() const { return size_; }
    std::int64_t Tell() const { return position_; }
    // Whether n bytes from the offset lie within the file.
    bool Holds(std::int64_t offset, std::uint64_t n) const;

    // Exactly n bytes from the position (or from the offset); false, with the position unknown,
    // when the file ends first or the read fails.
    bool Read(void* buffer, std::size_t n);
    bool ReadAt(std::int64_t offset, void* buffer, std::size_t n);
    // Moves the position on by n bytes that lie within the file; false when they do not.
    bool Skip(std::uint64_t n);
    bool Seek(std::int64_t offset);

private:
    std::FILE* file_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};
