// The Filter operation's kind, band edges and number of sections.
#pragma once

#include "analysis/CalcParams.h"
#include "platform/CDialog.h"

class CFilterDialog : public CDialog {
public:
    enum {
        IDC_HIGH_PASS = 1020,  // to 1023: high pass, low pass, band pass, band reject
        IDC_BAND_REJECT = 1023,
        IDC_F1 = 1050,
        IDC_F2 = 1051,
        IDC_SECTIONS = 1052,
        IDC_HELP_BUTTON = 1162,
    };

    // OK writes all four fields; Cancel leaves them.
    CFilterDialog(CWnd* parent, FilterParams& params);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    FilterParams& params_;
};
