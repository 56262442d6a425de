/*
 * Keeps a table's borrowed items and drives its refills: a notification or a new item list leads
 * to BuildTable in the subclass, or to FreeTable for an empty list, and then to OnUpdate in the
 * registered views. Document counts raised in SetTableItems are lowered in ReleaseItems, so the
 * two must stay in step.
 */
#include "table/CTableDoc.h"

#include <algorithm>

#include "export/ExportFile.h"
#include "stack/PlotableStackObject.h"

CTableDoc::~CTableDoc() { ReleaseItems(); }

bool CTableDoc::ContainsStackObject(StackObject* item) {
    return item && std::find(items_.begin(), items_.end(), item) != items_.end();
}

bool CTableDoc::StackObjectChanged(StackObject*) {
    RebuildAll();
    return true;
}

bool CTableDoc::PlotObjectChanged(PlotableStackObject* item) {
    return StackObjectChanged(item);
}

void CTableDoc::RebuildAll() {
    BuildTable();
    UpdateAllViews(TABLE_HINT_ALL);
}

void CTableDoc::RebuildScales() { RebuildAll(); }

void CTableDoc::ReleaseItems() {
    for (StackObject* item : items_) item->ReleaseDocumentRef();
    items_.clear();
}

int CTableDoc::SetTableItems(std::uint32_t typeId, std::span<StackObject* const> items) {
    // The caller may hand back this document's own list.
    std::vector<StackObject*> incoming;
    for (StackObject* item : items)
        if (item) incoming.push_back(item);
    ReleaseItems();
    int built = 0;
    if (!incoming.empty()) {
        // BuildTable reads the type and the items through TableType and Items, so both are set
        // before it runs.
        tableType_ = typeId;
        items_ = incoming;
        for (StackObject* item : items_) item->AddDocumentRef();
        built = BuildTable();
    } else {
        FreeTable();
    }
    UpdateAllViews(TABLE_HINT_ALL);
    return built;
}

std::vector<std::string> CTableDoc::DistinctLabels() const {
    // What tells the items apart depends on the whole list, so this call comes before the labels
    // are made one by one.
    StackObject::BuildDistinctLabel(items_);
    std::vector<std::string> labels(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->BuildDistinctLabel(labels[i]);
    return labels;
}

void CTableDoc::AddView(ITableDocView* view) {
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CTableDoc::RemoveView(ITableDocView* view) { std::erase(views_, view); }

void CTableDoc::UpdateAllViews(int hint) {
    // A view may go while another updates.
    const std::vector<ITableDocView*> views = views_;
    // A view removed during the loop is skipped; one added meanwhile is not in the copy and gets
    // no call this round.
    for (ITableDocView* view : views)
        if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->OnUpdate(*this, hint);
}

void PutTableField(ExportFile& out, std::string_view field, std::string_view separator) {
    if (separator != "," || field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.Put(field);
        return;
    }
    // For example, a"b,c is written as "a""b,c".
    out.Put('"');
    for (char c : field) {
        if (c == '"') out.Put('"');
        out.Put(c);
    }
    out.Put('"');
}
