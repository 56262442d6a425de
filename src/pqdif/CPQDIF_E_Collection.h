// An element that holds other elements, sorted by tag (as unsigned bytes); children of equal tag
// keep the order in which they were added. The collection owns its children.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pqdif/CPQDIF_Element.h"

class CPQDIF_E_Scalar;
class CPQDIF_E_Vector;

class CPQDIF_E_Collection : public CPQDIF_Element {
public:
    explicit CPQDIF_E_Collection(const PQDIFGuid& tag = {});
    ~CPQDIF_E_Collection() override;

    int GetElementType() const override { return ID_ELEMENT_TYPE_COLLECTION; }
    // The whole subtree follows.
    void SetOwner(CPQDIFRecord* owner) override;

    int GetCount() const { return int(children_.size()); }
    // Null outside [0, count).
    CPQDIF_Element* GetAt(int index) const;
    // The first child with the tag and element type (-1: any type), or null.
    CPQDIF_Element* Find(const PQDIFGuid& tag, int elementType = -1) const;

    // After the children of equal tag. Returns the child, now owned here, or null (the child
    // deleted) when no memory can be had.
    CPQDIF_Element* Add(std::unique_ptr<CPQDIF_Element> child);
    // In place of the first child of the same tag, which is deleted; added when there is none.
    CPQDIF_Element* Replace(std::unique_ptr<CPQDIF_Element> child);

    // A CHAR1 vector of the text and its NUL; nothing for a missing text.
    void AddString(const PQDIFGuid& tag, const char* text, bool replace);
    // A UNS_INTEGER4 vector of the count values; nothing for missing values or a refused count.
    void AddUInt4Array(const PQDIFGuid& tag, const std::uint32_t* values, int count, bool replace);
    void AddTimestamp(const PQDIFGuid& tag, std::uint32_t days, double seconds, bool replace);
    // The first child with the tag, whatever its element type, must be a UNS_INTEGER4 scalar.
    bool GetUInt4(const PQDIFGuid& tag, std::uint32_t& value) const;

private:
    // First child whose tag is not less than the tag, and first whose tag is greater.
    std::size_t LowerBound(const PQDIFGuid& tag) const;
    std::size_t UpperBound(const PQDIFGuid& tag) const;
    CPQDIF_Element* Adopt(std::unique_ptr<CPQDIF_Element> child, bool replace);

    std::vector<std::unique_ptr<CPQDIF_Element>> children_;
};

// Each takes a collection that may be null (null gives null).
CPQDIF_E_Collection* FindCollection(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag);
CPQDIF_E_Scalar* FindScalar(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag);
CPQDIF_E_Vector* FindVector(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag);
// True only when a scalar with the tag holds a value of the expected type; the bytes are copied
// out whenever it holds a value.
bool GetScalarValueOfType(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag,
                          std::uint32_t expectedType, PQDIFValueBytes& value);
