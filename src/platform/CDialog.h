// A dialog's state and logic, free of any toolkit. Controls are addressed by id and hold their
// state here; a DialogHost shows the dialog (the shell's Qt host, or the scripted host in tests)
// and hands user actions back through the User* calls, which notify as Win32 does.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "platform/Wnd.h"
#include "res/ResourceTables.h"

using res::ControlKind;

// Notification codes, Win32's values.
enum : int {
    BN_CLICKED = 0,
    BN_DOUBLECLICKED = 5,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_SETFOCUS = 4,
    LBN_KILLFOCUS = 5,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    TVN_SELCHANGED = -402,
};
enum : int { LB_ERR = -1, LB_ERRSPACE = -2, CB_ERR = -1 };
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

using HTREEITEM = int;  // 0 is no item (and, as a parent, the root)
constexpr HTREEITEM TVI_ROOT = 0;
constexpr HTREEITEM TVI_LAST = -1;
constexpr HTREEITEM TVI_FIRST = -2;

struct ListRow {
    std::string text;
    std::intptr_t data = 0;
    bool selected = false;
    bool grey = false;  // drawn greyed (already on the stack)
};

struct TreeItem {
    std::string text;
    std::intptr_t data = 0;
    HTREEITEM parent = 0;
    std::vector<HTREEITEM> children;
    bool checked = false;
    bool expanded = false;
};

// What changed, for the host to mirror.
enum class ControlChange {
    Text,          // text of an edit, static, button or the combo's edit
    Check,
    Enabled,
    Visible,
    RowInserted,   // index = the new row
    RowRemoved,    // index = the removed row
    RowsReset,     // all rows (also after sorting or many changes)
    RowChanged,    // index = the row whose text, data or grey flag changed
    Selection,     // list or combo selection
    TabStops,
    Tree,          // the tree's items changed: rebuild
    TreeItem,      // index = item whose text or check changed
    TreeSelection,
    Progress,
    Colour,
    Focus,
};

struct ControlState {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    unsigned styles = 0;
    int group = 0;
    bool enabled = true;
    bool visible = true;
    std::string text;
    int check = BST_UNCHECKED;
    int limitText = 0;  // 0: no limit
    // list box and combo box
    std::vector<ListRow> rows;
    int curSel = -1;    // single-selection list and combo; caret of multi-selection lists
    int anchor = -1;    // extended selection's anchor
    std::vector<int> tabStops;  // dialog units, as given
    int horizontalExtent = 0;
    // tree
    std::map<HTREEITEM, TreeItem> items;
    std::vector<HTREEITEM> roots;
    HTREEITEM selectedItem = 0;
    HTREEITEM nextHandle = 1;
    // progress
    int rangeLow = 0, rangeHigh = 100, pos = 0;
    // colour swatch
    COLORREF colour = 0;

    bool Has(unsigned style) const { return (styles & style) != 0; }
    bool MultiSelect() const { return Has(res::StyleMultiple) || Has(res::StyleExtended); }
};

class CDialog;

// The host's side of a shown dialog.
class DialogObserver {
public:
    virtual ~DialogObserver() = default;
    virtual void ControlChanged(int id, ControlChange change, int index) = 0;
    virtual void CaptionChanged() {}
    virtual void Ended(int result) = 0;
    virtual void WorkQueued() {}                       // PostCommand or a timer was set
    virtual void TimerChanged(int /*timerId*/, unsigned /*ms, 0 = killed*/) {}
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Runs the dialog modally: CDialog::BeginShow, then until it ends; returns its result.
    virtual int RunModal(CDialog& dialog) = 0;
    // Shows a modeless dialog; false when it cannot be shown.
    virtual bool CreateModeless(CDialog& dialog) = 0;
    virtual void DestroyModeless(CDialog& dialog) = 0;
};

DialogHost* GetDialogHost();
void SetDialogHost(DialogHost* host);

class CDataExchange;

// Keys of the extended selection, as a click gives them.
enum class ClickModifier { None, Shift, Control };

