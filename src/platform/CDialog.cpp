/*
 * Keeps a dialog's state in memory as one record per control, built from a template, and leaves
 * showing it to a host and an observer. Calls from the program change a record and report it to
 * the observer. The User methods apply an action of the user and then send a notification, which
 * OnCommand passes to a registered handler or a default. The DDX and DDV functions run inside
 * UpdateData and leave it by an exception when an entry is refused.
 */
#include "platform/CDialog.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/BusyGate.h"
#include "platform/Diagnostics.h"
#include "platform/Numbers.h"

namespace {

// One host for the whole process, not owned here. While it is null, DoModal and Create fail.
DialogHost* g_host = nullptr;

// Thrown by a failed exchange, caught by UpdateData: the framework's way out of DoDataExchange.
struct DataExchangeFailure {};

// Compares byte by byte. The unsigned char parameters matter: tolower is undefined for negative
// values other than EOF.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The first differing byte decides; if one text is the start of the other, the shorter comes
// first, so "ab" sorts before "abc".
int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsListLike(const ControlState& c) {
    return c.kind == ControlKind::ListBox || c.kind == ControlKind::ComboBox;
}

}  // namespace

DialogHost* GetDialogHost() { return g_host; }
void SetDialogHost(DialogHost* host) { g_host = host; }

const char* FrameworkCaption() { return "KELM"; }

// The control records exist once this constructor returns, so a derived constructor or the caller
// can fill them before the dialog is shown. Without a template the dialog has no controls, and
// DoModal reports that.
CDialog::CDialog(std::string className, CWnd* parent)
    : className_(std::move(className)), parent_(parent) {
    template_ = res::FindDialogTemplate(className_);
    if (!template_) return;
    caption_ = template_->caption;
    for (std::size_t i = 0; i < template_->controlCount; ++i) {
        const res::ControlSpec& spec = template_->controls[i];
        // When an id occurs twice the first control keeps it, so order_ holds each id once.
        if (spec.id == -1 || controls_.count(spec.id)) continue;  // unnamed statics
        ControlState c;
        c.id = spec.id;
        c.kind = spec.kind;
        c.styles = spec.styles;
        c.group = spec.group;
        c.text = spec.text ? spec.text : "";
        c.enabled = !c.Has(res::StyleDisabled);
        c.visible = !c.Has(res::StyleHidden);
        // A drop-down list shows the text of one of its rows, and no row is selected yet.
        if (c.kind == ControlKind::ComboBox && c.Has(res::StyleDropDownList)) c.text.clear();
        controls_.emplace(c.id, std::move(c));
        order_.push_back(spec.id);
    }
}

// The derived part is already destroyed here, so a virtual call the host makes on this dialog
// reaches the base version.
CDialog::~CDialog() {
    if (open_ && !modal_) DestroyWindow();
}

// Returns what the host's modal loop returns, or -1 after a report when there is no template or no
// host.
int CDialog::DoModal() {
    if (!template_ || !g_host) {
        ReportProgrammingError("dialog " + className_ + (template_ ? " has no dialog host" : " has no template"));
        return -1;
    }
    // Lives until the function returns, so the idle callback runs only after EndShow has cleared
    // the show's state.
    BusyScope busy;
    ended_ = false;
    int result = g_host->RunModal(*this);
    // The host may have ended the show itself; this covers the case where it has not.
    if (open_) EndShow();
    return result;
}

// Fails without a report, unlike DoModal, and holds no BusyScope, so a modeless dialog does not
// make the program busy.
bool CDialog::Create() {
    if (!template_ || !g_host) return false;
    ended_ = false;
    return g_host->CreateModeless(*this);
}

void CDialog::DestroyWindow() {
    if (!open_) return;
    if (g_host && !modal_) g_host->DestroyModeless(*this);
    // Tested again because the host's DestroyModeless may already have ended the show.
    if (open_) EndShow();
}

// Sets the flags and the observer before OnInitDialog, so changes made there are reported and an
// EndDialog called there is not overwritten. The control records are not reset: texts and
// selections from an earlier show remain until OnInitDialog replaces them.
void CDialog::BeginShow(DialogObserver* observer, bool modal) {
    open_ = true;
    modal_ = modal;
    ended_ = false;
    observer_ = observer;
    posted_.clear();
    for (int id : order_) {
        const ControlState& c = controls_.at(id);
        // The focus starts on the first control in template order that can take input. If none
        // qualifies, focusId_ keeps its earlier value.
        if (c.enabled && c.visible && c.kind != ControlKind::Static && c.kind != ControlKind::GroupBox) {
            focusId_ = id;
            break;
        }
    }
    OnInitDialog();
}

// The control records stay, so the caller can still read them after the dialog has closed.
void CDialog::EndShow() {
    open_ = false;
    observer_ = nullptr;
    posted_.clear();
    timers_.clear();
}

// Only records the result and tells the observer. The handler that called it runs on to its end,
// and open_ stays true until EndShow.
void CDialog::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    if (observer_) observer_->Ended(result);
}

// Loads the controls from the members through DoDataExchange. An override that fills list boxes
// which an exchange selects from must add the rows before calling this.
bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // A refused entry keeps the dialog open.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

// Runs no exchange, so the members keep the values they had.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnHelp() { GetUi().ShowHelp(HelpContext()); }

void CDialog::DoDataExchange(CDataExchange&) {}

// A registered handler replaces the default: once one is set for IDOK with BN_CLICKED, OnOK runs
// only if that handler calls it. Without a handler, only clicks on OK, Cancel and Help do
// anything.
std::intptr_t CDialog::OnCommand(int id, int code) {
    auto it = handlers_.find({id, code});
    if (it != handlers_.end()) return it->second();
    if (code == BN_CLICKED) {
        if (id == IDOK) OnOK();
        else if (id == IDCANCEL) OnCancel();
        else if (id == IDHELP) OnHelp();
    }
    return 0;
}

