/*
 * Moves the sampling range and spacing between the dialog's fields and the caller's record by way
 * of a working copy. OnInitDialog refreshes the copy and shows it; OnOK reads the fields into it,
 * checks them and assigns the whole record at once before the dialog ends. ShowParams is the one
 * path from the copy to the fields, so a refused entry comes back as the parser understood it.
 */
#include "analysis/CSamplingDlg.h"

#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "stack/PlotableStackObject.h"

namespace {
void Refuse(CWnd* owner, const char* text) { GetUi().MessageBox(owner, "", text, MB_OK | MB_ICONSTOP); }
}  // namespace

CSamplingDlg::CSamplingDlg(CWnd* parent, SamplingParams& params)
    : CDialog("CSamplingDlg", parent), params_(params), work_(params) {
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

bool CSamplingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    work_ = params_;
    ShowParams();
    return true;
}

void CSamplingDlg::ShowParams() {
    if (work_.byIndexes) {
        CheckRadioButton(IDC_BY_INDEXES, IDC_BY_VALUES, IDC_BY_INDEXES);
        SetDlgItemText(IDC_START, StrPrintf("%ld", long(work_.firstIndex)));
        SetDlgItemText(IDC_STOP, StrPrintf("%ld", long(work_.lastIndex)));
    } else {
        CheckRadioButton(IDC_BY_INDEXES, IDC_BY_VALUES, IDC_BY_VALUES);
        SetDlgItemText(IDC_START, StrPrintf("%G", work_.x1));
        SetDlgItemText(IDC_STOP, StrPrintf("%G", work_.x2));
    }
    if (work_.byStep) {
        CheckRadioButton(IDC_BY_STEP, IDC_BY_COUNT, IDC_BY_STEP);
        SetDlgItemText(IDC_SPACING, StrPrintf("%G", work_.step));
    } else {
        CheckRadioButton(IDC_BY_STEP, IDC_BY_COUNT, IDC_BY_COUNT);
        SetDlgItemText(IDC_SPACING, StrPrintf("%ld", long(work_.count)));
    }
}

void CSamplingDlg::OnOK() {
    // A refused range does not return at once: the spacing must be read into the copy too, or
    // ShowParams would overwrite what was typed there with the old value. When both are wrong, two
    // messages appear.
    bool rangeRefused = false;
    if (IsDlgButtonChecked(IDC_BY_INDEXES) == BST_CHECKED) {
        work_.byIndexes = 1;
        work_.firstIndex = ParseLeadingLong(GetDlgItemText(IDC_START));
        work_.lastIndex = ParseLeadingLong(GetDlgItemText(IDC_STOP));
        if (work_.firstIndex < 0 || work_.lastIndex < 0) {
            Refuse(this, kSamplingIndicesNegative);
            rangeRefused = true;
        } else if (work_.lastIndex <= work_.firstIndex) {
            Refuse(this, kSamplingIndicesUnordered);
            rangeRefused = true;
        }
    } else {
        work_.byIndexes = 0;
        work_.x1 = ParseLeadingDouble(GetDlgItemText(IDC_START));
        work_.x2 = ParseLeadingDouble(GetDlgItemText(IDC_STOP));
        // Written as a negated comparison so that a NaN bound is refused along with equal and
        // reversed ones.
        if (!(work_.x2 > work_.x1)) {
            Refuse(this, kSamplingValuesUnordered);
            rangeRefused = true;
        }
    }

    if (IsDlgButtonChecked(IDC_BY_STEP) == BST_CHECKED) {
        work_.byStep = 1;
        work_.step = ParseLeadingDouble(GetDlgItemText(IDC_SPACING));
        // Negated for the same reason: NaN fails here as zero does.
        if (!(work_.step > 0.0)) {
            Refuse(this, kSamplingStepNotPositive);
            ShowParams();
            return;
        }
    } else {
        work_.byStep = 0;
        work_.count = ParseLeadingLong(GetDlgItemText(IDC_SPACING));
        if (work_.count < 2) {
            Refuse(this, kSamplingTooFewPoints);
            ShowParams();
            return;
        }
    }

    if (rangeRefused) {
        ShowParams();
        return;
    }
    params_ = work_;
    EndDialog(IDOK);
}
