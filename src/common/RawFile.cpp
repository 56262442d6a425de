/*
 * Wraps a POSIX file descriptor so that reads and writes run to completion and closing happens
 * once. OpenForRead accepts regular files and hands the descriptor to a RawFile, which closes it
 * unless Release gives it away. A closed object holds -1, and Read, Write, Seek and Size then
 * return -1 without a system call.
 */
#include "common/RawFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor of a regular file, or -1. O_NONBLOCK keeps a pipe's open from waiting for a writer;
// it is cleared again once the file is known to be regular.
int OpenRegularFile(const std::string& path) {
    if (path.empty()) return -1;
    // O_CLOEXEC keeps the descriptor from being inherited by a program started through exec.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    // Checks the open descriptor, not the path, so the answer is about the very file that was
    // opened. A folder can be opened read-only, so it is this test that turns it away.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads the current flags first so that clearing O_NONBLOCK leaves the others as they are.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<RawFile> RawFile::OpenForRead(const std::string& path) {
    int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    return std::make_unique<RawFile>(fd);
}

// Repeats read until size bytes have arrived or the file ends. With 60 bytes left, a request for
// 100 gets 60, then 0, and returns 60. An error after some bytes still returns -1, although the
// position has moved.
long long RawFile::Read(void* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd_, out + done, size - done);
        if (n < 0) {
            // A signal interrupted the call before any data moved, so the same request is simply
            // repeated.
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

long long RawFile::Write(const void* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd_, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // A write that makes no progress counts as an error; otherwise the loop would never end.
        if (n == 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

long long RawFile::Seek(long long offset, int whence) {
    if (fd_ < 0) return -1;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<long long>(pos);
}

long long RawFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

bool RawFile::Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Cleared before the close so that a later Close or the destructor cannot close the same
    // number again, which the system may have given to another file by then.
    fd_ = -1;
    return ::close(fd) == 0;
}

int RawFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}
