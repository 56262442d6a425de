// The IDFT operation's cycle count and series.
#pragma once

#include "analysis/CalcParams.h"
#include "platform/CDialog.h"

class CIDFTParmDialog : public CDialog {
public:
    enum { IDC_CYCLES = 1050, IDC_SINE = 1020, IDC_COSINE = 1021, IDC_HELP_BUTTON = 1162 };

    explicit CIDFTParmDialog(CWnd* parent);

    // The copy the dialog edits; the calculator copies it back on OK.
    IdftParams params;

    bool OnInitDialog() override;
    void OnOK() override;
};
