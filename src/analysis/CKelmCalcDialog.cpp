/*
 * Applies a chosen operation to one or two stack items and adds the result to the stack under the
 * file "DERIVED". Selection changes run through OnOperationChange, which looks the operation up in
 * CalcOperationTable and sets the result tag and the buttons from its row. OnDo checks the name,
 * collects the arguments and lets Execute call the matching method of the first item. Operation
 * options live in the shared CalcParams record, which the option dialogs edit and Execute reads,
 * so they carry over from one operation to the next. row_ and mode_ link the steps: GetArguments
 * relies on both, and OnDo sets row_ before calling it.
 */
#include "analysis/CKelmCalcDialog.h"

#include <cctype>

#include "analysis/CBinSizeDialog.h"
#include "analysis/CDFTParmDialog.h"
#include "analysis/CFFTParmDialog.h"
#include "analysis/CFilterDialog.h"
#include "analysis/CIDFTParmDialog.h"
#include "analysis/CSamplingDlg.h"
#include "analysis/CTimeShiftDialog.h"
#include "analysis/CalcParams.h"
#include "common/KelmHelpers.h"
#include "platform/Ui.h"
#include "res/StringIds.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"

namespace {


constexpr const char* kDerivedFile = "DERIVED";
constexpr std::size_t kNameChars = 63;
constexpr std::size_t kTagChars = 5;

// For gaps between the operation list, the table and Execute's switch, not for mistakes of the
// user.
void CodingError(CWnd* owner, const char* text) {
    GetUi().MessageBox(owner, "KELM - Coding Error", text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// Kind columns: WAVE SPEC SCAN - STAT TRND PROB HIST XY MGDR HST3
#define KINDS(w, sp, sc, st, tr, pr, hi, xy, mg, h3) {w, sp, sc, 0, st, tr, pr, hi, xy, mg, h3}
#define WAVE_ONLY KINDS(1, 0, 0, 0, 0, 0, 0, 0, 0, 0)
// Elementwise is the same set without probability and histogram items.
#define ARITHMETIC KINDS(1, 1, 1, 0, 1, 1, 1, 1, 0, 0)
#define ELEMENTWISE KINDS(1, 1, 1, 0, 1, 0, 0, 1, 0, 0)

// After the kind columns come needsSecond, constantAllowed, hasOptions and the operation's id.
// FindOperation searches by id, so the row order is free, but an operation without a row cannot
// run. The column marked "-" is 0 throughout, as KINDS fixes it.
const CalcOperationRow CalcOperationTable[kCalcOperationCount] = {
    {KINDS(1, 1, 1, 0, 1, 0, 0, 1, 1, 0), 1, 1, 0, CALC_ADD},
    {ELEMENTWISE, 1, 1, 0, CALC_SUBTRACT},
    {ARITHMETIC, 1, 1, 0, CALC_MULTIPLY},
    {ARITHMETIC, 1, 1, 0, CALC_DIVIDE},
    {ARITHMETIC, 0, 0, 0, CALC_NEGATE},
    {ARITHMETIC, 0, 0, 0, CALC_INVERT},
    {WAVE_ONLY, 0, 0, 1, CALC_FFT},
    {WAVE_ONLY, 0, 0, 1, CALC_DFT},
    {KINDS(0, 1, 0, 0, 0, 0, 0, 0, 0, 0), 0, 0, 1, CALC_IDFT},
    {WAVE_ONLY, 1, 0, 0, CALC_POWER},
    {WAVE_ONLY, 1, 0, 0, CALC_ENERGY},
    {WAVE_ONLY, 0, 0, 0, CALC_I_SQUARED_T},
    {KINDS(1, 0, 0, 0, 0, 1, 1, 1, 0, 0), 1, 0, 0, CALC_XY_COMBINE},
    {ELEMENTWISE, 0, 0, 0, CALC_SQUARE},
    {ELEMENTWISE, 0, 0, 0, CALC_SQUARE_ROOT},
    {ELEMENTWISE, 0, 0, 0, CALC_ABS_VALUE},
    {ELEMENTWISE, 1, 0, 0, CALC_VI_DB_RATIO},
    {ELEMENTWISE, 1, 0, 0, CALC_PWR_DB_RATIO},
    {KINDS(1, 0, 0, 0, 0, 0, 0, 1, 0, 0), 0, 0, 0, CALC_INTEGRATE},
    {KINDS(0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 0, 0, 0, CALC_CUM_PROB},
    {KINDS(0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 0, 0, 1, CALC_PROB_DIST},
    {WAVE_ONLY, 0, 0, 1, CALC_FILTER},
    {WAVE_ONLY, 0, 0, 1, CALC_TIME_SHIFT},
    {KINDS(1, 1, 1, 0, 0, 0, 0, 1, 0, 0), 0, 0, 1, CALC_SAMPLING},
    {WAVE_ONLY, 0, 0, 1, CALC_WINDOW_FUNCTION},
    {WAVE_ONLY, 0, 0, 0, CALC_AUTO_CORRELATION},
    {WAVE_ONLY, 1, 0, 0, CALC_CROSS_CORRELATION},
    {WAVE_ONLY, 1, 0, 0, CALC_TRANSFER_FUNCTION},
    {WAVE_ONLY, 1, 0, 0, CALC_COHERENCE_FUNCTION},
};

#undef KINDS
#undef WAVE_ONLY
#undef ARITHMETIC
#undef ELEMENTWISE

// The tag becomes part of the result's name, so OnOperationChange shows it beforehand and
// CheckResultName reads it back from the dialog. Operations not listed keep the first item's tag,
// cut to five bytes; an FFT gives a trend when sliding and a spectrum when single.
std::string CalcResultTag(int nameId, const std::string& firstTag, int fftType) {
    switch (nameId) {
    case CALC_FFT: return fftType != 0 ? TAG_TRND : TAG_SPEC;
    case CALC_DFT: return TAG_SPEC;
    case CALC_IDFT:
    case CALC_XY_COMBINE: return TAG_WAVE;
    case CALC_CUM_PROB: return TAG_PROB;
    case CALC_PROB_DIST: return TAG_HIST;
    // The coherence result is a trend, tagged as the transfer function's.
    case CALC_TRANSFER_FUNCTION:
    case CALC_COHERENCE_FUNCTION: return TAG_SCAN;
    default: return CutToBytes(firstTag, kTagChars);
    }
}

CKelmCalcDialog::CKelmCalcDialog(CWnd* parent, Stack& stack) : CDialog("CKelmCalcDialog", parent), stack_(stack) {
    On(IDC_OPERATIONS, LBN_SELCHANGE, [this] { OnOperationSelChange(); });
    On(IDC_OPERATIONS, LBN_DBLCLK, [this] { OnOperationDblClk(); });
    On(IDC_ARGUMENT1, LBN_SELCHANGE, [this] { OnArgumentChange(); });
    On(IDC_DO, BN_CLICKED, [this] { OnDo(); });
    On(IDC_OPTIONS, BN_CLICKED, [this] { OnOptions(); });
    On(IDC_CONSTANT, BN_CLICKED, [this] { OnConstant(); });
    On(IDC_CURVE, BN_CLICKED, [this] { OnCurve(); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
    On(IDC_NAME1, EN_CHANGE, [this] { UpperCaseTyped(IDC_NAME1); });
    On(IDC_NAME2, EN_CHANGE, [this] { UpperCaseTyped(IDC_NAME2); });
}

bool CKelmCalcDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The lists are bound to their controls and given the stack before Fill draws on either.
    first_.Attach(this, IDC_ARGUMENT1);
    second_.Attach(this, IDC_ARGUMENT2);
    first_.SetStack(&stack_);
    second_.SetStack(&stack_);
    // The other methods take list row + CALC_FIRST as the operation id, so the list must stay in
    // id order without gaps.
    FillListFromIds(this, IDC_OPERATIONS, CALC_FIRST, CALC_LAST, true);
    first_.Fill(0, true, true, 0);
    if (mode_ == 1) FillSecondList();
    // mode_ serves as an offset from the constant button, so the curve button's id has to be the
    // next one.
    CheckRadioButton(IDC_CONSTANT, IDC_CURVE, IDC_CONSTANT + mode_);
    // Brings names, tag and buttons into line with the first argument selected at the start.
    OnArgumentChange();
    return true;
}

int CKelmCalcDialog::FindOperation(int nameId) {
    for (int i = 0; i < kCalcOperationCount; ++i)
        if (CalcOperationTable[i].nameId == nameId) return i;
    return -1;
}

// Null when no row is selected, as with an empty stack; callers test for it.
StackObject* CKelmCalcDialog::FirstItem() const {
    const int row = first_.GetCurSel();
    return row < 0 ? nullptr : first_.ItemAt(row);
}

void CKelmCalcDialog::FillSecondList() { second_.Fill(0, true, true, 0); }

// Names 1 and 2 turn what the user types into upper case; names taken from an item stay as
// they are.
void CKelmCalcDialog::UpperCaseTyped(int id) {
    if (settingNames_) return;
    std::string text = GetDlgItemText(id);
    std::string upper = text;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Setting the text fires the change handler again. The second pass finds nothing to change and
    // stops, which ends the recursion.
    if (upper != text) SetDlgItemText(id, upper);
}

void CKelmCalcDialog::OnOperationSelChange() { OnOperationChange(); }

void CKelmCalcDialog::OnOperationDblClk() {
    OnOperationChange();
    OnDo();
}

void CKelmCalcDialog::OnArgumentChange() {
    if (StackObject* item = FirstItem()) {
        // The flag is up only while code fills the names, so UpperCaseTyped leaves an item's
        // lower-case letters alone.
        settingNames_ = true;
        SetDlgItemText(IDC_NAME1, item->GetName1());
        SetDlgItemText(IDC_NAME2, item->GetName2());
        SetDlgItemText(IDC_NAME3, item->GetName3());
        SetDlgItemText(IDC_NAME4, item->GetName4());
        settingNames_ = false;
    }
    OnOperationChange();
}

// Called after a change of operation, first argument or options, since all three can alter the tag
// or the buttons. Without an operation, an item or a table row it leaves everything as it was.
void CKelmCalcDialog::OnOperationChange() {
    const int operation = LbGetCurSel(IDC_OPERATIONS);
    StackObject* item = FirstItem();
    if (operation < 0 || !item) return;
    const int row = FindOperation(operation + CALC_FIRST);
    if (row < 0) return;
    row_ = row;
    const CalcOperationRow& r = CalcOperationTable[row];
    SetDlgItemText(IDC_RESULT_TAG, CalcResultTag(r.nameId, CutToBytes(item->GetKindTag(), kTagChars), GetCalcParams().fft.type));
    EnableDlgItem(IDC_OPTIONS, r.hasOptions != 0);
    // A negative column means the item's kind has no place in the table; it must be tested before
    // it is used as an index.
    const int column = KindColumn(item->GetKind());
    EnableDlgItem(IDC_DO, column >= 0 && r.accepted[column] != 0);
    // An operation that needs a real second curve switches the dialog to curve mode and fills the
    // list. Nothing switches back when an operation that allows a constant is chosen next.
    if (r.needsSecond && !r.constantAllowed && IsDlgButtonChecked(IDC_CURVE) != BST_CHECKED) {
        CheckRadioButton(IDC_CONSTANT, IDC_CURVE, IDC_CURVE);
        OnCurve();
    }
}

void CKelmCalcDialog::OnConstant() {
    mode_ = 0;
    // With the list empty, an operation that insists on a second curve ends in GetArguments'
    // message instead of using an old selection.
    second_.ResetContent();
}

void CKelmCalcDialog::OnCurve() {
    mode_ = 1;
    FillSecondList();
}

// Fills out and returns true only for a usable, free name. Name 1 or name 2 must have text; names
// 3 and 4 may both be blank.
bool CKelmCalcDialog::CheckResultName(ResultName& out) {
    // Counts on the four name edits having consecutive ids.
    for (int i = 0; i < 4; ++i) out.name[i] = CutToBytes(GetDlgItemText(IDC_NAME1 + i), kNameChars);
    if (out.name[0].empty() && out.name[1].empty()) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_INVALID_STACK_NAME);
        return false;
    }
    out.tag = CutToBytes(GetDlgItemText(IDC_RESULT_TAG), kTagChars);
    // Built from the same parts OnDo gives to SetIdentity, cut to the same lengths, so the lookup
    // tests the name the result will carry.
    ATOM key = Stack::MakeName(kDerivedFile, out.name[0], out.name[1], out.name[2], out.name[3], out.tag);
    const bool taken = stack_.FindByName(key) != nullptr;
    // Released before the branch, so both outcomes give the atom back; only the yes or no is
    // needed further on.
    AtomDelete(key);
    if (taken) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NAME_EXISTS, "");
        return false;
    }
    return true;
}

// Reads row_, so the operation's row has to be set first. On success other is an item for a curve
// operand and null for a constant or a one-argument operation.
bool CKelmCalcDialog::GetArguments(StackObject*& first, StackObject*& other, float& constant) {
    first = FirstItem();
    other = nullptr;
    // Rows without a constant never read the edit; the slots ignore it when given an item.
    constant = 0.0f;
    const CalcOperationRow& r = CalcOperationTable[row_];
    if (!r.needsSecond) return true;
    // An operation that allows no constant goes on to the curve list even in constant mode.
    if (r.constantAllowed && mode_ != 1) {
        constant = float(GetDlgItemDouble(this, IDC_CONSTANT_VALUE));
        return true;
    }
    const int row = second_.GetCurSel();
    if (row >= 0) other = second_.ItemAt(row);
    if (!other) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_SHORT_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NEEDS_TWO_CURVES);
        return false;
    }
    return true;
}

