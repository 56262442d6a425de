// An element holding one value of its physical type in the front of a 16-byte area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pqdif/CPQDIF_Element.h"

struct PQDIFTimeStamp;

class CPQDIF_E_Scalar : public CPQDIF_Element {
public:
    explicit CPQDIF_E_Scalar(const PQDIFGuid& tag = {}) : CPQDIF_Element(tag) {}

    int GetElementType() const override { return ID_ELEMENT_TYPE_SCALAR; }

    // Stores the type and the first GetPhysicalTypeSize(type) of the given bytes (one for an
    // unknown type); false, changing nothing, when fewer bytes are given.
    bool SetValue(std::uint32_t type, const std::uint8_t* bytes, std::size_t length);
    // False while no type is set; else the type and the whole area.
    bool GetValue(std::uint32_t& type, PQDIFValueBytes& value) const;

    // Each false unless the scalar's type is the one read.
    bool GetUInt4(std::uint32_t& value) const;  // UNS_INTEGER4
    bool GetBool(bool& value) const;            // BOOLEAN4
    bool GetReal8(double& value) const;         // REAL8
    bool GetGuid(PQDIFGuid& value) const;       // GUID
    bool GetTimestamp(PQDIFTimeStamp& value) const;  // TIMESTAMPPQDIF, as held (not normalized)

    void SetTimestamp(std::uint32_t days, double seconds);
    bool GetVariant(PQDIFVariant& out) const;

private:
    PQDIFValueBytes value_{};
};