class CDialog : public CWnd {
public:
    // className names the template: res/dialogs/<className>.ui
    explicit CDialog(std::string className, CWnd* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    const std::string& ClassName() const { return className_; }
    const res::DialogTemplate* Template() const { return template_; }
    CWnd* Parent() const { return parent_; }
    int HelpContext() const { return template_ ? template_->helpContext : 0; }

    // Runs modally through the installed host: IDOK, IDCANCEL or EndDialog's value; -1 when the
    // dialog has no template or no host is installed.
    virtual int DoModal();
    // Shows the dialog modeless; false on failure.
    bool Create();
    void DestroyWindow();
    bool IsOpen() const { return open_; }
    bool IsModal() const { return modal_; }
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    int Result() const { return result_; }

    // Overridables, as the framework's.
    virtual bool OnInitDialog();          // default: UpdateData(false), true
    virtual void OnOK();                  // default: UpdateData(true) then EndDialog(IDOK)
    virtual void OnCancel();              // default: EndDialog(IDCANCEL)
    virtual void OnHelp();                // default: the help at the template's context
    virtual void DoDataExchange(CDataExchange& dx);
    // Routes a notification: handlers registered with On(), then IDOK, IDCANCEL, IDHELP.
    virtual std::intptr_t OnCommand(int id, int code);
    virtual void OnTimer(int timerId);
    bool UpdateData(bool saveAndValidate = true);

    // Registers a handler for a control's notification.
    void On(int id, int code, std::function<void()> handler);
    void OnResult(int id, int code, std::function<std::intptr_t()> handler);

    // Work delivered later by the host, in order: a command, as if the control had notified.
    void PostCommand(int id, int code = BN_CLICKED);
    void SetTimer(int timerId, unsigned ms);
    void KillTimer(int timerId);
    bool HasTimer(int timerId) const { return timers_.count(timerId) != 0; }
    const std::map<int, unsigned>& Timers() const { return timers_; }
    bool HasPostedWork() const { return !posted_.empty(); }

    // Caption.
    const std::string& GetWindowText() const { return caption_; }
    void SetWindowText(const std::string& caption);

    // Controls by id. A missing id is a programming error; reads of it give empty values.
    bool HasControl(int id) const { return controls_.count(id) != 0; }
    ControlState* FindControl(int id);
    const ControlState* FindControl(int id) const;
    const std::map<int, ControlState>& Controls() const { return controls_; }
    // Ids in template order.
    const std::vector<int>& ControlOrder() const { return order_; }

    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);  // an edit notifies EN_CHANGE
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    void GotoDlgCtrl(int id);
    int GetFocusId() const { return focusId_; }
    void LimitText(int id, int chars);

    // List boxes (and the list of a combo box through the Cb* forms).
    int LbAddString(int id, const std::string& text);   // sorted lists insert in order
    int LbInsertString(int id, int index, const std::string& text);  // -1 appends
    int LbDeleteString(int id, int index);               // remaining count, or LB_ERR
    void LbResetContent(int id);
    int LbGetCount(int id) const;
    std::string LbGetText(int id, int index) const;      // "" out of range
    int LbSetItemData(int id, int index, std::intptr_t data);
    std::intptr_t LbGetItemData(int id, int index) const;  // LB_ERR out of range
    int LbSetCurSel(int id, int index);                  // single selection; -1 clears
    int LbGetCurSel(int id) const;
    int LbSetSel(int id, bool select, int index);        // multi selection; index -1: every row
    int LbGetSel(int id, int index) const;
    int LbGetSelCount(int id) const;
    std::vector<int> LbGetSelItems(int id) const;
    int LbFindStringExact(int id, int start, const std::string& text) const;
    void LbSetGrey(int id, int index, bool grey);
    bool LbIsGrey(int id, int index) const;
    bool LbSetTabStops(int id, const std::vector<int>& stops);
    void LbSetHorizontalExtent(int id, int pixels);
    int LbGetHorizontalExtent(int id) const;

    int CbAddString(int id, const std::string& text) { return LbAddString(id, text); }
    int CbInsertString(int id, int index, const std::string& text) { return LbInsertString(id, index, text); }
    int CbDeleteString(int id, int index) { return LbDeleteString(id, index); }
    void CbResetContent(int id) { LbResetContent(id); }
    int CbGetCount(int id) const { return LbGetCount(id); }
    std::string CbGetLBText(int id, int index) const { return LbGetText(id, index); }
    int CbSetItemData(int id, int index, std::intptr_t data) { return LbSetItemData(id, index, data); }
    std::intptr_t CbGetItemData(int id, int index) const { return LbGetItemData(id, index); }
    int CbSetCurSel(int id, int index);                  // also sets the edit text
    int CbGetCurSel(int id) const { return LbGetCurSel(id); }
    int CbFindStringExact(int id, int start, const std::string& text) const {
        return LbFindStringExact(id, start, text);
    }

