/*
 * Creates its window within the constructor, so callers can set range, position and texts straight
 * away and remove it by deleting the object.
 */
#include "common/CProgressDialog.h"

CProgressDialog::CProgressDialog(CWnd* parent) : CDialog("CProgressDialog", parent) {
    m_progress.Attach(this, IDC_PROGRESS);
    m_status.Attach(this, IDC_STATUS);
    Create();
}

CProgressDialog::~CProgressDialog() {
    // The window may already be closed by now.
    if (IsOpen()) DestroyWindow();
}

void CProgressDialog::SetRange(int maximum) {
    if (maximum >= 1) m_progress.SetRange32(0, maximum);
}

int CProgressDialog::SetPos(int position) {
    if (position < 0) return position;
    return m_progress.SetPos(position);
}

void CProgressDialog::SetStatusText(const std::string& text) { m_status.SetWindowText(text); }

void CProgressDialog::SetTitle(const std::string& text) { SetWindowText(text); }
