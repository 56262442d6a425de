// The program's atom table: the process-wide table of interned texts that stands in for the
// Windows global atom table. Every name in the data model is kept as a handle here.
//
// Differences from the Windows table, on purpose (DESIGN.md section 2):
// - handles are 32-bit and the table is unbounded, so a large file never runs it dry;
// - texts have no length limit (long Linux paths and stack names survive whole);
// - a handle of a text whose last reference went is not handed out again until the 32-bit
//   counter wraps, so a stale handle reads as empty instead of as somebody else's text.
//
// Case: texts compare without regard to case for the ASCII letters only (other bytes compare
// exactly). One distinct text is one entry, and the entry keeps the text of its first
// registration: while "ia" is live, AtomAdd("IA") returns the "ia" handle and reads back "ia".
// Everything that compares names the way the table
// does (Stack::FindByName, the readers' name lookups) uses AtomTextEquals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

using ATOM = std::uint32_t;  // 0 = no text

class AtomTable {
public:
    static AtomTable& Instance();

    // Handle of the text, adding it or one reference to it; 0 for the empty text.
    ATOM Add(std::string_view text);
    // Handle of the text if the table holds it, else 0; adds no reference.
    ATOM Find(std::string_view text) const;
    // Releases one reference; 0 and unknown handles are ignored.
    void Delete(ATOM atom);
    // One more reference to a live handle; returns it, or 0 for 0 and unknown handles.
    ATOM Duplicate(ATOM atom);
    // The text; "" for 0 and unknown handles.
    std::string Name(ATOM atom) const;

    // Test hooks (static so they read as AtomTable::RefCount(h)). They act on Instance().
    static std::size_t RefCount(ATOM atom);  // 0 when the handle is not live
    static std::size_t LiveCount();          // number of live entries
    // Forgets every entry and starts handles again at 1; only between tests, when nothing
    // holds a handle any more.
    static void ResetForTests();

    AtomTable(const AtomTable&) = delete;
    AtomTable& operator=(const AtomTable&) = delete;

private:
    AtomTable() = default;

    struct Entry {
        std::string text;  // as first registered
        std::string key;   // case-folded text
        std::size_t refs = 0;
    };

    mutable std::mutex mutex_;
    std::unordered_map<ATOM, Entry> entries_;
    std::unordered_map<std::string, ATOM> byKey_;
    ATOM next_ = 1;
};

// The atom table's equality: ASCII letters without regard to case, every other byte exactly.
bool AtomTextEquals(std::string_view a, std::string_view b);
// The text folded as the table folds it (ASCII A-Z to a-z).
std::string AtomFoldText(std::string_view text);

// The five helpers.
ATOM AtomAdd(std::string_view text);
ATOM AtomFind(std::string_view text);
void AtomDelete(ATOM atom);
std::string AtomGetName(ATOM atom);
// Copies the text cut to size - 1 bytes, NUL-terminated, and returns the number of bytes copied;
// 0 (nothing written) when buf is null or size < 1. Handle 0 writes the empty text.
int AtomGetName(ATOM atom, char* buf, int size);
// One more reference to the same text, kept whole (no 254-character cut).
ATOM AtomDuplicate(ATOM atom);