// A null result tells OnDo to add nothing. Only the four basic arithmetic operations get mode_, as
// they alone accept a constant in place of a curve.
std::unique_ptr<StackObject> CKelmCalcDialog::Execute(int nameId, const StackObject& first, const StackObject* other,
                                                      float constant) {
    CalcParams& p = GetCalcParams();
    switch (nameId) {
    case CALC_ADD: return first.Add(other, mode_, constant);
    case CALC_SUBTRACT: return first.Subtract(other, mode_, constant);
    case CALC_MULTIPLY: return first.Multiply(other, mode_, constant);
    case CALC_DIVIDE: return first.Divide(other, mode_, constant);
    case CALC_NEGATE: return first.Negate();
    case CALC_INVERT: return first.Invert();
    case CALC_FFT: return first.Fft(p.fft);
    case CALC_DFT: return first.Dft(p.dft);
    case CALC_IDFT: return first.Idft(p.idft);
    case CALC_POWER: return first.Power(other);
    case CALC_ENERGY: return first.Energy(other);
    case CALC_I_SQUARED_T: return first.ISquaredT();
    case CALC_XY_COMBINE: return first.XYCombine(other);
    case CALC_SQUARE: return first.Square();
    case CALC_SQUARE_ROOT: return first.SquareRoot();
    case CALC_ABS_VALUE: return first.AbsValue();
    // The dB ratios take a constant too, but their table rows allow none, so GetArguments passes 0
    // here.
    case CALC_VI_DB_RATIO: return first.VIdBRatio(other, constant);
    case CALC_PWR_DB_RATIO: return first.PwrdBRatio(other, constant);
    case CALC_INTEGRATE: return first.Integrate();
    case CALC_CUM_PROB: return first.CumProb();
    case CALC_PROB_DIST: return first.ProbDist(p.binSizePercent);
    case CALC_FILTER:
        return first.Filter(p.filter.kind, float(p.filter.f1), float(p.filter.f2), p.filter.sections);
    case CALC_TIME_SHIFT: return first.TimeShift(p.timeShiftSeconds);
    case CALC_SAMPLING: {
        const SamplingParams& s = p.sampling;
        // Two flags choose among four methods: byIndexes picks index or value limits, byStep picks
        // whether the step or the count is passed.
        if (s.byIndexes)
            return s.byStep ? first.ResampleByIndexStep(s.firstIndex, s.lastIndex, s.step)
                            : first.ResampleByIndexCount(s.firstIndex, s.lastIndex, s.count);
        return s.byStep ? first.ResampleByValueStep(s.x1, s.x2, s.step)
                        : first.ResampleByValueCount(s.x1, s.x2, s.count);
    }
    // Takes its window from the FFT parameters, which is why OnOptions opens the FFT dialog for
    // this operation as well.
    case CALC_WINDOW_FUNCTION: return first.WindowFunction(p.fft.window);
    case CALC_AUTO_CORRELATION: return first.AutoCorrelation();
    case CALC_CROSS_CORRELATION: return first.CrossCorrelation(other);
    case CALC_TRANSFER_FUNCTION: return first.TransferFunction(other);
    case CALC_COHERENCE_FUNCTION: return first.CoherenceFunction(other);
    default: CodingError(this, "No execution method for this function"); return nullptr;
    }
}

