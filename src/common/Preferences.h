// The user's settings: graph defaults, colours, axis scaling and grid, the base frequency, the
// harmonic range of harmonic tables, picture sizes, the magnitude-duration curve set, null gaps
// and date stamps in exported text. Kept in the section "Preferences" of the INI file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Ui.h"  // COLORREF, RGB

class CWnd;

struct ColorSet {
    COLORREF desktop = 0;
    COLORREF background = 0;
    COLORREF foreground = 0;
    COLORREF text = 0;
    COLORREF xaxis = 0;
    COLORREF yaxis = 0;
    COLORREF flag = 0;  // never saved, loaded or copied
    COLORREF curve[16] = {};

    bool operator==(const ColorSet&) const = default;
};

// The colours a new installation starts with, and what "Defaults" restores.
inline constexpr ColorSet kFactoryColorSet = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), 1,
    {RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 0, 255), RGB(255, 0, 0),
     RGB(0, 255, 255), RGB(192, 192, 192), RGB(80, 80, 80), RGB(128, 0, 128), RGB(0, 128, 0),
     RGB(128, 128, 128), RGB(0, 128, 128), RGB(0, 0, 128), RGB(128, 0, 0), RGB(128, 128, 0)},
};

// Axis scaling defaults. The four limits are kept in the INI file under keys that do not match
// them: X max under "fMaxX", Y max under "fMinX", X min under "fMaxY", Y min under "fMinY".
// Existing files hold them so.
struct ScaleSettings {
    int bZeroY = 0;
    int bZeroX = 0;
    int bSymmetricY = 0;
    int bSymmetricX = 0;
    int bAutoX = 1;
    int bAutoY = 1;
    float fGridX = 10.0f;
    float fGridY = 10.0f;
    float fXMax = 0.0f;  // key "fMaxX"
    float fYMax = 0.0f;  // key "fMinX"
    float fXMin = 0.0f;  // key "fMaxY"
    float fYMin = 0.0f;  // key "fMinY"
    int uTicX = 10;
    int uTicY = 10;
    int bPolar = 0;
    int bLogX = 0;
    int bLogY = 0;
    int bProbX = 0;

    bool operator==(const ScaleSettings&) const = default;
};

// eGrid: 0 thick, 1 thin, 2 dashed, 3 dotted lines.
struct GridSettings {
    int eGrid = 3;
    int bGridFront = 0;
    int bMajorX = 1;
    int bMinorX = 0;
    int bMajorY = 1;
    int bMinorY = 0;

    bool operator==(const GridSettings&) const = default;
};

// Every entry but the seventh.
void CopyColorSet(ColorSet& destination, const ColorSet& source);
void CopyScaleSettings(ScaleSettings& destination, const ScaleSettings& source);
void CopyGridSettings(GridSettings& destination, const GridSettings& source);

class Preferences {
public:
    // Factory colours, then Load from the file (which need not exist).
    explicit Preferences(std::string iniPath);

    // Every key of the section, a missing one (or a missing file) giving the field's default.
    // Never writes.
    void Load();
    // Writes every key of the section; false when a write failed (the others are still made).
    bool Save() const;

    const std::string& IniPath() const { return iniPath_; }

    // The editing dialogs, each on a copy: OK copies the edit back and saves the whole section;
    // Cancel changes nothing. EditScale and EditGrid return the dialog's result, EditPreferences
    // 1 on OK and 0 otherwise.
    int EditScale(CWnd* parent);
    int EditGrid(CWnd* parent);
    int EditPreferences(CWnd* parent);

    int InitialCB = 0;        // comment block initially on
    int InitialDB = 0;        // data block initially on
    int FilterPoints = 0;     // filter points for display
    int LegendActive = 1;     // legend initially on
    int LineStyles = 1;       // use line styles
    double BaseFrequency = 60.0;  // Hz
    int PngX = 640;           // exported raster picture, pixels
    int PngY = 480;
    double WmfX = 6.0;        // exported metafile, in the unit of WmfInches
    double WmfY = 4.0;
    int WmfInches = 1;        // 1 inches, 0 millimetres
    int DateExport = 1;       // date/time stamps in exported CSV files
    int NullGap = 0;          // use null gaps
    int MagDur = 0;           // magnitude-duration background curve set, 0 to 5
    int EvenHarmonics = 0;    // show even orders
    int HighestHarmonic = 25;
    ColorSet Colors = kFactoryColorSet;
    ScaleSettings Scale;
    GridSettings Grid;

private:
    std::string iniPath_;  // our own copy: the frame's text may go first
};
