// The Prob Dist operation's bin size, in percent.
#pragma once

#include "platform/CDialog.h"

class CBinSizeDialog : public CDialog {
public:
    enum { IDC_INCREMENT = 1050, IDC_HELP_BUTTON = 1162 };

    // OK writes the bin size; Cancel leaves it.
    CBinSizeDialog(CWnd* parent, double& percent);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    double& percent_;
};
