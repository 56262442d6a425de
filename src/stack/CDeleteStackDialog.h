// Stack Discard: pick the items to remove from the stack.
#pragma once

#include <vector>

#include "platform/CDialog.h"
#include "stack/CStackListBox.h"

class Stack;
class StackObject;

class CDeleteStackDialog : public CDialog {
public:
    enum { IDC_STACK_LIST = 1009, IDC_ALL = 1006, IDC_NONE = 1007, IDC_HELP_BUTTON = 1162 };

    explicit CDeleteStackDialog(CWnd* parent = nullptr);

    Stack* m_pStack = nullptr;
    // The items of the selected rows, in row order; filled on OK.
    const std::vector<StackObject*>& Chosen() const { return chosen_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    CStackListBox list_;
    std::vector<StackObject*> chosen_;
};
