/*
 * Edits per-unit bases on a working copy: a selection in the stack list loads the first item's
 * records into bases_, the controls show one axis at a time, and Apply writes the copy to the
 * selected items of one kind. Edits stay in the controls until StoreShownBase moves them into the
 * copy, so it has to run before another axis is shown and before Apply hands the records out.
 */
#include "stack/CPerUnitDialog.h"

#include "common/KelmHelpers.h"
#include "stack/CUnitsDialog.h"
#include "stack/StackObject.h"

CPerUnitDialog::CPerUnitDialog(CWnd* parent, Stack& stack) : CDialog("CPerUnitDialog", parent), stack_(stack) {
    On(IDC_STACK_LIST, LBN_SELCHANGE, [this] { OnStackSelChange(); });
    On(IDC_BASE, EN_CHANGE, [this] { OnBaseChange(); });
    On(IDC_AXES, LBN_SELCHANGE, [this] { OnAxisSelChange(); });
    On(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CPerUnitDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    list_.Attach(this, IDC_STACK_LIST);
    list_.SetStack(&stack_);
    list_.Fill(0, true, false, 0);
    currentAxis_ = 1;
    axisCount_ = 0;
    return true;
}

void CPerUnitDialog::EnableControls(bool enable) {
    for (int id : {int(IDC_BASE), int(IDC_PER_UNITIZE), int(IDC_AXES), int(IDC_MULT_ONE), int(IDC_MULT_SQRT2),
                   int(IDC_MULT_SQRT2_3), int(IDC_APPLY)})
        EnableDlgItem(id, enable);
}

void CPerUnitDialog::ClearControls() {
    EnableControls(false);
    LbResetContent(IDC_AXES);
    // The emptied edit notifies as typing does; the box is unchecked after it.
    SetDlgItemText(IDC_BASE, "");
    CheckDlgButton(IDC_PER_UNITIZE, BST_UNCHECKED);
    // With a count of 0, OnAxisSelChange rejects every row and OnApply skips the store.
    currentAxis_ = 0;
    axisCount_ = 0;
}

void CPerUnitDialog::OnStackSelChange() {
    if (StackObject* first = list_.KeepFirstSelectedKind())
        LoadItemBases(*first);
    else
        ClearControls();
}

void CPerUnitDialog::LoadItemBases(const StackObject& item) {
    axisCount_ = EditedAxisCount(item);
    for (std::uint32_t a = 0; a < axisCount_; ++a) bases_[a] = item.bases[a];
    currentAxis_ = axisCount_ >= 2 ? 1 : 0;
    FillAxisNames(this, IDC_AXES, bases_[0].labelId, axisCount_, currentAxis_);
    ShowAxisBase();
}

void CPerUnitDialog::ShowAxisBase() {
    EnableControls(true);
    const PerUnitBase& base = bases_[currentAxis_];
    // The base first: its change notice checks the box, which the flag then sets as it is.
    SetDlgItemDouble(this, IDC_BASE, base.base);
    // A choice past the last radio passes 0 as the button to check, which is no id of the group;
    // choice 2 gives 1020 + 2 = 1022.
    CheckRadioButton(IDC_MULT_ONE, IDC_MULT_SQRT2_3,
                     base.multiplierChoice <= PU_MULT_SQRT2_3 ? IDC_MULT_ONE + base.multiplierChoice : 0);
    CheckDlgButton(IDC_PER_UNITIZE, base.perUnitize ? BST_CHECKED : BST_UNCHECKED);
}

void CPerUnitDialog::OnBaseChange() { CheckDlgButton(IDC_PER_UNITIZE, BST_CHECKED); }

void CPerUnitDialog::StoreShownBase() {
    PerUnitBase& base = bases_[currentAxis_];
    base.perUnitize = IsDlgButtonChecked(IDC_PER_UNITIZE) == BST_CHECKED ? 1 : 0;
    base.base = GetDlgItemDouble(this, IDC_BASE);
    const int radio = GetCheckedButton(this, IDC_MULT_ONE, IDC_MULT_SQRT2_3);
    // A result of 0 counts as no radio checked, so an axis that was shown without one is stored
    // with PU_MULT_ONE.
    base.multiplierChoice = std::uint16_t(radio ? radio - IDC_MULT_ONE : PU_MULT_ONE);
}

void CPerUnitDialog::OnAxisSelChange() {
    const int row = LbGetCurSel(IDC_AXES);
    // The row limit keeps currentAxis_ within the loaded records. Choosing the shown axis again
    // changes nothing.
    if (row < 0 || std::uint32_t(row) >= axisCount_ || row == currentAxis_) return;
    StoreShownBase();
    currentAxis_ = row;
    ShowAxisBase();
}

void CPerUnitDialog::OnApply() {
    if (axisCount_ > 0) StoreShownBase();
    list_.ForEachSelectedOfFirstKind(this, [this](StackObject& item) {
        // Whole records are copied, label id included, not just the three edited fields.
        for (std::uint32_t a = 0; a < axisCount_; ++a) item.bases[a] = bases_[a];
        RescaleAndNotify(item);
    });
}
