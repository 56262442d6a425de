#include "stack/CStackListBox.h"

#include "common/KelmHelpers.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"

namespace {
constexpr std::size_t kRowChars = 337;
}

int CStackListBox::Fill(std::uint32_t kind, bool reset, bool selectFirst, std::uint16_t yUnitId) {
    if (reset) ResetContent();
    int added = 0;
    int firstRow = -1;
    if (stack_) {
        // Walks without the list's cursor, so filling a list never changes where items go.
        stack_->ForEach([&](StackObject* item) {
            if (kind != 0 && item->GetKind() != kind) return;
            if (yUnitId != 0 && item->GetYUnitId() != yUnitId) return;
            int row = AddString(CutToBytes(item->GetName(true), kRowChars));
            if (row < 0) return;
            SetItemData(row, reinterpret_cast<std::intptr_t>(item));
            if (firstRow < 0) firstRow = row;
            ++added;
        });
    }
    if (added > 0 && selectFirst) {
        const ControlState* c = dlg_->FindControl(id_);
        if (c && c->MultiSelect()) SetSel(0, true);
        else SetCurSel(0);
    }
    SetListTabStops(*this);
    return added;
}
