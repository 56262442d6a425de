/*
 * Lets the user pick channels from rows that the reader itself supplies and later reads back.
 * OnInitDialog has the reader fill the list, the handlers keep the buttons in step with it, and
 * OnOK passes the list to the reader before the base class closes the dialog. Without a reader the
 * list stays empty and OK disabled.
 */
#include "readers/CEMTDCDialog.h"

#include "common/FrameServices.h"
#include "readers/EMTDCDataFile.h"

CEMTDCDialog::CEMTDCDialog(FrameServices* frame, EMTDCDataFile* reader)
    : CDialog("CEMTDCDialog", frame ? frame->GetFrameWindow() : nullptr),
      m_pStack(frame ? frame->GetStack() : nullptr),
      m_pFrame(frame),
      m_pReader(reader) {
    On(IDC_ALL, BN_CLICKED, [this] { OnAll(); });
    On(IDC_NONE, BN_CLICKED, [this] { OnNone(); });
    On(IDC_LIST, LBN_SELCHANGE, [this] { OnSelChangeList(); });
}

void CEMTDCDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDOK, m_okButton);
    DDX_Control(dx, IDC_NONE, m_noneButton);
    DDX_Control(dx, IDC_ALL, m_allButton);
    DDX_Control(dx, IDC_LIST, m_list);
}

bool CEMTDCDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Holds off OnSelChangeList while the rows are being filled in; UpdateButtons runs once at the
    // end instead.
    m_bInitialised = false;
    m_allButton.EnableWindow(false);
    m_noneButton.EnableWindow(false);
    m_okButton.EnableWindow(false);
    if (m_pReader) m_pReader->FillChannelList(m_list);
    m_bInitialised = true;
    if (m_list.GetCount() > 0) m_list.SetSel(0, true);
    UpdateButtons();
    return true;
}

void CEMTDCDialog::UpdateButtons() {
    const bool rows = m_list.GetCount() > 0;
    m_allButton.EnableWindow(rows);
    m_noneButton.EnableWindow(rows);
    m_okButton.EnableWindow(m_list.GetSelCount() > 0);
}

void CEMTDCDialog::OnAll() {
    // Row -1 stands for all rows.
    m_list.SetSel(-1, true);
    UpdateButtons();
}

void CEMTDCDialog::OnNone() {
    m_list.SetSel(-1, false);
    UpdateButtons();
}

void CEMTDCDialog::OnSelChangeList() {
    if (m_bInitialised) UpdateButtons();
}

void CEMTDCDialog::OnOK() {
    if (m_pReader) m_pReader->CollectSelection(m_list);
    CDialog::OnOK();
}
