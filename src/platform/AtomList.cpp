/*
 * Keeps the list's references in step with the atom table. Copies take their references through
 * the span constructor and Release gives them back; moves pass the handles on without touching the
 * counts.
 */
#include "platform/AtomList.h"

#include <utility>

// A null pointer gives an empty list, whatever the count.
AtomList::AtomList(const ATOM* atoms, std::uint32_t count)
    : AtomList(std::span<const ATOM>(atoms, atoms ? count : 0)) {}

AtomList::AtomList(std::span<const ATOM> atoms) {
    atoms_.reserve(atoms.size());
    // A handle the table does not know becomes 0 but keeps its place in the list.
    for (ATOM a : atoms) atoms_.push_back(AtomDuplicate(a));
}

AtomList::~AtomList() { Release(); }

AtomList::AtomList(const AtomList& other) : AtomList(std::span<const ATOM>(other.atoms_)) {}

AtomList& AtomList::operator=(const AtomList& other) {
    if (this != &other) {
        // The new references are taken before the old ones go, so a text held by both lists never
        // drops to zero references in between.
        AtomList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AtomList::AtomList(AtomList&& other) noexcept : atoms_(std::move(other.atoms_)) { other.atoms_.clear(); }

AtomList& AtomList::operator=(AtomList&& other) noexcept {
    if (this != &other) {
        Release();
        atoms_ = std::move(other.atoms_);
        other.atoms_.clear();
    }
    return *this;
}

void AtomList::Release() {
    for (ATOM a : atoms_) AtomDelete(a);  // AtomDelete ignores 0
    atoms_.clear();
}

std::string AtomList::GetName(std::uint32_t index) const { return AtomGetName(At(index)); }

int AtomList::GetName(std::uint32_t index, char* buf, int size) const {
    return AtomGetName(At(index), buf, size);
}
