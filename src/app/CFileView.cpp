/*
 * Loads a text file into memory in one go and passes it to the window that shows it.
 * OnInitialUpdate reads the document's path with ReadTextFile, which returns 0 or a cause number;
 * FileExceptionText turns that number into the sentence of the message box. The result is kept in
 * text_, so the host may be attached before or after the read: SetHost replays a text that is
 * already there. The host is a borrowed pointer, told through ViewGone when the view is destroyed.
 */
#include "app/CFileView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/CFileDoc.h"
#include "platform/Ui.h"
#include "res/StringIds.h"

namespace {

enum : int {
    kNone = 0,
    kGeneric = 1,
    kFileNotFound = 2,
    kBadPath = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kHardIO = 10,
    kDiskFull = 13,
};

// The values returned must match the case numbers of FileExceptionText. EISDIR, for example, gives
// 5, "The file could not be accessed (read only?)."; an errno not listed gives 1, the unspecified
// error.
int CauseOfErrno(int error) {
    switch (error) {
        case ENOENT: return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL: return kBadPath;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return kAccessDenied;
        case EIO: return kHardIO;
        case ENOSPC: return kDiskFull;
        default: return kGeneric;
    }
}

}  // namespace

CFileView::~CFileView() {
    if (host_) host_->ViewGone();
}

void CFileView::SetHost(FileViewHost* host) {
    host_ = host;
    if (host_ && !text_.empty()) host_->ShowText(text_);
}

const char* CFileView::FileExceptionText(int cause) {
    switch (cause) {
        case 1: return "An unspecified error occurred.";
        case 2: return "The file could not be located.";
        case 3: return "All or part of the path is invalid.";
        case 4: return "The permitted number of open files was exceeded.";
        case 5: return "The file could not be accessed (read only?).";
        case 6: return "There was an attempt to use an invalid file handle.";
        case 7: return "The current working directory cannot be removed.";
        case 8: return "There are no more directory entries.";
        case 9: return "There was an error trying to set the file pointer.";
        case 10: return "There was a hardware error.";
        case 11: return "SHARE.EXE was not loaded, or a shared region was locked.";
        case 12: return "There was an attempt to lock a region that was already locked.";
        case 13: return "The disk is full.";
        case 14: return "End of file.";
        default: return "No error occurred.";
    }
}

int CFileView::ReadTextFile(const std::string& path, std::string& text) {
    // Cleared first, and the bytes are gathered in a separate string, so a failure at any point
    // leaves the caller's text empty.
    text.clear();
    // Not blocking on a pipe; only a file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return CauseOfErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int cause = S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                                  S_ISSOCK(st.st_mode)
                              ? kAccessDenied
                              : CauseOfErrno(errno);
        ::close(fd);
        return cause;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal came before any byte was read; the read is repeated rather than reported.
            if (errno == EINTR) continue;
            const int cause = CauseOfErrno(errno);
            ::close(fd);
            return cause;
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    // The result can outgrow the input by one byte at most, when the last line has no line end and
    // gets one.
    text.reserve(bytes.size() + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        // The test against start keeps the look-back inside this line. "a\r\nb" becomes "a\nb\n":
        // the CR goes and the last line gains its "\n".
        if (end > start && bytes[end - 1] == '\r') --end;
        text.append(bytes, start, end - start);
        text += '\n';
        start = next;
    }
    return kNone;
}

void CFileView::OnInitialUpdate() {
    const std::string path = document_ ? document_->GetPathName() : std::string();
    std::string text;
    const int cause = ReadTextFile(path, text);
    if (cause != kNone) {
        text_.clear();
        GetUi().MessageBox(this, "", "Could not open the file \"" + path + "\"\n" + FileExceptionText(cause), MB_OK);
        return;
    }
    text_ = std::move(text);
    // The whole text at once.
    if (host_) host_->ShowText(text_);
}

void CFileView::OnEditCopy() {
    if (host_) host_->CopySelection();
}

std::optional<CommandState> CFileView::OnUpdateCommand(int commandId) {
    // No answer for other ids, so the frame's QueryCommand goes on to its own cases.
    if (commandId != ID_EDIT_COPY) return std::nullopt;
    return CommandState{};
}

bool CFileView::OnCommand(int commandId) {
    if (commandId != ID_EDIT_COPY) return false;
    OnEditCopy();
    return true;
}
