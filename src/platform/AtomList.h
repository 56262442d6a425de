// An item's comment lines: an owning array of atom handles. The list holds its own
// reference to every non-zero handle and releases each once when it goes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomTable.h"

class AtomList {
public:
    AtomList() = default;
    // Takes a reference of its own (AtomDuplicate) to each source handle; 0 stays 0 (an empty line).
    AtomList(const ATOM* atoms, std::uint32_t count);
    explicit AtomList(std::span<const ATOM> atoms);
    ~AtomList();

    // Copies hold their own references; a moved-from list is empty.
    AtomList(const AtomList& other);
    AtomList& operator=(const AtomList& other);
    AtomList(AtomList&& other) noexcept;
    AtomList& operator=(AtomList&& other) noexcept;

    std::uint32_t Count() const { return std::uint32_t(atoms_.size()); }
    // The handle at the index; 0 at or beyond the count.
    ATOM At(std::uint32_t index) const { return index < atoms_.size() ? atoms_[index] : 0; }
    const std::vector<ATOM>& Atoms() const { return atoms_; }

    // The text at the index; "" for handle 0 and at or beyond the count.
    std::string GetName(std::uint32_t index) const;
    // Buffer form, as AtomGetName: cut to size - 1 bytes, NUL-terminated; returns the length.
    int GetName(std::uint32_t index, char* buf, int size) const;

private:
    void Release();
    std::vector<ATOM> atoms_;
};
