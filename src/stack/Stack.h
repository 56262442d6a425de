// The one container of every item. Items are kept in the order they were added and are unique by
// stack name (compared without regard to case); the stack owns them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "platform/AtomTable.h"
#include "platform/CircularList.h"

class CWnd;
class StackFileRefresher;
class StackObject;

class Stack {
public:
    Stack();
    ~Stack();  // DeleteAll
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // Deletes every item, closing first the documents that still show one.
    void DeleteAll();
    // The conflicting-name message shows at most once between two calls.
    void ResetWarning() { warningShown_ = 0; }
    bool WarningShown() const { return warningShown_ != 0; }

    // Takes the item in every case. Appends it (building its summary when asked) and returns 1, or
    // deletes it when its stack name is already on the stack and returns 0; the first refusal after
    // ResetWarning shows the conflicting-name message. `kept`, when given, points at the item kept.
    int AddItem(std::unique_ptr<StackObject> item, bool buildSummary, StackObject** kept = nullptr);
    // Appends without the duplicate test (the statistics reader's items).
    StackObject* AppendUnchecked(std::unique_ptr<StackObject> item);
    // The item whose stack name is the atom; null for atom 0 and on an empty stack. Leaves the
    // list's cursor on the item found or on the last item.
    StackObject* FindByName(ATOM stackName);
    // The stack-name atom of a quantity, built as the items build theirs. The caller releases it.
    static ATOM MakeName(std::string_view file, std::string_view name1, std::string_view name2,
                         std::string_view name3, std::string_view name4, std::string_view kindTag);
    // The item of these names that was read from the file at path; null when there is none. Stack
    // names ignore case, so the item of a sibling whose name differs only in case is not it.
    StackObject* FindItemOfFile(const std::string& path, std::string_view name1, std::string_view name2,
                                std::string_view name3, std::string_view name4, std::string_view kindTag);
    // Whether a quantity of these names is on the stack (MakeName, FindByName, release).
    bool Contains(std::string_view file, std::string_view name1, std::string_view name2,
                  std::string_view name3, std::string_view name4, std::string_view kindTag);
    // Every item in list order; empty for an empty stack.
    std::vector<StackObject*> GetAllItems() const;
    // Removes and deletes an item, closing first the documents that show it: 1, or 0 when the item
    // is not on the stack.
    int RemoveItem(StackObject* item);
    // The Stack Discard command: the discard dialog, then RemoveItem of each chosen item in list
    // order. Returns the dialog's result.
    int DiscardDialog(CWnd* parent);

    // Stack Refresh from Disk: every file an item came from whose type can be refreshed, each once
    // in byte order, has its items reread by the refresher, which puts them into the set (when
    // given). Items of other files and derived items are left alone. 1 when any item was reread.
    int RefreshFromDisk(std::set<StackObject*>* refreshed, StackFileRefresher& files);

    std::uint32_t Count() const { return items_.Count(); }
    bool IsEmpty() const { return items_.IsEmpty(); }
    // Visits the items in order without moving the list's cursor.
    void ForEach(const std::function<void(StackObject*)>& visit) const;
    // The list itself, for code that walks it with the cursor.
    CircularList& Items() { return items_; }

private:
    std::uint32_t warningShown_ = 0;
    CircularList items_;
};
