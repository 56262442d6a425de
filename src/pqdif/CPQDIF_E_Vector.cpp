/*
 * Stores a run of equally sized values in one byte buffer and reads or writes them by index, as
 * text or as whole arrays. No count is stored: GetCount derives it from the buffer size and the
 * current type, so type and buffer size must change together. Setters therefore fix the type
 * first, then the count, and only then fetch the data pointer. Element access goes through
 * GetValuePtr, which does the bounds check, while the bulk methods check their range once.
 */
#include "pqdif/CPQDIF_E_Vector.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFBytes.h"

namespace {

// T sets both the stride and the signedness: bytes FE FF give -2.0 as int16_t but 65534.0 as
// uint16_t. The caller must have checked that src holds out.size() values.
template <typename T>
void DecodeRun(const std::uint8_t* src, std::span<double> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = double(LoadLE<T>(src + i * sizeof(T)));
}

}  // namespace

CPQDIF_E_Vector::CPQDIF_E_Vector(const PQDIFGuid& tag, std::uint32_t type) : CPQDIF_Element(tag) {
    physicalType_ = type;
}

void CPQDIF_E_Vector::SetPhysicalType(std::uint32_t code) {
    if (code == physicalType_) return;
    // The count must be taken before the type changes, since it depends on the value size. Three
    // INTEGER2 values fill 6 bytes; read as REAL8 first, they would count as 6 / 8 = 0 instead of
    // growing to 24 bytes.
    const int count = GetCount();
    physicalType_ = code;
    SetCount(count);
    MarkModified();
}

// The division drops a partial value at the end: 10 bytes of a 4-byte type count as 2.
int CPQDIF_E_Vector::GetCount() const { return int(buffer_.GetSize() / std::size_t(GetValueSize())); }

bool CPQDIF_E_Vector::SetCount(int n) {
    if (n < 0) return false;
    // Both factors are widened before multiplying, so a large count does not overflow int.
    return buffer_.SetSize(std::size_t(n) * std::size_t(GetValueSize()), 4);
}

std::uint8_t* CPQDIF_E_Vector::GetValuePtr(int index) {
    std::uint8_t* data = buffer_.GetData();
    if (!data || index < 0 || index >= GetCount()) return nullptr;
    return data + std::size_t(index) * std::size_t(GetValueSize());
}

const std::uint8_t* CPQDIF_E_Vector::GetValuePtr(int index) const {
    return const_cast<CPQDIF_E_Vector*>(this)->GetValuePtr(index);
}

bool CPQDIF_E_Vector::GetValueRaw(int index, std::uint8_t* out) const {
    const std::uint8_t* value = GetValuePtr(index);
    if (!value || !out) return false;
    std::memcpy(out, value, std::size_t(GetValueSize()));
    return true;
}

bool CPQDIF_E_Vector::GetValueAsDouble(int index, double& out) const {
    PQDIFValueBytes value{};
    if (!GetValueRaw(index, value.data())) return false;
    return ValueToDouble(value.data(), out);
}

bool CPQDIF_E_Vector::GetValuesAsDouble(int first, std::span<double> out) const {
    const int count = GetCount();
    // Testing first against count beforehand keeps count - first from going negative. With 10
    // values and first 8, a span of 3 is refused because only 2 remain.
    if (first < 0 || first > count || out.size() > std::size_t(count - first)) return false;
    // An empty span succeeds for every type, even at first == count, where GetValuePtr would give
    // null.
    if (out.empty()) return true;
    const std::uint8_t* src = GetValuePtr(first);
    switch (physicalType_) {
    case ID_PHYS_TYPE_BOOLEAN1:
    case ID_PHYS_TYPE_CHAR1:
    case ID_PHYS_TYPE_INTEGER1: DecodeRun<std::int8_t>(src, out); return true;
    case ID_PHYS_TYPE_BOOLEAN2:
    case ID_PHYS_TYPE_CHAR2:
    case ID_PHYS_TYPE_INTEGER2: DecodeRun<std::int16_t>(src, out); return true;
    case ID_PHYS_TYPE_BOOLEAN4:
    case ID_PHYS_TYPE_INTEGER4: DecodeRun<std::int32_t>(src, out); return true;
    case ID_PHYS_TYPE_UNS_INTEGER1: DecodeRun<std::uint8_t>(src, out); return true;
    case ID_PHYS_TYPE_UNS_INTEGER2: DecodeRun<std::uint16_t>(src, out); return true;
    case ID_PHYS_TYPE_UNS_INTEGER4: DecodeRun<std::uint32_t>(src, out); return true;
    case ID_PHYS_TYPE_REAL4: DecodeRun<float>(src, out); return true;
    case ID_PHYS_TYPE_REAL8: DecodeRun<double>(src, out); return true;
    default: {
        // Timestamps, and the types that read as 0.0 or as no number, one value at a time.
        const std::size_t size = std::size_t(GetValueSize());
        bool ok = true;
        // The call stands before "&& ok" so that it still runs after a failure, and every output
        // is written.
        for (std::size_t i = 0; i < out.size(); ++i) ok = ValueToDouble(src + i * size, out[i]) && ok;
        return ok;
    }
    }
}

