// Builds the element tree of a decoded record body: the parser reads the entries, the controller
// makes one element per entry and adds it to its parent, so equal tags keep their file order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pqdif/PQDIFGuid.h"

class CPQDIF_E_Collection;
class CPQDIF_E_Scalar;
class CPQDIF_E_Vector;

// One 28-byte entry of a collection block, as read.
struct PQDIFElementEntry {
    PQDIFGuid tag;
    std::int8_t elementType = 0;
    std::uint8_t physicalType = 0;
    std::uint8_t embedded = 0;
    std::int32_t link = 0;  // for an embedded scalar, value bytes 1 to 4
    std::int32_t size = 0;  // for an embedded scalar, value bytes 5 to 8
    const std::uint8_t* bytes = nullptr;  // the entry's own 28 bytes
};

class PQController {
public:
    virtual ~PQController() = default;

    // Parses the body's root collection (at offset 0) into the root. What parsed before a fault
    // stays in the tree; the result is that of the last entry taken.
    virtual bool Parse(const std::uint8_t* body, std::size_t size, CPQDIF_E_Collection* root);

    // Each gives the new element, already added to the parent, or null.
    virtual CPQDIF_E_Collection* OnCollection(CPQDIF_E_Collection* parent, int index, const PQDIFElementEntry& entry);
    // value holds the type's value size.
    virtual CPQDIF_E_Scalar* OnScalar(CPQDIF_E_Collection* parent, int index, const PQDIFElementEntry& entry,
                                      std::uint32_t type, const std::uint8_t* value);
    // values holds count values of the type.
    virtual CPQDIF_E_Vector* OnVector(CPQDIF_E_Collection* parent, int index, const PQDIFElementEntry& entry,
                                      std::uint32_t type, std::int32_t count, const std::uint8_t* values);
};
