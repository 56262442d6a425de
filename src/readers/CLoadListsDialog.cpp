/*
 * Runs a load dialog made of several selection lists and an optional record range. Opening it has
 * the derived class fill the lists, then greys the rows already on the stack; OK collects the
 * selected rows into selection_ and lets the dialog end only with an acceptable range. A list is
 * known throughout by its index in lists_, which selection_ shares and which the virtual methods
 * receive. The range is the reader's own object, edited in place through m_pRange.
 */
#include "readers/CLoadListsDialog.h"

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "readers/DataFile.h"
#include "stack/Stack.h"

// selection_ is sized from the member lists_, not from the parameter, which has been moved from by
// then. This depends on lists_ being declared before selection_ in the class.
CLoadListsDialog::CLoadListsDialog(std::string className, FrameServices* frame, DataFile* reader,
                                   std::vector<ListIds> lists, RecordRange* range)
    : CDialog(std::move(className), frame ? frame->GetFrameWindow() : nullptr),
      m_pStack(frame ? frame->GetStack() : nullptr),
      m_pFrame(frame),
      m_pReader(reader),
      m_pRange(range),
      lists_(std::move(lists)),
      selection_(lists_.size()) {
    // Each handler captures l by value and so keeps its own list's index after the loop ends.
    for (std::size_t l = 0; l < lists_.size(); ++l) {
        On(lists_[l].all, BN_CLICKED, [this, l] { SelectAll(l); });
        On(lists_[l].none, BN_CLICKED, [this, l] { SelectNone(l); });
        On(lists_[l].list, LBN_SELCHANGE, [this, l] { OnSelChange(l); });
    }
    On(IDC_ALL, BN_CLICKED, [this] {
        for (std::size_t l = 0; l < lists_.size(); ++l) SelectAll(l);
    });
    On(IDC_NONE, BN_CLICKED, [this] {
        for (std::size_t l = 0; l < lists_.size(); ++l) SelectNone(l);
    });
    if (m_pRange) {
        for (int edit : {IDC_START_RECORD, IDC_END_RECORD})
            On(edit, EN_CHANGE, [this] {
                // Tested at every change and not at registration, because a derived constructor
                // sets the flag only after this constructor has finished.
                if (m_bTimesFollowEdits) ShowRangeTimes();
            });
    }
}

bool CLoadListsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    for (auto& s : selection_) s.clear();
    // The rows must be in place before they are marked, since a derived GetRowNames may build the
    // stack name from the row's text.
    FillLists();
    MarkRowsOnStack();
    if (m_pRange) {
        SetDlgItemText(IDC_TOTAL_TIME, StrPrintf("%.3g", m_pRange->totalTime));
        SetDlgItemText(IDC_RECORD_COUNT, StrPrintf("%u", m_pRange->recordCount));
        // Shown as the edits read them back: a typed -1 comes back as -1.
        SetDlgItemLong(this, IDC_START_RECORD, static_cast<std::int32_t>(m_pRange->startRecord));
        SetDlgItemLong(this, IDC_END_RECORD, static_cast<std::int32_t>(m_pRange->endRecord));
        ShowRangeTimes();
    }
    return true;
}

// Times are worked out from the edits, not from the stored range, so they can follow typing. A
// time is the record number times the time step: record 200 at a step of 0.0001 shows 0.02.
void CLoadListsDialog::ShowRangeTimes() {
    if (!m_pRange) return;
    const auto start = static_cast<std::uint32_t>(GetDlgItemLong(this, IDC_START_RECORD));
    const auto end = static_cast<std::uint32_t>(GetDlgItemLong(this, IDC_END_RECORD));
    SetDlgItemText(IDC_START_TIME, StrPrintf("%.3g", double(start) * m_pRange->timeStep));
    SetDlgItemText(IDC_END_TIME, StrPrintf("%.3g", double(end) * m_pRange->timeStep));
}

