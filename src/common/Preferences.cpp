/*
 * Holds the user's settings in memory and moves them to and from one section of an INI file. The
 * constructor starts from the factory colours and lets Load replace each stored field with the
 * file's value or its default. The three Edit methods give a dialog a copy of the fields, and on
 * OK they copy the result back and call Save, which rewrites the whole section. Load and Save each
 * list the keys by hand, so a new setting needs a line in both, with the same key, and in
 * CopyEditedFields if the Preferences dialog edits it.
 */
#include "common/Preferences.h"

#include <utility>

#include "common/CGridDialog.h"
#include "common/CPreferencesDialog.h"
#include "common/CScaleDialog.h"
#include "common/KelmHelpers.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace {

const char kSection[] = "Preferences";

// Curves count from 0 in the array but from 1 in the file: index 0 is stored as "color_curve1" and
// index 15 as "color_curve16".
std::string CurveKey(int i) { return StrPrintf("color_curve%d", i + 1); }

// What the Preferences dialog edits, between the preferences and the dialog (either way).
template <class From, class To>
void CopyEditedFields(const From& from, To& to) {
    to.InitialCB = from.InitialCB;
    to.InitialDB = from.InitialDB;
    to.FilterPoints = from.FilterPoints;
    to.LegendActive = from.LegendActive;
    to.LineStyles = from.LineStyles;
    to.BaseFrequency = from.BaseFrequency;
    to.PngX = from.PngX;
    to.PngY = from.PngY;
    to.WmfX = from.WmfX;
    to.WmfY = from.WmfY;
    to.WmfInches = from.WmfInches;
    to.DateExport = from.DateExport;
    to.NullGap = from.NullGap;
    to.MagDur = from.MagDur;
    to.EvenHarmonics = from.EvenHarmonics;
    // The cast takes its type from the destination, so the one template works in both directions
    // even if the dialog holds this number in another type than Preferences does.
    to.HighestHarmonic = decltype(to.HighestHarmonic)(from.HighestHarmonic);
    // Goes through CopyColorSet rather than plain assignment so that the receiving side keeps its
    // own flag.
    CopyColorSet(to.Colors, from.Colors);
}

}  // namespace

// Assigns the whole struct and then puts the destination's own flag back. A colour added to
// ColorSet is therefore copied without a change here, while a second field that must stay put
// would need the same save and restore.
void CopyColorSet(ColorSet& destination, const ColorSet& source) {
    const COLORREF flag = destination.flag;
    destination = source;
    destination.flag = flag;
}

void CopyScaleSettings(ScaleSettings& destination, const ScaleSettings& source) { destination = source; }

void CopyGridSettings(GridSettings& destination, const GridSettings& source) { destination = source; }

// The member initializer has already given Colors the factory values, flag included. CopyColorSet
// leaves that flag at 1, and Load does not touch it either.
Preferences::Preferences(std::string iniPath) : iniPath_(std::move(iniPath)) {
    CopyColorSet(Colors, kFactoryColorSet);
    Load();
}

