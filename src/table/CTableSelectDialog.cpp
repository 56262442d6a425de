/*
 * Lets the user choose a table type and matching stack items, and leaves both in tableType and
 * items for the caller. The combo index is the type's offset from TABLE_FIRST, and the same index
 * picks the row of kind rules that fills the list. Each change of type refills the list, so an
 * earlier selection does not carry over.
 */
#include "table/CTableSelectDialog.h"

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "res/StringIds.h"
#include "stack/AxisDescriptor.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "table/TableTypes.h"

CTableSelectDialog::CTableSelectDialog(FrameServices* frame)
    : CDialog("CTableSelectDialog", frame ? frame->GetFrameWindow() : nullptr),
      stack_(frame ? frame->GetStack() : nullptr) {
    ClearMembers();
    On(IDC_TABLE_TYPES, CBN_SELCHANGE, [this] { OnTypeChange(); });
    On(IDC_ALL, BN_CLICKED, [this] { OnSelectAll(); });
    On(IDC_NONE, BN_CLICKED, [this] { OnSelectNone(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

void CTableSelectDialog::ClearMembers() {
    tableType = 0;
    items.clear();
}

void CTableSelectDialog::DoDataExchange(CDataExchange& dx) { DDX_Control(dx, IDC_STACK_LIST, list_); }

bool CTableSelectDialog::OnInitDialog() {
    // The base call comes before list_ is used, because DoDataExchange is what ties list_ to its
    // control.
    CDialog::OnInitDialog();
    list_.SetStack(stack_);
    FillComboFromIds(this, IDC_TABLE_TYPES, TABLE_FIRST, TABLE_FIRST + kTableTypeCount - 1, false);
    std::uint32_t type = TABLE_FIRST;
    if (stack_ && !stack_->IsEmpty()) {
        // The first item in the stack's order.
        StackObject* first = nullptr;
        stack_->ForEach([&](StackObject* item) {
            if (!first) first = item;
        });
        const std::uint32_t preferred = first ? GetDefaultTableType(first->GetKind()) : 0;
        // A default of 0 means the kind has none, and the first type stays chosen, as it does for
        // an empty or absent stack.
        if (preferred != 0) type = preferred;
    }
    tableType = type;
    CbSetCurSel(IDC_TABLE_TYPES, int(type - TABLE_FIRST));
    FillItemList(int(type - TABLE_FIRST));
    return true;
}

void CTableSelectDialog::OnTypeChange() {
    const int index = CbGetCurSel(IDC_TABLE_TYPES);
    // With no type chosen the list is emptied, while tableType keeps its last value.
    if (index < 0) {
        list_.ResetContent();
        return;
    }
    tableType = TABLE_FIRST + std::uint32_t(index);
    FillItemList(index);
}

void CTableSelectDialog::FillItemList(int typeIndex) {
    list_.ResetContent();
    // The IEEE 519 table is of currents only.
    const std::uint16_t unit = TABLE_FIRST + std::uint32_t(typeIndex) == TABLE_IEEE519_LIMITS ? UNIT_AMPS : 0;
    for (int column = 0; column < KIND_COLUMNS; ++column)
        if (GetTableKindRule(typeIndex, column) != TABLE_KIND_NO)
            list_.Fill(KIND_FIRST + std::uint32_t(column), false, true, unit);
}

void CTableSelectDialog::OnSelectAll() { list_.SetSel(-1, true); }

void CTableSelectDialog::OnSelectNone() { list_.SetSel(-1, false); }

void CTableSelectDialog::OnOK() {
    const std::vector<int> rows = list_.GetSelItems();
    if (rows.empty()) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NO_ITEMS_SELECTED);
        return;
    }
    // Reached only with a selection, so a refused OK leaves items untouched. The pointers are
    // collected before EndDialog, while the list can still be read.
    items.clear();
    for (int row : rows) items.push_back(list_.ItemAt(row));
    EndDialog(IDOK);
}
