/*
 * Stores raw pointers in a vector, with int indexes checked before each access. Growth that leaves
 * a gap fills it with nulls.
 */
#include "pqdif/CPQDIF_PtrArray.h"

#include <climits>

#include "pqdif/PQDIFAlloc.h"

void* CPQDIF_PtrArray::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? items_[std::size_t(index)] : nullptr;
}

bool CPQDIF_PtrArray::SetSize(int count, int /*step*/) {
    if (count < 0) return false;
    return TryAllocating([&] { items_.resize(std::size_t(count), nullptr); });
}

bool CPQDIF_PtrArray::SetAtGrow(int index, void* item) {
    // INT_MAX is refused because index + 1 would overflow.
    if (index < 0 || index == INT_MAX) return false;
    if (index >= GetCount() && !SetSize(index + 1)) return false;
    items_[std::size_t(index)] = item;
    return true;
}

bool CPQDIF_PtrArray::InsertAt(int index, void* item, int n) {
    // Written as subtractions so that the checks themselves cannot overflow.
    if (index < 0 || n <= 0 || n > INT_MAX - index || GetCount() > INT_MAX - n) return false;
    // With 2 items, inserting 2 copies at 5 gives 7 slots: 2 to 4 are null, 5 and 6 hold the item.
    if (index >= GetCount()) {
        if (!SetSize(index + n)) return false;
        for (int i = index; i < index + n; ++i) items_[std::size_t(i)] = item;
        return true;
    }
    return TryAllocating([&] { items_.insert(items_.begin() + index, std::size_t(n), item); });
}

void CPQDIF_PtrArray::RemoveAt(int index) {
    if (index >= 0 && index < GetCount()) items_.erase(items_.begin() + index);
}

int CPQDIF_PtrArray::Add(void* item) {
    if (GetCount() == INT_MAX || !TryAllocating([&] { items_.push_back(item); })) return -1;
    return GetCount() - 1;
}
