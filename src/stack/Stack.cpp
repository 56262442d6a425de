/*
 * Owns the loaded items in a circular list of untyped pointers and deletes each one when it leaves
 * the list. AddItem refuses a second item with the same name, while AppendUnchecked leaves that
 * check to its caller. Lookups by name build a temporary atom, walk the list and release the atom
 * again. Several methods move the list's one cursor, so none can count on its position after
 * calling another. RefreshFromDisk collects the files behind the items and hands each to a
 * StackFileRefresher.
 */
#include "stack/Stack.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/KelmHelpers.h"
#include "platform/AtomTable.h"
#include "platform/FileNames.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "stack/CDeleteStackDialog.h"
#include "stack/StackFileRefresher.h"
#include "stack/StackObject.h"

namespace {

StackObject* ItemOf(void* p) { return static_cast<StackObject*>(p); }
}  // namespace

Stack::Stack() = default;

Stack::~Stack() { DeleteAll(); }

void Stack::DeleteAll() {
    while (!items_.IsEmpty()) {
        // The cursor goes back to the head on each pass, because Remove takes the node under it.
        items_.First();
        StackObject* item = ItemOf(items_.Remove());
        // The item is already out of the list but still alive while its documents close; deleting
        // it first would leave them showing freed memory.
        if (item && item->GetDocumentCount() != 0) CloseDocumentsShowing(item);
        delete item;
    }
    items_.Clear();
}

// Takes ownership in every case: a refused item is destroyed, and the result is 0 with *kept null.
// On success *kept points to an item that the stack still owns.
int Stack::AddItem(std::unique_ptr<StackObject> item, bool buildSummary, StackObject** kept) {
    if (kept) *kept = nullptr;
    if (!item) return 0;
    if (FindByName(item->GetStackNameAtom())) {
        item.reset();
        // While warningShown_ is set, further conflicts are refused without a message, so a batch
        // with 40 clashing names shows one box instead of 40.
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

// Returns the first match in list order and leaves the cursor on it. Next stops reporting kOk
// after the tail, which ends the walk although the list is circular.
StackObject* Stack::FindByName(ATOM stackName) {
    if (items_.First() != CircularList::kOk) return nullptr;
    do {
        StackObject* item = ItemOf(items_.Current());
        if (item && item->MatchesStackName(stackName)) return item;
    } while (items_.Next() == CircularList::kOk);
    return nullptr;
}

StackObject* Stack::FindItemOfFile(const std::string& path, std::string_view name1, std::string_view name2,
                                   std::string_view name3, std::string_view name4, std::string_view kindTag) {
    const ATOM key = MakeName(FileStem(path), name1, name2, name3, name4, kindTag);
    StackObject* item = FindByName(key);
    AtomDelete(key);
    // The key holds only the file's stem, so a/run.pl4 and b/run.pl4 can give the same name; the
    // full path tells them apart.
    return item && item->GetPath() == path ? item : nullptr;
}

// The caller owns the returned atom and must release it with AtomDelete once the lookup is done.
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

// A copy of the pointers, not of the items: a caller can remove items while looping over it, but a
// pointer is dead once its item is removed.
std::vector<StackObject*> Stack::GetAllItems() const {
    std::vector<StackObject*> all;
    all.reserve(items_.Count());
    ForEach([&](StackObject* item) { all.push_back(item); });
    return all;
}

int Stack::RemoveItem(StackObject* item) {
    if (!item || items_.First() != CircularList::kOk) return 0;
    do {
        // Only addresses are compared until a match is found, so a pointer that is not in the
        // stack is never dereferenced and gives 0.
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
    // Removal waits until the dialog has closed; any result other than IDOK leaves the stack as it
    // was.
    if (result == IDOK)
        for (StackObject* item : dlg.Chosen()) RemoveItem(item);
    return result;
}

void Stack::ForEach(const std::function<void(StackObject*)>& visit) const {
    items_.ForEach([&](void* p) { visit(ItemOf(p)); });
}

// The extension includes its dot: ".pl4" gives 1, group 1004 and subtype 2005. An unlisted one
// gives 0 and sets both outputs to 0. Either output may be null.
int RefreshFilterForExtension(std::string_view extension, std::uint32_t* group, std::int32_t* subType) {
    struct Refreshable {
        const char* extension;
        std::uint32_t group;
        std::int32_t subType;
    };
    // The factory's types: PL4 (either layout), Calvane, Ostrel, lightning transients, EMTDC.
    static constexpr std::array<Refreshable, 5> kTypes = {{
        {".pl4", 1004, 2005},
        {".cvo", 1001, 0},
        {".oso", 1005, 0},
        {".nlt", 2011, 0},
        {".inf", 2013, 0},
    }};
    for (const Refreshable& t : kTypes) {
        if (!AtomTextEquals(extension, t.extension)) continue;
        if (group) *group = t.group;
        if (subType) *subType = t.subType;
        return 1;
    }
    if (group) *group = 0;
    if (subType) *subType = 0;
    return 0;
}

int Stack::RefreshFromDisk(std::set<StackObject*>* refreshed, StackFileRefresher& files) {
    // Paths whole, each once, in byte order: two files whose names differ only in case are two.
    std::set<std::string> paths;
    // Paths are copied out before any file is refreshed, because RefreshFile gets the stack itself
    // and may change the list during a walk.
    ForEach([&](StackObject* item) {
        const std::string& path = item->GetPath();
        if (RefreshFilterForExtension(SplitExtension(path).extension, nullptr, nullptr)) paths.insert(path);
    });
    if (paths.empty()) return 0;
    std::set<StackObject*> unused;
    int total = 0;
    for (const std::string& path : paths) {
        std::uint32_t group = 0;
        std::int32_t subType = 0;
        RefreshFilterForExtension(SplitExtension(path).extension, &group, &subType);
        // A negative result counts as 0, so it cannot cancel another file's success: results of
        // -1, 2 and 0 total 2, and the method returns 1.
        total += std::max(0, files.RefreshFile(path, group, subType, *this, refreshed ? *refreshed : unused));
    }
    return total > 0 ? 1 : 0;
}
