/*
 * Lets the user pick stack items for a new graph together with the quantities, layout and axis
 * types. The caller's values are shown at the start; a click reads the controls into the members,
 * the layout and polar rules adjust the members, and the Show methods write them back to the
 * controls. OnOK reads everything once more and leaves the picked items in chosen_. Polar excludes
 * the layouts with several axes as well as a log or probability X.
 */
#include "graph/CGraphSelectDialog.h"

#include "common/KelmHelpers.h"
#include "graph/CGraphDoc.h"
#include "res/StringIds.h"
#include "stack/AxisDescriptor.h"

namespace {

// Indexed by the CHOICE_ values, so the order has to match them. Each text must also hold the word
// QuantityChoiceFromText looks for, or it reads back as the baseline.
constexpr const char* kChoiceTexts[] = {"Baseline", "Magnitude", "Phase", "Real", "Imaginary"};

// The kinds a new graph can show, in the order they are listed.
constexpr std::uint32_t kGraphKinds[] = {KIND_WAVE, KIND_SPEC, KIND_SCAN, KIND_TRND, KIND_PROB,
                                         KIND_HIST, KIND_XY,   KIND_MGDR, KIND_HST3};

}  // namespace

// Looks for the word anywhere in the text; an empty or unknown text gives the baseline.
std::uint32_t QuantityChoiceFromText(const std::string& text) {
    if (text.find("Magnitude") != std::string::npos) return CHOICE_MAGNITUDE;
    if (text.find("Phase") != std::string::npos) return CHOICE_PHASE;
    if (text.find("Real") != std::string::npos) return CHOICE_REAL;
    if (text.find("Imaginary") != std::string::npos) return CHOICE_IMAGINARY;
    return CHOICE_BASELINE;
}

const char* QuantityChoiceText(std::uint32_t choice) {
    return choice >= 1 && choice <= 4 ? kChoiceTexts[choice] : kChoiceTexts[0];
}

CGraphSelectDialog::CGraphSelectDialog(CWnd* parent) : CDialog("CGraphSelectDialog", parent) {
    On(IDC_ALL, BN_CLICKED, [this] { OnSelectAll(); });
    On(IDC_NONE, BN_CLICKED, [this] { OnSelectNone(); });
    On(IDC_X_QUANTITY, CBN_SELCHANGE, [this] { OnSelChangeXQuantity(); });
    On(IDC_Y_QUANTITY, CBN_SELCHANGE, [this] { OnSelChangeYQuantity(); });
    // Needs consecutive ids in the order of the LAYOUT_ values: the layout is later taken as the
    // button's distance from IDC_SUPERIMPOSE.
    for (int id = IDC_SUPERIMPOSE; id <= IDC_AUTO_WINDOWS; ++id) On(id, BN_CLICKED, [this] { OnLayoutRadio(); });
    for (int id = IDC_X_LINEAR; id <= IDC_Y_LOG; ++id) On(id, BN_CLICKED, [this] { OnScaleRadio(); });
    On(IDC_POLAR_GRID, BN_CLICKED, [this] { OnPolarGrid(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

void CGraphSelectDialog::DoDataExchange(CDataExchange& dx) { DDX_Control(dx, IDC_STACK_LIST, list_); }

bool CGraphSelectDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    chosen_.clear();
    list_.SetStack(m_pStack);
    int added = 0;
    bool reset = true;
    for (std::uint32_t kind : kGraphKinds) {
        // Only the first call asks for a reset, so that all kinds gather in one list.
        added += list_.Fill(kind, reset, false, 0);
        reset = false;
    }
    if (added == 0) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NO_ITEMS_FOR_OPERATION);
        // Ends with 0 rather than IDOK, and chosen_ stays empty.
        EndDialog(0);
        return true;
    }
    for (int id : {IDC_X_QUANTITY, IDC_Y_QUANTITY}) {
        CbResetContent(id);
        for (const char* t : kChoiceTexts) CbAddString(id, t);
    }
    ShowLayout();
    ShowScaleOptions();
    // Looked up by text, so the selection does not depend on the order in which the box holds its
    // entries.
    CbSetCurSel(IDC_X_QUANTITY, CbFindStringExact(IDC_X_QUANTITY, -1, QuantityChoiceText(xChoice)));
    CbSetCurSel(IDC_Y_QUANTITY, CbFindStringExact(IDC_Y_QUANTITY, -1, QuantityChoiceText(yChoice)));
    // The caller's scale types come from the global settings, which may hold polar together with
    // a log or probability X: the rules hold from the start, not only after the first click.
    ApplyLayoutRules();
    ApplyPolarRules();
    return true;
}

void CGraphSelectDialog::OnOK() {
    const std::vector<int> rows = list_.GetSelItems();
    // Checked before anything is stored, so that the dialog stays open with the selection intact
    // and the user can pick fewer items.
    if (GetCheckedButton(this, IDC_SUPERIMPOSE, IDC_AUTO_WINDOWS) == IDC_STACKED_GRAPHS &&
        int(rows.size()) > kStackedGraphsMaxItems) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_STACKED_GRAPH_LIMIT);
        return;
    }
    chosen_.clear();
    // OK with no row selected still ends with IDOK, so a caller has to look at the chosen items,
    // not only at the result.
    if (!rows.empty()) {
        for (int row : rows) chosen_.push_back(list_.ItemAt(row));
        xChoice = QuantityChoiceFromText(GetDlgItemText(IDC_X_QUANTITY));
        yChoice = QuantityChoiceFromText(GetDlgItemText(IDC_Y_QUANTITY));
        const int checked = GetCheckedButton(this, IDC_SUPERIMPOSE, IDC_AUTO_WINDOWS);
        // With no button checked the result is 0, which stands for Superimpose here.
        layout = checked ? std::uint32_t(checked - IDC_SUPERIMPOSE) : LAYOUT_SUPERIMPOSE;
        ReadScaleOptions();
    }
    EndDialog(IDOK);
}

