/*
 * Carries a load from the choice of rows to the objects on the stack. RunLoadDialog shows the
 * dialog, and after IDOK a builder fills a LoadBatch, which is moved onto the stack only if the
 * builder reports success. CLoadDialog greys the rows that are already on the stack and leaves
 * them out of the selection. LoadProgress stores what it is told and opens its window only when
 * the work has lasted longer than kDelay.
 */
#include "readers/LoadDialog.h"

#include "common/CProgressDialog.h"
#include "common/FrameServices.h"
#include "platform/AtomList.h"
#include "platform/BusyGate.h"
#include "platform/FileNames.h"
#include "platform/Ui.h"
#include "readers/DataFile.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"

namespace {

CWnd* FrameWindow(FrameServices* frame) { return frame ? frame->GetFrameWindow() : nullptr; }

// One clock for the process; while it is empty, Now uses the steady clock.
LoadProgress::Clock& ClockOverride() {
    static LoadProgress::Clock clock;
    return clock;
}

std::chrono::steady_clock::time_point Now() {
    return ClockOverride() ? ClockOverride()() : std::chrono::steady_clock::now();
}

}  // namespace

// ---- CLoadDialog

CLoadDialog::CLoadDialog(std::string className, FrameServices* frame, DataFile* reader)
    : CDialog(std::move(className), FrameWindow(frame)),
      m_pStack(frame ? frame->GetStack() : nullptr),
      m_pFrame(frame),
      m_pReader(reader) {
    m_list.Attach(this, IDC_LIST);
    On(IDC_ALL, BN_CLICKED, [this] { OnSelectAllList1009(); });
    On(IDC_NONE, BN_CLICKED, [this] { OnSelectNone(); });
    On(IDC_LIST, LBN_SELCHANGE, [this] { OnSelChangeList1009(); });
}

bool CLoadDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    selection_.clear();
    FillList();
    // Must follow FillList, as it walks the rows the list holds by then.
    MarkRowsOnStack();
    return true;
}

void CLoadDialog::OnOK() {
    if (!UpdateData(true)) return;
    // This counts selected rows before any filtering. If all of them are on the stack, the dialog
    // still ends with IDOK and an empty selection, so builders must cope with one.
    if (m_bCancelWhenNoneSelected && m_list.GetSelCount() <= 0) {
        selection_.clear();
        EndDialog(IDCANCEL);
        return;
    }
    // Copies the rows before the dialog ends, because the builder asks for them after DoModal has
    // returned.
    CollectSelection();
    EndDialog(IDOK);
}

void CLoadDialog::OnSelectAllList1009() {
    // All rows at once, then the last one again so the caret ends where a row-by-row walk leaves
    // it; long lists are not mirrored to the window once per row.
    int n = m_list.GetCount();
    if (n <= 0) return;
    m_list.SetSel(-1, true);
    m_list.SetSel(n - 1, true);
}

void CLoadDialog::OnSelectNone() { m_list.SetSel(-1, false); }

void CLoadDialog::OnSelChangeList1009() {
    const ControlState* list = FindControl(IDC_LIST);
    if (!list) return;
    int caret = list->curSel;
    // Deselecting a row also arrives here and needs no check; only a row that has just become
    // selected is tested.
    if (caret < 0 || m_list.GetSel(caret) <= 0) return;
    if (IsOnStack(caret)) {
        GetUi().Beep(BEEP_DEFAULT);
        m_list.SetSel(caret, false);
    }
}

bool CLoadDialog::IsOnStack(int row) {
    if (!m_pStack) return false;
    StackNameParts parts;
    if (!GetRowNames(row, parts)) return false;
    return m_pStack->Contains(parts.file, parts.name1, parts.name2, parts.name3, parts.name4, parts.kindTag);
}

// With this answer IsOnStack is false for every row, so nothing is greyed or held back.
bool CLoadDialog::GetRowNames(int, StackNameParts&) { return false; }

void CLoadDialog::MarkRowsOnStack() {
    for (int row = 0, n = m_list.GetCount(); row < n; ++row) m_list.SetGrey(row, IsOnStack(row));
}

