/*
 * Edits a grid record through check boxes and one group of line-style radio buttons. The record is
 * copied in by the constructor or filled by the caller, shown by OnInitDialog and read back by
 * OnOK, which alone writes to the document. Leaving the dialog any other way leaves the graph as
 * it was.
 */
#include "common/CGridDialog.h"

#include "common/GraphSettingsDocument.h"

namespace {

// eGrid: 0 thick, 1 thin, 2 dashed, 3 dotted lines (and any other value shows dotted).
int RadioOfStyle(int eGrid) {
    switch (eGrid) {
        case 0: return CGridDialog::IDC_THICK;
        case 1: return CGridDialog::IDC_THIN;
        case 2: return CGridDialog::IDC_DASHED;
        default: return CGridDialog::IDC_DOTTED;
    }
}

}  // namespace

CGridDialog::CGridDialog(CWnd* parent) : CDialog("CGridDialog", parent) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

// CopyGridSettings takes its target first. With a null document the record keeps its defaults and
// OnOK has nowhere to copy it, as for the global default.
CGridDialog::CGridDialog(CWnd* parent, GraphSettingsDocument* document) : CGridDialog(parent) {
    document_ = document;
    if (document_) CopyGridSettings(grid, document_->GridRecord());
}

bool CGridDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_FRONT, grid.bGridFront ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MAJOR_X, grid.bMajorX ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MINOR_X, grid.bMinorX ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MAJOR_Y, grid.bMajorY ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MINOR_Y, grid.bMinorY ? BST_CHECKED : BST_UNCHECKED);
    // The range covers all four style buttons because their ids run from 1136 to 1139 without a
    // gap; a style added outside it would not be cleared.
    CheckRadioButton(IDC_THIN, IDC_DASHED, RadioOfStyle(grid.eGrid));
    return true;
}

void CGridDialog::OnOK() {
    grid.bGridFront = IsDlgButtonChecked(IDC_FRONT) == BST_CHECKED;
    grid.bMajorX = IsDlgButtonChecked(IDC_MAJOR_X) == BST_CHECKED;
    grid.bMinorX = IsDlgButtonChecked(IDC_MINOR_X) == BST_CHECKED;
    grid.bMajorY = IsDlgButtonChecked(IDC_MAJOR_Y) == BST_CHECKED;
    grid.bMinorY = IsDlgButtonChecked(IDC_MINOR_Y) == BST_CHECKED;
    // A style outside 0 to 3, say 7, is shown as dotted and so becomes 3 on OK, even if the user
    // touched nothing.
    grid.eGrid = IsDlgButtonChecked(IDC_THIN)    ? 1
                 : IsDlgButtonChecked(IDC_THICK) ? 0
                 : IsDlgButtonChecked(IDC_DASHED) ? 2
                                                  : 3;
    if (document_) CopyGridSettings(document_->GridRecord(), grid);
    CDialog::OnOK();
}
