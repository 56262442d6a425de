// The list of stack items that every item-picking dialog uses: one row per item in stack order,
// filtered by kind and Y unit, the tab form of its name as text and the item as row data.
#pragma once

#include <cstdint>
#include <functional>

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

    // For dialogs that act on several items of one kind. The first selected item in row order
    // (null when none is); every further selected row of another kind is deselected, with a
    // default beep each.
    StackObject* KeepFirstSelectedKind();
    // Runs apply on each selected item of the first selected item's kind, in row order; the first
    // row of another kind met shows message 2060 (the others are still done). False, after a
    // default beep, when nothing is selected.
    bool ForEachSelectedOfFirstKind(CWnd* owner, const std::function<void(StackObject&)>& apply);

private:
    Stack* stack_ = nullptr;
};
