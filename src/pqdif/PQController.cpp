/*
 * Turns the entries a CPQDIF_BodyParser reads into elements of a tree. Parse hands the parser this
 * controller and the root; the three On methods each make one element, fill it and then add it to
 * the parent. A failure before the adding gives null and leaves the parent unchanged.
 */
#include "pqdif/PQController.h"

#include <cstring>
#include <memory>

#include "pqdif/CPQDIF_BodyParser.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFAlloc.h"

bool PQController::Parse(const std::uint8_t* body, std::size_t size, CPQDIF_E_Collection* root) {
    if (!body || !root) return false;
    CPQDIF_BodyParser parser(*this, body, size);
    return parser.ParseRoot(root);
}

namespace {

// Ownership passes to the parent. The cast relies on Add giving back the element it was handed, or
// null.
template <typename E>
E* AddNew(CPQDIF_E_Collection* parent, std::unique_ptr<E>& element) {
    return static_cast<E*>(parent->Add(std::move(element)));
}

}  // namespace

CPQDIF_E_Collection* PQController::OnCollection(CPQDIF_E_Collection* parent, int, const PQDIFElementEntry& entry) {
    std::unique_ptr<CPQDIF_E_Collection> child;
    if (!TryAllocating([&] { child = std::make_unique<CPQDIF_E_Collection>(entry.tag); })) return nullptr;
    return AddNew(parent, child);
}

CPQDIF_E_Scalar* PQController::OnScalar(CPQDIF_E_Collection* parent, int, const PQDIFElementEntry& entry,
                                        std::uint32_t type, const std::uint8_t* value) {
    std::unique_ptr<CPQDIF_E_Scalar> scalar;
    if (!TryAllocating([&] { scalar = std::make_unique<CPQDIF_E_Scalar>(entry.tag); })) return nullptr;
    // A scalar whose value is refused is destroyed here, before the parent knows of it.
    if (!scalar->SetValue(type, value, std::size_t(GetPhysicalTypeSize(type)))) return nullptr;
    return AddNew(parent, scalar);
}

CPQDIF_E_Vector* PQController::OnVector(CPQDIF_E_Collection* parent, int, const PQDIFElementEntry& entry,
                                        std::uint32_t type, std::int32_t count, const std::uint8_t* values) {
    std::unique_ptr<CPQDIF_E_Vector> vector;
    if (!TryAllocating([&] { vector = std::make_unique<CPQDIF_E_Vector>(entry.tag, type); })) return nullptr;
    if (!vector->SetCount(count)) return nullptr;
    // SetCount must come first to size the buffer; with count 0 neither pointer is touched.
    if (count > 0) std::memcpy(vector->GetBuffer(), values, std::size_t(count) * std::size_t(vector->GetValueSize()));
    return AddNew(parent, vector);
}
