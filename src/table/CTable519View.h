// The view of the IEEE 519 table: fields for the four parameters of the point of common coupling
// and the Calculate button above a grid that shows the parameters, Isc and IL, the summary table
// and the detail table, exceeded values in red.
#pragma once

#include <string>

#include "table/CTableFormView.h"

class CTable519View : public CTableFormView {
public:
    static constexpr int IDC_VOLTS = 1082;
    static constexpr int IDC_MVA = 1083;
    static constexpr int IDC_KVA = 1084;
    static constexpr int IDC_CALCULATE = 1085;
    static constexpr int IDC_IT_LIMIT = 1086;
    // Text colour of an exceeded value (COLORREF).
    static constexpr COLORREF kExceededColour = 192;

    explicit CTable519View(CTableDoc* document);

    // The fields show the parameters, the grid the tables; nothing for another document.
    void OnUpdate(CTableDoc& doc, int hint) override;
    // Calculate: the four fields as numbers (the number each begins with, else 0) become the
    // table's parameters. Volts, MVA or kVA not above 0 (or not finite) are refused with a message, and the
    // parameters stay as they were.
    void OnUpdateParameters();

protected:
    using CTableView::SetCell;
    void SetCell(int row, int col, const std::string& text, bool bold, bool red, int alignment);
    // The value "%g", right-aligned.
    void SetNumberCell(int row, int col, double value, bool bold, bool red);

private:
    void ShowParameters(double volts, double mva, double kva, double itLimit);
};