void CKelmCalcDialog::OnDo() {
    // An empty stack has no first item: nothing to do.
    if (!FirstItem()) {
        GetUi().Beep(BEEP_DEFAULT);
        return;
    }
    const int operation = LbGetCurSel(IDC_OPERATIONS);
    if (operation < 0) {
        GetUi().Beep(BEEP_DEFAULT);
        return;
    }
    const int nameId = operation + CALC_FIRST;
    const int row = FindOperation(nameId);
    if (row < 0) {
        CodingError(this, "Can't find the lookup table entry for this function");
        return;
    }
    // Set again here rather than left to the last selection change, because GetArguments reads it.
    row_ = row;

    ResultName name;
    // Name and arguments are checked before any calculation, so a refusal leaves the stack
    // untouched.
    if (!CheckResultName(name)) return;
    StackObject* first = nullptr;
    StackObject* other = nullptr;
    float constant = 0.0f;
    if (!GetArguments(first, other, constant)) return;
    // A distribution is refused for an item whose first base has no per-unit scaling.
    if (nameId == CALC_PROB_DIST && first->bases[0].perUnitize == 0) {
        MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_OK | MB_ICONEXCLAMATION, IDS_NO_PER_UNIT_BASE);
        return;
    }

    std::unique_ptr<StackObject> result = Execute(nameId, *first, other, constant);
    // No message here and done_ stays as it was, so a failed operation does not count as work
    // done.
    if (!result) return;
    // The identity goes on before the move, after which result is empty.
    result->SetIdentity("", kDerivedFile, name.name[0], name.name[1], name.name[2], name.name[3], name.tag);
    stack_.AddItem(std::move(result), true);
    // Refilled by code: no selection notice, so the typed names stay.
    first_.Fill(0, true, true, 0);
    if (mode_ == 1) FillSecondList();
    // One stored result is enough for OnOK to close without asking.
    done_ = 1;
}

