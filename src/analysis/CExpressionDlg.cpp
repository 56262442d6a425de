/*
 * Turns typed formulas into new stack items. The button handlers and OnOK keep the user's choices
 * and texts in one ExpressionDefaults record that outlives the dialog, and OnInitDialog puts them
 * back into the controls. OnOK carries the work through in order: texts into the record, name and
 * range checks, parsing by the shared expression engine, BuildStackObject, then handing the item
 * to the stack. BuildStackObject depends on the range members set by ValidateRange and on handles
 * from the engine, so it runs after both and before the engine is reset.
 */
#include "analysis/CExpressionDlg.h"

#include <cmath>
#include <limits>
#include <new>

#include "analysis/ExprEngine.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "stack/AxisDescriptor.h"
#include "stack/HistogramStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "stack/XYStackObject.h"

namespace {

constexpr const char* kExpressionFile = "EXPRESSION";
constexpr std::size_t kMaxNameChars = 64;
// Degrees per radian, as the phases typed in degrees have always been divided.
constexpr double kDegreesPerRadian = 57.29577951;

// Blanks inside the text stay: for "  a b " first is 2 and the last non-blank is 4, so three
// characters from 2 give "a b". The early return covers empty and all-blank text, where there is
// no position to cut from.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool HasSecondExpression(std::uint32_t kind) { return kind == KIND_SPEC || kind == KIND_SCAN || kind == KIND_XY; }

// A kind without a case of its own shows as XY, so the radio group has a button to check whatever
// the record holds.
int KindButton(std::uint32_t kind) {
    switch (kind) {
    case KIND_WAVE: return CExpressionDlg::IDC_WAVE;
    case KIND_SPEC: return CExpressionDlg::IDC_SPECTRUM;
    case KIND_SCAN: return CExpressionDlg::IDC_SCAN;
    case KIND_PROB: return CExpressionDlg::IDC_PROBABILITY;
    case KIND_HIST: return CExpressionDlg::IDC_HISTOGRAM;
    default: return CExpressionDlg::IDC_XY;
    }
}

// An item of the kind with the defaults an expression's item has; null for the other kinds.
std::unique_ptr<PlotableStackObject> NewItemOfKind(std::uint32_t kind) {
    switch (kind) {
    case KIND_WAVE: {
        auto item = std::make_unique<WaveStackObject>();
        ClearUnitPrefix(item->axes[0]);  // X in plain seconds
        return item;
    }
    case KIND_SPEC: {
        auto item = std::make_unique<SpectrumStackObject>();
        item->axes[1].unitId = UNIT_MAGNITUDE;
        return item;
    }
    case KIND_HIST: {
        auto item = std::make_unique<HistogramStackObject>();
        item->axes[0].unitId = UNIT_MAGNITUDE;
        item->axes[1].unitId = UNIT_OCCURRENCES;
        return item;
    }
    case KIND_XY: {
        auto item = std::make_unique<XYStackObject>();
        item->axes[0].unitId = UNIT_MAGNITUDE;
        item->axes[1].unitId = UNIT_MAGNITUDE;
        item->axes[2].unitId = UNIT_DEGREES;
        for (PerUnitBase& base : item->bases) base.perUnitize = 0;
        return item;
    }
    case KIND_PROB: return std::make_unique<ProbabilityStackObject>();
    case KIND_SCAN: return std::make_unique<ScanStackObject>();
    default: return nullptr;
    }
}

}  // namespace

// Built at the first call and shared by every dialog, so a reference taken once also sees what
// later handlers write.
ExpressionDefaults& GetExpressionDefaults() {
    static ExpressionDefaults defaults;
    return defaults;
}

void ResetExpressionDefaultsForTests() { GetExpressionDefaults() = ExpressionDefaults{}; }

