// Commands routed to the active view before the frame handles them, as the framework routes them:
// printing, print preview and copy are the views' own. A view's logic implements this interface;
// the export interfaces below are what File Export needs of graph and table documents.
#pragma once

#include <optional>
#include <string>

struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    std::string text;  // "" keeps the menu's own text
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // The command's state when this target handles it; nothing when it does not.
    virtual std::optional<CommandState> OnUpdateCommand(int commandId) = 0;
    // Runs the command; false when this target does not handle it.
    virtual bool OnCommand(int commandId) = 0;
};

// A graph document's export: the type ids 2400 (tabbed text), 2402 (CSV), 2404 (metafile), 2405
// (COMTRADE), 2407 (PQDIF), 2408 (text-to-PQDIF configuration). 1 written, 0 when the file cannot
// be created.
class GraphExportTarget {
public:
    virtual ~GraphExportTarget() = default;
    virtual int Export(const std::string& path, int typeId) = 0;
};

// A table document's export as tabbed or comma-separated text; 1 written, 0 when the file cannot be
// created.
class TableExportTarget {
public:
    virtual ~TableExportTarget() = default;
    virtual int ExportTabbed(const std::string& path) = 0;
    virtual int ExportComma(const std::string& path) = 0;
};