void CKelmCalcDialog::OnOK() {
    if (!done_ && MessageBoxFromIds(this, BEEP_DEFAULT, IDS_LONG_NAME, MB_YESNO | MB_ICONQUESTION, IDS_REALLY_EXIT) ==
                      IDNO)
        return;
    EndDialog(IDOK);
}

void CKelmCalcDialog::OnOptions() {
    const int operation = LbGetCurSel(IDC_OPERATIONS);
    switch (operation < 0 ? 0 : operation + CALC_FIRST) {
    case CALC_FFT:
    case CALC_WINDOW_FUNCTION: EditFftParams(); break;
    case CALC_DFT: EditDftParams(); break;
    case CALC_IDFT: EditIdftParams(); break;
    case CALC_FILTER: EditFilter(); break;
    case CALC_PROB_DIST: EditBinSize(); break;
    case CALC_SAMPLING: EditSampling(); break;
    case CALC_TIME_SHIFT: EditTimeShift(); break;
    default:
        GetUi().Beep(BEEP_DEFAULT);
        GetUi().MessageBox(this, "KELM", "No Options for This Function", MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    // The FFT type decides the predicted tag.
    OnOperationChange();
}

// The dialog works on a copy, and only IDOK brings it back, so Cancel leaves the shared parameters
// alone. The DFT and IDFT editors follow the same pattern.
void CKelmCalcDialog::EditFftParams() {
    CFFTParmDialog dialog(this);
    dialog.params = GetCalcParams().fft;
    if (dialog.DoModal() != IDOK) return;
    GetCalcParams().fft = dialog.params;
}

void CKelmCalcDialog::EditDftParams() {
    CDFTParmDialog dialog(this);
    dialog.params = GetCalcParams().dft;
    if (dialog.DoModal() != IDOK) return;
    GetCalcParams().dft = dialog.params;
}

void CKelmCalcDialog::EditIdftParams() {
    CIDFTParmDialog dialog(this);
    dialog.params = GetCalcParams().idft;
    if (dialog.DoModal() != IDOK) return;
    GetCalcParams().idft = dialog.params;
}

// CFilterDialog writes through the reference on OK only, so the modal result needs no test.
void CKelmCalcDialog::EditFilter() {
    CFilterDialog dialog(this, GetCalcParams().filter);
    dialog.DoModal();
}

void CKelmCalcDialog::EditBinSize() {
    CBinSizeDialog dialog(this, GetCalcParams().binSizePercent);
    dialog.DoModal();
}

// The sampling record is passed by reference, so there is nothing to copy back after the dialog
// closes.
void CKelmCalcDialog::EditSampling() {
    CSamplingDlg dialog(this, GetCalcParams().sampling);
    dialog.DoModal();
}

void CKelmCalcDialog::EditTimeShift() {
    CTimeShiftDialog dialog(this, GetCalcParams().timeShiftSeconds);
    dialog.DoModal();
}

// The dialog keeps a reference to the stack, which therefore has to live until DoModal returns.
int RunCalculator(CWnd* parent, Stack& stack) {
    CKelmCalcDialog dialog(parent, stack);
    return dialog.DoModal();
}