CExpressionDlg::CExpressionDlg(CWnd* parent, Stack& stack) : CDialog("CExpressionDlg", parent), stack_(stack) {
    const std::pair<int, std::uint32_t> kinds[] = {{IDC_WAVE, KIND_WAVE}, {IDC_SPECTRUM, KIND_SPEC},
                                                   {IDC_SCAN, KIND_SCAN}, {IDC_XY, KIND_XY},
                                                   {IDC_PROBABILITY, KIND_PROB}, {IDC_HISTOGRAM, KIND_HIST}};
    // k copies the kind into the handler, since the array is gone by the time a button is clicked
    // and C++17 has no capture of a structured binding by its name.
    for (const auto& [id, kind] : kinds) On(id, BN_CLICKED, [this, k = kind] { OnKind(k); });
    On(IDC_DEGREES, BN_CLICKED, [] { GetExpressionDefaults().angleUnit = 1; });
    On(IDC_RADIANS, BN_CLICKED, [] { GetExpressionDefaults().angleUnit = 0; });
    On(IDC_BY_STEP, BN_CLICKED, [this] { SetStepMode(1); });
    On(IDC_BY_POINTS, BN_CLICKED, [this] { SetStepMode(0); });
    On(IDC_MAG_PHASE, BN_CLICKED, [this] { SetComplexForm(1); });
    On(IDC_REAL_IMAG, BN_CLICKED, [this] { SetComplexForm(0); });
    On(IDC_HELP_BUTTON, BN_CLICKED, [this] { OnHelp(); });
}

// Besides checking the radio buttons it calls the setters, which bring labels and enabled edits
// into line with the record. They write the record d refers to, but with the values just read from
// it; secondInUse is worked out afresh from the kind.
bool CExpressionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const ExpressionDefaults& d = GetExpressionDefaults();
    CheckRadioButton(IDC_MAG_PHASE, IDC_REAL_IMAG, d.complexForm ? IDC_MAG_PHASE : IDC_REAL_IMAG);
    SetComplexForm(d.complexForm);
    CheckRadioButton(IDC_DEGREES, IDC_RADIANS, d.angleUnit ? IDC_DEGREES : IDC_RADIANS);
    CheckRadioButton(IDC_BY_STEP, IDC_BY_POINTS, d.byStep ? IDC_BY_STEP : IDC_BY_POINTS);
    SetStepMode(d.byStep);
    CheckRadioButton(IDC_WAVE, IDC_HISTOGRAM, KindButton(d.kind));
    EnableSecondExpression(HasSecondExpression(d.kind));
    SetDlgItemText(IDC_NAME, d.name);
    SetDlgItemText(IDC_EXPRESSION, d.expression);
    SetDlgItemText(IDC_SECOND, d.second);
    SetDlgItemText(IDC_X_MIN, d.xMin);
    SetDlgItemText(IDC_X_MAX, d.xMax);
    SetDlgItemText(IDC_STEP, d.step);
    SetDlgItemText(IDC_POINTS, d.points);
    return true;
}

void CExpressionDlg::OnKind(std::uint32_t kind) {
    GetExpressionDefaults().kind = kind;
    EnableSecondExpression(HasSecondExpression(kind));
}

// Turning the second expression off keeps its text; secondInUse is what stops OnOK from parsing
// it.
void CExpressionDlg::EnableSecondExpression(bool on) {
    GetExpressionDefaults().secondInUse = on ? 1 : 0;
    EnableDlgItem(IDC_SECOND_LABEL, on);
    EnableDlgItem(IDC_SECOND, on);
}

// One of the two edits is open at a time; ValidateRange works out the other value and shows it in
// the closed edit.
void CExpressionDlg::SetStepMode(int byStep) {
    GetExpressionDefaults().byStep = byStep;
    EnableDlgItem(IDC_STEP, byStep != 0);
    EnableDlgItem(IDC_POINTS, byStep == 0);
}

// Changes only the record and the labels. Texts already typed are not converted; the form takes
// effect when BuildStackObject turns the values into magnitude and phase.
void CExpressionDlg::SetComplexForm(int form) {
    GetExpressionDefaults().complexForm = form;
    SetDlgItemText(IDC_FIRST_LABEL, form ? "mag(x) =" : "real(x) =");
    SetDlgItemText(IDC_SECOND_LABEL, form ? "phase(x) =" : "imag(x) =");
}

void CExpressionDlg::ShowError(const std::string& text) { GetUi().MessageBox(this, "Error", text, MB_OK | MB_ICONSTOP); }

// Works on a copy, so the record and the edit keep their line breaks. One character replaces one,
// which leaves the length unchanged.
std::string CExpressionDlg::BlankControlChars(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    return text;
}

bool CExpressionDlg::ValidateName() {
    const ExpressionDefaults& d = GetExpressionDefaults();
    if (d.name.empty()) {
        ShowError("The Name may not be left blank.");
        return false;
    }
    if (d.name.size() > kMaxNameChars) {
        ShowError(StrPrintf("The Name can only be %d characters long", int(kMaxNameChars)));
        return false;
    }
    // The same file, name, blank parts and kind tag that OnOK later passes to SetIdentity; the two
    // calls must stay in step for the check to mean anything.
    if (stack_.Contains(kExpressionFile, d.name, "", "", "", KindTagOf(d.kind))) {
        ShowError("Name is already in use");
        return false;
    }
    return true;
}