void CDialog::OnTimer(int) {}

// Copies members to controls when the argument is false and controls to members when it is true.
// On a failure, members exchanged before the refused control already hold their new values. Other
// exceptions pass through.
bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

// Wraps the handler so that it returns 0, which UserClickTreeItem reads as not handled. A second
// registration for the same id and code replaces the first.
void CDialog::On(int id, int code, std::function<void()> handler) {
    handlers_[{id, code}] = [h = std::move(handler)]() -> std::intptr_t {
        h();
        return 0;
    };
}

// For handlers whose result counts: a non-zero value for NM_CLICK stops a tree's check box from
// toggling.
void CDialog::OnResult(int id, int code, std::function<std::intptr_t()> handler) {
    handlers_[{id, code}] = std::move(handler);
}

std::intptr_t CDialog::Notify(int id, int code) { return OnCommand(id, code); }

// Defers the command until RunPostedWork, so the handler that posts it finishes first.
void CDialog::PostCommand(int id, int code) {
    posted_.emplace_back(id, code);
    if (observer_) observer_->WorkQueued();
}

// Each entry is taken off the queue before it runs, so a handler may post more work, which this
// same loop picks up. Once the dialog has ended, the rest stays unrun and EndShow discards it.
void CDialog::RunPostedWork() {
    while (!posted_.empty() && !ended_) {
        auto [id, code] = posted_.front();
        posted_.pop_front();
        OnCommand(id, code);
    }
}

// No clock runs here: the observer is told the interval, and ticks come back through UserTimer.
// Setting the same id again replaces its interval.
void CDialog::SetTimer(int timerId, unsigned ms) {
    timers_[timerId] = ms;
    if (observer_) observer_->TimerChanged(timerId, ms);
}

void CDialog::KillTimer(int timerId) {
    // An interval of 0 tells the observer that the timer has stopped; an id that is not running is
    // not reported.
    if (timers_.erase(timerId) && observer_) observer_->TimerChanged(timerId, 0);
}

void CDialog::SetWindowText(const std::string& caption) {
    caption_ = caption;
    if (observer_) observer_->CaptionChanged();
}

// Without an observer, that is outside a show, a change is stored but reported to nobody.
void CDialog::Changed(int id, ControlChange change, int index) {
    if (observer_) observer_->ControlChanged(id, change, index);
}

