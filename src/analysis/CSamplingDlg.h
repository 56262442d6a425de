// The Sampling operation's parameters: the X range by indexes or by values, the spacing by step or
// by number of points. The dialog edits a working copy and writes the record only when every
// check passes, so a refused or cancelled entry never reaches the operation.
#pragma once

#include "analysis/CalcParams.h"
#include "platform/CDialog.h"

class CSamplingDlg : public CDialog {
public:
    enum {
        IDC_BY_INDEXES = 1197,
        IDC_BY_VALUES = 1198,
        IDC_START = 1199,
        IDC_STOP = 1200,
        IDC_BY_STEP = 1187,
        IDC_BY_COUNT = 1188,
        IDC_SPACING = 1203,
        IDC_HELP_BUTTON = 1162,
    };

    CSamplingDlg(CWnd* parent, SamplingParams& params);

    bool OnInitDialog() override;
    // Reads and checks the range, then the spacing; a refusal shows its message (caption
    // "Error", stop icon), shows the values as read and keeps the dialog open.
    void OnOK() override;
    // Shows the working values: indexes with "%ld", values and step with "%G", count with "%ld".
    void ShowParams();

    const SamplingParams& Working() const { return work_; }

private:
    SamplingParams& params_;
    SamplingParams work_;
};