// OnSelectAllList1009 selects without looking at the stack, so the test is made again here. The
// result is in ascending row order.
void CLoadDialog::CollectSelection() {
    selection_.clear();
    int count = m_list.GetSelCount();
    // The count is only an upper bound, and the test keeps a negative one from turning into a huge
    // size.
    if (count > 0) selection_.reserve(static_cast<std::size_t>(count));
    for (int row = 0, n = m_list.GetCount(); row < n; ++row)
        if (m_list.GetSel(row) > 0 && !IsOnStack(row) && CanLoadRow(row)) selection_.push_back(row);
}

std::string CLoadDialog::ReaderFileText() const { return m_pReader ? FileStem(m_pReader->GetPath()) : std::string(); }

// ---- LoadBatch

std::vector<StackObject*> LoadBatch::AddTo(Stack& stack, bool buildSummary) {
    std::vector<StackObject*> kept;
    kept.reserve(items_.size());
    for (auto& item : items_) {
        StackObject* added = nullptr;
        // Items the stack does not take are missing from the result, so its positions need not
        // match those of the batch.
        if (stack.AddItem(std::move(item), buildSummary, &added) && added) kept.push_back(added);
    }
    items_.clear();
    return kept;
}

// ---- LoadProgress

LoadProgress::LoadProgress(CWnd* parent, std::string title)
    : parent_(parent), title_(std::move(title)), start_(Now()) {}

LoadProgress::~LoadProgress() = default;

void LoadProgress::SetClockForTests(Clock clock) { ClockOverride() = std::move(clock); }

// Like the other setters, it stores the value even while there is no window; Update hands the
// stored values over when it creates one.
void LoadProgress::SetTitle(const std::string& title) {
    title_ = title;
    if (dialog_) dialog_->SetTitle(title_);
    Update();
}

void LoadProgress::SetRange(int maximum) {
    if (maximum < 1) return;
    maximum_ = maximum;
    if (dialog_) dialog_->SetRange(maximum_);
    Update();
}

void LoadProgress::SetPos(int position) {
    if (position < 0) return;
    position_ = position;
    if (dialog_) dialog_->SetPos(position_);
    Update();
}

void LoadProgress::SetStatusText(const std::string& text) {
    status_ = text;
    haveStatus_ = true;
    if (dialog_) dialog_->SetStatusText(status_);
    Update();
}

void LoadProgress::Update() {
    // There is no timer: the delay is checked only when a setter or the builder calls in. A load
    // that finishes sooner never shows a window.
    if (dialog_ || Now() - start_ < kDelay) return;
    dialog_ = std::make_unique<CProgressDialog>(parent_);
    if (!title_.empty()) dialog_->SetTitle(title_);
    if (maximum_ >= 1) dialog_->SetRange(maximum_);
    dialog_->SetPos(position_);
    if (haveStatus_) dialog_->SetStatusText(status_);
}

// ---- the frame of a Load

int RunLoadDialog(FrameServices* frame, CDialog& dialog, const LoadStep& build, bool buildSummary) {
    Stack* stack = frame ? frame->GetStack() : nullptr;
    int result = dialog.DoModal();
    if (result != IDOK) return result;
    BusyScope busy;
    WaitCursor wait;
    LoadBatch batch;
    bool built = false;
    {
        // The inner block ends the progress object, and with it the window, before anything is
        // added to the stack.
        LoadProgress progress(FrameWindow(frame));
        built = build && build(batch, progress);
    }
    // When the builder returns false the batch is dropped with its items, yet the caller still
    // gets IDOK.
    if (built && stack) batch.AddTo(*stack, buildSummary);
    return result;
}

int RunLoadDialog(FrameServices* frame, CLoadDialog& dialog, const LoadBuilder& build, bool buildSummary) {
    const LoadStep step = [&](LoadBatch& batch, LoadProgress& progress) {
        // Selection() is read when the step runs, after the dialog has closed; read earlier, it
        // would miss the user's choice.
        return build && build(dialog.Selection(), batch, progress);
    };
    return RunLoadDialog(frame, static_cast<CDialog&>(dialog), step, buildSummary);
}

std::unique_ptr<AtomList> CommentLines(std::initializer_list<std::string_view> lines) {
    std::vector<ATOM> atoms;
    atoms.reserve(lines.size());
    for (std::string_view line : lines) atoms.push_back(AtomAdd(line));
    auto list = std::make_unique<AtomList>(atoms);
    // Releases this function's own references, and only once the list has been built from the
    // atoms.
    for (ATOM atom : atoms) AtomDelete(atom);
    return list;
}