ControlState* CDialog::FindControl(int id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const ControlState* CDialog::FindControl(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

// An unknown id is reported and answered with a spare record, so callers need no null test. The
// record is replaced at the next such call, and whatever was written to it is lost.
ControlState& CDialog::Ctrl(int id) {
    if (ControlState* c = FindControl(id)) return *c;
    ReportProgrammingError("dialog " + className_ + " has no control " + std::to_string(id));
    missing_ = ControlState{};
    return missing_;
}

const ControlState& CDialog::Ctrl(int id) const {
    if (const ControlState* c = FindControl(id)) return *c;
    ReportProgrammingError("dialog " + className_ + " has no control " + std::to_string(id));
    return missing_;
}

// ---- texts, checks, states

std::string CDialog::GetDlgItemText(int id) const { return Ctrl(id).text; }

// An edit sends EN_CHANGE even when the text is the same. An EN_CHANGE handler that sets its own
// edit therefore calls itself again and needs a guard.
void CDialog::SetDlgItemText(int id, const std::string& text) {
    ControlState& c = Ctrl(id);
    c.text = text;
    Changed(id, ControlChange::Text);
    if (c.kind == ControlKind::Edit) Notify(id, EN_CHANGE);
}

// Sends no BN_CLICKED, so code that must follow a check set by the program has to be called
// separately.
void CDialog::CheckDlgButton(int id, int state) {
    ControlState& c = Ctrl(id);
    if (c.check == state) return;
    c.check = state;
    Changed(id, ControlChange::Check);
}

int CDialog::IsDlgButtonChecked(int id) const { return Ctrl(id).check; }

// Picks controls by id range alone, not by kind or group, so the range must hold nothing but the
// group's buttons. Example: with 1118, 1122 and 1120, button 1120 is checked and the others from
// 1118 to 1122 are cleared.
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (auto& [id, c] : controls_) {
        if (id < firstId || id > lastId) continue;
        int state = id == checkId ? BST_CHECKED : BST_UNCHECKED;
        if (c.check != state) {
            c.check = state;
            Changed(id, ControlChange::Check);
        }
    }
}

// Reports only a real change, so it can be called freely from update code.
void CDialog::EnableDlgItem(int id, bool enable) {
    ControlState& c = Ctrl(id);
    if (c.enabled == enable) return;
    c.enabled = enable;
    Changed(id, ControlChange::Enabled);
}

bool CDialog::IsDlgItemEnabled(int id) const { return Ctrl(id).enabled; }

void CDialog::ShowDlgItem(int id, bool show) {
    ControlState& c = Ctrl(id);
    if (c.visible == show) return;
    c.visible = show;
    Changed(id, ControlChange::Visible);
}

bool CDialog::IsDlgItemVisible(int id) const { return Ctrl(id).visible; }

void CDialog::GotoDlgCtrl(int id) {
    // Called only for its report when the control does not exist.
    Ctrl(id);
    // Sends no focus notifications, unlike UserFocus.
    focusId_ = id;
    Changed(id, ControlChange::Focus);
}

// The limit is applied in UserSetText only; 0 means no limit, and a negative number becomes 0.
void CDialog::LimitText(int id, int chars) { Ctrl(id).limitText = chars < 0 ? 0 : chars; }

// ---- list boxes

int CDialog::LbAddString(int id, const std::string& text) {
    // In a sorted list the new row goes after its equals: "b" added to "A", "B", "c" lands at
    // index 2. The search needs rows that are already in order, and LbInsertString does not keep
    // them so.
    ControlState& c = Ctrl(id);
    int index = int(c.rows.size());
    if (c.Has(res::StyleSort)) {
        auto it = std::upper_bound(c.rows.begin(), c.rows.end(), text,
                                   [](const std::string& t, const ListRow& r) { return CompareNoCase(t, r.text) < 0; });
        index = int(it - c.rows.begin());
    }
    return LbInsertString(id, index, text);
}

int CDialog::LbInsertString(int id, int index, const std::string& text) {
    ControlState& c = Ctrl(id);
    if (!IsListLike(c)) return LB_ERR;
    // A negative index appends.
    if (index < 0) index = int(c.rows.size());
    if (index > int(c.rows.size())) return LB_ERR;
    ListRow row;
    row.text = text;
    c.rows.insert(c.rows.begin() + index, std::move(row));
    // Keeps the current row and the anchor on the same text: with row 2 current, an insert at 1
    // makes it 3. The value -1 is never moved, since index is at least 0 here.
    if (c.curSel >= index) ++c.curSel;
    if (c.anchor >= index) ++c.anchor;
    Changed(id, ControlChange::RowInserted, index);
    return index;
}

// Returns the number of rows left, or LB_ERR for an index out of range.
int CDialog::LbDeleteString(int id, int index) {
    ControlState& c = Ctrl(id);
    if (index < 0 || index >= int(c.rows.size())) return LB_ERR;
    c.rows.erase(c.rows.begin() + index);
    bool selectionChanged = false;
    if (c.curSel == index) {
        c.curSel = -1;
        selectionChanged = true;
        // A drop-down list may show only the text of a row, so it goes with the row; an editable
        // combo box keeps what its field holds.
        if (c.kind == ControlKind::ComboBox && c.Has(res::StyleDropDownList)) c.text.clear();
    } else if (c.curSel > index) {
        --c.curSel;
    }
    if (c.anchor == index) c.anchor = -1;
    else if (c.anchor > index) --c.anchor;
    // The row goes first, so an observer that reads the selection at the second report finds
    // matching indexes.
    Changed(id, ControlChange::RowRemoved, index);
    if (selectionChanged) Changed(id, ControlChange::Selection);
    return int(c.rows.size());
}

void CDialog::LbResetContent(int id) {
    ControlState& c = Ctrl(id);
    c.rows.clear();
    c.curSel = -1;
    c.anchor = -1;
    // Clears the text of an editable combo box too, unlike LbDeleteString.
    if (c.kind == ControlKind::ComboBox) c.text.clear();
    Changed(id, ControlChange::RowsReset);
}

int CDialog::LbGetCount(int id) const { return int(Ctrl(id).rows.size()); }

std::string CDialog::LbGetText(int id, int index) const {
    const ControlState& c = Ctrl(id);
    if (index < 0 || index >= int(c.rows.size())) return {};
    return c.rows[index].text;
}

// Not reported, because the data is not shown.
int CDialog::LbSetItemData(int id, int index, std::intptr_t data) {
    ControlState& c = Ctrl(id);
    if (index < 0 || index >= int(c.rows.size())) return LB_ERR;
    c.rows[index].data = data;
    return 0;
}

std::intptr_t CDialog::LbGetItemData(int id, int index) const {
    const ControlState& c = Ctrl(id);
    // LB_ERR can also be a stored value, so check the index first if the data may equal it.
    if (index < 0 || index >= int(c.rows.size())) return LB_ERR;
    return c.rows[index].data;
}

// An index out of range, such as -1, clears the selection and returns LB_ERR, so that result does
// not mean that nothing happened. Sends no LBN_SELCHANGE.
int CDialog::LbSetCurSel(int id, int index) {
    ControlState& c = Ctrl(id);
    if (c.kind == ControlKind::ComboBox) return CbSetCurSel(id, index);
    if (c.MultiSelect()) return LB_ERR;  // as Win32: single-selection lists only
    bool valid = index >= 0 && index < int(c.rows.size());
    c.curSel = valid ? index : -1;
    for (int i = 0; i < int(c.rows.size()); ++i) c.rows[i].selected = i == c.curSel;
    Changed(id, ControlChange::Selection);
    return valid ? index : LB_ERR;
}

int CDialog::LbGetCurSel(int id) const { return Ctrl(id).curSel; }

// Works on multiple-selection lists only. Index -1 sets or clears every row and leaves the current
// row where it was.
int CDialog::LbSetSel(int id, bool select, int index) {
    ControlState& c = Ctrl(id);
    if (!c.MultiSelect()) return LB_ERR;
    if (index == -1) {
        for (auto& r : c.rows) r.selected = select;
    } else {
        if (index < 0 || index >= int(c.rows.size())) return LB_ERR;
        c.rows[index].selected = select;
        c.curSel = index;
    }
    Changed(id, ControlChange::Selection);
    return 0;
}

int CDialog::LbGetSel(int id, int index) const {
    const ControlState& c = Ctrl(id);
    if (index < 0 || index >= int(c.rows.size())) return LB_ERR;
    return c.rows[index].selected ? 1 : 0;
}

// LB_ERR for a single-selection list, as in Win32; use LbGetCurSel there.
int CDialog::LbGetSelCount(int id) const {
    const ControlState& c = Ctrl(id);
    if (!c.MultiSelect()) return LB_ERR;
    return int(std::count_if(c.rows.begin(), c.rows.end(), [](const ListRow& r) { return r.selected; }));
}

// The indexes come in ascending order. When deleting by them, go from the last to the first, or
// the later ones shift.
std::vector<int> CDialog::LbGetSelItems(int id) const {
    const ControlState& c = Ctrl(id);
    std::vector<int> out;
    for (int i = 0; i < int(c.rows.size()); ++i)
        if (c.rows[i].selected) out.push_back(i);
    return out;
}

int CDialog::LbFindStringExact(int id, int start, const std::string& text) const {
    const ControlState& c = Ctrl(id);
    int n = int(c.rows.size());
    if (n == 0) return LB_ERR;
    // Starts after `start` and wraps round, as Win32 searches.
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    // The start row is looked at last: with 4 rows and start 1 the order is 2, 3, 0, 1. The
    // remainder also covers a start on the last row, where first equals n.
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (EqualNoCase(c.rows[i].text, text)) return i;
    }
    return LB_ERR;
}

