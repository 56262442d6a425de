/*
 * Edits a percentage through a reference to the caller's variable, which must outlive the dialog;
 * only OnOK stores the number read from the field.
 */
#include "analysis/CBinSizeDialog.h"

#include "common/KelmHelpers.h"

CBinSizeDialog::CBinSizeDialog(CWnd* parent, double& percent) : CDialog("CBinSizeDialog", parent), percent_(percent) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CBinSizeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemDouble(this, IDC_INCREMENT, percent_);
    return true;
}

void CBinSizeDialog::OnOK() {
    percent_ = GetDlgItemDouble(this, IDC_INCREMENT);
    EndDialog(IDOK);
}
