#include "stack/Stack.h"

#include "common/KelmHelpers.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "stack/CDeleteStackDialog.h"
#include "stack/StackObject.h"

namespace {

StackObject* ItemOf(void* p) { return static_cast<StackObject*>(p); }
}  // namespace

Stack::Stack() = default;

Stack::~Stack() { DeleteAll(); }

void Stack::DeleteAll() {
    while (!items_.IsEmpty()) {
        items_.First();
        StackObject* item = ItemOf(items_.Remove());
        if (item && item->GetDocumentCount() != 0) CloseDocumentsShowing(item);
        delete item;
    }
    items_.Clear();
}

int Stack::AddItem(std::unique_ptr<StackObject> item, bool buildSummary, StackObject** kept) {
    if (kept) *kept = nullptr;
    if (!item) return 0;
    if (FindByName(item->GetStackNameAtom())) {
        item.reset();
        if (!warningShown_) {
            MessageBoxFromIds(nullptr, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION,
                              IDS_CONFLICTING_NAME);
            warningShown_ = 1;
        }
        return 0;
    }
    StackObject* added = AppendUnchecked(std::move(item));
    if (buildSummary) added->BuildSummaryData();
    if (kept) *kept = added;
    return 1;
}

StackObject* Stack::AppendUnchecked(std::unique_ptr<StackObject> item) {
    // The node goes after the cursor: put the cursor on the tail so the item is appended.
    if (items_.First() == CircularList::kOk)
        while (items_.Next() == CircularList::kOk) {
        }
    StackObject* raw = item.release();
    items_.Insert(raw);
    return raw;
}

StackObject* Stack::FindByName(ATOM stackName) {
    if (items_.First() != CircularList::kOk) return nullptr;
    do {
        StackObject* item = ItemOf(items_.Current());
        if (item && item->MatchesStackName(stackName)) return item;
    } while (items_.Next() == CircularList::kOk);
    return nullptr;
}

ATOM Stack::MakeName(std::string_view file, std::string_view name1, std::string_view name2,
                     std::string_view name3, std::string_view name4, std::string_view kindTag) {
    return AtomAdd(StackObject::BuildStackName(file, name1, name2, name3, name4, kindTag));
}

bool Stack::Contains(std::string_view file, std::string_view name1, std::string_view name2,
                     std::string_view name3, std::string_view name4, std::string_view kindTag) {
    ATOM key = MakeName(file, name1, name2, name3, name4, kindTag);
    bool found = FindByName(key) != nullptr;
    AtomDelete(key);
    return found;
}

std::vector<StackObject*> Stack::GetAllItems() const {
    std::vector<StackObject*> all;
    all.reserve(items_.Count());
    ForEach([&](StackObject* item) { all.push_back(item); });
    return all;
}

int Stack::RemoveItem(StackObject* item) {
    if (!item || items_.First() != CircularList::kOk) return 0;
    do {
        if (items_.Current() == item) {
            items_.Remove();
            if (item->GetDocumentCount() != 0) CloseDocumentsShowing(item);
            delete item;
            return 1;
        }
    } while (items_.Next() == CircularList::kOk);
    return 0;
}

int Stack::DiscardDialog(CWnd* parent) {
    CDeleteStackDialog dlg(parent);
    dlg.m_pStack = this;
    int result = dlg.DoModal();
    if (result == IDOK)
        for (StackObject* item : dlg.Chosen()) RemoveItem(item);
    return result;
}

void Stack::ForEach(const std::function<void(StackObject*)>& visit) const {
    items_.ForEach([&](void* p) { visit(ItemOf(p)); });
}