// Grey is only a mark on the row: selecting and clicking here do not look at it.
void CDialog::LbSetGrey(int id, int index, bool grey) {
    ControlState& c = Ctrl(id);
    if (index < 0 || index >= int(c.rows.size()) || c.rows[index].grey == grey) return;
    c.rows[index].grey = grey;
    Changed(id, ControlChange::RowChanged, index);
}

bool CDialog::LbIsGrey(int id, int index) const {
    const ControlState& c = Ctrl(id);
    return index >= 0 && index < int(c.rows.size()) && c.rows[index].grey;
}

bool CDialog::LbSetTabStops(int id, const std::vector<int>& stops) {
    ControlState& c = Ctrl(id);
    c.tabStops = stops;
    Changed(id, ControlChange::TabStops);
    return true;
}

void CDialog::LbSetHorizontalExtent(int id, int pixels) {
    ControlState& c = Ctrl(id);
    if (c.horizontalExtent == pixels) return;
    c.horizontalExtent = pixels;
    // Uses the same change kind as the tab stops, so an observer must read both again when it
    // arrives.
    Changed(id, ControlChange::TabStops);
}

int CDialog::LbGetHorizontalExtent(int id) const { return Ctrl(id).horizontalExtent; }

// Sets the text along with the selection; an index out of range clears both. Sends no
// CBN_SELCHANGE, which UserClickRow adds for a choice made by the user.
int CDialog::CbSetCurSel(int id, int index) {
    ControlState& c = Ctrl(id);
    bool valid = index >= 0 && index < int(c.rows.size());
    c.curSel = valid ? index : -1;
    for (int i = 0; i < int(c.rows.size()); ++i) c.rows[i].selected = i == c.curSel;
    c.text = valid ? c.rows[index].text : std::string();
    Changed(id, ControlChange::Selection);
    Changed(id, ControlChange::Text);
    return valid ? index : CB_ERR;
}

// ---- trees

HTREEITEM CDialog::TvInsertItem(int id, const std::string& text, HTREEITEM parent, HTREEITEM after,
                                std::intptr_t data) {
    ControlState& c = Ctrl(id);
    if (c.kind != ControlKind::Tree) return 0;
    std::vector<HTREEITEM>* siblings = &c.roots;
    if (parent != TVI_ROOT) {
        auto p = c.items.find(parent);
        if (p == c.items.end()) return 0;
        siblings = &p->second.children;
    }
    // The counter is not set back by deletions, not even by TvDeleteAllItems, so an old handle
    // does not come to name a new item.
    HTREEITEM handle = c.nextHandle++;
    TreeItem item;
    item.text = text;
    item.data = data;
    item.parent = parent;
    c.items.emplace(handle, std::move(item));
    auto pos = siblings->end();
    if (after == TVI_FIRST) {
        pos = siblings->begin();
    } else if (after != TVI_LAST) {
        // With siblings 5 and 8, inserting after 5 gives 5, new, 8. A handle that is not among the
        // siblings leaves the position at the end.
        auto it = std::find(siblings->begin(), siblings->end(), after);
        if (it != siblings->end()) pos = it + 1;
    }
    siblings->insert(pos, handle);
    Changed(id, ControlChange::Tree);
    return handle;
}

// Removes a whole subtree from the item map, children first. It does not take the item out of its
// parent's list, which TvDeleteItem does beforehand.
void CDialog::EraseTreeItem(ControlState& tree, HTREEITEM item) {
    auto it = tree.items.find(item);
    if (it == tree.items.end()) return;
    std::vector<HTREEITEM> children = it->second.children;
    for (HTREEITEM child : children) EraseTreeItem(tree, child);
    // The selection just becomes empty; no TVN_SELCHANGED is sent.
    if (tree.selectedItem == item) tree.selectedItem = 0;
    tree.items.erase(item);
}

bool CDialog::TvDeleteItem(int id, HTREEITEM item) {
    ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    if (it == c.items.end()) return false;
    HTREEITEM parent = it->second.parent;
    std::vector<HTREEITEM>& siblings = parent == TVI_ROOT ? c.roots : c.items.at(parent).children;
    // Unlinked before the erase, so the parent's list never names an item that is gone.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    EraseTreeItem(c, item);
    Changed(id, ControlChange::Tree);
    return true;
}

void CDialog::TvDeleteAllItems(int id) {
    ControlState& c = Ctrl(id);
    c.items.clear();
    c.roots.clear();
    c.selectedItem = 0;
    Changed(id, ControlChange::Tree);
}

