/*
 * Shows a FilterParams record and, on OK, writes the controls straight back into it through a
 * reference, so the record must outlive the dialog.
 */
#include "analysis/CFilterDialog.h"

#include <algorithm>

#include "common/KelmHelpers.h"

CFilterDialog::CFilterDialog(CWnd* parent, FilterParams& params) : CDialog("CFilterDialog", parent), params_(params) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CFilterDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The clamp keeps an odd kind inside the four buttons: 7 checks band reject.
    CheckRadioButton(IDC_HIGH_PASS, IDC_BAND_REJECT, IDC_HIGH_PASS + std::clamp(params_.kind, 0, 3));
    SetDlgItemDouble(this, IDC_F1, params_.f1);
    SetDlgItemDouble(this, IDC_F2, params_.f2);
    SetDlgItemText(IDC_SECTIONS, std::to_string(params_.sections));
    return true;
}

void CFilterDialog::OnOK() {
    const int checked = GetCheckedButton(this, IDC_HIGH_PASS, IDC_BAND_REJECT);
    // With no button checked the kind falls back to 0, high pass.
    params_.kind = checked ? checked - IDC_HIGH_PASS : 0;
    params_.f1 = GetDlgItemDouble(this, IDC_F1);
    params_.f2 = GetDlgItemDouble(this, IDC_F2);
    params_.sections = ClampToInt(ParseDialogUnsigned(GetDlgItemText(IDC_SECTIONS)));
    EndDialog(IDOK);
}
