/*
 * Moves record bytes between a regular file and the stream's buffers, with the processor run after
 * a read and before a write. The object owns the descriptor from a successful Open until
 * destruction, and keeps its position itself, handing it to pread and pwrite rather than using the
 * descriptor's offset.
 */
#include "pqdif/CPQDIF_S_FlatFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls move (bytes done so far) until size bytes have moved, an error or nothing moved; the
// bytes moved.
template <typename Move>
std::size_t Transfer(std::size_t size, Move move) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = move(done);
        // A call interrupted by a signal moved nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

}  // namespace

CPQDIF_S_FlatFile::~CPQDIF_S_FlatFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool CPQDIF_S_FlatFile::Open(const std::string& path, bool readOnly) {
    if (fd_ >= 0 || path.empty()) return false;
    // O_NONBLOCK keeps a pipe's open from waiting for a writer; a pipe is refused below anyway.
    const int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // Only a regular file has a size that bounds reads and supports positioned access.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    position_ = 0;
    writeMode_ = updateMode_ = !readOnly;
    return true;
}

std::int64_t CPQDIF_S_FlatFile::FileSize() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

bool CPQDIF_S_FlatFile::Seek(std::int64_t position) {
    if (fd_ < 0 || position < 0) return false;
    position_ = position;
    return true;
}

bool CPQDIF_S_FlatFile::GetPos(std::int64_t& position) const {
    if (fd_ < 0) return false;
    position = position_;
    return true;
}

bool CPQDIF_S_FlatFile::SeekEnd() {
    const std::int64_t size = FileSize();
    if (size < 0) return false;
    position_ = size;
    return true;
}

const std::uint8_t* CPQDIF_S_FlatFile::Read(std::int64_t count, std::size_t& decodedSize) {
    decodedSize = 0;
    ResetBuffers();
    // A failed size query gives -1, which makes left negative and ends the read below.
    const std::int64_t left = FileSize() - position_;
    if (fd_ < 0 || count < 1 || left < 1) return nullptr;
    // With 100 bytes in the file and the position at 90, a count of 64 asks for 10.
    const std::size_t wanted = std::size_t(count < left ? count : left);
    std::uint8_t* at = ReserveInput(wanted);
    if (!at) return nullptr;
    const std::size_t done = Transfer(wanted, [&](std::size_t d) {
        return ::pread(fd_, at + d, wanted - d, off_t(position_ + std::int64_t(d)));
    });
    // Advances by raw bytes, not decoded ones. A read cut short still passes on what arrived, and
    // the processor judges whether it decodes.
    position_ += std::int64_t(done);
    if (done == 0) return nullptr;
    CommitInput(done);
    if (!Decode()) return nullptr;
    decodedSize = GetOutputSize();
    return GetOutput();
}

bool CPQDIF_S_FlatFile::Write(std::int64_t& count) {
    count = 0;
    if (fd_ < 0 || !writeMode_) return false;
    ResetOutput();
    if (!Encode()) return false;
    const std::uint8_t* bytes = GetOutput();
    const std::size_t size = GetOutputSize();
    const std::size_t done = Transfer(size, [&](std::size_t d) {
        return ::pwrite(fd_, bytes + d, size - d, off_t(position_ + std::int64_t(d)));
    });
    // After a partial write the position stands behind the bytes that did reach the file, while
    // the call returns false.
    position_ += std::int64_t(done);
    count = std::int64_t(size);
    return done == size;
}
