/*
 * Fills a list box with stack items and resolves its selected rows back to them. Fill stores each
 * item's address as row data and the selection methods read it through ItemAt, so a row must not
 * be used after its item is destroyed. The first selected row that holds an item sets the kind:
 * KeepFirstSelectedKind deselects rows of other kinds, while ForEachSelectedOfFirstKind leaves
 * them selected but skips them.
 */
#include "stack/CStackListBox.h"

#include "common/KelmHelpers.h"
#include "platform/Ui.h"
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
            // Without a row there is nothing to carry the pointer, so the item is not counted
            // either.
            if (row < 0) return;
            SetItemData(row, reinterpret_cast<std::intptr_t>(item));
            if (firstRow < 0) firstRow = row;
            ++added;
        });
    }
    if (added > 0 && selectFirst) {
        // SetSel is for multiple-selection boxes and SetCurSel for single-selection ones.
        const ControlState* c = dlg_->FindControl(id_);
        if (c && c->MultiSelect()) SetSel(0, true);
        else SetCurSel(0);
    }
    SetListTabStops(*this);
    return added;
}

StackObject* CStackListBox::KeepFirstSelectedKind() {
    StackObject* first = nullptr;
    for (int row : GetSelItems()) {
        StackObject* item = ItemAt(row);
        if (!item) continue;
        // Selected kinds 5, 7, 5 keep the first and third rows.
        if (!first) {
            first = item;
        } else if (item->GetKind() != first->GetKind()) {
            SetSel(row, false);
            GetUi().Beep(BEEP_DEFAULT);
        }
    }
    return first;
}

bool CStackListBox::ForEachSelectedOfFirstKind(CWnd* owner, const std::function<void(StackObject&)>& apply) {
    // This copy of the row numbers keeps the loop steady if apply or the message box alters the
    // selection.
    const std::vector<int> rows = GetSelItems();
    if (rows.empty()) {
        GetUi().Beep(BEEP_DEFAULT);
        return false;
    }
    const StackObject* first = nullptr;
    bool warned = false;
    for (int row : rows) {
        StackObject* item = ItemAt(row);
        if (!item) continue;
        if (!first) first = item;
        if (item->GetKind() != first->GetKind()) {
            if (!warned)
                MessageBoxFromIds(owner, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_MIXED_KINDS);
            warned = true;
            continue;
        }
        apply(*item);
    }
    return true;
}
