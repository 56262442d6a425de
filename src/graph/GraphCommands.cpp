/*
 * Turns graph requests into documents and runs the two dialogs that lead to new or changed graphs.
 * New Graph copies the dialog's choices into a GraphRequest and passes it to CreateGraphs, which
 * gets each document from the factory and then sets it up. Re-select makes no request: it hands
 * the chosen list to the existing document. With a null frame both dialogs run without an owner
 * window and without a stack.
 */
#include "graph/GraphCommands.h"

#include "common/FrameServices.h"
#include "common/Preferences.h"
#include "graph/CGraphDoc.h"
#include "graph/CGraphSelectDialog.h"
#include "graph/CReselectDialog.h"
#include "platform/Ui.h"
#include "stack/StackObject.h"

namespace {

constexpr int kTitleSize = int(kGraphTextChars) + 1;

void SetupGraph(CGraphDoc& doc, const GraphRequest& r, std::span<StackObject* const> items) {
    doc.Setup(r.layout, r.xChoice, r.yChoice, r.xLog, r.xProbability, r.yLog, r.polar, items);
}

}  // namespace

std::vector<CGraphDoc*> CreateGraphs(const GraphDocumentFactory& create, const GraphRequest& request) {
    std::vector<CGraphDoc*> made;
    // Makes items.front() below valid; calling an empty std::function would throw.
    if (request.items.empty() || !create) return made;
    if (request.layout == LAYOUT_AUTO_WINDOWS) {
        for (StackObject* item : request.items) {
            CGraphDoc* doc = create(item->GetDisplayLabel(kTitleSize));
            if (!doc) continue;
            // The one-item span points at the loop variable, so it is valid only during this pass
            // of the loop.
            SetupGraph(*doc, request, std::span<StackObject* const>(&item, 1));
            made.push_back(doc);
        }
    } else if (CGraphDoc* doc = create(request.items.front()->GetDisplayLabel(kTitleSize))) {
        SetupGraph(*doc, request, request.items);
        made.push_back(doc);
    }
    return made;
}

int NewGraphFromSelection(FrameServices* frame, const GraphDocumentFactory& create) {
    CGraphSelectDialog dialog(frame ? frame->GetFrameWindow() : nullptr);
    dialog.m_pStack = frame ? frame->GetStack() : nullptr;
    // Without preferences the dialog keeps its own starting scale types.
    if (const Preferences* prefs = frame ? frame->GetPreferences() : nullptr) {
        dialog.polar = prefs->Scale.bPolar != 0;
        dialog.xLog = prefs->Scale.bLogX != 0;
        dialog.xProbability = prefs->Scale.bProbX != 0;
        dialog.yLog = prefs->Scale.bLogY != 0;
    }
    const int result = dialog.DoModal();
    if (result == IDOK && !dialog.Chosen().empty()) {
        GraphRequest request;
        request.layout = dialog.layout;
        request.xChoice = dialog.xChoice;
        request.yChoice = dialog.yChoice;
        request.xLog = dialog.xLog;
        request.xProbability = dialog.xProbability;
        request.yLog = dialog.yLog;
        request.polar = dialog.polar;
        request.items = dialog.Chosen();
        CreateGraphs(create, request);
    }
    // IDOK says only that the dialog was accepted, not that a document was made.
    return result;
}

int ReselectGraph(FrameServices* frame, CGraphDoc* document) {
    // 0 means that no dialog was tried; DoModal itself returns -1 when it cannot run.
    if (!document) return 0;
    CReselectDialog dialog(frame ? frame->GetFrameWindow() : nullptr, frame ? frame->GetStack() : nullptr, document);
    const int result = dialog.DoModal();
    if (result == IDOK && !dialog.Result().empty()) document->OnReselect(dialog.Result());
    return result;
}