int CDialog::TvGetCount(int id) const { return int(Ctrl(id).items.size()); }

HTREEITEM CDialog::TvGetRoot(int id) const {
    const ControlState& c = Ctrl(id);
    return c.roots.empty() ? 0 : c.roots.front();
}

HTREEITEM CDialog::TvGetChild(int id, HTREEITEM item) const {
    const ControlState& c = Ctrl(id);
    // Lets a walk over the tree start at TVI_ROOT like at any other item.
    if (item == TVI_ROOT) return TvGetRoot(id);
    auto it = c.items.find(item);
    if (it == c.items.end() || it->second.children.empty()) return 0;
    return it->second.children.front();
}

// Returns 0 after the last sibling as well as for an unknown item, which ends a loop over the
// siblings.
HTREEITEM CDialog::TvGetNextSibling(int id, HTREEITEM item) const {
    const ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    if (it == c.items.end()) return 0;
    const std::vector<HTREEITEM>& siblings =
        it->second.parent == TVI_ROOT ? c.roots : c.items.at(it->second.parent).children;
    auto pos = std::find(siblings.begin(), siblings.end(), item);
    if (pos == siblings.end() || pos + 1 == siblings.end()) return 0;
    return *(pos + 1);
}

// A top-level item gives TVI_ROOT.
HTREEITEM CDialog::TvGetParent(int id, HTREEITEM item) const {
    const ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    return it == c.items.end() ? 0 : it->second.parent;
}

std::string CDialog::TvGetItemText(int id, HTREEITEM item) const {
    const ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    return it == c.items.end() ? std::string() : it->second.text;
}

std::intptr_t CDialog::TvGetItemData(int id, HTREEITEM item) const {
    const ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    return it == c.items.end() ? 0 : it->second.data;
}

void CDialog::TvSetItemData(int id, HTREEITEM item, std::intptr_t data) {
    ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    if (it != c.items.end()) it->second.data = data;
}

// Returns whether the item exists, not whether the check changed. Children keep their own checks,
// and no notification is sent.
bool CDialog::TvSetCheck(int id, HTREEITEM item, bool checked) {
    ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    if (it == c.items.end()) return false;
    if (it->second.checked != checked) {
        it->second.checked = checked;
        Changed(id, ControlChange::TreeItem, item);
    }
    return true;
}

bool CDialog::TvGetCheck(int id, HTREEITEM item) const {
    const ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    return it != c.items.end() && it->second.checked;
}

// Item 0 clears the selection. Selecting the current item again succeeds without a notification,
// which also stops a TVN_SELCHANGED handler that selects the same item from running for ever.
bool CDialog::TvSelectItem(int id, HTREEITEM item) {
    ControlState& c = Ctrl(id);
    if (item != 0 && !c.items.count(item)) return false;
    if (c.selectedItem == item) return true;
    c.selectedItem = item;
    Changed(id, ControlChange::TreeSelection);
    Notify(id, TVN_SELCHANGED);
    return true;
}

HTREEITEM CDialog::TvGetSelection(int id) const { return Ctrl(id).selectedItem; }

void CDialog::TvExpand(int id, HTREEITEM item, bool expand) {
    ControlState& c = Ctrl(id);
    auto it = c.items.find(item);
    if (it == c.items.end() || it->second.expanded == expand) return;
    it->second.expanded = expand;
    Changed(id, ControlChange::TreeItem, item);
}

// ---- progress bars and swatches

void CDialog::PbSetRange32(int id, int low, int high) {
    ControlState& c = Ctrl(id);
    c.rangeLow = low;
    c.rangeHigh = high;
    // clamp needs its lower bound first, so min and max allow a range given as 100 to 0.
    c.pos = std::clamp(c.pos, std::min(low, high), std::max(low, high));
    Changed(id, ControlChange::Progress);
}

// Returns the position before the call, as the Win32 message does; a position outside the range is
// moved to its nearer end.
int CDialog::PbSetPos(int id, int pos) {
    ControlState& c = Ctrl(id);
    int old = c.pos;
    c.pos = std::clamp(pos, std::min(c.rangeLow, c.rangeHigh), std::max(c.rangeLow, c.rangeHigh));
    if (c.pos != old) Changed(id, ControlChange::Progress);
    return old;
}

int CDialog::PbGetPos(int id) const { return Ctrl(id).pos; }

void CDialog::SetSwatchColour(int id, COLORREF colour) {
    ControlState& c = Ctrl(id);
    if (c.colour == colour) return;
    c.colour = colour;
    Changed(id, ControlChange::Colour);
}

COLORREF CDialog::GetSwatchColour(int id) const { return Ctrl(id).colour; }

// ---- what the user did

namespace {
// A missing, disabled or hidden control takes no user input. The User methods test this before
// they change anything.
bool Usable(const ControlState* c) { return c && c->enabled && c->visible; }
}  // namespace

// Takes the whole new content of the field, not single keystrokes.
void CDialog::UserSetText(int id, const std::string& text) {
    ControlState* c = FindControl(id);
    if (!Usable(c)) return;
    std::string value = text;
    if (c->limitText > 0 && int(value.size()) > c->limitText) value.resize(c->limitText);
    c->text = value;
    // The observer is told only when the limit changed the text: with limit 3, "abcd" is stored as
    // "abc" and reported, while "ab" is stored without a report.
    if (value != text) Changed(id, ControlChange::Text);
    if (c->kind == ControlKind::Edit) Notify(id, EN_CHANGE);
    else if (c->kind == ControlKind::ComboBox) Notify(id, CBN_EDITCHANGE);
}

