// The frame's graph commands that make or change graphs: New Graph through the selection dialog,
// Re-select on a graph, and the making of one graph per layout for New Graph, quick graphs and
// macros. The frame supplies the documents: it creates each with its window and view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGraphDoc;
class FrameServices;
class StackObject;

// Creates a graph document with its window and view ("KelmGraph", the frame's data-file path,
// this title) and returns it, or null when it could not be made. The frame keeps the document;
// Setup has not run yet.
using GraphDocumentFactory = std::function<CGraphDoc*(const std::string& title)>;

struct GraphRequest {
    std::uint32_t layout = 0;   // LAYOUT_...
    std::uint32_t xChoice = 0;  // CHOICE_...
    std::uint32_t yChoice = 1;
    bool xLog = false;
    bool xProbability = false;
    bool yLog = false;
    bool polar = false;
    std::vector<StackObject*> items;
};

// Auto-Create Windows (layout 4): one graph per item, each of that item alone and titled by its
// display label. Any other layout: one graph of every item, titled by the first item's display
// label. Each document gets Setup with the request. A document that could not be made is
// skipped. Returns the documents made, in order.
std::vector<CGraphDoc*> CreateGraphs(const GraphDocumentFactory& create, const GraphRequest& request);

// Graph/New Graph: the selection dialog (owned by the frame's window, listing the frame's stack,
// its scale types seeded from the preferences' global bPolar, bLogX, bProbX and bLogY), then on OK
// with at least one item CreateGraphs. Returns the dialog's modal result.
int NewGraphFromSelection(FrameServices* frame, const GraphDocumentFactory& create);

// Graph/Re-select on the active graph: the re-select dialog, then on OK OnReselect with the new
// list. Returns the dialog's modal result.
int ReselectGraph(FrameServices* frame, CGraphDoc* document);
