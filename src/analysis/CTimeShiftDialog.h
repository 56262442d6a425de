// The Time Shift operation's shift in seconds.
#pragma once

#include "platform/CDialog.h"

class CTimeShiftDialog : public CDialog {
public:
    enum { IDC_SHIFT = 1050, IDC_HELP_BUTTON = 1162 };

    // OK writes the shift; Cancel leaves it.
    CTimeShiftDialog(CWnd* parent, double& seconds);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    double& seconds_;
};
