// The list of stack items that every item-picking dialog uses: one row per item in stack order,
// filtered by kind and Y unit, the tab form of its name as text and the item as row data.
#pragma once

#include <cstdint>

#include "common/CHorzListBox.h"

class Stack;
class StackObject;

class CStackListBox : public CHorzListBox {
public:
    void SetStack(Stack* stack) { stack_ = stack; }
    Stack* GetStack() const { return stack_; }

    // Adds every item of the kind (0: any) whose Y unit is yUnitId (0: any); empties the list first
    // when reset is set; selects row 0 when rows were added and selectFirst is set; then lays out
    // the columns. Returns the number of rows added.
    int Fill(std::uint32_t kind, bool reset, bool selectFirst, std::uint16_t yUnitId);

    StackObject* ItemAt(int row) const { return reinterpret_cast<StackObject*>(GetItemData(row)); }

private:
    Stack* stack_ = nullptr;
};