// Goes by the template's group, so ids need not be consecutive as they must for CheckRadioButton.
void CDialog::CheckRadio(ControlState& radio) {
    for (auto& [id, c] : controls_) {
        if (c.kind != ControlKind::RadioButton || c.group != radio.group) continue;
        int state = &c == &radio ? BST_CHECKED : BST_UNCHECKED;
        if (c.check != state) {
            c.check = state;
            Changed(id, ControlChange::Check);
        }
    }
}

void CDialog::UserClick(int id) {
    ControlState* c = FindControl(id);
    if (!c) {
        // Enter and Esc reach IDOK and IDCANCEL even without such buttons.
        if (id == IDOK || id == IDCANCEL) Notify(id, BN_CLICKED);
        return;
    }
    if (!Usable(c)) return;
    // Only controls with the automatic style change by themselves; for the others the click
    // handler has to set the check. The change comes before the notification, so a handler reads
    // the new state.
    if (c->Has(res::StyleAuto)) {
        if (c->kind == ControlKind::CheckBox) {
            c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            Changed(id, ControlChange::Check);
        } else if (c->kind == ControlKind::RadioButton) {
            CheckRadio(*c);
        }
    }
    Notify(id, BN_CLICKED);
}

void CDialog::UserDoubleClick(int id) {
    ControlState* c = FindControl(id);
    if (!Usable(c)) return;
    Notify(id, BN_DOUBLECLICKED);
}

void CDialog::UserClickRow(int id, int row, ClickModifier mod) {
    ControlState* c = FindControl(id);
    if (!Usable(c) || row < 0 || row >= int(c->rows.size())) return;
    if (c->kind == ControlKind::ComboBox) {
        // Selection and text are set first, so the CBN_SELCHANGE handler reads the new choice.
        CbSetCurSel(id, row);
        Notify(id, CBN_SELCHANGE);
        return;
    }
    if (c->Has(res::StyleMultiple)) {
        // In this style a plain click toggles its own row and leaves the others alone; modifiers
        // have no effect.
        c->rows[row].selected = !c->rows[row].selected;
    } else if (c->Has(res::StyleExtended)) {
        if (mod == ClickModifier::Control) {
            c->rows[row].selected = !c->rows[row].selected;
            c->anchor = row;
        } else if (mod == ClickModifier::Shift && c->anchor >= 0) {
            // Selects exactly the rows from the anchor to this one. The anchor stays, so the next
            // Shift click turns on the same row: with anchor 2, a click on 5 selects 2 to 5, and
            // then one on 1 selects 1 to 2. With no anchor yet, Shift acts as a plain click.
            int lo = std::min(c->anchor, row), hi = std::max(c->anchor, row);
            for (int i = 0; i < int(c->rows.size()); ++i) c->rows[i].selected = i >= lo && i <= hi;
        } else {
            for (int i = 0; i < int(c->rows.size()); ++i) c->rows[i].selected = i == row;
            c->anchor = row;
        }
    } else {
        for (int i = 0; i < int(c->rows.size()); ++i) c->rows[i].selected = i == row;
    }
    // In a multiple-selection list this is the row last clicked, even if the click has just
    // deselected it.
    c->curSel = row;
    Changed(id, ControlChange::Selection);
    Notify(id, LBN_SELCHANGE);
}

// Replaces the whole selection in one step and sends one LBN_SELCHANGE, even if nothing differs.
// Rows out of range are skipped.
void CDialog::UserSetSelection(int id, const std::vector<int>& rows) {
    ControlState* c = FindControl(id);
    if (!Usable(c) || c->kind != ControlKind::ListBox) return;
    std::vector<bool> chosen(c->rows.size(), false);
    int last = -1;
    for (int r : rows) {
        if (r >= 0 && r < int(c->rows.size())) {
            chosen[r] = true;
            last = r;
        }
    }
    // A single-selection list keeps only the last valid row in the order given: {4, 1} selects row
    // 1.
    if (!c->MultiSelect()) {
        std::fill(chosen.begin(), chosen.end(), false);
        if (last >= 0) chosen[last] = true;
    }
    for (std::size_t i = 0; i < c->rows.size(); ++i) c->rows[i].selected = chosen[i];
    c->curSel = last;
    Changed(id, ControlChange::Selection);
    Notify(id, LBN_SELCHANGE);
}

// A row that is already selected gets no further click, because in a list that toggles, that click
// would deselect it.
void CDialog::UserDoubleClickRow(int id, int row) {
    ControlState* c = FindControl(id);
    if (!Usable(c) || row < 0 || row >= int(c->rows.size())) return;
    if (c->kind == ControlKind::ComboBox) {
        Notify(id, CBN_DBLCLK);
        return;
    }
    // The first click of a double click selects the row.
    if (c->MultiSelect() ? !c->rows[row].selected : c->curSel != row) UserClickRow(id, row);
    Notify(id, LBN_DBLCLK);
}

std::intptr_t CDialog::UserClickTreeItem(int id, HTREEITEM item, bool onCheckBox) {
    ControlState* c = FindControl(id);
    if (!Usable(c) || c->kind != ControlKind::Tree || !c->items.count(item)) return 0;
    // A click on the label selects the item before the click is reported; one on the box does not.
    if (!onCheckBox) TvSelectItem(id, item);
    // Holds the clicked item and whether the box was hit, for the NM_CLICK handler to read; it is
    // cleared again straight after.
    lastTreeClick_ = {item, onCheckBox};
    std::intptr_t handled = Notify(id, NM_CLICK);
    lastTreeClick_ = {};
    // The box toggles only if no handler claimed the click. If the handler deleted the item,
    // TvSetCheck finds nothing and does nothing.
    if (!handled && onCheckBox && c->Has(res::StyleCheckBoxes)) TvSetCheck(id, item, !TvGetCheck(id, item));
    return handled;
}

