/*
 * Loads a graph's scale record into a private copy, lets the controls edit it and writes it back
 * in OnOK; without a document the result stays in scale for the caller. DoDataExchange moves the
 * check boxes and numbers, whereas the axis-type radios are set in OnInitDialog and read in OnOK.
 * In between, the click handlers touch just the controls, not the record, and keep polar axes and
 * a logarithmic or probability X axis from being chosen together.
 */
#include "common/CScaleDialog.h"

#include <algorithm>
#include <cfloat>

#include "common/GraphSettingsDocument.h"

namespace {

// The largest grid unit is the float nearest 1e15.
constexpr float kGridUnitMin = 1e-15f;
constexpr float kGridUnitMax = 999999986991104.0f;
constexpr unsigned kTicsMax = 20;

// A document's range as the dialog's float: an empty range (the largest double) stays in reach.
float RangeAsFloat(double value) { return float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX))); }

void ExchangeTics(CDataExchange& dx, int id, int& tics) {
    // The record holds an int, but exchange and check work on an unsigned, so the value makes a
    // round trip through a local copy.
    unsigned value = unsigned(tics);
    DDX_Text(dx, id, value);
    DDV_MinMaxUInt(dx, value, 0, kTicsMax);
    tics = int(value);
}

void ExchangeGridUnit(CDataExchange& dx, int id, float& unit) {
    DDX_Text(dx, id, unit);
    DDV_MinMaxFloat(dx, unit, kGridUnitMin, kGridUnitMax);
}

}  // namespace

CScaleDialog::CScaleDialog(CWnd* parent) : CDialog("CScaleDialog", parent) { Connect(); }

CScaleDialog::CScaleDialog(CWnd* parent, GraphSettingsDocument* document)
    : CDialog("CScaleDialog", parent), document_(document) {
    Connect();
    if (!document_) return;
    CopyScaleSettings(scale, document_->ScaleRecord());
    dataXMax = RangeAsFloat(document_->DataXMax());
    dataYMax = RangeAsFloat(document_->DataYMax());
    dataXMin = RangeAsFloat(document_->DataXMin());
    dataYMin = RangeAsFloat(document_->DataYMin());
    // Kept for OnOK, which detects a switch of polar axes by comparing with it. Clearing the flag
    // here drops what an earlier dialog left.
    polarAtStart_ = scale.bPolar;
    document_->SetPolarChanged(false);
}

void CScaleDialog::Connect() {
    On(IDC_AUTO_X, BN_CLICKED, [this] { OnAutoscaleX(); });
    On(IDC_AUTO_Y, BN_CLICKED, [this] { OnAutoscaleY(); });
    On(IDC_POLAR, BN_CLICKED, [this] { OnUsePolarScale(); });
    On(IDC_LINEAR_X, BN_CLICKED, [this] { OnLinearX(); });
    On(IDC_LOG_X, BN_CLICKED, [this] { OnLogOrProbX(); });
    On(IDC_PROBABILITY_X, BN_CLICKED, [this] { OnLogOrProbX(); });
    // The Y axis type has no bearing on other controls; OnOK reads it from the radio.
    On(IDC_LINEAR_Y, BN_CLICKED, [] {});
    On(IDC_LOG_Y, BN_CLICKED, [] {});
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

void CScaleDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Check(dx, IDC_ZERO_X, scale.bZeroX);
    DDX_Check(dx, IDC_ZERO_Y, scale.bZeroY);
    DDX_Check(dx, IDC_SYMMETRIC_X, scale.bSymmetricX);
    DDX_Check(dx, IDC_SYMMETRIC_Y, scale.bSymmetricY);
    DDX_Check(dx, IDC_AUTO_X, scale.bAutoX);
    DDX_Check(dx, IDC_AUTO_Y, scale.bAutoY);
    DDX_Check(dx, IDC_POLAR, scale.bPolar);
    DDX_Text(dx, IDC_MIN_X, scale.fXMin);
    DDX_Text(dx, IDC_MAX_X, scale.fXMax);
    DDX_Text(dx, IDC_MIN_Y, scale.fYMin);
    DDX_Text(dx, IDC_MAX_Y, scale.fYMax);
    ExchangeGridUnit(dx, IDC_GRID_X, scale.fGridX);
    ExchangeTics(dx, IDC_TICS_X, scale.uTicX);
    ExchangeGridUnit(dx, IDC_GRID_Y, scale.fGridY);
    ExchangeTics(dx, IDC_TICS_Y, scale.uTicY);
    // The data ranges are only shown: nothing the user can do to them is read back.
    if (!dx.m_bSaveAndValidate) {
        DDX_Text(dx, IDC_DATA_MIN_X, dataXMin);
        DDX_Text(dx, IDC_DATA_MAX_X, dataXMax);
        DDX_Text(dx, IDC_DATA_MIN_Y, dataYMin);
        DDX_Text(dx, IDC_DATA_MAX_Y, dataYMax);
    }
}

