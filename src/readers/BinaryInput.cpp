/*
 * Checks each read and seek against a size taken once, at construction. It tracks the position
 * itself, so the caller must not move the stream behind its back. A file that is not regular keeps
 * size 0, and reads of one byte or more then fail.
 */
#include "readers/BinaryInput.h"

#include <sys/stat.h>
#include <sys/types.h>

BinaryInput::BinaryInput(std::FILE* file) : file_(file) {
    struct stat st {};
    if (file_ && ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) size_ = std::int64_t(st.st_size);
    const off_t here = file_ ? ::ftello(file_) : -1;
    position_ = here < 0 ? 0 : std::int64_t(here);
}

bool BinaryInput::Holds(std::int64_t offset, std::uint64_t n) const {
    // Subtracting from the size avoids the overflow that offset + n could give: with size 100 and
    // offset 90, n = 10 passes and 11 fails.
    return offset >= 0 && offset <= size_ && n <= std::uint64_t(size_ - offset);
}

bool BinaryInput::Seek(std::int64_t offset) {
    if (!file_ || offset < 0 || offset > size_ || ::fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
    position_ = offset;
    return true;
}

bool BinaryInput::Read(void* buffer, std::size_t n) {
    if (!file_ || !Holds(position_, n)) return false;
    const std::size_t got = std::fread(buffer, 1, n, file_);
    position_ += std::int64_t(got);
    return got == n;
}

bool BinaryInput::ReadAt(std::int64_t offset, void* buffer, std::size_t n) {
    return Seek(offset) && Read(buffer, n);
}

bool BinaryInput::Skip(std::uint64_t n) {
    if (!Holds(position_, n)) return false;
    return Seek(position_ + std::int64_t(n));
}