void CDialog::UserSelectTreeItem(int id, HTREEITEM item) {
    ControlState* c = FindControl(id);
    if (!Usable(c) || c->kind != ControlKind::Tree) return;
    TvSelectItem(id, item);
}

// The old control hears of the loss before the new one hears of the gain.
void CDialog::UserFocus(int id) {
    if (id == focusId_) return;
    auto codeFor = [](const ControlState& c, bool gaining) -> int {
        switch (c.kind) {
            case ControlKind::Edit: return gaining ? EN_SETFOCUS : EN_KILLFOCUS;
            case ControlKind::ListBox: return gaining ? LBN_SETFOCUS : LBN_KILLFOCUS;
            case ControlKind::ComboBox: return gaining ? CBN_SETFOCUS : CBN_KILLFOCUS;
            // Marks the kinds that send no focus notification.
            default: return -1000;
        }
    };
    if (const ControlState* old = FindControl(focusId_)) {
        int code = codeFor(*old, false);
        // Moved before the notification, so a handler for the loss already sees the new control as
        // focused.
        focusId_ = id;
        if (code != -1000) Notify(old->id, code);
    }
    // Needed when the old control does not exist and the branch above was skipped.
    focusId_ = id;
    if (const ControlState* now = FindControl(id)) {
        int code = codeFor(*now, true);
        if (code != -1000) Notify(id, code);
    }
}

void CDialog::UserTimer(int timerId) {
    // Drops a tick that arrives after its timer was stopped.
    if (timers_.count(timerId)) OnTimer(timerId);
}

// ---- data exchange

void CDataExchange::Fail() {
    if (m_idLastControl && m_pDlgWnd->HasControl(m_idLastControl)) m_pDlgWnd->GotoDlgCtrl(m_idLastControl);
    throw DataExchangeFailure{};
}

namespace {

void FrameworkMessage(CDataExchange& dx, const std::string& text) {
    GetUi().MessageBox(dx.m_pDlgWnd, FrameworkCaption(), text, MB_OK | MB_ICONEXCLAMATION);
}

bool AllSpace(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch) != 0; });
}

// An integer as the framework's "%d" scan takes it: blanks, sign, digits, blanks; nothing else.
bool ParseWholeInteger(const std::string& text, long long lo, long long hi, long long& out) {
    // Example: " -12 " gives -12, while "12a", "1 2" and "+" are refused.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digits = i;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        // Callers pass a type's full range with lo at or below 0, so this bound lets every valid
        // magnitude of either sign through. For INT_MIN to INT_MAX it is 4294967296, and one more
        // digit on such a value still fits easily in long long.
        if (value > hi - lo + 1) return false;  // far out of range; stop before overflow
        ++i;
    }
    if (i == digits || !AllSpace(std::string_view(text).substr(i))) return false;
    // The sign is applied after the digits, so the lowest value, whose magnitude is above hi, can
    // still be entered.
    value = negative ? -value : value;
    if (value < lo || value > hi) return false;
    out = value;
    return true;
}

bool ParseWholeNumber(const std::string& text, double& out) {
    std::size_t used = 0;
    double value = ParseLeadingDouble(text, &used);
    // Refuses a text without a number at its start, and one with anything but blanks after it.
    if (used == 0 || !AllSpace(std::string_view(text).substr(used))) return false;
    out = value;
    return true;
}

// Handles both directions for the integer types. Fail throws, so a refused entry leaves value as
// it was. The value is printed as long long, so fmt must be a format for that type.
template <class T>
void ExchangeInteger(CDataExchange& dx, int id, T& value, long long lo, long long hi, const char* fmt) {
    dx.PrepareEditCtrl(id);
    CDialog& dlg = *dx.m_pDlgWnd;
    if (dx.m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseWholeInteger(dlg.GetDlgItemText(id), lo, hi, parsed)) {
            FrameworkMessage(dx, "Please enter an integer.");
            dx.Fail();
        }
        value = static_cast<T>(parsed);
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(value));
        dlg.SetDlgItemText(id, buf);
    }
}

// Saving reads the shown text, not the old member: with 6 digits, a float of 1.2345678 is shown as
// 1.23457 and comes back as that, even if the user did not touch it.
template <class T>
void ExchangeReal(CDataExchange& dx, int id, T& value, int digits) {
    dx.PrepareEditCtrl(id);
    CDialog& dlg = *dx.m_pDlgWnd;
    if (dx.m_bSaveAndValidate) {
        double parsed = 0;
        if (!ParseWholeNumber(dlg.GetDlgItemText(id), parsed)) {
            FrameworkMessage(dx, "Please enter a number.");
            dx.Fail();
        }
        value = static_cast<T>(parsed);
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        dlg.SetDlgItemText(id, buf);
    }
}

// Formats a limit as ExchangeReal formats a value, so messages show numbers the way the edit does.
std::string RealText(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

}  // namespace

// Accepts any text; a length limit needs DDV_MaxChars right after it.
void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate) value = dx.m_pDlgWnd->GetDlgItemText(id);
    else dx.m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange& dx, int id, int& value) { ExchangeInteger(dx, id, value, INT_MIN, INT_MAX, "%lld"); }
void DDX_Text(CDataExchange& dx, int id, unsigned& value) { ExchangeInteger(dx, id, value, 0, UINT_MAX, "%lld"); }
// Keeps to 32 bits even where long has 64, so the accepted range is the same on each platform.
void DDX_Text(CDataExchange& dx, int id, long& value) {
    ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX, "%lld");
}
void DDX_Text(CDataExchange& dx, int id, float& value) { ExchangeReal(dx, id, value, FLT_DIG); }
void DDX_Text(CDataExchange& dx, int id, double& value) { ExchangeReal(dx, id, value, DBL_DIG); }

