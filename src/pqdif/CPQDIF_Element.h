// The base of the elements of a PQDIF record body: collections, scalars and vectors. Each has a
// tag, a physical type and the record it belongs to (not owned), which it marks modified.
#pragma once

#include <array>
#include <cstdint>

#include "pqdif/PQDIFGuid.h"
#include "pqdif/PQDIFVariant.h"

class CPQDIFRecord;

// Room for any one value: the largest physical type takes 16 bytes.
using PQDIFValueBytes = std::array<std::uint8_t, 16>;

// Element types, as a body's entries give them.
inline constexpr int ID_ELEMENT_TYPE_COLLECTION = 1;
inline constexpr int ID_ELEMENT_TYPE_SCALAR = 2;
inline constexpr int ID_ELEMENT_TYPE_VECTOR = 3;

class CPQDIF_Element {
public:
    explicit CPQDIF_Element(const PQDIFGuid& tag = {}) : tag_(tag) {}
    virtual ~CPQDIF_Element() = default;
    CPQDIF_Element(const CPQDIF_Element&) = delete;
    CPQDIF_Element& operator=(const CPQDIF_Element&) = delete;

    virtual int GetElementType() const { return -1; }
    virtual void SetOwner(CPQDIFRecord* owner) { owner_ = owner; }
    // Stores the code and marks the owner modified.
    virtual void SetPhysicalType(std::uint32_t code);

    const PQDIFGuid& GetTag() const { return tag_; }
    // Only before the element joins a collection, which keeps its children sorted by tag.
    void SetTag(const PQDIFGuid& tag) { tag_ = tag; }
    std::uint32_t GetPhysicalType() const { return physicalType_; }
    CPQDIFRecord* GetOwner() const { return owner_; }

    int GetValueSize() const;
    // One value of the element's own type; value holds at least GetValueSize() bytes.
    bool ValueToVariant(const std::uint8_t* value, PQDIFVariant& out) const;
    bool ValueToDouble(const std::uint8_t* value, double& out) const;

    // The same for any physical type code.
    static bool ValueToVariant(std::uint32_t type, const std::uint8_t* value, PQDIFVariant& out);
    static bool ValueToDouble(std::uint32_t type, const std::uint8_t* value, double& out);

protected:
    void MarkModified();

    std::uint32_t physicalType_ = 0;

private:
    PQDIFGuid tag_;
    CPQDIFRecord* owner_ = nullptr;
};
