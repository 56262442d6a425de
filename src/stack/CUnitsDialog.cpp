/*
 * Edits the unit and metric prefix of each axis on a working copy, axes_: a selection in the stack
 * list loads the first item's descriptors, unit and prefix choices go straight into the entry of
 * currentAxis_, and Apply writes the copy to the selected items of one kind. ShowAxisUnit redraws
 * the controls from the copy after each choice, so the copy and not the controls holds the state.
 * The free functions also serve the per-unit dialog.
 */
#include "stack/CUnitsDialog.h"

#include <algorithm>
#include <string>

#include "common/KelmHelpers.h"
#include "platform/StringTable.h"
#include "stack/PlotableStackObject.h"
#include "stack/StackObject.h"

// Both dialogs keep three working records, so the cap holds their copy loops inside the arrays: a
// vector count of 5 gives 3.
std::uint32_t EditedAxisCount(const StackObject& item) { return std::min<std::uint32_t>(item.vectorCount, 3); }

void FillAxisNames(CDialog* dialog, int listId, std::uint16_t firstLabelId, std::uint32_t count, int current) {
    dialog->LbResetContent(listId);
    // The axis names need consecutive string ids: first id 100 with three axes loads 100, 101 and
    // 102.
    for (std::uint32_t a = 0; a < count; ++a) dialog->LbAddString(listId, LoadString(int(firstLabelId + a)));
    dialog->LbSetCurSel(listId, current);
}

void RescaleAndNotify(StackObject& item) {
    // Every plotted kind, the three-dimensional histogram too: its display scales follow.
    if (auto* plotted = dynamic_cast<PlotableStackObject*>(&item)) plotted->UpdateScaleFactors();
    NotifyDocumentsOfChange(&item);
}

CUnitsDialog::CUnitsDialog(CWnd* parent, Stack& stack) : CDialog("CUnitsDialog", parent), stack_(stack) {
    On(IDC_STACK_LIST, LBN_SELCHANGE, [this] { OnStackSelChange(); });
    On(IDC_UNITS, LBN_SELCHANGE, [this] { OnUnitSelChange(); });
    On(IDC_AXES, LBN_SELCHANGE, [this] { OnAxisSelChange(); });
    // The id is captured by value, so each radio's handler keeps its own after the loop has moved
    // on.
    for (int id = IDC_PICO; id <= IDC_GIGA; ++id) On(id, BN_CLICKED, [this, id] { SetPrefix(id); });
    On(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
    On(IDC_EXIT, BN_CLICKED, [this] { EndDialog(IDOK); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CUnitsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    list_.Attach(this, IDC_STACK_LIST);
    list_.SetStack(&stack_);
    list_.Fill(0, true, false, 0);
    FillListFromIds(this, IDC_UNITS, UNIT_FIRST, UNIT_LAST, false);
    currentAxis_ = 0;
    return true;
}

void CUnitsDialog::EnableControls(bool enable) {
    for (int id = IDC_PICO; id <= IDC_GIGA; ++id) EnableDlgItem(id, enable);
    for (int id : {int(IDC_UNITS), int(IDC_AXES), int(IDC_SAMPLE_LABEL), int(IDC_MULTIPLIER)})
        EnableDlgItem(id, enable);
}

void CUnitsDialog::ClearControls() {
    EnableControls(false);
    axes_[currentAxis_].unitId = 0;
}

void CUnitsDialog::OnStackSelChange() {
    if (StackObject* first = list_.KeepFirstSelectedKind())
        LoadItemUnits(*first);
    else
        ClearControls();
}

void CUnitsDialog::LoadItemUnits(const StackObject& item) {
    axisCount_ = EditedAxisCount(item);
    for (std::uint32_t a = 0; a < axisCount_; ++a) axes_[a] = item.axes[a];
    // Two or three axes open on axis 1, a single axis on index 0.
    currentAxis_ = axisCount_ >= 2 ? 1 : 0;
    FillAxisNames(this, IDC_AXES, item.bases[0].labelId, axisCount_, currentAxis_);
    ShowAxisUnit();
}

void CUnitsDialog::ShowAxisUnit() {
    EnableControls(true);
    const AxisDescriptor& axis = axes_[currentAxis_];
    if (axis.unitId == 0) {
        SetDlgItemText(IDC_SAMPLE_LABEL, "");
        SetDlgItemText(IDC_MULTIPLIER, "");
    } else {
        const std::string abbreviation = UnitTextPart(axis.unitId, 2);
        // Text parts "Volts" and "V" with prefix letter m would read "Volts (mV)". An empty
        // abbreviation blanks the label, but the multiplier is still shown.
        SetDlgItemText(IDC_SAMPLE_LABEL, abbreviation.empty() ? std::string()
                                                              : UnitTextPart(axis.unitId, 0) + " (" +
                                                                    axis.prefixLetter + abbreviation + ")");
        SetDlgItemDouble(this, IDC_MULTIPLIER, axis.multiplier);
    }
    // Only the table's indexes have a radio, and only the table's units a row; the base
    // constructors' index 0 and unit 0 show none.
    const bool tablePrefix = axis.prefixIndex >= PREFIX_PICO && axis.prefixIndex <= PREFIX_GIGA;
    CheckRadioButton(IDC_PICO, IDC_GIGA, tablePrefix ? IDC_PREFIX_BASE + axis.prefixIndex : 0);
    const bool tableUnit = axis.unitId >= UNIT_FIRST && axis.unitId <= UNIT_LAST;
    LbSetCurSel(IDC_UNITS, tableUnit ? axis.unitId - UNIT_FIRST : -1);
}

void CUnitsDialog::OnUnitSelChange() {
    const int row = LbGetCurSel(IDC_UNITS);
    if (row < 0) return;
    // Rows follow the unit ids from UNIT_FIRST on, so row 3 is UNIT_FIRST + 3. The axis keeps its
    // prefix.
    axes_[currentAxis_].unitId = std::uint16_t(UNIT_FIRST + row);
    ShowAxisUnit();
}

void CUnitsDialog::OnAxisSelChange() {
    const int row = LbGetCurSel(IDC_AXES);
    if (row < 0 || std::uint32_t(row) >= axisCount_) return;
    // No store step is needed before the switch, because edits are already in axes_.
    currentAxis_ = row;
    ShowAxisUnit();
}

void CUnitsDialog::SetPrefix(int radioId) {
    // Radio ids run in prefix index order: IDC_KILO gives 1027 - 1020 = 7.
    const int index = radioId - IDC_PREFIX_BASE;
    AxisDescriptor& axis = axes_[currentAxis_];
    if (axis.prefixIndex != index) SetUnitPrefix(axis, index);
    ShowAxisUnit();
}

void CUnitsDialog::OnApply() {
    list_.ForEachSelectedOfFirstKind(this, [this](StackObject& item) {
        for (std::uint32_t a = 0; a < axisCount_; ++a) item.axes[a] = axes_[a];
        RescaleAndNotify(item);
    });
}
