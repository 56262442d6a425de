// Table/Select: pick a table type and the stack items to show in it. The type list preselects
// the default type of the stack's first item; the item list shows the items of every kind the
// chosen type may show (for the IEEE 519 table only currents).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CDialog.h"
#include "stack/CStackListBox.h"

class FrameServices;
class Stack;
class StackObject;

class CTableSelectDialog : public CDialog {
public:
    enum {
        IDC_ALL = 1006,
        IDC_NONE = 1007,
        IDC_STACK_LIST = 1009,
        IDC_TABLE_TYPES = 1080,
        IDC_HELP_BUTTON = 1162,
    };

    // Takes the frame's stack; the frame's window owns the dialog.
    explicit CTableSelectDialog(FrameServices* frame);

    bool OnInitDialog() override;
    // With no item selected: message 2059 and the dialog stays open.
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnTypeChange();
    // The items of the kinds type row typeIndex (0 to 6) may show, appended kind by kind.
    void FillItemList(int typeIndex);
    void OnSelectAll();
    void OnSelectNone();
    void ClearMembers();

    // After OK: the type and the selected items in list order.
    std::uint32_t tableType = 0;
    std::vector<StackObject*> items;
    std::uint32_t ItemCount() const { return std::uint32_t(items.size()); }

private:
    Stack* stack_ = nullptr;
    CStackListBox list_;
};
