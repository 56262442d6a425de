/*
 * Shows the caller's shift in one number field and, on OK, writes the field's number back through
 * the reference without a range check.
 */
#include "analysis/CTimeShiftDialog.h"

#include "common/KelmHelpers.h"

CTimeShiftDialog::CTimeShiftDialog(CWnd* parent, double& seconds)
    : CDialog("CTimeShiftDialog", parent), seconds_(seconds) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CTimeShiftDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemDouble(this, IDC_SHIFT, seconds_);
    return true;
}

void CTimeShiftDialog::OnOK() {
    seconds_ = GetDlgItemDouble(this, IDC_SHIFT);
    EndDialog(IDOK);
}
