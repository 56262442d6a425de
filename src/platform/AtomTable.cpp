/*
 * Interns texts under reference-counted handles. One map leads from the folded text to the handle,
 * the other from the handle to its entry; adding and deleting change both under one mutex, so they
 * hold the same set of texts. The free functions at the end all work on the single instance.
 */
#include "platform/AtomTable.h"

#include <algorithm>
#include <cstring>

namespace {

// A plain range test, independent of the locale; bytes outside A-Z, such as those of UTF-8
// sequences, pass unchanged.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string AtomFoldText(std::string_view text) {
    std::string key(text);
    for (char& c : key) c = FoldAscii(c);
    return key;
}

bool AtomTextEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

AtomTable& AtomTable::Instance() {
    // Created on the first call; the language makes that initialisation thread-safe.
    static AtomTable table;
    return table;
}

ATOM AtomTable::Add(std::string_view text) {
    if (text.empty()) return 0;
    std::string key = AtomFoldText(text);
    std::lock_guard lock(mutex_);
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        // Only the count changes; the spelling of the first registration stays.
        ++entries_.find(it->second)->second.refs;
        return it->second;
    }
    // Next free handle; after a wrap, skip 0 and handles still live.
    while (next_ == 0 || entries_.count(next_) != 0) ++next_;
    ATOM atom = next_++;
    byKey_.emplace(key, atom);
    // The key is moved away here, so byKey_ must have taken its copy first.
    entries_.emplace(atom, Entry{std::string(text), std::move(key), 1});
    return atom;
}

ATOM AtomTable::Find(std::string_view text) const {
    if (text.empty()) return 0;
    std::string key = AtomFoldText(text);
    std::lock_guard lock(mutex_);
    auto it = byKey_.find(key);
    return it == byKey_.end() ? 0 : it->second;
}

void AtomTable::Delete(ATOM atom) {
    if (atom == 0) return;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(atom);
    if (it == entries_.end()) return;
    if (--it->second.refs == 0) {
        // Must come before the next line, which destroys the entry that holds the key.
        byKey_.erase(it->second.key);
        entries_.erase(it);
    }
}

ATOM AtomTable::Duplicate(ATOM atom) {
    if (atom == 0) return 0;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(atom);
    // An entry whose last reference has gone cannot be revived through its old handle.
    if (it == entries_.end()) return 0;
    ++it->second.refs;
    return atom;
}

std::string AtomTable::Name(ATOM atom) const {
    if (atom == 0) return {};
    std::lock_guard lock(mutex_);
    auto it = entries_.find(atom);
    // Returns a copy, because another thread may delete the entry once the lock is released.
    return it == entries_.end() ? std::string() : it->second.text;
}

std::size_t AtomTable::RefCount(ATOM atom) {
    AtomTable& t = Instance();
    std::lock_guard lock(t.mutex_);
    // Handle 0 needs no test of its own: Add never stores an entry under it.
    auto it = t.entries_.find(atom);
    return it == t.entries_.end() ? 0 : it->second.refs;
}

std::size_t AtomTable::LiveCount() {
    AtomTable& t = Instance();
    std::lock_guard lock(t.mutex_);
    return t.entries_.size();
}

void AtomTable::ResetForTests() {
    AtomTable& t = Instance();
    std::lock_guard lock(t.mutex_);
    t.entries_.clear();
    t.byKey_.clear();
    t.next_ = 1;
}

ATOM AtomAdd(std::string_view text) { return AtomTable::Instance().Add(text); }
ATOM AtomFind(std::string_view text) { return AtomTable::Instance().Find(text); }
void AtomDelete(ATOM atom) { AtomTable::Instance().Delete(atom); }
std::string AtomGetName(ATOM atom) { return AtomTable::Instance().Name(atom); }
ATOM AtomDuplicate(ATOM atom) { return AtomTable::Instance().Duplicate(atom); }

int AtomGetName(ATOM atom, char* buf, int size) {
    if (buf == nullptr || size < 1) return 0;
    std::string text = AtomGetName(atom);
    // Example: "Feeder" with size 4 is stored as "Fee" plus the NUL, and 3 is returned.
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return int(n);
}