// Sets xMin_, xMax_, step_ and points_, deriving points from the step or the step from the points.
// It goes on after a failed check, so one call can report both a bad range and a bad step or
// count.
bool CExpressionDlg::ValidateRange() {
    ExpressionDefaults& d = GetExpressionDefaults();
    bool valid = true;
    // "nan" and "inf" are no numbers here: they read as 0.
    xMin_ = float(ParseLeadingDouble(d.xMin));
    xMax_ = float(ParseLeadingDouble(d.xMax));
    // Compared as floats: 16777216 and 16777217 become the same float and are refused as an empty
    // range.
    if (xMax_ <= xMin_) {
        ShowError("Xmax must be greater than Xmin");
        valid = false;
    }
    if (d.byStep) {
        step_ = float(ParseLeadingDouble(d.step));
        // Also catches a positive step too small for a float, such as 1e-60, which has become 0
        // and would be divided by below.
        if (step_ <= 0.0f) {
            ShowError("X Step must be greater than zero");
            valid = false;
        } else {
            // In single precision, as the three are kept: 0 to 1 by 0.1 is 11 points.
            const float steps = std::floor((xMax_ - xMin_) / step_);
            // The negated test also sends NaN here, which a plain "less than 0" would let through
            // to the cast.
            if (!(steps >= 0.0f)) points_ = 0;  // reversed ends, refused above
            else if (steps < 1e18f) points_ = long(steps) + 1;
            else points_ = std::numeric_limits<long>::max();
        }
    } else {
        points_ = ParseLeadingLong(d.points);
        if (points_ < 2) {
            ShowError("Number of Points must be at least 2");
            valid = false;
        } else {
            // One gap fewer than points: 0 to 100 with 101 points gives 100 / 100 = 1. The minimum
            // of 2 keeps the divisor above zero.
            step_ = (xMax_ - xMin_) / float(points_ - 1);
        }
    }
    // The values go back even after a failed check, to show how the texts were read. %G keeps six
    // significant digits, while the item is built from the float members.
    d.xMin = StrPrintf("%G", double(xMin_));
    d.xMax = StrPrintf("%G", double(xMax_));
    d.step = StrPrintf("%G", double(step_));
    d.points = StrPrintf("%ld", points_);
    SetDlgItemText(IDC_X_MIN, d.xMin);
    SetDlgItemText(IDC_X_MAX, d.xMax);
    SetDlgItemText(IDC_STEP, d.step);
    SetDlgItemText(IDC_POINTS, d.points);
    return valid;
}

void CExpressionDlg::OnOK() {
    ExpressionDefaults& d = GetExpressionDefaults();
    const std::pair<std::string*, int> texts[] = {{&d.name, IDC_NAME},   {&d.expression, IDC_EXPRESSION},
                                                  {&d.second, IDC_SECOND}, {&d.xMin, IDC_X_MIN},
                                                  {&d.xMax, IDC_X_MAX},    {&d.step, IDC_STEP},
                                                  {&d.points, IDC_POINTS}};
    for (const auto& [text, id] : texts) *text = Trimmed(GetDlgItemText(id));
    const bool nameValid = ValidateName();
    // Called whatever the name check said, so the user hears of name and range problems in one go.
    const bool rangeValid = ValidateRange();

    ExprEngine& engine = GetExprEngine();
    const int x = engine.DefineVariable("x");
    if (engine.GetError()) {
        ShowError(engine.ErrorText());
        return;
    }
    bool ready = nameValid && rangeValid;
    engine.DefineVariable("pi = atn(1) * 4");
    // Gives formulas a unit step: step(x,5) is 0 below x = 5 and 1 from 5 on.
    if (!engine.GetError()) engine.DefineFunction("step(x,val)=iif(x>=val,1,0)");
    int first = 0;
    int second = 0;
    if (engine.GetError()) {
        ShowError(engine.ErrorText());
        ready = false;
    } else {
        // Parsed even when the name or range was refused, so a formula error shows in the same
        // pass; ready still blocks the build.
        first = engine.Parse(BlankControlChars(d.expression));
        if (engine.GetError()) {
            ShowError(engine.ErrorText());
            ready = false;
        } else if (d.secondInUse) {
            // When the second expression is not in use, second stays 0, which BuildStackObject
            // takes as "no y2".
            second = engine.Parse(BlankControlChars(d.second));
            if (engine.GetError()) {
                ShowError(engine.ErrorText());
                ready = false;
            }
        }
    }
    if (ready) {
        std::unique_ptr<PlotableStackObject> item = BuildStackObject(x, first, second);
        if (item) {
            item->SetIdentity("", kExpressionFile, d.name, "", "", "", KindTagOf(d.kind));
            stack_.AddItem(std::move(item), true);
        } else {
            ShowError("Could not create the new stack object");
        }
    }
    // x, first and second belong to this round of definitions, so nothing may use them past this
    // point.
    engine.Reset();
}