// Replaces the fields in memory, so calling it again drops changes that were not saved: a key
// missing from the file sets its field back to the default instead of leaving the current value.
void Preferences::Load() {
    const std::string& p = iniPath_;
    // Default-constructed structs supply the scale and grid defaults, which keeps those numbers in
    // the struct definitions alone.
    const ScaleSettings ds;
    const GridSettings dg;

    auto Int = [&](const char* key, int def) { return GetPrivateProfileInt(kSection, key, def, p); };
    auto Long = [&](const char* key, std::int32_t def) { return GetIniLong(kSection, key, def, p); };
    auto Double = [&](const char* key, double def) { return GetIniDouble(kSection, key, def, p); };
    // GetIniFloat returns a double, so the value is narrowed back to the field's type here.
    auto Float = [&](const char* key, float def) { return float(GetIniFloat(kSection, key, def, p)); };
    // Colours are stored as signed 32-bit numbers. The casts here and in Save undo each other, so
    // the bits of a colour survive the round trip.
    auto Color = [&](const std::string& key, COLORREF def) {
        return COLORREF(GetIniLong(kSection, key, std::int32_t(def), p));
    };

    // The defaults of this group are written out here and again as member initializers in the
    // class. The two must agree, or a missing key would give another value than the class
    // declares.
    InitialCB = Int("InitialCB", 0);
    InitialDB = Int("InitialDB", 0);
    FilterPoints = Int("FilterPoints", 0);
    LegendActive = Int("LegendActive", 1);
    LineStyles = Int("LineStyles", 1);
    BaseFrequency = Double("BaseFrequency", 60.0);
    PngX = Int("PngX", 640);
    PngY = Int("PngY", 480);
    WmfX = Double("WmfX", 6.0);
    WmfY = Double("WmfY", 4.0);
    WmfInches = Int("WmfInches", 1);
    DateExport = Int("DateExport", 1);
    NullGap = Int("NullGap", 0);
    MagDur = Int("MagDur", 0);
    EvenHarmonics = Int("EvenHarmonics", 0);
    HighestHarmonic = Int("HighestHarmonic", 25);

    // Each colour falls back to its own factory entry, so a file holding just a few colour keys
    // changes those and leaves the rest at factory values.
    const ColorSet& f = kFactoryColorSet;
    Colors.desktop = Color("color_desktop", f.desktop);
    Colors.background = Color("color_background", f.background);
    Colors.foreground = Color("color_foreground", f.foreground);
    Colors.text = Color("color_text", f.text);
    Colors.xaxis = Color("color_xaxis", f.xaxis);
    Colors.yaxis = Color("color_yaxis", f.yaxis);
    for (int i = 0; i < 16; ++i) Colors.curve[i] = Color(CurveKey(i), f.curve[i]);

    Grid.eGrid = Int("eGrid", dg.eGrid);
    Grid.bGridFront = Int("bGridFront", dg.bGridFront);
    Grid.bMajorX = Int("bMajorX", dg.bMajorX);
    Grid.bMinorX = Int("bMinorX", dg.bMinorX);
    Grid.bMajorY = Int("bMajorY", dg.bMajorY);
    Grid.bMinorY = Int("bMinorY", dg.bMinorY);

    ScaleSettings& s = Scale;
    s.bZeroY = Int("bZeroY", ds.bZeroY);
    s.bZeroX = Int("bZeroX", ds.bZeroX);
    s.bSymmetricY = Int("bSymmetricY", ds.bSymmetricY);
    s.bSymmetricX = Int("bSymmetricX", ds.bSymmetricX);
    s.bAutoX = Int("bAutoX", ds.bAutoX);
    s.bAutoY = Int("bAutoY", ds.bAutoY);
    s.fGridX = Float("fGridX", ds.fGridX);
    s.fGridY = Float("fGridY", ds.fGridY);
    // These four keys must pair with the fields exactly as in Save. A Y maximum of 100 is written
    // under "fMinX" and comes back into fYMax through the same key; changing the pairing on one
    // side would exchange limits in files already written.
    s.fXMax = Float("fMaxX", ds.fXMax);
    s.fYMax = Float("fMinX", ds.fYMax);
    s.fXMin = Float("fMaxY", ds.fXMin);
    s.fYMin = Float("fMinY", ds.fYMin);
    s.uTicX = Long("uTicX", ds.uTicX);
    s.uTicY = Long("uTicY", ds.uTicY);
    s.bPolar = Int("bPolar", ds.bPolar);
    s.bLogX = Int("bLogX", ds.bLogX);
    s.bLogY = Int("bLogY", ds.bLogY);
    s.bProbX = Int("bProbX", ds.bProbX);
}

