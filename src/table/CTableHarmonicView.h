// The view of the harmonic table: the check box "Show Harmonics in Percent" above the simple
// table's grid.
#pragma once

#include "table/CTableFormView.h"

class CTableHarmonicView : public CTableFormView {
public:
    static constexpr int IDC_PERCENT = 1081;

    explicit CTableHarmonicView(CTableDoc* document);

    // The check box was clicked: the harmonics in percent as it is checked.
    void OnPercentOfFundamental();
};
