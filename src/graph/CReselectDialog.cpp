/*
 * Lets the user re-select a graph's items by moving them between a list of stack items and a list
 * of chosen ones. The graph list is the working state: each row's data holds a StackObject
 * pointer, and the document is only read, to fill that list at the start. Add and Delete change
 * the rows, and OnOK alone copies them, in row order, to result_.
 */
#include "graph/CReselectDialog.h"

#include "common/KelmHelpers.h"
#include "graph/CGraphDoc.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "stack/AxisDescriptor.h"
#include "stack/StackObject.h"

namespace {

// What a graph can be re-selected to: the kinds of a new graph but the three-dimensional histogram.
constexpr std::uint32_t kReselectKinds[] = {KIND_WAVE, KIND_SPEC, KIND_SCAN, KIND_TRND,
                                            KIND_PROB, KIND_HIST, KIND_XY,   KIND_MGDR};
constexpr std::size_t kRowChars = 337;

}  // namespace

CReselectDialog::CReselectDialog(CWnd* parent, Stack* stack, CGraphDoc* document)
    : CDialog("CReselectDialog", parent), stack_(stack), document_(document) {
    On(IDC_ADD, BN_CLICKED, [this] { OnAdd(); });
    On(IDC_DELETE, BN_CLICKED, [this] { OnDelete(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

void CReselectDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_STACK_LIST, stackList_);
    DDX_Control(dx, IDC_GRAPH_LIST, graphList_);
}

bool CReselectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    result_.clear();
    stackList_.SetStack(stack_);
    graphList_.SetStack(stack_);
    int added = 0;
    // Only the first kind resets the list; the later kinds must add to its rows, not replace them.
    bool reset = true;
    for (std::uint32_t kind : kReselectKinds) {
        added += stackList_.Fill(kind, reset, false, 0);
        reset = false;
    }
    if (added == 0) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NO_ITEMS_FOR_OPERATION);
        EndDialog(0);
        return true;
    }
    graphList_.ResetContent();
    if (document_) {
        for (std::uint32_t i = 0; i < document_->ShownCount(); ++i) AddToGraphList(document_->Item(i));
    }
    SetListTabStops(graphList_);
    return true;
}

// The pointer in the row data identifies the item, so cut or equal names do no harm.
void CReselectDialog::AddToGraphList(StackObject* item) {
    const std::string text = CutToBytes(item->GetName(true), kRowChars);
    const int row = graphList_.AddString(text);
    if (row >= 0) graphList_.SetItemData(row, reinterpret_cast<std::intptr_t>(item));
}

bool CReselectDialog::GraphListHolds(const StackObject* item) const {
    for (int row = 0; row < graphList_.GetCount(); ++row)
        if (graphList_.ItemAt(row) == item) return true;
    return false;
}

// Items already listed are skipped: with three rows selected and two of them listed, one is added
// without a beep. The beep means that nothing was added, as with an empty selection.
void CReselectDialog::OnAdd() {
    bool added = false;
    for (int row : stackList_.GetSelItems()) {
        StackObject* item = stackList_.ItemAt(row);
        if (GraphListHolds(item)) continue;
        AddToGraphList(item);
        added = true;
    }
    if (added) SetListTabStops(graphList_);
    else GetUi().Beep(BEEP_DEFAULT);
}

void CReselectDialog::OnDelete() {
    const std::vector<int> rows = graphList_.GetSelItems();
    if (rows.empty()) {
        GetUi().Beep(BEEP_DEFAULT);
        return;
    }
    // Deletes from the last selected row back, since each deletion moves up the rows below it:
    // removing row 1 first would turn row 3 into row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) graphList_.DeleteString(*it);
}

void CReselectDialog::OnOK() {
    // An empty choice is refused and the dialog stays open, so IDOK implies at least one item in
    // result_.
    if (graphList_.GetCount() == 0) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NO_ITEMS_FOR_OPERATION);
        return;
    }
    result_.clear();
    for (int row = 0; row < graphList_.GetCount(); ++row) result_.push_back(graphList_.ItemAt(row));
    EndDialog(IDOK);
}