bool CScaleDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Logarithmic wins if a record has both X flags set.
    const int xAxis = scale.bLogX ? IDC_LOG_X : scale.bProbX ? IDC_PROBABILITY_X : IDC_LINEAR_X;
    CheckRadioButton(IDC_LINEAR_X, IDC_PROBABILITY_X, xAxis);
    CheckRadioButton(IDC_LINEAR_Y, IDC_LOG_Y, scale.bLogY ? IDC_LOG_Y : IDC_LINEAR_Y);
    OnAutoscaleX();
    OnAutoscaleY();
    // Polar axes cannot be logarithmic or probability axes: a record asking for both opens polar.
    OnUsePolarScale();
    // Has to follow OnUsePolarScale, which puts a polar record's X radio back to linear. The other
    // way round, a record with both polar and logarithmic X would lose its polar tick here.
    if (IsDlgButtonChecked(IDC_LOG_X) || IsDlgButtonChecked(IDC_PROBABILITY_X)) OnLogOrProbX();
    return true;
}

// Symmetry and forced zero belong to autoscaling and are cleared when it goes off; turning it on
// again does not bring them back. The limits, grid unit and tics are the reverse: open only
// without autoscaling.
void CScaleDialog::ApplyAutoscale(int autoId, int symmetricId, int zeroId, int firstManualId) {
    const bool on = IsDlgButtonChecked(autoId) == BST_CHECKED;
    if (!on) {
        CheckDlgButton(symmetricId, BST_UNCHECKED);
        CheckDlgButton(zeroId, BST_UNCHECKED);
    }
    EnableDlgItem(symmetricId, on);
    EnableDlgItem(zeroId, on);
    // Counts on four consecutive ids, minimum, maximum, grid unit and tics: 1135 to 1138 for X,
    // 1141 to 1144 for Y.
    for (int id = firstManualId; id < firstManualId + 4; ++id) EnableDlgItem(id, !on);
}

void CScaleDialog::OnAutoscaleX() { ApplyAutoscale(IDC_AUTO_X, IDC_SYMMETRIC_X, IDC_ZERO_X, IDC_MIN_X); }

void CScaleDialog::OnAutoscaleY() { ApplyAutoscale(IDC_AUTO_Y, IDC_SYMMETRIC_Y, IDC_ZERO_Y, IDC_MIN_Y); }

void CScaleDialog::OnUsePolarScale() {
    const bool polar = IsDlgButtonChecked(IDC_POLAR) == BST_CHECKED;
    SetDlgItemText(IDC_GROUP_X, polar ? "Theta Axis:" : "X Axis:");
    SetDlgItemText(IDC_GROUP_Y, polar ? "R Axis:" : "Y Axis:");
    if (polar) {
        // A probability scale left selected would feed angles to the probability transform.
        CheckRadioButton(IDC_LINEAR_X, IDC_PROBABILITY_X, IDC_LINEAR_X);
    }
    EnableDlgItem(IDC_LOG_X, !polar);
    EnableDlgItem(IDC_PROBABILITY_X, !polar);
}

void CScaleDialog::OnLinearX() { EnableDlgItem(IDC_POLAR, true); }

// The counterpart of OnUsePolarScale: the polar box stays disabled until OnLinearX frees it.
void CScaleDialog::OnLogOrProbX() {
    CheckDlgButton(IDC_POLAR, BST_UNCHECKED);
    EnableDlgItem(IDC_POLAR, false);
}

void CScaleDialog::OnOK() {
    // A field that fails its check keeps the dialog open and the graph's record as it was.
    if (!UpdateData(true)) return;
    scale.bLogX = IsDlgButtonChecked(IDC_LOG_X) == BST_CHECKED;
    scale.bProbX = IsDlgButtonChecked(IDC_PROBABILITY_X) == BST_CHECKED;
    scale.bLogY = IsDlgButtonChecked(IDC_LOG_Y) == BST_CHECKED;
    if (document_) {
        CopyScaleSettings(document_->ScaleRecord(), scale);
        // Ticking polar and unticking it again compares equal, so the flag is left cleared.
        if (scale.bPolar != polarAtStart_) document_->SetPolarChanged(true);
    }
    EndDialog(IDOK);
}
