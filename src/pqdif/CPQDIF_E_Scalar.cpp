/*
 * Keeps one typed value as raw little-endian bytes and decodes it on request. SetValue is where
 * the type and bytes are stored together, and SetTimestamp goes through it. Each typed getter
 * compares the stored type first and leaves its output untouched on a mismatch, so nothing is
 * converted between types.
 */
#include "pqdif/CPQDIF_E_Scalar.h"

#include <cstring>

#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFTimeStamp.h"

bool CPQDIF_E_Scalar::SetValue(std::uint32_t type, const std::uint8_t* bytes, std::size_t length) {
    const std::size_t size = std::size_t(GetPhysicalTypeSize(type));
    if (!bytes || length < size) return false;
    physicalType_ = type;
    // Only the front of the area is overwritten: a 4-byte value put over a 16-byte one leaves
    // bytes 4 to 15 as they were.
    std::memcpy(value_.data(), bytes, size);
    MarkModified();
    return true;
}

bool CPQDIF_E_Scalar::GetValue(std::uint32_t& type, PQDIFValueBytes& value) const {
    if (physicalType_ == 0) return false;
    type = physicalType_;
    value = value_;
    return true;
}

bool CPQDIF_E_Scalar::GetUInt4(std::uint32_t& value) const {
    if (physicalType_ != ID_PHYS_TYPE_UNS_INTEGER4) return false;
    value = LoadLE<std::uint32_t>(value_.data());
    return true;
}

bool CPQDIF_E_Scalar::GetBool(bool& value) const {
    if (physicalType_ != ID_PHYS_TYPE_BOOLEAN4) return false;
    // All 32 bits count, so 2 reads as true just as 1 does.
    value = LoadLE<std::uint32_t>(value_.data()) != 0;
    return true;
}

bool CPQDIF_E_Scalar::GetReal8(double& value) const {
    if (physicalType_ != ID_PHYS_TYPE_REAL8) return false;
    value = LoadLE<double>(value_.data());
    return true;
}

bool CPQDIF_E_Scalar::GetGuid(PQDIFGuid& value) const {
    if (physicalType_ != ID_PHYS_TYPE_GUID) return false;
    value = PQDIFGuid::FromBytes(value_.data());
    return true;
}

bool CPQDIF_E_Scalar::GetTimestamp(PQDIFTimeStamp& value) const {
    if (physicalType_ != ID_PHYS_TYPE_TIMESTAMPPQDIF) return false;
    value = PQDIFTimeStamp::FromBytes(value_.data());
    return true;
}

void CPQDIF_E_Scalar::SetTimestamp(std::uint32_t days, double seconds) {
    PQDIFTimeStamp t;
    t.day = days;
    t.seconds = seconds;
    std::uint8_t bytes[PQDIFTimeStamp::kBytes];
    t.ToBytes(bytes);
    // Passing serialized bytes through SetValue sets the type and marks the owner modified in one
    // step.
    SetValue(ID_PHYS_TYPE_TIMESTAMPPQDIF, bytes, sizeof bytes);
}

bool CPQDIF_E_Scalar::GetVariant(PQDIFVariant& out) const { return ValueToVariant(value_.data(), out); }
