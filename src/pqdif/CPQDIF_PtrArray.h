// A growable array of pointers that it does not own: its owner deletes what they point to.
#pragma once

#include <vector>

class CPQDIF_PtrArray {
public:
    CPQDIF_PtrArray() { items_.reserve(16); }

    int GetCount() const { return int(items_.size()); }
    // Null outside [0, count).
    void* GetAt(int index) const;
    // New slots are null. The step is taken for callers that give one; growth is geometric.
    bool SetSize(int count, int step = 0);
    // Beyond the count the array grows to index + 1.
    bool SetAtGrow(int index, void* item);
    // n copies of the item at index; at or beyond the count the array first grows to index + n.
    bool InsertAt(int index, void* item, int n = 1);
    void RemoveAt(int index);
    // The new index, or -1 when no memory can be had.
    int Add(void* item);

private:
    std::vector<void*> items_;
};