bool CPQDIF_E_Vector::SetString(std::string_view text) {
    if (physicalType_ != ID_PHYS_TYPE_CHAR1 && physicalType_ != ID_PHYS_TYPE_CHAR2) return false;
    // The length limit leaves room for the NUL within an int count.
    if (text.size() >= std::size_t(INT_MAX) || !SetCount(int(text.size() + 1))) return false;
    std::uint8_t* data = buffer_.GetData();
    if (physicalType_ == ID_PHYS_TYPE_CHAR1) {
        std::memcpy(data, text.data(), text.size());
        data[text.size()] = 0;
    } else {
        // The cast to an unsigned byte prevents sign extension: byte E9 becomes unit 00E9, not
        // FFE9. "AB" is stored as 41 00 42 00, then 00 00 for the NUL.
        for (std::size_t i = 0; i < text.size(); ++i) StoreLE<std::uint16_t>(data + 2 * i, std::uint8_t(text[i]));
        StoreLE<std::uint16_t>(data + 2 * text.size(), 0);
    }
    return true;
}

bool CPQDIF_E_Vector::GetString(std::string& out) const {
    const std::uint8_t* data = buffer_.GetData();
    const int count = GetCount();
    if (physicalType_ == ID_PHYS_TYPE_CHAR1) {
        const char* chars = reinterpret_cast<const char*>(data);
        // An empty vector may have a null buffer, so the search is skipped and the empty range
        // clears the text.
        out.assign(chars, count > 0 ? std::find(chars, chars + count, '\0') : chars);
        return true;
    }
    if (physicalType_ == ID_PHYS_TYPE_CHAR2) {
        // Units are little-endian, so the low byte is at 2 * i. Three units append two characters;
        // one or none appends nothing.
        for (int i = 0; i + 1 < count; ++i) out.push_back(char(data[2 * std::size_t(i)]));
        return true;
    }
    return false;
}

bool CPQDIF_E_Vector::SetUInt4Array(const std::uint32_t* values, int count) {
    if (count < 0 || (count > 0 && !values)) return false;
    // The type goes first because SetCount sizes the buffer by it; it stays changed even if
    // SetCount then fails.
    SetPhysicalType(ID_PHYS_TYPE_UNS_INTEGER4);
    if (!SetCount(count)) return false;
    std::uint8_t* data = buffer_.GetData();
    for (int i = 0; i < count; ++i) StoreLE(data + 4 * std::size_t(i), values[i]);
    return true;
}

int CPQDIF_E_Vector::GetUInt4Array(std::uint32_t* out, int capacity) const {
    if (physicalType_ != ID_PHYS_TYPE_UNS_INTEGER4 || !out || capacity <= 0) return 0;
    const int n = std::min(capacity, GetCount());
    const std::uint8_t* data = buffer_.GetData();
    for (int i = 0; i < n; ++i) out[i] = LoadLE<std::uint32_t>(data + 4 * std::size_t(i));
    return n;
}

bool CPQDIF_E_Vector::SetReal8(int index, double value) {
    SetPhysicalType(ID_PHYS_TYPE_REAL8);
    // Fetched after the type change, which may resize the buffer.
    std::uint8_t* p = GetValuePtr(index);
    if (!p) return false;
    StoreLE(p, value);
    return true;
}

bool CPQDIF_E_Vector::GetReal8(int index, double& out) const {
    const std::uint8_t* p = GetValuePtr(index);
    if (physicalType_ != ID_PHYS_TYPE_REAL8 || !p) return false;
    out = LoadLE<double>(p);
    return true;
}
