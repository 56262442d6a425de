// What every table document shares: its type (the string id of the type's name), the items it
// shows (borrowed from the stack; while an item is shown its document count is one higher), how
// the stack's notifications rebuild it, and export as tab- or comma-separated text. Subclasses
// keep the cells and build them for their types. Tables are never modified and never saved.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/CKelm32Doc.h"

class CTableDoc;
class ExportFile;
class StackObject;

// What the document tells its views: every update is "fill anew".
inline constexpr int TABLE_HINT_ALL = 0;

// A view of a table document; the document updates its views synchronously, in the order they
// were added.
class ITableDocView {
public:
    virtual ~ITableDocView() = default;
    virtual void OnUpdate(CTableDoc& doc, int hint) = 0;
};

class CTableDoc : public CKelm32Doc {
public:
    CTableDoc() = default;
    // Lets go of the items; subclasses free their cells first.
    ~CTableDoc() override;
    CTableDoc(const CTableDoc&) = delete;
    CTableDoc& operator=(const CTableDoc&) = delete;

    // The stack's notifications.
    bool ContainsStackObject(StackObject* item) override;
    // RebuildAll; always true.
    bool StackObjectChanged(StackObject* item) override;
    // Nothing calls it on a table; it does what StackObjectChanged does.
    bool PlotObjectChanged(PlotableStackObject* item) override;
    // BuildTable, then every view fills anew.
    void RebuildAll() override;
    void RebuildScales() override;
    // Each item's document count down by one; no items are left.
    void ReleaseItems() override;

    // The cells of the document's type from its items: 1 built, 0 when the type is not one the
    // subclass builds.
    virtual int BuildTable() = 0;
    // The table as text, fields joined by the separator: 1 written, 0 when the file cannot be
    // created or written.
    virtual int ExportText(const std::string& path, std::string_view separator) = 0;
    // No cells and no names.
    virtual void FreeTable() = 0;
    // Empty cell fields, as a new document has them.
    virtual void ClearTable() = 0;

    // The old items let go; with items: the type, the items (their counts raised) and
    // BuildTable's result; without: the cells freed, the type left as it was, 0. Every view fills
    // anew in both cases. The list may be this document's own.
    virtual int SetTableItems(std::uint32_t typeId, std::span<StackObject* const> items);

    // File Export: tab- and comma-separated text.
    int ExportTabbed(const std::string& path) { return ExportText(path, "\t"); }
    int ExportComma(const std::string& path) { return ExportText(path, ","); }

    std::uint32_t TableType() const { return tableType_; }
    std::span<StackObject* const> Items() const { return items_; }
    std::uint32_t ItemCount() const { return std::uint32_t(items_.size()); }

    void AddView(ITableDocView* view);
    void RemoveView(ITableDocView* view);
    const std::vector<ITableDocView*>& Views() const { return views_; }
    void UpdateAllViews(int hint);

protected:
    // The labels that tell the items apart, one per item, from the name fields that differ among
    // them.
    std::vector<std::string> DistinctLabels() const;

private:
    std::uint32_t tableType_ = 0;
    std::vector<StackObject*> items_;
    std::vector<ITableDocView*> views_;
};

// A field of comma-separated text: quoted, its double quotes doubled, when it holds a comma, a
// double quote or a line break. Tab-separated fields stay as they are.
void PutTableField(ExportFile& out, std::string_view field, std::string_view separator);
