// A file that replaces its target whole: it is written to a temporary file beside the target and
// renamed over it only once every write and the close succeeded, so a failure leaves the old file
// as it was and a reader never sees half a file. A symbolic link is followed (the file it names is
// replaced, the link stays) and the old file's permissions are kept.
#pragma once

#include <cstddef>
#include <span>
#include <string>

class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();  // an uncommitted file is discarded
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the temporary file. False when the target exists and is not a regular file (a folder,
    // a device or a pipe, which a rename would destroy and a pipe's open would wait on) or when no
    // file can be made beside it.
    bool Open(const std::string& path);
    // Writes all of it; false when a write fails.
    bool Write(const void* data, std::size_t size);
    // Gives the file the target's permissions, puts it on the disk and closes it; false when any
    // of that fails (the file is then discarded).
    bool Close();
    // Renames the closed file over the target; false when that fails (the file is then discarded).
    bool Commit();
    // Removes the temporary file, closing it first.
    void Discard();

    // Commits every file or none: when a rename fails, the targets already replaced get their old
    // files back and the rest are discarded. The files must be closed.
    static bool CommitAll(std::span<ReplacementFile* const> files);

    const std::string& Target() const { return target_; }
    // The open temporary file's descriptor, for writers that write through a descriptor of their
    // own (a duplicate); -1 when no file is open. It stays this object's to close.
    int Descriptor() const { return fd_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool existed_ = false;
    unsigned mode_ = 0;  // the old file's permissions
};