void CLoadListsDialog::OnOK() {
    if (!UpdateData(true)) return;
    CollectSelection();
    if (m_pRange) {
        // A refusal returns before EndDialog, so the dialog stays open for another try. Derived
        // OnOK methods tell the two outcomes apart with IsEnded().
        if (const char* refusal = StoreRange()) {
            GetUi().MessageBox(this, "", refusal, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    EndDialog(IDOK);
}

const char* CLoadListsDialog::StoreRange() {
    RecordRange& r = *m_pRange;
    r.startRecord = static_cast<std::uint32_t>(GetDlgItemLong(this, IDC_START_RECORD));
    r.endRecord = static_cast<std::uint32_t>(GetDlgItemLong(this, IDC_END_RECORD));
    // Both ends count, so 10 to 20 gives 11 points. With 20 to 10 the unsigned subtraction wraps,
    // but the start check below refuses that range.
    r.rangeSize = r.endRecord - r.startRecord + 1;
    // With 100 records, 150 to 200 gets the first message, 20 to 10 the second and 50 to 200 the
    // third. Equal ends are refused too, so an accepted range has at least two points. A typed -1
    // turns into 4294967295 and fails as beyond the file.
    if (r.startRecord > r.recordCount) return kStartBeyondText;
    if (r.startRecord >= r.endRecord) return kStartNotBeforeEndText;
    if (r.endRecord > r.recordCount) return kEndBeyondText;
    return nullptr;
}

void CLoadListsDialog::SelectAll(std::size_t list) {
    const int id = lists_[list].list;
    const int n = LbGetCount(id);
    if (n <= 0) return;
    // Selecting grey rows here does not by itself load them: CollectSelection still leaves them
    // out unless m_bCollectGrey is set.
    if (m_bAllSelectsGrey) {
        LbSetSel(id, true, -1);
        return;
    }
    for (int row = 0; row < n; ++row)
        if (!LbIsGrey(id, row)) LbSetSel(id, true, row);
}

void CLoadListsDialog::SelectNone(std::size_t list) { LbSetSel(lists_[list].list, false, -1); }

void CLoadListsDialog::OnSelChange(std::size_t list) {
    const int id = lists_[list].list;
    const ControlState* control = FindControl(id);
    if (!control) return;
    const int caret = control->curSel;
    // Only a caret row that is both selected and grey is undone; a caret of -1 means there is no
    // row to look at.
    if (caret < 0 || LbGetSel(id, caret) <= 0 || !LbIsGrey(id, caret)) return;
    GetUi().Beep(BEEP_DEFAULT);
    LbSetSel(id, false, caret);
}

// All six parts go into the lookup, so GetRowNames must build them just as the loaded item is
// named, or the row of a loaded quantity stays ungreyed.
bool CLoadListsDialog::IsOnStack(std::size_t list, int row) {
    if (!m_pStack) return false;
    StackNameParts parts;
    if (!GetRowNames(list, row, parts)) return false;
    return m_pStack->Contains(parts.file, parts.name1, parts.name2, parts.name3, parts.name4, parts.kindTag);
}

// A dialog that overrides neither this nor IsOnStack has no grey rows.
bool CLoadListsDialog::GetRowNames(std::size_t, int, StackNameParts&) { return false; }

void CLoadListsDialog::MarkRowsOnStack() {
    for (std::size_t l = 0; l < lists_.size(); ++l)
        for (int row = 0, n = LbGetCount(lists_[l].list); row < n; ++row)
            LbSetGrey(lists_[l].list, row, IsOnStack(l, row));
}

void CLoadListsDialog::CollectSelection() {
    for (std::size_t l = 0; l < lists_.size(); ++l) {
        std::vector<int>& chosen = selection_[l];
        // Cleared because a refused range lets OK run again. With rows 0, 2 and 3 selected and row
        // 2 grey, the list becomes 0, 3, or 0, 2, 3 when m_bCollectGrey is set.
        chosen.clear();
        const int id = lists_[l].list;
        for (int row = 0, n = LbGetCount(id); row < n; ++row)
            if (LbGetSel(id, row) > 0 && (m_bCollectGrey || !LbIsGrey(id, row))) chosen.push_back(row);
    }
}

// The data is read from the list control at the time of the call, so the rows must still stand as
// they did when OK collected them.
std::vector<std::intptr_t> CLoadListsDialog::SelectionData(std::size_t list) const {
    std::vector<std::intptr_t> data;
    for (int row : selection_[list]) data.push_back(LbGetItemData(lists_[list].list, row));
    return data;
}

std::string CLoadListsDialog::ReaderFileText() const {
    return m_pReader ? FileStem(m_pReader->GetPath()) : std::string();
}
