/*
 * Fills the grid of the IEEE 519 table from a CTable519Doc and passes the form's four fields back
 * to it. OnUpdate shows the parameters in the fields, then writes the parameter block, the summary
 * table and the detail table at rows worked out from the item count. OnUpdateParameters goes the
 * other way: the Calculate button and the Enter key both lead to it, and the document gets the
 * numbers only after they are tested. The view keeps no copy of the parameters, so the document's
 * values are the ones in force.
 */
#include "table/CTable519View.h"

#include <cmath>

#include "common/KelmHelpers.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "table/CTable519Doc.h"

namespace {

constexpr int kLeft = GridModel::kAlignLeftCentre;
constexpr int kRight = GridModel::kAlignRightCentre;
constexpr const char* kBadParameters =
    "The PCC bus voltage, short circuit MVA and average maximum demand kVA must be numbers above 0.";

}  // namespace

CTable519View::CTable519View(CTableDoc* document) : CTableFormView(document, "CTable519View") {
    form_.On(IDC_CALCULATE, BN_CLICKED, [this] { OnUpdateParameters(); });
    form_.enter = [this] { OnUpdateParameters(); };
}

void CTable519View::SetCell(int row, int col, const std::string& text, bool bold, bool red, int alignment) {
    CTableView::SetCell(row, col, text, bold, alignment);
    // The colour call takes no row or column, so it has to follow the call that addresses the
    // cell.
    if (red) Grid().SetCellForeColor(kExceededColour);
}

void CTable519View::SetNumberCell(int row, int col, double value, bool bold, bool red) {
    SetCell(row, col, StrPrintf("%g", value), bold, red, kRight);
}

void CTable519View::ShowParameters(double volts, double mva, double kva, double itLimit) {
    form_.SetDlgItemText(IDC_VOLTS, StrPrintf("%g", volts));
    form_.SetDlgItemText(IDC_MVA, StrPrintf("%g", mva));
    form_.SetDlgItemText(IDC_KVA, StrPrintf("%g", kva));
    form_.SetDlgItemText(IDC_IT_LIMIT, StrPrintf("%g", itLimit));
}

void CTable519View::OnUpdateParameters() {
    auto* doc = dynamic_cast<CTable519Doc*>(GetDocument());
    if (!doc) return;
    const double volts = GetDlgItemDouble(&form_, IDC_VOLTS), mva = GetDlgItemDouble(&form_, IDC_MVA),
                 kva = GetDlgItemDouble(&form_, IDC_KVA), itLimit = GetDlgItemDouble(&form_, IDC_IT_LIMIT);
    // Isc and IL are divided by the voltage, the limits by IL.
    auto describesBus = [](double v) { return std::isfinite(v) && v > 0; };
    // A refusal puts the document's values back into all four fields, so a voltage of 0 also
    // discards a new kVA typed beside it. NaN and infinity are refused by isfinite, and the I*T
    // limit is passed on as read.
    if (!describesBus(volts) || !describesBus(mva) || !describesBus(kva)) {
        GetUi().MessageBox(this, LoadString(IDS_SHORT_NAME), kBadParameters, MB_OK | MB_ICONSTOP);
        ShowParameters(doc->Volts(), doc->Mva(), doc->Kva(), doc->ItLimit());
        return;
    }
    doc->SetParameters(volts, mva, kva, itLimit);
}