void CGraphSelectDialog::OnSelectAll() { list_.SetSel(-1, true); }

void CGraphSelectDialog::OnSelectNone() { list_.SetSel(-1, false); }

void CGraphSelectDialog::OnSelChangeXQuantity() { xChoice = QuantityChoiceFromText(GetDlgItemText(IDC_X_QUANTITY)); }

void CGraphSelectDialog::OnSelChangeYQuantity() { yChoice = QuantityChoiceFromText(GetDlgItemText(IDC_Y_QUANTITY)); }

void CGraphSelectDialog::OnLayoutRadio() {
    const int checked = GetCheckedButton(this, IDC_SUPERIMPOSE, IDC_AUTO_WINDOWS);
    if (checked) layout = std::uint32_t(checked - IDC_SUPERIMPOSE);
    ApplyLayoutRules();
}

void CGraphSelectDialog::OnScaleRadio() {
    // The rules work on the members, so the click has to be read first; otherwise they would write
    // the old state back over it.
    ReadScaleOptions();
    ApplyPolarRules();
}

void CGraphSelectDialog::OnPolarGrid() {
    ReadScaleOptions();
    ApplyPolarRules();
}

// Here the layout wins over polar: choosing one with several axes clears polar and disables its
// box. Superimpose and automatic windows leave it as it is.
void CGraphSelectDialog::ApplyLayoutRules() {
    const bool multiAxis = layout == LAYOUT_STACKED_GRAPHS || layout == LAYOUT_STACKED_AXES || layout == LAYOUT_LEFT_RIGHT;
    if (multiAxis) polar = 0;
    EnableDlgItem(IDC_POLAR_GRID, !multiAxis);
    ShowScaleOptions();
}

// Here polar wins: it moves the layout to Superimpose and X to linear, and disables the buttons
// that would contradict it. A log Y and automatic windows stay available. With polar off the
// buttons are enabled again.
void CGraphSelectDialog::ApplyPolarRules() {
    const bool on = polar != 0;
    for (int id : {IDC_STACKED_GRAPHS, IDC_STACKED_AXES, IDC_LEFT_RIGHT, IDC_X_LOG, IDC_X_PROB}) EnableDlgItem(id, !on);
    if (on) {
        if (layout == LAYOUT_STACKED_GRAPHS || layout == LAYOUT_STACKED_AXES || layout == LAYOUT_LEFT_RIGHT)
            layout = LAYOUT_SUPERIMPOSE;
        xLog = 0;
        xProbability = 0;
    }
    ShowLayout();
    ShowScaleOptions();
}

void CGraphSelectDialog::ReadScaleOptions() {
    xLog = IsDlgButtonChecked(IDC_X_LOG) == BST_CHECKED;
    xProbability = IsDlgButtonChecked(IDC_X_PROB) == BST_CHECKED;
    yLog = IsDlgButtonChecked(IDC_Y_LOG) == BST_CHECKED;
    polar = IsDlgButtonChecked(IDC_POLAR_GRID) == BST_CHECKED;
}

void CGraphSelectDialog::ShowScaleOptions() {
    // Log goes before probability when a caller sets both; the next read of the buttons then
    // clears probability. X and Y are separate ranges, so checking one group leaves the other
    // alone.
    CheckRadioButton(IDC_X_LINEAR, IDC_X_PROB, xLog ? IDC_X_LOG : xProbability ? IDC_X_PROB : IDC_X_LINEAR);
    CheckRadioButton(IDC_Y_LINEAR, IDC_Y_LOG, yLog ? IDC_Y_LOG : IDC_Y_LINEAR);
    CheckDlgButton(IDC_POLAR_GRID, polar ? BST_CHECKED : BST_UNCHECKED);
    ShowAxisLabels();
}

void CGraphSelectDialog::ShowLayout() {
    // A layout beyond the last button is shown as Superimpose, and OnOK then reads it back as
    // that.
    const int id = layout <= LAYOUT_AUTO_WINDOWS ? IDC_SUPERIMPOSE + int(layout) : IDC_SUPERIMPOSE;
    CheckRadioButton(IDC_SUPERIMPOSE, IDC_AUTO_WINDOWS, id);
}

// The labels follow polar wherever it changes, so they never read "Th:" on a cartesian graph.
void CGraphSelectDialog::ShowAxisLabels() {
    SetDlgItemText(IDC_X_LABEL, polar ? "Th:" : "X:");
    SetDlgItemText(IDC_Y_LABEL, polar ? "R:" : "Y:");
}
