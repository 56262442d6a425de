// An element holding values of one physical type back to back, little-endian as in the file; the
// count is the byte size over the value size. Values convert only when asked for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pqdif/CPQDIF_ByteBuffer.h"
#include "pqdif/CPQDIF_Element.h"

class CPQDIF_E_Vector : public CPQDIF_Element {
public:
    explicit CPQDIF_E_Vector(const PQDIFGuid& tag = {}, std::uint32_t type = 0);

    int GetElementType() const override { return ID_ELEMENT_TYPE_VECTOR; }
    // Keeps the count: the bytes are resized to it, not converted. Nothing for the same type.
    void SetPhysicalType(std::uint32_t code) override;

    int GetCount() const;
    // True when the vector now holds exactly n values; false for a negative n.
    bool SetCount(int n);

    // Null while nothing was ever allocated.
    std::uint8_t* GetBuffer() { return buffer_.GetData(); }
    const std::uint8_t* GetBuffer() const { return buffer_.GetData(); }
    // Null outside [0, count).
    std::uint8_t* GetValuePtr(int index);
    const std::uint8_t* GetValuePtr(int index) const;
    // Copies GetValueSize() bytes of value index.
    bool GetValueRaw(int index, std::uint8_t* out) const;
    bool GetValueAsDouble(int index, double& out) const;
    // Values first .. first + out.size() - 1 as ValueToDouble gives them, in one pass per type.
    // False when they are not all there (nothing written) or the type converts to no number.
    bool GetValuesAsDouble(int first, std::span<double> out) const;

    // CHAR1 and CHAR2 vectors only: the text and a terminating NUL; CHAR2 units take each byte's
    // value (Latin-1).
    bool SetString(std::string_view text);
    // CHAR1: up to the first NUL or the end. CHAR2: appends the low byte of every unit but the
    // last, which is taken for the terminator.
    bool GetString(std::string& out) const;

    // Type UNS_INTEGER4 with the count values; false for a negative count or missing values.
    bool SetUInt4Array(const std::uint32_t* values, int count);
    // The number copied: 0 unless UNS_INTEGER4, else min(capacity, count).
    int GetUInt4Array(std::uint32_t* out, int capacity) const;

    // Type REAL8 with the count kept; value index written when it exists.
    bool SetReal8(int index, double value);
    bool GetReal8(int index, double& out) const;

private:
    CPQDIF_ByteBuffer buffer_;
};