// Writes the keys one by one and gathers the outcome in ok. Nothing is rolled back after a
// failure, so the file may then hold a mix of new and older values.
bool Preferences::Save() const {
    const std::string& p = iniPath_;
    bool ok = true;
    // The write stands to the left of && so that it still runs once ok is false; with the operands
    // exchanged, the first failure would skip every later key.
    auto Int = [&](const char* key, int v) { ok = WriteIniInt(kSection, key, v, p) && ok; };
    auto Long = [&](const std::string& key, std::int32_t v) { ok = WriteIniLong(kSection, key, v, p) && ok; };
    auto Double = [&](const char* key, double v) { ok = WriteIniDouble(kSection, key, v, p) && ok; };
    auto Float = [&](const char* key, float v) { ok = WriteIniFloat(kSection, key, v, p) && ok; };
    // Passes through Long, so a failed colour write also clears ok.
    auto Color = [&](const std::string& key, COLORREF c) { Long(key, std::int32_t(c)); };

    Int("InitialDB", InitialDB);
    Int("InitialCB", InitialCB);
    Int("LegendActive", LegendActive);
    Int("LineStyles", LineStyles);
    Int("FilterPoints", FilterPoints);
    Int("PngX", PngX);
    Int("PngY", PngY);
    Double("WmfX", WmfX);
    Double("WmfY", WmfY);
    Int("WmfInches", WmfInches);
    Double("BaseFrequency", BaseFrequency);
    Color("color_background", Colors.background);
    Color("color_desktop", Colors.desktop);
    Color("color_foreground", Colors.foreground);
    Color("color_text", Colors.text);
    Color("color_xaxis", Colors.xaxis);
    Color("color_yaxis", Colors.yaxis);
    for (int i = 0; i < 16; ++i) Color(CurveKey(i), Colors.curve[i]);
    Int("eGrid", Grid.eGrid);
    Int("bGridFront", Grid.bGridFront);
    Int("bMajorX", Grid.bMajorX);
    Int("bMinorX", Grid.bMinorX);
    Int("bMajorY", Grid.bMajorY);
    Int("bMinorY", Grid.bMinorY);
    Int("bZeroY", Scale.bZeroY);
    Int("bZeroX", Scale.bZeroX);
    Int("bSymmetricY", Scale.bSymmetricY);
    Int("bSymmetricX", Scale.bSymmetricX);
    Int("bAutoX", Scale.bAutoX);
    Int("bAutoY", Scale.bAutoY);
    Float("fGridX", Scale.fGridX);
    Float("fGridY", Scale.fGridY);
    Float("fMaxX", Scale.fXMax);
    Float("fMinX", Scale.fYMax);
    Float("fMaxY", Scale.fXMin);
    Float("fMinY", Scale.fYMin);
    Long("uTicX", Scale.uTicX);
    Long("uTicY", Scale.uTicY);
    Int("bPolar", Scale.bPolar);
    Int("bLogX", Scale.bLogX);
    Int("bProbX", Scale.bProbX);
    Int("bLogY", Scale.bLogY);
    Int("DateExport", DateExport);
    Int("NullGap", NullGap);
    Int("MagDur", MagDur);
    Int("EvenHarmonics", EvenHarmonics);
    Long("HighestHarmonic", HighestHarmonic);
    return ok;
}

// The dialog works on its own copy of Scale, which is why Cancel needs no undo. The return value
// is the dialog's answer and does not tell whether Save succeeded.
int Preferences::EditScale(CWnd* parent) {
    CScaleDialog dialog(parent);
    CopyScaleSettings(dialog.scale, Scale);
    const int result = dialog.DoModal();
    if (result == IDOK) {
        CopyScaleSettings(Scale, dialog.scale);
        Save();
    }
    return result;
}

// Follows the same steps as EditScale, with Grid as the copied struct.
int Preferences::EditGrid(CWnd* parent) {
    CGridDialog dialog(parent);
    CopyGridSettings(dialog.grid, Grid);
    const int result = dialog.DoModal();
    if (result == IDOK) {
        CopyGridSettings(Grid, dialog.grid);
        Save();
    }
    return result;
}

int Preferences::EditPreferences(CWnd* parent) {
    CPreferencesDialog dialog(parent);
    // Fills the dialog before DoModal shows it. The same template carries the fields back after
    // OK, so a field listed there travels both ways.
    CopyEditedFields(*this, dialog);
    if (dialog.DoModal() != IDOK) return 0;
    CopyEditedFields(dialog, *this);
    Save();
    return 1;
}
