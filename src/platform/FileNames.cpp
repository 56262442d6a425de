/*
 * Splits path texts by position alone and looks up files on disk. The splitting functions share
 * NameStart, the index just after the last slash, so they agree on where the folder ends. The
 * lookups accept regular files only and return an empty string when nothing fits.
 */
#include "platform/FileNames.h"

#include <dirent.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomTable.h"  // AtomTextEquals: ASCII case folding

namespace {

std::size_t NameStart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

SplitPath SplitExtension(const std::string& path) {
    std::size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: in "/data.d/rec" the dot is at 5 and the name
    // starts at 8, so there is no extension.
    if (dot == std::string::npos || dot < NameStart(path)) return {path, ""};
    return {path.substr(0, dot), path.substr(dot)};
}

std::string FileTitle(const std::string& path) { return path.substr(NameStart(path)); }

std::string FileStem(const std::string& path) { return FileTitle(SplitExtension(path).base); }

std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string FindSibling(const std::string& path) {
    if (path.empty()) return {};
    if (IsFile(path)) return path;
    const std::string folder = FolderOf(path);
    const std::string name = FileTitle(path);
    if (name.empty()) return {};
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        if (!AtomTextEquals(candidate, name)) continue;
        // readdir promises no order, so the smallest match is kept: "REC.cfg" wins over "Rec.cfg"
        // whichever comes first.
        if (!best.empty() && candidate >= best) continue;
        if (IsFile(folder + candidate)) best = candidate;
    }
    ::closedir(dir);
    return best.empty() ? std::string() : folder + best;
}

bool IsReadableFile(const std::string& path) {
    return !path.empty() && IsFile(path) && ::access(path.c_str(), R_OK) == 0;
}

std::string FindProgramOnPath(const std::vector<std::string>& programs) {
    const char* pathVar = std::getenv("PATH");
    const std::string path = pathVar ? pathVar : "";
    // Program order outranks folder order: the second program is tried only after the whole path
    // has failed for the first.
    for (const std::string& program : programs) {
        std::size_t start = 0;
        // The <= admits a last empty entry, which means the current folder: "/bin:" has size 5,
        // and start 5 still yields "./".
        while (start <= path.size()) {
            std::size_t end = path.find(':', start);
            if (end == std::string::npos) end = path.size();
            std::string dir = path.substr(start, end - start);
            if (dir.empty()) dir = ".";
            if (dir.back() != '/') dir += '/';
            const std::string candidate = dir + program;
            if (IsFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
    }
    return {};
}
