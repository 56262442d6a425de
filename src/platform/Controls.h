// Member-style handles on a dialog's controls, so dialog code reads as the framework's:
// m_list.AddString(...). A handle is attached to (dialog, id) by DDX_Control or Attach.
#pragma once

#include <string>
#include <vector>

#include "platform/CDialog.h"

// Gives dialog code one object per control, while the control's state stays with the dialog. A
// handle holds just a dialog pointer and a control id, and its methods pass that id on to the
// dialog's functions. The derived classes add the calls for one kind of control and no data of
// their own. A handle must be attached, by Attach or DDX_Control, before a forwarding call,
// because those calls use the pointer without testing it.
class CDialogItem {
public:
    virtual ~CDialogItem() = default;
    // The dialog is borrowed, not owned, so it must outlive the use of the handle. A second call
    // redirects the handle to another control, and a null dialog makes it unattached again.
    void Attach(CDialog* dialog, int id) { dlg_ = dialog; id_ = id; }
    bool IsAttached() const { return dlg_ != nullptr; }
    CDialog* Dialog() const { return dlg_; }
    int GetDlgCtrlID() const { return id_; }

    void EnableWindow(bool enable = true) { dlg_->EnableDlgItem(id_, enable); }
    bool IsWindowEnabled() const { return dlg_->IsDlgItemEnabled(id_); }
    void ShowWindow(bool show) { dlg_->ShowDlgItem(id_, show); }
    bool IsWindowVisible() const { return dlg_->IsDlgItemVisible(id_); }
    void SetFocus() { dlg_->GotoDlgCtrl(id_); }
    std::string GetWindowText() const { return dlg_->GetDlgItemText(id_); }
    void SetWindowText(const std::string& text) { dlg_->SetDlgItemText(id_, text); }

protected:
    // Null until attached, and the only mark of attachment; the 0 in id_ is just a starting value
    // and is not tested.
    CDialog* dlg_ = nullptr;
    int id_ = 0;
};

class CStatic : public CDialogItem {};
class CEdit : public CDialogItem {
public:
    void LimitText(int chars) { dlg_->LimitText(id_, chars); }
};
class CButton : public CDialogItem {
public:
    // The state passes through as an int in both directions, so values other than 0 and 1 are not
    // narrowed here, unlike the bool that CTreeCtrl uses for its check marks.
    int GetCheck() const { return dlg_->IsDlgButtonChecked(id_); }
    void SetCheck(int state) { dlg_->CheckDlgButton(id_, state); }
};

class CListBox : public CDialogItem {
public:
    // These four calls are virtual, so a derived list can change them even for callers that hold a
    // CListBox reference. The remaining list calls bind to the static type, so redefining one of
    // those has no effect through such a reference.
    virtual int AddString(const std::string& text) { return dlg_->LbAddString(id_, text); }
    virtual int InsertString(int index, const std::string& text) { return dlg_->LbInsertString(id_, index, text); }
    virtual int DeleteString(int index) { return dlg_->LbDeleteString(id_, index); }
    virtual bool SetTabStops(const std::vector<int>& stops) { return dlg_->LbSetTabStops(id_, stops); }
    void ResetContent() { dlg_->LbResetContent(id_); }
    int GetCount() const { return dlg_->LbGetCount(id_); }
    std::string GetText(int index) const { return dlg_->LbGetText(id_, index); }
    // The index is checked first, so GetText is asked only for existing rows: with 3 rows, index 2
    // gives the text's size, while 3 and -1 give LB_ERR. The size counts bytes, not characters.
    int GetTextLen(int index) const { return index >= 0 && index < GetCount() ? int(GetText(index).size()) : LB_ERR; }
    // The value is wide enough to carry a pointer. This handle keeps no copy and frees nothing, so
    // whoever stores a pointer here remains responsible for its target.
    int SetItemData(int index, std::intptr_t data) { return dlg_->LbSetItemData(id_, index, data); }
    std::intptr_t GetItemData(int index) const { return dlg_->LbGetItemData(id_, index); }
    int SetCurSel(int index) { return dlg_->LbSetCurSel(id_, index); }
    int GetCurSel() const { return dlg_->LbGetCurSel(id_); }
    // The dialog's function takes select before index, the reverse of this method. Since bool and
    // int convert to each other silently, swapped arguments would still compile and address the
    // wrong row.
    int SetSel(int index, bool select = true) { return dlg_->LbSetSel(id_, select, index); }
    int GetSel(int index) const { return dlg_->LbGetSel(id_, index); }
    int GetSelCount() const { return dlg_->LbGetSelCount(id_); }
    std::vector<int> GetSelItems() const { return dlg_->LbGetSelItems(id_); }
    int FindStringExact(int start, const std::string& text) const { return dlg_->LbFindStringExact(id_, start, text); }
    void SetGrey(int index, bool grey) { dlg_->LbSetGrey(id_, index, grey); }
    bool IsGrey(int index) const { return dlg_->LbIsGrey(id_, index); }
    void SetHorizontalExtent(int pixels) { dlg_->LbSetHorizontalExtent(id_, pixels); }
    int GetHorizontalExtent() const { return dlg_->LbGetHorizontalExtent(id_); }
};

