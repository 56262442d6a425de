// The File menu's recent files: four paths, the newest first, kept in the profile under
// "Recent File List", keys "File1" to "File4".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class RecentFileList {
public:
    static constexpr std::size_t kMaxEntries = 4;
    static constexpr const char* kSection = "Recent File List";

    // A list kept in memory only; ReadList binds it to the profile.
    RecentFileList() = default;

    // Reads the entries from the profile and from then on writes every change back at once.
    void ReadList();
    // Writes the entries to the profile (and removes the keys of entries no longer there).
    void WriteList() const;
    bool IsBound() const { return bound_; }

    // Puts the path at the top as an absolute path; the same path further down moves up, and the
    // oldest entry beyond four drops off. An empty path is ignored.
    void Add(const std::string& path);
    // Removes the entry of this path (compared as Add stores it); false when it is not listed.
    bool Remove(const std::string& path);
    // Removes the entry at index (0 = newest); false when there is none.
    bool RemoveAt(std::size_t index);

    const std::vector<std::string>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }
    // The entry at index, or "" when there is none.
    std::string At(std::size_t index) const { return index < entries_.size() ? entries_[index] : std::string(); }

    // The form Add stores: made absolute against the current directory, not resolved further.
    static std::string StoredForm(const std::string& path);

private:
    void Changed() const;

    std::vector<std::string> entries_;
    bool bound_ = false;
};
