/*
 * Lays the statistics grid out under two header rows: the headers are written as the grid's own
 * texts, while the data rows are served from the document.
 */
#include "table/CTableStatView.h"

#include "table/CTableStatDoc.h"

void CTableStatView::OnUpdate(CTableDoc& doc, int) {
    auto* stat = dynamic_cast<CTableStatDoc*>(&doc);
    if (!stat) return;
    const TableGrid& table = stat->Grid();
    constexpr int kHeaderRows = 2;
    // Row numbers, two name columns and three values make 6 columns. An empty table still has 3
    // rows, so its headers show.
    constexpr int kColumns = 3 + CTableStatDoc::kValueColumns;
    if (!BeginFill((long long)table.RowCount() + 1 + kHeaderRows, kColumns)) return;
    for (int c = 1; c < kColumns; ++c)
        SetCell(0, c, std::string(1, char('A' + c - 1)), false, GridModel::kAlignCentreCentre);
    for (int h = 0; h < kHeaderRows; ++h)
        for (int c = 1; c < kColumns; ++c)
            SetCell(1 + h, c, CTableStatDoc::GetHeaderText(h, c - 1), true,
                    c < 3 ? GridModel::kAlignLeftCentre : GridModel::kAlignRightCentre);
    ServeCells(table, 1 + kHeaderRows, 2, {});
    for (int c = 0; c < kColumns; ++c) AutosizeColumn(c);
    EndFill();
}