// Follows the list box pattern through the dialog's Cb functions, with a single current selection
// and no multiple-selection calls. Nothing beyond the inherited destructor is virtual, so a
// redefined AddString is reached only through the derived type.
class CComboBox : public CDialogItem {
public:
    int AddString(const std::string& text) { return dlg_->CbAddString(id_, text); }
    int InsertString(int index, const std::string& text) { return dlg_->CbInsertString(id_, index, text); }
    int DeleteString(int index) { return dlg_->CbDeleteString(id_, index); }
    void ResetContent() { dlg_->CbResetContent(id_); }
    int GetCount() const { return dlg_->CbGetCount(id_); }
    std::string GetLBText(int index) const { return dlg_->CbGetLBText(id_, index); }
    int SetItemData(int index, std::intptr_t data) { return dlg_->CbSetItemData(id_, index, data); }
    std::intptr_t GetItemData(int index) const { return dlg_->CbGetItemData(id_, index); }
    int SetCurSel(int index) { return dlg_->CbSetCurSel(id_, index); }
    int GetCurSel() const { return dlg_->CbGetCurSel(id_); }
    int FindStringExact(int start, const std::string& text) const { return dlg_->CbFindStringExact(id_, start, text); }
};

class CTreeCtrl : public CDialogItem {
public:
    // With the defaults the item goes last at the top level. To build a branch, pass the handle
    // returned for the parent as the parent of its children, which means that parents are inserted
    // before their children.
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
        return dlg_->TvInsertItem(id_, text, parent, after);
    }
    bool DeleteItem(HTREEITEM item) { return dlg_->TvDeleteItem(id_, item); }
    void DeleteAllItems() { dlg_->TvDeleteAllItems(id_); }
    int GetCount() const { return dlg_->TvGetCount(id_); }
    HTREEITEM GetRootItem() const { return dlg_->TvGetRoot(id_); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return dlg_->TvGetChild(id_, item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return dlg_->TvGetNextSibling(id_, item); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return dlg_->TvGetParent(id_, item); }
    bool ItemHasChildren(HTREEITEM item) const { return dlg_->TvItemHasChildren(id_, item); }
    std::string GetItemText(HTREEITEM item) const { return dlg_->TvGetItemText(id_, item); }
    std::intptr_t GetItemData(HTREEITEM item) const { return dlg_->TvGetItemData(id_, item); }
    void SetItemData(HTREEITEM item, std::intptr_t data) { dlg_->TvSetItemData(id_, item, data); }
    bool SetCheck(HTREEITEM item, bool checked = true) { return dlg_->TvSetCheck(id_, item, checked); }
    bool GetCheck(HTREEITEM item) const { return dlg_->TvGetCheck(id_, item); }
    bool SelectItem(HTREEITEM item) { return dlg_->TvSelectItem(id_, item); }
    HTREEITEM GetSelectedItem() const { return dlg_->TvGetSelection(id_); }
    void Expand(HTREEITEM item, bool expand = true) { dlg_->TvExpand(id_, item, expand); }
};

class CProgressCtrl : public CDialogItem {
public:
    void SetRange32(int low, int high) { dlg_->PbSetRange32(id_, low, high); }
    int SetPos(int pos) { return dlg_->PbSetPos(id_, pos); }
    int GetPos() const { return dlg_->PbGetPos(id_); }
};

// Binds on the first exchange only; later ones find the handle attached and leave it alone. A
// handle already bound to id 5 therefore keeps 5 even when called with id 7; use Attach to rebind
// it.
inline void DDX_Control(CDataExchange& dx, int id, CDialogItem& item) {
    if (!item.IsAttached()) item.Attach(dx.m_pDlgWnd, id);
}
