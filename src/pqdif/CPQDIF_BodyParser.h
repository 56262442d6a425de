// Reads the collection blocks of a decoded body and hands each entry to the controller. Nothing
// is read outside the body: an entry whose block would not fit, or whose link is out of range,
// ends the parsing of the collection that holds it, and what came before stays. Each collection
// block is parsed once (no cycles, no fan-out), nesting is bounded, and the entries and value
// bytes taken stay within a small multiple of what the body can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

class CPQDIF_E_Collection;
class PQController;

class CPQDIF_BodyParser {
public:
    CPQDIF_BodyParser(PQController& controller, const std::uint8_t* body, std::size_t size);

    bool ParseRoot(CPQDIF_E_Collection* root) { return ParseCollection(0, root, 1); }
    // The block at the position; depth counts the levels down to it, the root's being 1. The
    // result is that of the last entry taken, false when none was.
    bool ParseCollection(std::int64_t position, CPQDIF_E_Collection* parent, int depth);

private:
    std::int32_t Int4At(std::int64_t position) const;

    PQController& controller_;
    const std::uint8_t* body_;
    std::int64_t size_;
    std::unordered_set<std::int64_t> collectionsTaken_;
    std::int64_t entriesLeft_;
    std::int64_t valueBytesLeft_;
};
