/*
 * Shows the stack as a list and, on OK, turns the selected rows into item pointers that the caller
 * reads through Chosen(); nothing is removed from the stack here.
 */
#include "stack/CDeleteStackDialog.h"

#include "platform/Controls.h"

CDeleteStackDialog::CDeleteStackDialog(CWnd* parent) : CDialog("CDeleteStackDialog", parent) {
    On(IDC_ALL, BN_CLICKED, [this] { list_.SetSel(-1, true); });
    On(IDC_NONE, BN_CLICKED, [this] { list_.SetSel(-1, false); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

void CDeleteStackDialog::DoDataExchange(CDataExchange& dx) { DDX_Control(dx, IDC_STACK_LIST, list_); }

bool CDeleteStackDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // A dialog that is shown again and then cancelled must not report the previous run's items.
    chosen_.clear();
    list_.SetStack(m_pStack);
    list_.Fill(0, true, false, 0);
    return true;
}

void CDeleteStackDialog::OnOK() {
    chosen_.clear();
    for (int row : list_.GetSelItems()) chosen_.push_back(list_.ItemAt(row));
    EndDialog(IDOK);
}
