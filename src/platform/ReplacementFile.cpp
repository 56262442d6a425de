/*
 * Builds a new file under a temporary name and renames it over the target. fd_ and temp_ hold the
 * state: both are set while writing, only temp_ once closed, neither after Commit or Discard. The
 * order is Open, Write, then Commit, which closes the file itself if need be. CommitAll does this
 * for a group and undoes the finished renames when one fails.
 */
#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kNameTries = 100;

// A rename works only within one file system, hence a name in the target's own folder. Process id
// and counter keep names apart.
std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Open(const std::string& path) {
    Discard();
    if (path.empty()) return false;
    target_ = path;
    struct stat st {};
    // Renaming over a link would replace the link itself.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    existed_ = ::stat(target_.c_str(), &st) == 0;
    if (existed_ && !S_ISREG(st.st_mode)) return false;
    // Any other error leaves it open whether a target exists, so nothing is made.
    if (!existed_ && errno != ENOENT) return false;
    mode_ = existed_ ? unsigned(st.st_mode & 07777) : 0u;
    for (int i = 0; i < kNameTries && fd_ < 0; ++i) {
        std::string name = TempNameBeside(target_);
        // O_EXCL refuses a name already taken, and the loop then tries the next.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) temp_ = std::move(name);
        else if (errno != EEXIST) break;
    }
    return fd_ >= 0;
}

bool ReplacementFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool ReplacementFile::Close() {
    // Lets Commit follow an earlier Close; false if nothing was opened.
    if (fd_ < 0) return !temp_.empty();
    bool ok = !existed_ || ::fchmod(fd_, mode_) == 0;
    // On the disk before the rename: after a crash the target is the old file or the new one whole.
    if (ok) ok = ::fsync(fd_) == 0;
    if (::close(fd_) != 0) ok = false;
    // Cleared before Discard, which would otherwise close the descriptor twice.
    fd_ = -1;
    if (!ok) Discard();
    return ok;
}

bool ReplacementFile::Commit() {
    if (!Close()) return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

void ReplacementFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool ReplacementFile::CommitAll(std::span<ReplacementFile* const> files) {
    // The old files stay reachable under a second name until every rename has succeeded. Where no
    // hard link can be made, that one old file cannot be given back.
    std::vector<std::string> backups(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->existed_) continue;
        for (int t = 0; t < kNameTries; ++t) {
            std::string name = TempNameBeside(files[i]->target_);
            // The link keeps the old contents alive after the rename has taken the target's name
            // from them.
            if (::link(files[i]->target_.c_str(), name.c_str()) == 0) {
                backups[i] = std::move(name);
                break;
            }
            if (errno != EEXIST) break;
        }
    }
    std::size_t done = 0;
    while (done < files.size() && files[done]->Commit()) ++done;
    const bool ok = done == files.size();
    if (!ok) {
        // The file at done has discarded itself already; a second Discard does nothing.
        for (std::size_t i = done; i < files.size(); ++i) files[i]->Discard();
        for (std::size_t i = 0; i < done; ++i) {
            const std::string& target = files[i]->target_;
            if (!backups[i].empty() && ::rename(backups[i].c_str(), target.c_str()) == 0) backups[i].clear();
            else if (!files[i]->existed_) ::unlink(target.c_str());
        }
    }
    for (const std::string& backup : backups)
        if (!backup.empty()) ::unlink(backup.c_str());
    return ok;
}
