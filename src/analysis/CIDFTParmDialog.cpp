/*
 * Edits a copy of the IDFT's cycle count and series, which the caller fills before DoModal and
 * takes back on IDOK.
 */
#include "analysis/CIDFTParmDialog.h"

CIDFTParmDialog::CIDFTParmDialog(CWnd* parent) : CDialog("CIDFTParmDialog", parent) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CIDFTParmDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CYCLES, std::to_string(params.cycles));
    CheckRadioButton(IDC_SINE, IDC_COSINE, params.series ? IDC_SINE : IDC_COSINE);
    return true;
}

void CIDFTParmDialog::OnOK() {
    params.cycles = ClampToInt(ParseDialogUnsigned(GetDlgItemText(IDC_CYCLES)));
    // Anything but a checked sine button counts as cosine, 0.
    params.series = IsDlgButtonChecked(IDC_SINE) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}
