// Graph/Re-select: change the items of the active graph. The stack's items on the left, the
// graph's shown items (without tolerance curves) on the right; Add and Delete move items between.
#pragma once

#include <vector>

#include "platform/CDialog.h"
#include "stack/CStackListBox.h"

class CGraphDoc;
class Stack;
class StackObject;

class CReselectDialog : public CDialog {
public:
    enum {
        IDC_STACK_LIST = 1109,
        IDC_GRAPH_LIST = 1110,
        IDC_ADD = 1111,
        IDC_DELETE = 1112,
        IDC_HELP_BUTTON = 1162,
    };

    CReselectDialog(CWnd* parent, Stack* stack, CGraphDoc* document);

    // After OK: the graph list's items in list order (never empty).
    const std::vector<StackObject*>& Result() const { return result_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnAdd();
    void OnDelete();

private:
    void AddToGraphList(StackObject* item);
    bool GraphListHolds(const StackObject* item) const;

    Stack* stack_;
    CGraphDoc* document_;
    std::vector<StackObject*> result_;
    CStackListBox stackList_;
    CStackListBox graphList_;
};
