// The DFT's parameters: type, sliding step and item, window, fundamental (or found
// automatically), number of cycles, start time and last harmonic.
#pragma once

#include "analysis/CalcParams.h"
#include "platform/CDialog.h"

class CDFTParmDialog : public CDialog {
public:
    enum {
        IDC_SINGLE = 1020,
        IDC_SLIDING = 1021,
        IDC_RECTANGULAR = 1022,  // to 1025, as in the FFT dialog
        IDC_BARTLETT = 1025,
        IDC_FIND_FUNDAMENTAL = 1030,
        IDC_FUNDAMENTAL = 1050,
        IDC_CYCLES = 1051,
        IDC_START = 1052,
        IDC_LAST_HARMONIC = 1054,
        IDC_STEP = 1055,
        IDC_ITEM = 1056,
        IDC_HELP_BUTTON = 1162,
    };

    explicit CDFTParmDialog(CWnd* parent);

    // The copy the dialog edits; the calculator copies it back on OK.
    DftParams params;

    bool OnInitDialog() override;
    // Reads every field back without checks.
    void OnOK() override;
    void OnStepOrItemChange();
};
