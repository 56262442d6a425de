// Graph Scale: a graph's axis scaling (autoscale, forced zero and symmetry, limits, grid unit and
// tics per grid, linear, logarithmic, probability or polar axes), or the global defaults that new
// graphs take. The dialog works on its own copy of the record; a graph gets it back only on an OK
// whose every field passed its check.
#pragma once

#include "common/Preferences.h"
#include "platform/CDialog.h"

class GraphSettingsDocument;

class CScaleDialog : public CDialog {
public:
    enum {
        IDC_POLAR = 1089,
        IDC_AUTO_X = 1127,
        IDC_AUTO_Y = 1128,
        IDC_SYMMETRIC_X = 1129,
        IDC_SYMMETRIC_Y = 1130,
        IDC_ZERO_X = 1131,
        IDC_ZERO_Y = 1132,
        IDC_MIN_X = 1135,
        IDC_MAX_X = 1136,
        IDC_GRID_X = 1137,
        IDC_TICS_X = 1138,
        IDC_DATA_MIN_X = 1139,
        IDC_DATA_MAX_X = 1140,
        IDC_MIN_Y = 1141,
        IDC_MAX_Y = 1142,
        IDC_GRID_Y = 1143,
        IDC_TICS_Y = 1144,
        IDC_DATA_MIN_Y = 1145,
        IDC_DATA_MAX_Y = 1146,
        IDC_GROUP_X = 1147,
        IDC_GROUP_Y = 1148,
        IDC_HELP_BUTTON = 1162,
        IDC_LINEAR_X = 1206,
        IDC_LOG_X = 1207,
        IDC_PROBABILITY_X = 1208,
        IDC_LINEAR_Y = 1209,
        IDC_LOG_Y = 1210,
    };

    // The global defaults: no document, data ranges 0; the caller fills the record.
    explicit CScaleDialog(CWnd* parent);
    // A graph: the record is a copy of the graph's, the ranges are its data's; the graph's
    // polar-changed flag is cleared.
    CScaleDialog(CWnd* parent, GraphSettingsDocument* document);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnAutoscaleX();
    void OnAutoscaleY();
    void OnUsePolarScale();
    void OnLinearX();
    void OnLogOrProbX();

    ScaleSettings scale;  // the record being edited
    // The data ranges shown read-only.
    float dataXMax = 0.0f;
    float dataYMax = 0.0f;
    float dataXMin = 0.0f;
    float dataYMin = 0.0f;

private:
    void Connect();
    void ApplyAutoscale(int autoId, int symmetricId, int zeroId, int firstManualId);

    GraphSettingsDocument* document_ = nullptr;
    int polarAtStart_ = 0;
};
