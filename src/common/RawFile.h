// A file descriptor held by one owner and closed with it: the open file of the Fortran-record
// readers and writers, which the record layer (RecordFile) reads in large blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class RawFile {
public:
    RawFile() = default;
    explicit RawFile(int fd) : fd_(fd) {}
    ~RawFile() { Close(); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Opens a regular file for reading; null for a missing or unreadable file, a folder, a device
    // or a pipe (none of which may block the caller).
    static std::unique_ptr<RawFile> OpenForRead(const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Reads up to size bytes, fewer only at the end of the file; -1 on a read error.
    long long Read(void* buffer, std::size_t size);
    // Writes all of it (short writes are continued); the bytes written, -1 on a write error.
    long long Write(const void* buffer, std::size_t size);
    // lseek's whence (SEEK_SET, SEEK_CUR, SEEK_END); the new position, or -1.
    long long Seek(long long offset, int whence);
    // The file's size now; -1 when it cannot tell.
    long long Size() const;
    // False when closing reported an error; true for a file already closed.
    bool Close();
    // Gives the descriptor up to the caller, who closes it.
    int Release();

private:
    int fd_ = -1;
};
