/*
 * Passes clicks on the percent check box to the harmonic document, which rebuilds and updates its
 * views if the mode changed.
 */
#include "table/CTableHarmonicView.h"

#include "table/CTableHarmonicDoc.h"

CTableHarmonicView::CTableHarmonicView(CTableDoc* document) : CTableFormView(document, "CTableHarmonicView") {
    form_.On(IDC_PERCENT, BN_CLICKED, [this] { OnPercentOfFundamental(); });
}

void CTableHarmonicView::OnPercentOfFundamental() {
    if (auto* doc = dynamic_cast<CTableHarmonicDoc*>(GetDocument()))
        doc->SetPercentOfFundamental(form_.IsDlgButtonChecked(IDC_PERCENT) == BST_CHECKED ? 1 : 0);
}