void CTable519View::OnUpdate(CTableDoc& document, int) {
    auto* doc = dynamic_cast<CTable519Doc*>(&document);
    if (!doc) return;
    ShowParameters(doc->Volts(), doc->Mva(), doc->Kva(), doc->ItLimit());

    const int items = int(doc->RowCount());
    constexpr int kColumns = int(CTable519Doc::kDetailColumns) + 2;
    // With 2 items there are 2 * 2 + 13 = 17 rows: letters in row 0, parameters in 1 to 4, summary
    // in 6 to 10, detail in 12 to 16; rows 5 and 11 hold only their number. Change this count
    // together with the offsets below. 2LL makes the sum 64-bit, so doubling the item count cannot
    // overflow int.
    if (!BeginFill(2LL * items + 13, kColumns)) return;
    GridModel& grid = Grid();
    // Column 0 is kept for the row numbers, so A stands over column 1. These five-argument calls
    // reach the base class's SetCell, which has no red flag.
    for (int c = 1; c < kColumns; ++c) SetCell(0, c, std::string(1, char('A' + c - 1)), false, GridModel::kAlignCentreCentre);
    for (int r = 1; r < grid.Rows(); ++r) SetCell(r, 0, std::to_string(r), false, GridModel::kAlignCentreCentre);

    const char* const labels[4] = {"PCC Bus Voltage", "PCC Short Circuit MVA", "Avg. Max Demand kVA", "I*T Limit"};
    const double parameters[4] = {doc->Volts(), doc->Mva(), doc->Kva(), doc->ItLimit()};
    const char* const units[4] = {"Volts (L-L)", "MVA", "kVA", ""};
    for (int k = 0; k < 4; ++k) {
        SetCell(1 + k, 1, labels[k], true, false, kRight);
        SetNumberCell(1 + k, 2, parameters[k], true, false);
        SetCell(1 + k, 3, units[k], false, false, kLeft);
    }
    const char* const currentLabels[3] = {"Isc", "IL", "Isc/IL"};
    const double currents[3] = {doc->Isc(), doc->IL(), doc->IscOverIL()};
    const char* const currentUnits[3] = {"Amps", "Amps", ""};
    for (int k = 0; k < 3; ++k) {
        SetCell(1 + k, 5, currentLabels[k], false, false, kRight);
        SetNumberCell(1 + k, 6, currents[k], false, false);
        SetCell(1 + k, 7, currentUnits[k], false, false, kLeft);
    }

    SetCell(6, 1, "Summary Table", false, false, kLeft);
    for (std::uint32_t c = 0; c < CTable519Doc::kSummaryColumns; ++c)
        SetCell(7, 2 + int(c), CTable519Doc::SummaryColumnName(c), false, false, kRight);
    SetCell(8, 1, "IEEE 519 Limits", false, false, kRight);
    for (int c = 0; c < kIeee519LimitColumns; ++c) SetNumberCell(8, 2 + c, doc->SummaryLimits()[c], false, false);
    for (int i = 0; i < items; ++i) {
        SetCell(9 + i, 1, doc->RowNames()[i], false, false, kRight);
        // The summary's item cells come from the document as text and are shown as they are; the
        // detail values are numbers and get "%g". In both, a flag other than 0 turns the cell red.
        for (std::uint32_t c = 0; c < CTable519Doc::kSummaryColumns; ++c)
            SetCell(9 + i, 2 + int(c), doc->SummaryCells()[i][c], false, doc->SummaryFlags()[i][c] != 0, kRight);
    }

    SetCell(items + 10, 1, "Detail Table", false, false, kLeft);
    for (std::uint32_t c = 0; c < CTable519Doc::kDetailColumns; ++c)
        SetCell(items + 11, 2 + int(c), CTable519Doc::DetailColumnName(c), false, false, kRight);
    SetCell(items + 12, 1, "IEEE 519 Limits", false, false, kRight);
    for (std::uint32_t c = 0; c < CTable519Doc::kDetailColumns; ++c)
        SetNumberCell(items + 12, 2 + int(c), doc->DetailLimits()[c], false, false);
    for (int i = 0; i < items; ++i) {
        SetCell(items + 13 + i, 1, doc->RowNames()[i], false, false, kRight);
        for (std::uint32_t c = 0; c < CTable519Doc::kDetailColumns; ++c)
            SetNumberCell(items + 13 + i, 2 + int(c), doc->DetailValues()[i][c], false, doc->DetailFlags()[i][c] != 0);
    }
    // Column 1 holds the labels and item names, so it is sized once they are all written.
    AutosizeColumn(1);
    EndFill();
}
