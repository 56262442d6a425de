// The view of the statistics table: the fixed layout of two header rows over the node and switch
// names and the three numbers of each row.
#pragma once

#include "table/CTableView.h"

class CTableStatView : public CTableView {
public:
    using CTableView::CTableView;
    // A statistics table anew; nothing for another document.
    void OnUpdate(CTableDoc& doc, int hint) override;
};