    // Trees.
    HTREEITEM TvInsertItem(int id, const std::string& text, HTREEITEM parent = TVI_ROOT,
                           HTREEITEM after = TVI_LAST, std::intptr_t data = 0);
    bool TvDeleteItem(int id, HTREEITEM item);
    void TvDeleteAllItems(int id);
    int TvGetCount(int id) const;
    HTREEITEM TvGetRoot(int id) const;
    HTREEITEM TvGetChild(int id, HTREEITEM item) const;
    HTREEITEM TvGetNextSibling(int id, HTREEITEM item) const;
    HTREEITEM TvGetParent(int id, HTREEITEM item) const;
    bool TvItemHasChildren(int id, HTREEITEM item) const { return TvGetChild(id, item) != 0; }
    std::string TvGetItemText(int id, HTREEITEM item) const;
    std::intptr_t TvGetItemData(int id, HTREEITEM item) const;
    void TvSetItemData(int id, HTREEITEM item, std::intptr_t data);
    bool TvSetCheck(int id, HTREEITEM item, bool checked);
    bool TvGetCheck(int id, HTREEITEM item) const;
    bool TvSelectItem(int id, HTREEITEM item);  // notifies TVN_SELCHANGED when it changes
    HTREEITEM TvGetSelection(int id) const;
    void TvExpand(int id, HTREEITEM item, bool expand);
    // Where the click that is being notified (NM_CLICK) fell.
    struct TreeHit {
        HTREEITEM item = 0;
        bool onCheckBox = false;
    };
    TreeHit TvLastClick() const { return lastTreeClick_; }

    // Progress bars.
    void PbSetRange32(int id, int low, int high);
    int PbSetPos(int id, int pos);  // the previous position
    int PbGetPos(int id) const;

    // Colour swatches.
    void SetSwatchColour(int id, COLORREF colour);
    COLORREF GetSwatchColour(int id) const;

    // ---- The host's calls: what the user did. Each applies the control's own behaviour, then
    // notifies as Win32 does. They do nothing on a disabled or hidden control.
    void BeginShow(DialogObserver* observer, bool modal);  // OnInitDialog and the observer
    void EndShow();
    DialogObserver* Observer() const { return observer_; }
    void UserSetText(int id, const std::string& text);         // typed into an edit or combo edit
    void UserClick(int id);                                     // button, check box, radio, swatch
    void UserDoubleClick(int id);                               // button
    void UserClickRow(int id, int row, ClickModifier mod = ClickModifier::None);  // list or combo
    void UserSetSelection(int id, const std::vector<int>& rows);  // list: the whole selection
    void UserDoubleClickRow(int id, int row);
    std::intptr_t UserClickTreeItem(int id, HTREEITEM item, bool onCheckBox);
    void UserSelectTreeItem(int id, HTREEITEM item);
    void UserFocus(int id);
    void UserTimer(int timerId);
    void UserClose() { OnCancel(); }                            // the window's close box, Esc
    // Delivers posted commands in order until none is left (those posted meanwhile too).
    void RunPostedWork();

protected:
    // Sends a notification to the handlers (as the control's parent receives it).
    std::intptr_t Notify(int id, int code);

private:
    void Changed(int id, ControlChange change, int index = -1);
    ControlState& Ctrl(int id);
    const ControlState& Ctrl(int id) const;
    void CheckRadio(ControlState& radio);
    void EraseTreeItem(ControlState& tree, HTREEITEM item);

    std::string className_;
    CWnd* parent_;
    const res::DialogTemplate* template_ = nullptr;
    std::string caption_;
    std::map<int, ControlState> controls_;
    std::vector<int> order_;
    std::map<std::pair<int, int>, std::function<std::intptr_t()>> handlers_;
    std::deque<std::pair<int, int>> posted_;
    std::map<int, unsigned> timers_;
    DialogObserver* observer_ = nullptr;
    bool open_ = false;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    int focusId_ = 0;
    TreeHit lastTreeClick_;
    ControlState missing_;  // what a wrong id reads
};

// The framework's data exchange.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;

    void PrepareCtrl(int id) { m_idLastControl = id; m_bEditLastControl = false; }
    void PrepareEditCtrl(int id) { m_idLastControl = id; m_bEditLastControl = true; }
    // Moves the focus back to the last prepared control and abandons the exchange.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange& dx, int id, std::string& value);
void DDX_Text(CDataExchange& dx, int id, int& value);
void DDX_Text(CDataExchange& dx, int id, unsigned& value);
void DDX_Text(CDataExchange& dx, int id, long& value);  // 32-bit range, as the framework's long
void DDX_Text(CDataExchange& dx, int id, float& value);
void DDX_Text(CDataExchange& dx, int id, double& value);
void DDX_Check(CDataExchange& dx, int id, int& value);
void DDX_Radio(CDataExchange& dx, int firstId, int& value);  // index in the radio group, -1 none
void DDX_LBIndex(CDataExchange& dx, int id, int& index);
void DDX_CBIndex(CDataExchange& dx, int id, int& index);
void DDX_CBString(CDataExchange& dx, int id, std::string& value);
void DDV_MinMaxInt(CDataExchange& dx, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange& dx, unsigned value, unsigned minVal, unsigned maxVal);
void DDV_MinMaxLong(CDataExchange& dx, long value, long minVal, long maxVal);
void DDV_MinMaxFloat(CDataExchange& dx, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange& dx, double value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange& dx, const std::string& value, int count);

// The caption of the framework's own messages (validation).
const char* FrameworkCaption();
