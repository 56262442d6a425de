/*
 * Keeps a short list of distinct paths, newest first, and mirrors it in the profile. Add and
 * Remove bring a path into one stored form before comparing, so a relative and an absolute
 * spelling can match. Changes go through Changed, which writes to the profile only after ReadList
 * has bound the list.
 */
#include "common/RecentFileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/IniFile.h"

namespace {

std::string KeyOf(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

// If the path cannot be made absolute, it is used as given. Neither the file's existence nor
// letter case is looked at.
std::string RecentFileList::StoredForm(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

// Empty and repeated values are skipped, so gaps close up: a, empty, a, b gives the list a, b. The
// profile itself keeps its old keys until the next write.
void RecentFileList::ReadList() {
    entries_.clear();
    for (std::size_t i = 0; i < kMaxEntries; ++i) {
        std::string value = GetProfileString(kSection, KeyOf(i), "");
        if (!value.empty() && std::find(entries_.begin(), entries_.end(), value) == entries_.end())
            entries_.push_back(value);
    }
    bound_ = true;
}

void RecentFileList::WriteList() const {
    for (std::size_t i = 0; i < kMaxEntries; ++i) {
        if (i < entries_.size()) WriteProfileString(kSection, KeyOf(i), entries_[i]);
        else DeleteProfileKey(kSection, KeyOf(i));
    }
}

void RecentFileList::Changed() const {
    if (bound_) WriteList();
}

void RecentFileList::Add(const std::string& path) {
    // A copy is made before the list changes, so path may refer to an entry of this very list.
    std::string stored = StoredForm(path);
    if (stored.empty()) return;
    // Erasing first keeps the entries distinct. With A, B, C, D, adding C gives C, A, B, D, and
    // adding E to that drops D.
    std::erase(entries_, stored);
    entries_.insert(entries_.begin(), stored);
    if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
    Changed();
}

bool RecentFileList::Remove(const std::string& path) {
    std::string stored = StoredForm(path);
    auto it = std::find(entries_.begin(), entries_.end(), stored);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    Changed();
    return true;
}

bool RecentFileList::RemoveAt(std::size_t index) {
    if (index >= entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
    return true;
}
