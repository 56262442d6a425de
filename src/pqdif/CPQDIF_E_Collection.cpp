/*
 * Keeps child elements sorted by tag, so that lookups can use binary search. Add, Replace and the
 * typed helpers all go through Adopt, which picks the position, passes on the collection's owner
 * and marks the change. The order holds only while a child's tag stays as it was when adopted. The
 * free functions at the end accept a null collection, so lookups can be chained down a tree
 * without a test at each step.
 */
#include "pqdif/CPQDIF_E_Collection.h"

#include <algorithm>

#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFAlloc.h"

CPQDIF_E_Collection::CPQDIF_E_Collection(const PQDIFGuid& tag) : CPQDIF_Element(tag) { children_.reserve(32); }

CPQDIF_E_Collection::~CPQDIF_E_Collection() = default;

// Passes the owner on to the children, so a subtree built before it was attached gets its record
// when it is adopted.
void CPQDIF_E_Collection::SetOwner(CPQDIFRecord* owner) {
    CPQDIF_Element::SetOwner(owner);
    for (auto& child : children_) child->SetOwner(owner);
}

CPQDIF_Element* CPQDIF_E_Collection::GetAt(int index) const {
    return index >= 0 && std::size_t(index) < children_.size() ? children_[std::size_t(index)].get() : nullptr;
}

// First position whose tag is not less than the given one. For tags A, B, B, C, LowerBound of B is
// 1 and UpperBound is 3; for an absent tag both give the place where it would go.
std::size_t CPQDIF_E_Collection::LowerBound(const PQDIFGuid& tag) const {
    auto it = std::lower_bound(children_.begin(), children_.end(), tag,
                               [](const std::unique_ptr<CPQDIF_Element>& c, const PQDIFGuid& t) { return c->GetTag() < t; });
    return std::size_t(it - children_.begin());
}

std::size_t CPQDIF_E_Collection::UpperBound(const PQDIFGuid& tag) const {
    auto it = std::upper_bound(children_.begin(), children_.end(), tag,
                               [](const PQDIFGuid& t, const std::unique_ptr<CPQDIF_Element>& c) { return t < c->GetTag(); });
    return std::size_t(it - children_.begin());
}

CPQDIF_Element* CPQDIF_E_Collection::Find(const PQDIFGuid& tag, int elementType) const {
    // Children with equal tags lie side by side, so the walk can stop at the first different tag.
    // An elementType of -1 accepts the first of them.
    for (std::size_t i = LowerBound(tag); i < children_.size() && children_[i]->GetTag() == tag; ++i) {
        if (elementType == -1 || children_[i]->GetElementType() == elementType) return children_[i].get();
    }
    return nullptr;
}

CPQDIF_Element* CPQDIF_E_Collection::Adopt(std::unique_ptr<CPQDIF_Element> child, bool replace) {
    if (!child) return nullptr;
    // The raw pointer stays good after the child is moved into the list; it is what the caller
    // gets back, while the collection owns the element.
    CPQDIF_Element* added = child.get();
    const PQDIFGuid& tag = added->GetTag();
    if (replace) {
        // Replacing affects the first child with this tag, whatever its element type, and leaves
        // further ones in place. The old element is destroyed, so pointers to it must not be used
        // afterwards.
        const std::size_t at = LowerBound(tag);
        if (at < children_.size() && children_[at]->GetTag() == tag) {
            children_[at] = std::move(child);
        } else if (!TryAllocating([&] { children_.insert(children_.begin() + std::ptrdiff_t(at), std::move(child)); })) {
            return nullptr;  // the child goes with the failure
        }
    } else if (!TryAllocating([&] { children_.insert(children_.begin() + std::ptrdiff_t(UpperBound(tag)), std::move(child)); })) {
        return nullptr;
    }
    added->SetOwner(GetOwner());
    MarkModified();
    return added;
}

// The child goes behind those with the same tag, so duplicates keep the order in which they were
// added.
CPQDIF_Element* CPQDIF_E_Collection::Add(std::unique_ptr<CPQDIF_Element> child) { return Adopt(std::move(child), false); }

CPQDIF_Element* CPQDIF_E_Collection::Replace(std::unique_ptr<CPQDIF_Element> child) {
    return Adopt(std::move(child), true);
}

void CPQDIF_E_Collection::AddString(const PQDIFGuid& tag, const char* text, bool replace) {
    if (!text) return;
    auto vector = std::make_unique<CPQDIF_E_Vector>(tag);
    vector->SetPhysicalType(ID_PHYS_TYPE_CHAR1);
    // If the text cannot be stored, the new vector is dropped and the collection stays unchanged.
    if (vector->SetString(text)) Adopt(std::move(vector), replace);
}

void CPQDIF_E_Collection::AddUInt4Array(const PQDIFGuid& tag, const std::uint32_t* values, int count, bool replace) {
    // A null pointer is accepted only when there are no values to read.
    if (!values && count > 0) return;
    auto vector = std::make_unique<CPQDIF_E_Vector>(tag);
    if (vector->SetUInt4Array(values, count)) Adopt(std::move(vector), replace);
}

void CPQDIF_E_Collection::AddTimestamp(const PQDIFGuid& tag, std::uint32_t days, double seconds, bool replace) {
    auto scalar = std::make_unique<CPQDIF_E_Scalar>(tag);
    scalar->SetTimestamp(days, seconds);
    Adopt(std::move(scalar), replace);
}

bool CPQDIF_E_Collection::GetUInt4(const PQDIFGuid& tag, std::uint32_t& value) const {
    const auto* first = dynamic_cast<const CPQDIF_E_Scalar*>(Find(tag));
    return first && first->GetUInt4(value);
}

// Asking for the element type skips children that share the tag but are of another kind.
CPQDIF_E_Collection* FindCollection(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag) {
    return collection ? dynamic_cast<CPQDIF_E_Collection*>(collection->Find(tag, ID_ELEMENT_TYPE_COLLECTION)) : nullptr;
}

CPQDIF_E_Scalar* FindScalar(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag) {
    return collection ? dynamic_cast<CPQDIF_E_Scalar*>(collection->Find(tag, ID_ELEMENT_TYPE_SCALAR)) : nullptr;
}

CPQDIF_E_Vector* FindVector(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag) {
    return collection ? dynamic_cast<CPQDIF_E_Vector*>(collection->Find(tag, ID_ELEMENT_TYPE_VECTOR)) : nullptr;
}

bool GetScalarValueOfType(const CPQDIF_E_Collection* collection, const PQDIFGuid& tag, std::uint32_t expectedType,
                          PQDIFValueBytes& value) {
    const CPQDIF_E_Scalar* scalar = FindScalar(collection, tag);
    std::uint32_t type = 0;
    // The value may already be filled in when the type turns out to differ, so use it only when
    // the result is true.
    if (!scalar || !scalar->GetValue(type, value)) return false;
    return type == expectedType;
}
