/*
 * Moves the DFT settings between params and the controls: OnInitDialog fills the controls, and
 * OnOK reads them all back before it ends the dialog. Between the two, an edit of the step or item
 * text switches the type to sliding.
 */
#include "analysis/CDFTParmDialog.h"

#include "common/KelmHelpers.h"

CDFTParmDialog::CDFTParmDialog(CWnd* parent) : CDialog("CDFTParmDialog", parent) {
    On(IDC_STEP, EN_CHANGE, [this] { OnStepOrItemChange(); });
    On(IDC_ITEM, EN_CHANGE, [this] { OnStepOrItemChange(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CDFTParmDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemFloat(this, IDC_FUNDAMENTAL, params.fundamental);
    SetDlgItemText(IDC_CYCLES, std::to_string(params.cycles));
    SetDlgItemFloat(this, IDC_START, params.start);
    SetDlgItemText(IDC_LAST_HARMONIC, std::to_string(params.lastHarmonic));
    SetDlgItemFloat(this, IDC_STEP, params.step);
    SetDlgItemText(IDC_ITEM, std::to_string(params.item));
    // The window number is the button's offset from IDC_RECTANGULAR: window 2 checks 1024. A
    // number outside 0 to 3 checks none, and OnOK then stores 0 unless the user picks one.
    if (params.window >= 0 && params.window <= 3) CheckRadioButton(IDC_RECTANGULAR, IDC_BARTLETT, IDC_RECTANGULAR + params.window);
    CheckDlgButton(IDC_FIND_FUNDAMENTAL, params.findFundamental ? BST_CHECKED : BST_UNCHECKED);
    // Last: the texts above have checked "Sliding".
    CheckRadioButton(IDC_SINGLE, IDC_SLIDING, params.type ? IDC_SLIDING : IDC_SINGLE);
    return true;
}

// Runs only on a text change, so a later click on the single type stands.
void CDFTParmDialog::OnStepOrItemChange() { CheckRadioButton(IDC_SINGLE, IDC_SLIDING, IDC_SLIDING); }

void CDFTParmDialog::OnOK() {
    params.type = std::int16_t(IsDlgButtonChecked(IDC_SLIDING) == BST_CHECKED ? 1 : 0);
    const int window = GetCheckedButton(this, IDC_RECTANGULAR, IDC_BARTLETT);
    params.window = std::int16_t(window ? window - IDC_RECTANGULAR : 0);
    params.findFundamental = IsDlgButtonChecked(IDC_FIND_FUNDAMENTAL) == BST_CHECKED ? 1 : 0;
    params.fundamental = float(GetDlgItemDouble(this, IDC_FUNDAMENTAL));
    // Whole numbers are parsed as unsigned and clamped before they are stored; the other numbers
    // are narrowed from double to float.
    params.cycles = ClampCycles(ParseDialogUnsigned(GetDlgItemText(IDC_CYCLES)));
    params.start = float(GetDlgItemDouble(this, IDC_START));
    params.lastHarmonic = ClampToInt(ParseDialogUnsigned(GetDlgItemText(IDC_LAST_HARMONIC)));
    params.step = float(GetDlgItemDouble(this, IDC_STEP));
    params.item = ClampToInt(ParseDialogUnsigned(GetDlgItemText(IDC_ITEM)));
    EndDialog(IDOK);
}
