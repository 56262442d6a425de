/*
 * Looks up one element by tag in a collection and hands its value out with a PQDIFRead result. The
 * lookup separates absent from present, then a cast to the scalar or vector class and the
 * element's own getter decide between Read and Mistyped. The scalar readers share one template and
 * differ only in the getter they pass.
 */
#include "pqdif/PQDIFElementReads.h"

#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFTimeStamp.h"

namespace {

// A null collection counts as one without the tag, so a caller can pass on a failed lookup
// unchecked.
const CPQDIF_Element* First(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag) {
    return collection ? collection->Find(tag) : nullptr;
}

template <typename Get>
PQDIFRead ReadScalar(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, Get get) {
    const CPQDIF_Element* element = First(collection, tag);
    // The getter has not run here, so the output keeps what the caller put in it, such as a
    // default.
    if (!element) return PQDIFRead::Absent;
    // The cast rejects vectors and collections under the tag; the getter's false then covers a
    // scalar it cannot read.
    const auto* scalar = dynamic_cast<const CPQDIF_E_Scalar*>(element);
    return scalar && get(*scalar) ? PQDIFRead::Read : PQDIFRead::Mistyped;
}

}  // namespace

PQDIFRead ReadUInt4(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::uint32_t& out) {
    return ReadScalar(collection, tag, [&](const CPQDIF_E_Scalar& s) { return s.GetUInt4(out); });
}

PQDIFRead ReadBool4(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, bool& out) {
    return ReadScalar(collection, tag, [&](const CPQDIF_E_Scalar& s) { return s.GetBool(out); });
}

PQDIFRead ReadReal8(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, double& out) {
    return ReadScalar(collection, tag, [&](const CPQDIF_E_Scalar& s) { return s.GetReal8(out); });
}

PQDIFRead ReadGuid(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, PQDIFGuid& out) {
    return ReadScalar(collection, tag, [&](const CPQDIF_E_Scalar& s) { return s.GetGuid(out); });
}

PQDIFRead ReadTimestamp(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, PQDIFTimeStamp& out) {
    return ReadScalar(collection, tag, [&](const CPQDIF_E_Scalar& s) { return s.GetTimestamp(out); });
}

PQDIFRead ReadText(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::string& out) {
    const CPQDIF_Element* element = First(collection, tag);
    if (!element) return PQDIFRead::Absent;
    const auto* vector = dynamic_cast<const CPQDIF_E_Vector*>(element);
    // Read into a local first, so that a failed read leaves the caller's text as it was.
    std::string text;
    if (!vector || !vector->GetString(text)) return PQDIFRead::Mistyped;
    out = std::move(text);
    return PQDIFRead::Read;
}

PQDIFRead ReadReal8Vector(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::vector<double>& out) {
    const CPQDIF_Element* element = First(collection, tag);
    if (!element) return PQDIFRead::Absent;
    const auto* vector = dynamic_cast<const CPQDIF_E_Vector*>(element);
    // A vector of another numeric type is refused, not converted.
    if (!vector || vector->GetPhysicalType() != ID_PHYS_TYPE_REAL8) return PQDIFRead::Mistyped;
    std::vector<double> values;
    // The vector is sized to the full count before the values are fetched from index 0. A failed
    // allocation also comes back as Mistyped, with the output untouched.
    if (!TryAllocating([&] { values.resize(std::size_t(vector->GetCount())); }) ||
        !vector->GetValuesAsDouble(0, values))
        return PQDIFRead::Mistyped;
    out = std::move(values);
    return PQDIFRead::Read;
}

int ChildCount(const CPQDIF_E_Collection* collection) { return collection ? collection->GetCount() : 0; }

CPQDIF_E_Collection* ArrayItem(const CPQDIF_E_Collection* array, int index, const PQDIFGuid& itemTag) {
    // The cast turns a child that is no collection into null, so the tag is compared only on a
    // real collection.
    auto* item = array ? dynamic_cast<CPQDIF_E_Collection*>(array->GetAt(index)) : nullptr;
    return item && item->GetTag() == itemTag ? item : nullptr;
}

bool ScalarAsNumber(const CPQDIF_E_Scalar& scalar, double& out) {
    std::uint32_t type = 0;
    PQDIFValueBytes value{};
    if (!scalar.GetValue(type, value)) return false;
    // Only the listed types reach the conversion. The integers have at most 32 bits, so a double
    // holds each of them exactly.
    switch (type) {
    case ID_PHYS_TYPE_INTEGER1:
    case ID_PHYS_TYPE_INTEGER2:
    case ID_PHYS_TYPE_INTEGER4:
    case ID_PHYS_TYPE_UNS_INTEGER1:
    case ID_PHYS_TYPE_UNS_INTEGER2:
    case ID_PHYS_TYPE_UNS_INTEGER4:
    case ID_PHYS_TYPE_REAL4:
    case ID_PHYS_TYPE_REAL8: return CPQDIF_Element::ValueToDouble(type, value.data(), out);
    default: return false;
    }
}
