// Edit Preferences: graph defaults, the curve and background colours, the size of exported
// metafiles, the base frequency and the harmonic range of harmonic tables, the magnitude-duration
// curve set, null gaps and date stamps in exported text. It edits its own fields; the caller
// copies the preferences in and, on OK, back.
#pragma once

#include <cstdint>
#include <string>

#include "common/Preferences.h"
#include "platform/CDialog.h"

class CPreferencesDialog : public CDialog {
public:
    enum {
        IDC_COLOR_LIST = 1009,
        IDC_INITIAL_DB = 1033,
        IDC_INITIAL_CB = 1034,
        IDC_LEGEND_ACTIVE = 1035,
        IDC_FILTER_POINTS = 1036,
        IDC_LINE_STYLES = 1037,
        IDC_SWATCH = 1048,
        IDC_CHANGE_COLOR = 1049,
        IDC_DEFAULTS = 1060,
        IDC_INCHES = 1100,
        IDC_MILLIMETERS = 1101,
        IDC_X_SIZE_LABEL = 1102,
        IDC_Y_SIZE_LABEL = 1103,
        IDC_WMF_X = 1106,
        IDC_WMF_Y = 1107,
        IDC_BASE_FREQUENCY = 1108,
        IDC_HELP_BUTTON = 1162,
        IDC_CBEMA = 1166,
        IDC_ITIC = 1167,
        IDC_SEMI = 1168,
        IDC_DPDT = 1169,
        IDC_NULL_GAP = 1170,
        IDC_POWER_SUPPLY = 1171,
        IDC_PLC = 1172,
        IDC_DATE_EXPORT = 1173,
        IDC_HIGHEST_HARMONIC = 1204,
        IDC_EVEN_HARMONICS = 1205,
    };

    // Every field 0.
    explicit CPreferencesDialog(CWnd* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

    // The colour of the selected list entry, found by its text; null without a selection.
    COLORREF* FindColorSlot();
    void OnChangeColor();
    void OnDblClkColorList();
    void OnSelChangeColorList();
    void OnDefaults();
    // The swatch shows the selected entry's colour.
    void OnDrawItem();
    void OnInches();
    void OnMillimeters();

    // The list's 22 entries, in order; each names one colour of the set (the seventh has none).
    static constexpr int kColorEntries = 22;
    static std::string ColorEntryText(int index);

    ColorSet Colors{};
    int WmfInches = 0;
    int MagDur = 0;
    int InitialCB = 0;
    int InitialDB = 0;
    int FilterPoints = 0;
    int LegendActive = 0;
    double BaseFrequency = 0.0;
    int EvenHarmonics = 0;
    unsigned HighestHarmonic = 0;
    std::int32_t PngX = 0;  // carried through unchanged
    std::int32_t PngY = 0;
    double WmfX = 0.0;
    double WmfY = 0.0;
    int LineStyles = 0;
    int DateExport = 0;
    int NullGap = 0;

private:
    void ShowSizeUnit();
    void ConvertSizes(bool toMillimetres);
};
