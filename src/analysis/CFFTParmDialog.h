// The FFT's parameters (and the window of Window Function): type, sliding step and item, window,
// fundamental, start time and number of cycles.
#pragma once

#include <string>

#include "analysis/CalcParams.h"
#include "platform/CDialog.h"

class CFFTParmDialog : public CDialog {
public:
    enum {
        IDC_SINGLE = 1020,
        IDC_SLIDING = 1021,
        IDC_RECTANGULAR = 1022,  // to 1025: rectangular, Hanning, Welch, Bartlett
        IDC_BARTLETT = 1025,
        IDC_STEP = 1050,
        IDC_ITEM = 1051,
        IDC_FUNDAMENTAL = 1052,
        IDC_START = 1053,
        IDC_CYCLES = 1054,
        IDC_HELP_BUTTON = 1162,
    };

    explicit CFFTParmDialog(CWnd* parent);

    // The copy the dialog edits; the calculator copies it back on OK.
    FftParams params;

    bool OnInitDialog() override;
    // Refuses an item that is neither a harmonic number above 0 nor rms, peak, cf or ff.
    void OnOK() override;
    // Any change of the step or item text means a sliding FFT.
    void OnStepOrItemChange();

    // The item as the dialog shows it: "RMS", "PEAK", "CF", "FF" for -1 to -4, else the number.
    static std::string ItemText(int item);
};
