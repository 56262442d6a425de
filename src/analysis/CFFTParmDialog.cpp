/*
 * Edits a copy of the FFT parameters. The caller fills params before DoModal and takes them back
 * on IDOK; in between, OnInitDialog shows them and OnOK reads the controls into them. OnOK closes
 * the dialog only once the item text is accepted.
 */
#include "analysis/CFFTParmDialog.h"

#include <cctype>
#include <string_view>

#include "common/KelmHelpers.h"
#include "platform/Ui.h"

namespace {

constexpr std::size_t kItemChars = 63;
// The order is fixed by the codes: index i stands for item -(i + 1), used by both ItemText and
// OnOK.
constexpr const char* kItemNames[] = {"RMS", "PEAK", "CF", "FF"};  // items -1 to -4

// The casts matter because tolower is undefined for negative values, which a plain char above 127
// may have.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

CFFTParmDialog::CFFTParmDialog(CWnd* parent) : CDialog("CFFTParmDialog", parent) {
    On(IDC_STEP, EN_CHANGE, [this] { OnStepOrItemChange(); });
    On(IDC_ITEM, EN_CHANGE, [this] { OnStepOrItemChange(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

std::string CFFTParmDialog::ItemText(int item) {
    // Item -3 gives index 2, "CF".
    if (item >= -4 && item <= -1) return kItemNames[-item - 1];
    return std::to_string(item);
}

bool CFFTParmDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The texts fire the step and item handler; the type radio is set from the record after them.
    SetDlgItemFloat(this, IDC_STEP, params.step);
    SetDlgItemFloat(this, IDC_FUNDAMENTAL, params.fundamental);
    SetDlgItemFloat(this, IDC_START, params.start);
    SetDlgItemText(IDC_ITEM, ItemText(params.item));
    SetDlgItemText(IDC_CYCLES, std::to_string(params.cycles));
    CheckRadioButton(IDC_SINGLE, IDC_SLIDING, params.type ? IDC_SLIDING : IDC_SINGLE);
    // An unknown window leaves the group unchecked here, and OnOK then reads it as 0, rectangular.
    if (params.window >= 0 && params.window <= 3) CheckRadioButton(IDC_RECTANGULAR, IDC_BARTLETT, IDC_RECTANGULAR + params.window);
    return true;
}

void CFFTParmDialog::OnStepOrItemChange() { CheckRadioButton(IDC_SINGLE, IDC_SLIDING, IDC_SLIDING); }

void CFFTParmDialog::OnOK() {
    // The other fields are stored before the item is checked; a refused item leaves them in the
    // copy only, which Cancel discards.
    params.type = std::int16_t(IsDlgButtonChecked(IDC_SLIDING) == BST_CHECKED ? 1 : 0);
    const int window = GetCheckedButton(this, IDC_RECTANGULAR, IDC_BARTLETT);
    params.window = std::int16_t(window ? window - IDC_RECTANGULAR : 0);
    params.step = float(GetDlgItemDouble(this, IDC_STEP));
    params.fundamental = float(GetDlgItemDouble(this, IDC_FUNDAMENTAL));
    params.start = float(GetDlgItemDouble(this, IDC_START));
    params.cycles = ClampCycles(ParseDialogUnsigned(GetDlgItemText(IDC_CYCLES)));

    const std::string text = CutToBytes(GetDlgItemText(IDC_ITEM), kItemChars);
    // Names are tried first, so only other text has to parse as a number; "cf" matches index 2 and
    // stores -3.
    for (int i = 0; i < 4; ++i) {
        if (EqualNoCase(text, kItemNames[i])) {
            params.item = -(i + 1);
            EndDialog(IDOK);
            return;
        }
    }
    bool ok = false;
    const std::int32_t item = ParseDialogSigned(text, &ok);
    if (!ok) {
        GetUi().MessageBox(this, "Error", "Invalid text entry.  Harmonic number, rms, peak, ff, or cf allowed.",
                           MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (item < 1) {
        GetUi().MessageBox(this, "Error", "Harmonic value must be > 0.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    params.item = item;
    EndDialog(IDOK);
}
