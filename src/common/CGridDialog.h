// Graph Grid: a graph's grid (in front of the data or behind it, major and minor lines on each
// axis, the line style), or the global default that new graphs take. The dialog works on its
// own copy of the record; a graph gets it back on OK.
#pragma once

#include "common/Preferences.h"
#include "platform/CDialog.h"

class GraphSettingsDocument;

class CGridDialog : public CDialog {
public:
    enum {
        IDC_THIN = 1136,
        IDC_THICK = 1137,
        IDC_DOTTED = 1138,
        IDC_DASHED = 1139,
        IDC_FRONT = 1141,
        IDC_MINOR_X = 1142,
        IDC_MAJOR_Y = 1148,
        IDC_MINOR_Y = 1149,
        IDC_MAJOR_X = 1150,
        IDC_HELP_BUTTON = 1162,
    };

    // The global default: no document; the caller fills the record.
    explicit CGridDialog(CWnd* parent);
    // A graph: the record is a copy of the graph's.
    CGridDialog(CWnd* parent, GraphSettingsDocument* document);

    bool OnInitDialog() override;
    void OnOK() override;

    GridSettings grid;  // the record being edited

private:
    GraphSettingsDocument* document_ = nullptr;
};