void DDX_Check(CDataExchange& dx, int id, int& value) {
    dx.PrepareCtrl(id);
    if (dx.m_bSaveAndValidate) value = dx.m_pDlgWnd->IsDlgButtonChecked(id);
    else dx.m_pDlgWnd->CheckDlgButton(id, value);
}

// The value is the position of the checked button within its group, counted from 0, or -1 when
// none is checked. Example: in a group of three with the second one checked, the value is 1.
void DDX_Radio(CDataExchange& dx, int firstId, int& value) {
    dx.PrepareCtrl(firstId);
    CDialog& dlg = *dx.m_pDlgWnd;
    const ControlState* first = dlg.FindControl(firstId);
    if (!first) {
        ReportProgrammingError("DDX_Radio: no control " + std::to_string(firstId));
        return;
    }
    // The group's radio buttons in template order, from the first one on.
    std::vector<int> group;
    bool started = false;
    for (int id : dlg.ControlOrder()) {
        if (id == firstId) started = true;
        if (!started) continue;
        const ControlState* c = dlg.FindControl(id);
        // The first control of another group ends the search, so the group's controls must stand
        // together in the template.
        if (c->group != first->group) break;
        if (c->kind == ControlKind::RadioButton) group.push_back(id);
    }
    if (dx.m_bSaveAndValidate) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (dlg.IsDlgButtonChecked(group[i]) == BST_CHECKED) value = int(i);
    } else {
        // A value that matches no position, such as -1, clears every button.
        for (std::size_t i = 0; i < group.size(); ++i)
            dlg.CheckDlgButton(group[i], int(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Index -1 stands for no selection in both directions.
void DDX_LBIndex(CDataExchange& dx, int id, int& index) {
    dx.PrepareCtrl(id);
    if (dx.m_bSaveAndValidate) index = dx.m_pDlgWnd->LbGetCurSel(id);
    else dx.m_pDlgWnd->LbSetCurSel(id, index);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index) {
    dx.PrepareCtrl(id);
    if (dx.m_bSaveAndValidate) index = dx.m_pDlgWnd->CbGetCurSel(id);
    else dx.m_pDlgWnd->CbSetCurSel(id, index);
}

void DDX_CBString(CDataExchange& dx, int id, std::string& value) {
    dx.PrepareCtrl(id);
    CDialog& dlg = *dx.m_pDlgWnd;
    if (dx.m_bSaveAndValidate) {
        value = dlg.GetDlgItemText(id);
        return;
    }
    const ControlState* c = dlg.FindControl(id);
    if (c && c->Has(res::StyleDropDownList)) {
        // Selects the first row that begins with the text, as the framework does.
        int found = -1;
        for (int i = 0; i < int(c->rows.size()) && found < 0; ++i) {
            const std::string& t = c->rows[i].text;
            // Only the beginning has to match, without regard to case, so "vol" picks "Voltage" if
            // no earlier row fits. An empty value picks the first row.
            if (t.size() >= value.size() && EqualNoCase(t.substr(0, value.size()), value)) found = i;
        }
        // With no matching row, found is still -1, which clears the selection and the text.
        dlg.CbSetCurSel(id, found);
    } else {
        dlg.SetDlgItemText(id, value);
    }
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int minVal, int maxVal) {
    DDV_MinMaxLong(dx, value, minVal, maxVal);
}

// Checks only while saving. It must directly follow the DDX call for the same control, because
// Fail puts the focus on the control prepared last. The member already holds the refused value by
// then, but the dialog stays open.
void DDV_MinMaxLong(CDataExchange& dx, long value, long minVal, long maxVal) {
    if (!dx.m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    FrameworkMessage(dx, "Please enter an integer between " + std::to_string(minVal) + " and " +
                             std::to_string(maxVal) + ".");
    dx.Fail();
}

void DDV_MinMaxUInt(CDataExchange& dx, unsigned value, unsigned minVal, unsigned maxVal) {
    if (!dx.m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    FrameworkMessage(dx, "Please enter an integer between " + std::to_string(minVal) + " and " +
                             std::to_string(maxVal) + ".");
    dx.Fail();
}

// A NaN fails both comparisons and is refused like a value out of range.
void DDV_MinMaxFloat(CDataExchange& dx, float value, float minVal, float maxVal) {
    if (!dx.m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    FrameworkMessage(dx, "Please enter a number between " + RealText(minVal, FLT_DIG) + " and " +
                             RealText(maxVal, FLT_DIG) + ".");
    dx.Fail();
}

void DDV_MinMaxDouble(CDataExchange& dx, double value, double minVal, double maxVal) {
    if (!dx.m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    FrameworkMessage(dx, "Please enter a number between " + RealText(minVal, DBL_DIG) + " and " +
                             RealText(maxVal, DBL_DIG) + ".");
    dx.Fail();
}

// While loading it sets the limit on the control prepared last, so the DDX_Text call must come
// first. While saving it checks again, because a text set by the program is not cut by that limit.
// Lengths are counted in bytes.
void DDV_MaxChars(CDataExchange& dx, const std::string& value, int count) {
    if (!dx.m_bSaveAndValidate) {
        dx.m_pDlgWnd->LimitText(dx.m_idLastControl, count);
        return;
    }
    if (int(value.size()) <= count) return;
    FrameworkMessage(dx, "Please enter no more than " + std::to_string(count) + " characters.");
    dx.Fail();
}
