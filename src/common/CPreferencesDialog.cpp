/*
 * Edits a private copy of the preferences: most fields travel through DoDataExchange, while the
 * magnitude-duration radios, the unit radios and the colours are handled by code of their own.
 * OnInitDialog puts these on screen, click handlers change Colors and WmfInches at once, and OnOK
 * reads MagDur back before the base class takes over. The colour handlers share FindColorSlot,
 * which turns the selected row into a pointer into Colors, and use OnDrawItem to refresh the
 * swatch.
 */
#include "common/CPreferencesDialog.h"

#include <iterator>
#include <optional>

#include "common/KelmHelpers.h"
#include "platform/Numbers.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The magnitude-duration radios in the order of their MagDur values; anything past them is PLC.
constexpr int kMagDurRadios[] = {CPreferencesDialog::IDC_CBEMA, CPreferencesDialog::IDC_ITIC,
                                 CPreferencesDialog::IDC_SEMI, CPreferencesDialog::IDC_DPDT,
                                 CPreferencesDialog::IDC_POWER_SUPPLY, CPreferencesDialog::IDC_PLC};
constexpr int kMagDurCount = int(std::size(kMagDurRadios));

}  // namespace

CPreferencesDialog::CPreferencesDialog(CWnd* parent) : CDialog("CPreferencesDialog", parent) {
    On(IDC_CHANGE_COLOR, BN_CLICKED, [this] { OnChangeColor(); });
    On(IDC_COLOR_LIST, LBN_DBLCLK, [this] { OnDblClkColorList(); });
    On(IDC_COLOR_LIST, LBN_SELCHANGE, [this] { OnSelChangeColorList(); });
    On(IDC_DEFAULTS, BN_CLICKED, [this] { OnDefaults(); });
    On(IDC_INCHES, BN_CLICKED, [this] { OnInches(); });
    On(IDC_MILLIMETERS, BN_CLICKED, [this] { OnMillimeters(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

// Gives the six fixed names first, then numbered curves: index 5 is "Y Axes", 6 is "Curve 1" and
// 21 is "Curve 16". An index outside 0 to 21 gives an empty text. FindColorSlot matches on these
// texts, so no two may be alike.
std::string CPreferencesDialog::ColorEntryText(int index) {
    static const char* const kNamed[] = {"Window Background", "Graph Background", "Text",
                                         "Grid and Ticks",    "X Axis",           "Y Axes"};
    constexpr int named = int(std::size(kNamed));
    if (index < 0 || index >= kColorEntries) return {};
    if (index < named) return kNamed[index];
    return StrPrintf("Curve %d", index - named + 1);
}

void CPreferencesDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Check(dx, IDC_INITIAL_CB, InitialCB);
    DDX_Check(dx, IDC_INITIAL_DB, InitialDB);
    DDX_Check(dx, IDC_FILTER_POINTS, FilterPoints);
    DDX_Check(dx, IDC_LEGEND_ACTIVE, LegendActive);
    DDX_Text(dx, IDC_BASE_FREQUENCY, BaseFrequency);
    DDV_MinMaxDouble(dx, BaseFrequency, 0.1, 440.0);
    DDX_Check(dx, IDC_EVEN_HARMONICS, EvenHarmonics);
    DDX_Text(dx, IDC_HIGHEST_HARMONIC, HighestHarmonic);
    DDV_MinMaxUInt(dx, HighestHarmonic, 1, 100);
    // The size limits hold for the number as shown, whichever unit is chosen: 1 to 500 inches or 1
    // to 500 mm.
    DDX_Text(dx, IDC_WMF_X, WmfX);
    DDV_MinMaxDouble(dx, WmfX, 1.0, 500.0);
    DDX_Text(dx, IDC_WMF_Y, WmfY);
    DDV_MinMaxDouble(dx, WmfY, 1.0, 500.0);
    DDX_Check(dx, IDC_LINE_STYLES, LineStyles);
    DDX_Check(dx, IDC_DATE_EXPORT, DateExport);
    DDX_Check(dx, IDC_NULL_GAP, NullGap);
}

bool CPreferencesDialog::OnInitDialog() {
    const int magDur = MagDur >= 0 && MagDur < kMagDurCount ? MagDur : kMagDurCount - 1;
    // The radio ids have a gap at 1170, the null-gap check box, so each radio is set on its own
    // rather than by a range of ids.
    for (int i = 0; i < kMagDurCount; ++i) CheckDlgButton(kMagDurRadios[i], i == magDur ? BST_CHECKED : BST_UNCHECKED);
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_INCHES, IDC_MILLIMETERS, WmfInches ? IDC_INCHES : IDC_MILLIMETERS);
    ShowSizeUnit();
    LbResetContent(IDC_COLOR_LIST);
    for (int i = 0; i < kColorEntries; ++i) LbAddString(IDC_COLOR_LIST, ColorEntryText(i));
    // Setting the selection from code sends no LBN_SELCHANGE, so the swatch is drawn explicitly
    // afterwards.
    LbSetCurSel(IDC_COLOR_LIST, 0);
    OnDrawItem();
    return true;
}

void CPreferencesDialog::OnOK() {
    // PLC is the fallback: the loop stops before it, and MagDur stays 5 when no earlier radio is
    // checked.
    MagDur = kMagDurCount - 1;
    for (int i = 0; i < kMagDurCount - 1; ++i)
        if (IsDlgButtonChecked(kMagDurRadios[i]) == BST_CHECKED) MagDur = i;
    CDialog::OnOK();
}

COLORREF* CPreferencesDialog::FindColorSlot() {
    const int row = LbGetCurSel(IDC_COLOR_LIST);
    if (row < 0) return nullptr;
    const std::string text = LbGetText(IDC_COLOR_LIST, row);
    // Same order as the names in ColorEntryText, so a change to one needs the other. Later entries
    // map to the curves: "Curve 1", entry 6, is curve[0].
    COLORREF* named[] = {&Colors.desktop, &Colors.background, &Colors.text,
                         &Colors.foreground, &Colors.xaxis, &Colors.yaxis};
    for (int i = 0; i < kColorEntries; ++i) {
        if (ColorEntryText(i) != text) continue;
        return i < int(std::size(named)) ? named[i] : &Colors.curve[i - int(std::size(named))];
    }
    return nullptr;
}

void CPreferencesDialog::OnChangeColor() {
    COLORREF* slot = FindColorSlot();
    if (!slot) return;
    if (std::optional<COLORREF> chosen = GetUi().ChooseColor(this, *slot)) {
        *slot = *chosen;
        OnDrawItem();
    }
}

void CPreferencesDialog::OnDblClkColorList() { PostCommand(IDC_CHANGE_COLOR); }

void CPreferencesDialog::OnSelChangeColorList() { OnDrawItem(); }

void CPreferencesDialog::OnDefaults() {
    CopyColorSet(Colors, kFactoryColorSet);
    OnDrawItem();
}

void CPreferencesDialog::OnDrawItem() {
    if (const COLORREF* slot = FindColorSlot()) SetSwatchColour(IDC_SWATCH, *slot);
}

void CPreferencesDialog::ShowSizeUnit() {
    SetDlgItemText(IDC_X_SIZE_LABEL, WmfInches ? "X (inches):" : "X (mm):");
    SetDlgItemText(IDC_Y_SIZE_LABEL, WmfInches ? "Y (inches):" : "Y (mm):");
}

void CPreferencesDialog::ConvertSizes(bool toMillimetres) {
    for (int id : {IDC_WMF_X, IDC_WMF_Y}) {
        // Works on the text in the fields, not on WmfX and WmfY, which follow at the next
        // exchange. SetDlgItemDouble writes three significant digits: 8.5 inches become 215.9 and
        // show as 216, which converts back to 8.5.
        const double size = GetDlgItemDouble(this, id);
        SetDlgItemDouble(this, id, toMillimetres ? size * kMillimetresPerInch : size / kMillimetresPerInch);
    }
}

// A click on the unit already chosen leaves the sizes as they are.
void CPreferencesDialog::OnInches() {
    if (WmfInches) return;
    WmfInches = 1;
    ShowSizeUnit();
    ConvertSizes(false);
}

void CPreferencesDialog::OnMillimeters() {
    if (!WmfInches) return;
    WmfInches = 0;
    ShowSizeUnit();
    ConvertSizes(true);
}
