// Load EMTDC File: the output channels of an ".inf" to load.
#pragma once

#include "common/CHorzListBox.h"
#include "platform/CDialog.h"
#include "platform/Controls.h"

class EMTDCDataFile;
class FrameServices;
class Stack;

class CEMTDCDialog : public CDialog {
public:
    enum { IDC_LIST = 1009, IDC_ALL = 1164, IDC_NONE = 1165 };

    CEMTDCDialog(FrameServices* frame, EMTDCDataFile* reader);

    void DoDataExchange(CDataExchange& dx) override;
    // The rows, row 0 selected, the buttons by what the list holds.
    bool OnInitDialog() override;
    // The reader takes the selected rows' channels.
    void OnOK() override;

    // All and None while the list has rows; OK while a row is selected.
    void UpdateButtons();
    void OnAll();
    void OnNone();
    void OnSelChangeList();

    Stack* m_pStack = nullptr;
    FrameServices* m_pFrame = nullptr;
    EMTDCDataFile* m_pReader = nullptr;
    bool m_bInitialised = false;
    CButton m_okButton;
    CButton m_noneButton;
    CButton m_allButton;
    CHorzListBox m_list;
};