std::unique_ptr<PlotableStackObject> CExpressionDlg::BuildStackObject(int xVariable, int first, int second) {
    const ExpressionDefaults& d = GetExpressionDefaults();
    // Bounded before anything is allocated.
    if (points_ < 1 || std::size_t(points_) > kMaxDerivedPoints) return nullptr;
    const auto n = std::uint32_t(points_);
    std::unique_ptr<PlotableStackObject> item = NewItemOfKind(d.kind);
    if (!item) return nullptr;
    const bool withSecond = second != 0;
    // Too little memory for the vectors ends as null, which OnOK reports; the partly built item is
    // freed with its unique_ptr.
    try {
        item->vectorCount = withSecond ? 3 : 2;
        item->pointCount = n;
        item->x = DataVector::Unwritten(n);
        item->y = DataVector::Unwritten(n);
        if (withSecond) item->y2 = DataVector::Unwritten(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    float* xs = item->x.Mutable().Values();
    float* ys = item->y.Mutable().Values();
    float* y2s = withSecond ? item->y2.Mutable().Values() : nullptr;

    ExprEngine& engine = GetExprEngine();
    WaitCursor wait;
    bool warned = false;
    // One warning box per build, however many points go wrong; otherwise a bad formula could raise
    // one for each point.
    const auto warnOnce = [&](const std::string& text) {
        if (warned) return;
        warned = true;
        GetUi().MessageBox(this, "Warning", text, MB_OK);
    };
    const auto check = [&] {
        if (engine.GetError()) warnOnce(engine.ErrorText());
    };
    // A point whose value fails, or is too large for the item's floats, is 0.
    const auto store = [&](double value) {
        // Checked before the overflow test, so the engine's own message wins when both apply.
        check();
        const float f = float(value);
        if (std::isfinite(f)) return f;
        warnOnce(kExprOverflowText);
        return 0.0f;
    };
    float x = xMin_;
    for (std::uint32_t i = 0; i < n; ++i) {
        xs[i] = x;
        // x is a running float sum, not xMin_ + i * step_, so rounding adds up: ten additions of
        // 0.1 to 0 give about 1.0000001.
        x = x + step_;
        // The engine gets the stored float, so y belongs exactly to the x kept in the item.
        engine.SetVariableValue(xVariable, xs[i]);
        check();
        ys[i] = store(engine.Evaluate(first));
        if (withSecond) y2s[i] = store(engine.Evaluate(second));
    }

    if (withSecond) {
        // Real and imaginary values become magnitude and phase in radians: 3 and 4 give 5 and
        // about 0.927. Both are read before either is overwritten, and the doubles keep the
        // squares of large floats from overflowing.
        if (d.complexForm == 0) {
            for (std::uint32_t i = 0; i < n; ++i) {
                const double re = ys[i];
                const double im = y2s[i];
                ys[i] = float(std::sqrt(re * re + im * im));
                // Zero magnitude gets phase 0 explicitly, because atan2 returns pi for a real part
                // of negative zero.
                y2s[i] = re == 0.0 && im == 0.0 ? 0.0f : float(std::atan2(im, re));
            }
        } else if (d.angleUnit == 1) {
            // Only typed phases need this, 180 becoming about 3.14159; those from atan2 are in
            // radians already.
            for (std::uint32_t i = 0; i < n; ++i) y2s[i] = float(y2s[i] / kDegreesPerRadian);
        }
    }
    // Comes last because the conversion above changes y and y2.
    item->UpdateRanges();
    return item;
}

int RunExpressionDialog(CWnd* parent, Stack& stack) {
    CExpressionDlg dialog(parent, stack);
    return dialog.DoModal();
}
