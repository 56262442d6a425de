/*
 * Ties a form to a table view and gives the grid the height the form leaves.
 */
#include "table/CTableFormView.h"

#include <algorithm>

CTableFormView::CTableFormView(CTableDoc* document, const std::string& formClass)
    : CTableView(document), form_(formClass, this) {}

CTableFormView::~CTableFormView() {
    if (TableViewHost* host = Host()) {
        // The host is unset first, so the view no longer refers to it during ViewGone.
        SetHost(nullptr);
        host->ViewGone();
    }
}

void CTableFormView::SizeGrid(int cx, int cy) {
    TableViewHost* host = Host();
    if (!host) return;
    const int top = std::max(0, host->FormHeight());
    host->MoveGrid(0, top, cx, cy - top);
}
