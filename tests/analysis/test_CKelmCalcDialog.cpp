/*
 * Drives the calculator dialog through scripted user actions and checks both the controls it shows
 * and the items it leaves on a Stack. The fixture owns the stack and the scripted environment; a
 * test fills the stack, hands Run a script that clicks and types while the dialog is modal, and
 * then looks results up by name with Derived. Parameter dialogs opened from inside the calculator
 * have their own scripts, queued before Run starts. Atoms, remembered names and calculation
 * parameters are global, so the fixture resets them for each test. Refusals appear as message
 * boxes, each needing an answer queued before the action that raises it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CDFTParmDialog.h"
#include "analysis/CFFTParmDialog.h"
#include "analysis/CFilterDialog.h"
#include "analysis/CKelmCalcDialog.h"
#include "analysis/CSamplingDlg.h"
#include "analysis/CTimeShiftDialog.h"
#include "analysis/CalcParams.h"
#include "stack/HistogramStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Floats = std::vector<float>;
using Calc = CKelmCalcDialog;
// The refusals checked below all carry this style; the question asked on exit has a Yes/No style
// instead.
const unsigned kExclamation = MB_OK | MB_ICONEXCLAMATION;

// The test framework builds a new fixture object for every test, so the members start fresh by
// themselves and only the global tables need explicit resets.
class CalcTest : public ::testing::Test {
protected:
    // The members are constructed before this runs, so the stack already exists here but still
    // holds no items.
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
        ResetCalcParamsForTests();
    }
    // The order matters. Leftover answers and scripts are reported first, then the stack is
    // destroyed, and only then is the atom table reset, so that no item outlives the table its
    // name key comes from.
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        env.dialogs.ExpectAllScriptsUsed();
        stack.reset();
        ResetCalcParamsForTests();
        AtomTable::ResetForTests();
    }

    // The point count comes from xs alone, so ys must have the same length. The stack takes
    // ownership of the item, and the returned raw pointer is the one AddItem reports back, usable
    // only while the stack keeps the item. The third name is fixed at n3, which Derived relies on
    // when it builds its key.
    WaveStackObject* AddWave(const char* name1, const char* name2, const Floats& xs, const Floats& ys,
                             std::uint16_t unit = UNIT_VOLTS) {
        auto w = std::make_unique<WaveStackObject>(std::uint32_t(xs.size()), unit);
        w->x.Mutable().values = xs;
        w->y.Mutable().values = ys;
        // Must follow both assignments; ranges taken earlier would not describe the values just
        // stored.
        w->UpdateRanges();
        w->SetIdentity("/data/fault1.cfg", "fault1", name1, name2, "n3", "", TAG_WAVE);
        StackObject* kept = nullptr;
        stack->AddItem(std::move(w), true, &kept);
        return static_cast<WaveStackObject*>(kept);
    }

    // Runs the calculator under a script; its modal result.
    int Run(std::function<void(ScriptedDialog&)> script) {
        // The script is queued first because RunCalculator does not return until the dialog ends.
        // Tests queue parameter dialog scripts before this one although those dialogs open later,
        // so scripts have to be matched by class name and not by queue order alone.
        env.dialogs.Expect("CKelmCalcDialog", std::move(script));
        return RunCalculator(nullptr, *stack);
    }

    // The stack item of a derived result, or null.
    const PlotableStackObject* Derived(const char* name1, const char* name2, const char* tag) {
        // The key is an atom this helper has to release, so it is deleted as soon as the lookup is
        // done. The cast gives null both for a missing item and for one that is not plotable.
        ATOM key = Stack::MakeName("DERIVED", name1, name2, "n3", "", tag);
        StackObject* item = stack->FindByName(key);
        AtomDelete(key);
        return dynamic_cast<const PlotableStackObject*>(item);
    }

    // Compares only the newest message, so it belongs right after the action that raises it. The
    // ASSERT keeps back() off an empty list, but it leaves only this helper; the calling script
    // goes on.
    void ExpectLastMessage(const std::string& text, const std::string& caption, unsigned style) {
        ASSERT_FALSE(env.ui.messages.empty());
        EXPECT_EQ(env.ui.messages.back().text, text);
        EXPECT_EQ(env.ui.messages.back().caption, caption);
        EXPECT_EQ(env.ui.messages.back().style, style);
    }

    // The list rows follow the operation ids starting at CALC_FIRST, so the difference is the row;
    // CALC_ADD, for example, is row 0.
    static void SelectOperation(ScriptedDialog& d, int nameId) { d.ClickRow(Calc::IDC_OPERATIONS, nameId - CALC_FIRST); }

    // Declared before the stack, so it is constructed first and destroyed last.
    ScriptedEnvironment env;
    std::unique_ptr<Stack> stack = std::make_unique<Stack>();
};

// Follows one successful operation from the initial state of the controls to the stored item,
// using the curve mode with Va as first and Vb as second argument.
TEST_F(CalcTest, AddOfTwoWaveformsPutsANamedDerivedItemOnTheStack) {
    AddWave("Va", "", {0, 0.001f, 0.002f}, {1, 2, 3});
    AddWave("Vb", "", {0, 0.001f, 0.002f}, {10, 20, 30});
    const int result = Run([&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_OPERATIONS), kCalcOperationCount);
        EXPECT_EQ(d.dialog().LbGetText(Calc::IDC_OPERATIONS, 0), "Add");
        EXPECT_EQ(d.dialog().LbGetText(Calc::IDC_OPERATIONS, 28), "Coherence Function");
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT1), 2);
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT2), 0);  // constant mode
        EXPECT_EQ(d.Text(Calc::IDC_NAME1), "Va");  // the first item's names, case kept
        EXPECT_EQ(d.Text(Calc::IDC_NAME3), "n3");
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "WAVE");
        EXPECT_TRUE(d.Enabled(Calc::IDC_DO));
        EXPECT_FALSE(d.Enabled(Calc::IDC_OPTIONS));

        // Curve mode fills the second list with the same items as the first, so row 1 is Vb.
        d.Click(Calc::IDC_CURVE);
        ASSERT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT2), 2);
        d.ClickRow(Calc::IDC_ARGUMENT2, 1);
        d.Type(Calc::IDC_NAME2, "sum");
        EXPECT_EQ(d.Text(Calc::IDC_NAME2), "SUM");  // typed names 1 and 2 turn upper case
        d.Click(Calc::IDC_DO);
        // The result joins the argument list at once, which takes it from 2 rows to 3 while the
        // dialog is still open.
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT1), 3);
        EXPECT_EQ(d.Text(Calc::IDC_NAME2), "SUM");  // the refill does not reload the names
        d.OK();  // no question after a result
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(env.ui.messages.empty());
    const PlotableStackObject* sum = Derived("Va", "SUM", "WAVE");
    ASSERT_NE(sum, nullptr);
    // A derived item has no path and takes DERIVED as its file name, the same text Derived puts
    // into its key.
    EXPECT_EQ(sum->GetPath(), "");
    EXPECT_EQ(sum->GetFile(), "DERIVED");
    EXPECT_EQ(sum->GetKind(), KIND_WAVE);
    // Exact comparison works because these small whole numbers are represented exactly as floats:
    // 1 + 10, 2 + 20 and 3 + 30.
    EXPECT_EQ(sum->y->values, (Floats{11, 22, 33}));
    EXPECT_EQ(sum->GetYUnitId(), UNIT_VOLTS);
    EXPECT_EQ(sum->axes[0].unitId, UNIT_SECONDS);
    const auto* summary = dynamic_cast<const WaveSummaryData*>(sum->GetSummaryData());
    ASSERT_NE(summary, nullptr);
    // The summary is computed for the result and not copied from an argument: Va peaks at 3 and Vb
    // at 30, the sum at 33.
    EXPECT_EQ(summary->max, 33.0);
    EXPECT_EQ(stack->Count(), 3u);
}

// The first click stores 4 / 4, 8 / 4 and -2 / 4. The second click asks for the same names and tag
// again, and the third uses a zero constant; both are refused and leave the stack at two items.
TEST_F(CalcTest, DivideByAConstantAndTheSameNameTwiceIsRefused) {
    AddWave("Va", "", {0, 1, 2}, {4, 8, -2});
    Run([&](ScriptedDialog& d) {
        SelectOperation(d, CALC_DIVIDE);
        d.Type(Calc::IDC_CONSTANT_VALUE, "4");
        d.Click(Calc::IDC_DO);
        // A message box takes its answer from this queue while the click is being handled, so the
        // answer has to be there before the click.
        env.ui.QueueAnswer(IDOK);
        d.Click(Calc::IDC_DO);
        ExpectLastMessage(" name already exists.  It must be unique.", "KELM", kExclamation);
        // A constant of 0 is refused by the operation itself.
        d.Type(Calc::IDC_NAME2, "z");
        // The name typed just before is unused, so this refusal comes from the zero divisor and
        // not from the duplicate name check.
        d.Type(Calc::IDC_CONSTANT_VALUE, "0");
        env.ui.QueueAnswer(IDOK);
        d.Click(Calc::IDC_DO);
        ExpectLastMessage("Division by the constant 0 is not possible.", "KELM", kExclamation);
        // The first division counts as a result, so closing asks nothing although the later
        // attempts were refused.
        d.OK();
    });
    const PlotableStackObject* q = Derived("Va", "", "WAVE");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->y->values, (Floats{1, 2, -0.5f}));
    EXPECT_EQ(stack->Count(), 2u);
    EXPECT_EQ(env.ui.beeps.size(), 1u);  // the name message follows a beep
}

// Mode 0 takes a constant as second argument, mode 1 a curve. The test walks through the switches
// between them and then through the refusals for a missing second curve and for missing names.
TEST_F(CalcTest, ModeFollowsTheOperationsThatNeedACurve) {
    AddWave("Va", "", {0, 1, 2}, {1, 2, 3});
    AddWave("Vb", "", {0, 1, 2}, {1, 2, 3});
    Run([&](ScriptedDialog& d) {
        auto& calc = d.as<Calc>();
        SelectOperation(d, CALC_SUBTRACT);
        EXPECT_EQ(calc.Mode(), 0);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Calc::IDC_CONSTANT), BST_CHECKED);
        // This operation needs a second curve, so choosing it turns on mode 1, fills the second
        // list and selects its first row.
        SelectOperation(d, CALC_CROSS_CORRELATION);
        EXPECT_EQ(calc.Mode(), 1);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Calc::IDC_CURVE), BST_CHECKED);
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT2), 2);
        EXPECT_EQ(d.dialog().LbGetCurSel(Calc::IDC_ARGUMENT2), 0);
        // Nothing switches back.
        SelectOperation(d, CALC_ADD);
        EXPECT_EQ(calc.Mode(), 1);
        // An explicit click on the constant button leaves curve mode, and the second list is
        // emptied with it.
        d.Click(Calc::IDC_CONSTANT);
        EXPECT_EQ(calc.Mode(), 0);
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT2), 0);

        // A curve operation with no second item chosen.
        SelectOperation(d, CALC_POWER);
        // Clears the selection, since a selected row would serve as the second argument and the
        // refusal would not come.
        d.SelectRows(Calc::IDC_ARGUMENT2, {});
        env.ui.QueueAnswer(IDOK);
        d.Click(Calc::IDC_DO);
        ExpectLastMessage("This function requires two curves as arguments.", "KELM", kExclamation);

        // No name at all.
        d.Type(Calc::IDC_NAME1, "");
        // An empty name 2 alone is accepted, as the division test shows; here both names are
        // empty. The second list still has no selection, yet the message concerns the name, so
        // names are checked before arguments.
        d.Type(Calc::IDC_NAME2, "");
        env.ui.QueueAnswer(IDOK);
        d.Click(Calc::IDC_DO);
        ExpectLastMessage("Invalid stack name specified.", "KELM", kExclamation);
        d.Cancel();  // Esc closes without the question
    });
    EXPECT_EQ(stack->Count(), 2u);
}

// Closing with OK before any operation has succeeded raises a question: No keeps the dialog open
// and Yes lets it end.
TEST_F(CalcTest, ExitWithoutAResultAsksFirst) {
    AddWave("Va", "", {0, 1}, {1, 2});
    const int result = Run([&](ScriptedDialog& d) {
        env.ui.QueueAnswer(IDNO);
        d.OK();
        EXPECT_FALSE(d.Ended());
        ExpectLastMessage("Do you really want to exit this dialog without performing an operation?", "Quarnel",
                          MB_YESNO | MB_ICONQUESTION);
        env.ui.QueueAnswer(IDYES);
        d.OK();
    });
    // The modal result is IDOK even though nothing was calculated, so a caller cannot tell from it
    // whether a result exists.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(env.ui.messages.size(), 2u);
}

// The result tag follows the selected operation, and for the FFT also the type in the parameter
// record. The attempts made here give no result, so the stack keeps its single item.
TEST_F(CalcTest, ResultTagsAndRefusals) {
    AddWave("Va", "", {0, 1, 2}, {1, 2, 3});
    Run([&](ScriptedDialog& d) {
        SelectOperation(d, CALC_FFT);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "SPEC");
        EXPECT_TRUE(d.Enabled(Calc::IDC_OPTIONS));
        // The record changes without the dialog being told, so the operation is selected again to
        // derive the tag anew: type 0 gives SPEC, type 1 gives TRND.
        GetCalcParams().fft.type = 1;
        SelectOperation(d, CALC_FFT);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "TRND");
        SelectOperation(d, CALC_COHERENCE_FUNCTION);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "SCAN");
        SelectOperation(d, CALC_CUM_PROB);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "PROB");
        EXPECT_FALSE(d.Enabled(Calc::IDC_DO));  // not for a waveform

        // A double click runs it anyway and meets the item's refusal.
        env.ui.QueueAnswer(IDOK);
        d.DoubleClickRow(Calc::IDC_OPERATIONS, CALC_IDFT - CALC_FIRST);
        ExpectLastMessage("Requested operation not supported for this object type.", "KELM", kExclamation);

        // Options of an operation without any.
        SelectOperation(d, CALC_SQUARE);
        EXPECT_FALSE(d.Enabled(Calc::IDC_OPTIONS));
        env.ui.QueueAnswer(IDOK);
        // The handler is called directly because the button it serves is disabled for this
        // operation.
        d.as<Calc>().OnOptions();
        ExpectLastMessage("No Options for This Function", "KELM", kExclamation);
        // No operation has produced a result in this session, so OK asks the exit question and
        // needs this answer.
        env.ui.QueueAnswer(IDYES);
        d.OK();
    });
    EXPECT_EQ(stack->Count(), 1u);
}

// Runs a single spectrum, a sliding rms trend and a windowed waveform on one sine in a single
// session. All three read the same fft record, so the order of the steps decides what each one
// uses.
TEST_F(CalcTest, FftAndWindowFunctionAnswer) {
    // 0.2 s of a 60 Hz sine at 3840 Hz.
    Floats xs(768), ys(768);
    // One cycle takes 3840 / 60 = 64 samples, so 768 samples hold exactly 12 cycles.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = float(double(i) / 3840);
        ys[i] = float(std::sin(2 * 3.141592653589793 * 60 * double(xs[i])));
    }
    AddWave("Va", "", xs, ys);
    // As many cycles as the data hold: the count is written back into the calculator's record.
    GetCalcParams().fft.cycles = -1;
    // Opens only on the Options click, after the first FFT has run. By then the calculator has
    // replaced the -1 with the 12 cycles it found, which is the text expected here.
    env.dialogs.Expect("CFFTParmDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CFFTParmDialog::IDC_CYCLES), "12");
        d.Type(CFFTParmDialog::IDC_CYCLES, "6");
        // Typing in the item box is enough to switch the type to sliding, so no button for it is
        // clicked; rms is stored as item -1.
        d.Type(CFFTParmDialog::IDC_ITEM, "rms");  // a sliding item
        d.Click(CFFTParmDialog::IDC_RECTANGULAR + 1);  // Hanning
        d.OK();
    });
    Run([&](ScriptedDialog& d) {
        SelectOperation(d, CALC_FFT);
        d.Type(Calc::IDC_NAME2, "FFT");
        // Runs with the type still 0 and stores a spectrum. After the Options click the same
        // operation yields a trend.
        d.Click(Calc::IDC_DO);
        d.Click(Calc::IDC_OPTIONS);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "TRND");
        d.Type(Calc::IDC_NAME2, "RMS");
        d.Click(Calc::IDC_DO);
        // The window comes from the fft record the options dialog has just written, hence the
        // Hanning shape checked below.
        SelectOperation(d, CALC_WINDOW_FUNCTION);
        d.Type(Calc::IDC_NAME2, "WIN");
        d.Click(Calc::IDC_DO);
        d.OK();
    });
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(GetCalcParams().fft.cycles, 6);  // 12 computed, then 6 from the dialog
    EXPECT_EQ(GetCalcParams().fft.type, 1);
    EXPECT_EQ(GetCalcParams().fft.item, -1);
    EXPECT_EQ(GetCalcParams().fft.window, 1);

    const auto* spectrum = dynamic_cast<const SpectrumStackObject*>(Derived("Va", "FFT", "SPEC"));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->pointCount, 512u);  // 0.2 s at 3840 Hz: 768 points, resampled onto 1024
    EXPECT_EQ(spectrum->fundamentalIndex, 12);
    EXPECT_EQ(spectrum->x->values[12], 60.0f);
    // Magnitudes are rms values, so a sine of peak 1 gives about 0.707.
    EXPECT_NEAR(spectrum->y->values[12], 1 / std::sqrt(2.0), 1e-3);
    EXPECT_EQ(spectrum->GetFile(), "DERIVED");
    EXPECT_NE(dynamic_cast<const SpectrumSummaryData*>(spectrum->GetSummaryData()), nullptr);

    const auto* trend = dynamic_cast<const TrendStackObject*>(Derived("Va", "RMS", "TRND"));
    ASSERT_NE(trend, nullptr);
    // Windows of 6 cycles, 1/600 s apart, over the 0.2 s: the rms of each, unwindowed.
    EXPECT_EQ(trend->pointCount, 60u);
    // A window of 6 cycles lasts 0.1 s and leaves about 0.1 s to slide over. Accepting the dialog
    // also rounds the step to 0.00167 s, and 0.1 / 0.00167 is about 59.9, which fits a last index
    // of 59.
    EXPECT_NEAR(trend->y->values[0], 1 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(trend->y->values[59], 1 / std::sqrt(2.0), 1e-3);

    const PlotableStackObject* windowed = Derived("Va", "WIN", "WAVE");
    ASSERT_NE(windowed, nullptr);
    EXPECT_EQ(windowed->y->values[0], 0.0f);  // Hanning starts at 0
    // Only y is weighted; the time values pass through unchanged.
    EXPECT_EQ(windowed->x->values, xs);
}

// Runs four operations on Va and a fifth on the spectrum the first of them produced. Two inputs
// and five results make the seven items counted at the end.
TEST_F(CalcTest, DftIdftFilterAndResponsesAnswer) {
    // 0.1 s of a 50 Hz sine at 5000 Hz, in volts, and half of it in amps.
    Floats xs(500), ys(500), half(500);
    // One cycle takes 5000 / 50 = 100 samples, so the 500 samples hold 5 whole cycles.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = float(double(i) / 5000);
        ys[i] = float(100 * std::sin(2 * 3.141592653589793 * 50 * double(i) / 5000));
        half[i] = ys[i] / 2;
    }
    AddWave("Va", "", xs, ys);
    AddWave("Ia", "", xs, half, UNIT_AMPS);
    // Lets the DFT find the fundamental from the data; the 50 Hz it finds is expected back in the
    // record after the run.
    env.dialogs.Expect("CDFTParmDialog", [](ScriptedDialog& d) {
        d.Click(CDFTParmDialog::IDC_FIND_FUNDAMENTAL);
        d.OK();
    });
    env.dialogs.Expect("CFilterDialog", [](ScriptedDialog& d) {
        d.Click(CFilterDialog::IDC_HIGH_PASS + 1);  // low pass
        d.Type(CFilterDialog::IDC_F1, "200");
        d.Type(CFilterDialog::IDC_SECTIONS, "2");
        d.OK();
    });
    // The row of the first list that shows an item with the text.
    auto rowOf = [](ScriptedDialog& d, int list, const std::string& text) {
        // Rows are found by text because each result adds a row to the lists. The first match
        // wins, so Va is looked up before any derived item bearing that name exists. No match
        // gives -1.
        for (int r = 0; r < d.dialog().LbGetCount(list); ++r)
            if (d.dialog().LbGetText(list, r).find(text) != std::string::npos) return r;
        return -1;
    };
    Run([&](ScriptedDialog& d) {
        d.ClickRow(Calc::IDC_ARGUMENT1, rowOf(d, Calc::IDC_ARGUMENT1, "Va"));
        SelectOperation(d, CALC_DFT);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "SPEC");
        // Options must come before Do, which reads the record that the options dialog writes on
        // OK.
        d.Click(Calc::IDC_OPTIONS);
        d.Type(Calc::IDC_NAME2, "DFT");
        d.Click(Calc::IDC_DO);
        SelectOperation(d, CALC_FILTER);
        d.Click(Calc::IDC_OPTIONS);
        d.Type(Calc::IDC_NAME2, "LP");
        d.Click(Calc::IDC_DO);
        for (int op : {CALC_TRANSFER_FUNCTION, CALC_COHERENCE_FUNCTION}) {
            SelectOperation(d, op);
            EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "SCAN");
            // The row is looked up after the operation is selected, because the second list stays
            // empty until curve mode is on.
            d.ClickRow(Calc::IDC_ARGUMENT2, rowOf(d, Calc::IDC_ARGUMENT2, "Ia"));
            d.Type(Calc::IDC_NAME2, op == CALC_TRANSFER_FUNCTION ? "Z" : "COH");
            d.Click(Calc::IDC_DO);
        }
        // Back from the spectrum.
        d.ClickRow(Calc::IDC_ARGUMENT1, rowOf(d, Calc::IDC_ARGUMENT1, "SPEC"));
        // The spectrum inherits name 1 from its source, so the waveform made from it is also found
        // under Va.
        SelectOperation(d, CALC_IDFT);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "WAVE");
        d.Type(Calc::IDC_NAME2, "IDFT");
        d.Click(Calc::IDC_DO);
        d.OK();
    });
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(stack->Count(), 7u);
    // The fundamental found stays in the record.
    EXPECT_EQ(GetCalcParams().dft.fundamental, 50.0f);
    EXPECT_EQ(GetCalcParams().filter.kind, 1);
    EXPECT_EQ(GetCalcParams().filter.sections, 2);

    const auto* spectrum = dynamic_cast<const SpectrumStackObject*>(Derived("Va", "DFT", "SPEC"));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->pointCount, 51u);
    EXPECT_EQ(spectrum->x->values[1], 50.0f);
    EXPECT_NEAR(spectrum->y->values[1], 100 / std::sqrt(2.0), 1e-3);
    const PlotableStackObject* filtered = Derived("Va", "LP", "WAVE");
    ASSERT_NE(filtered, nullptr);
    // Sample 250 lies at 0.05 s, after 2.5 cycles, where the sine crosses zero and a phase shift
    // shows most. The amplitude loss is negligible, since (50 / 200)^8 is about 0.000015.
    EXPECT_EQ(filtered->pointCount, 500u);
    // 50 Hz passes a 200 Hz low pass: the zero-phase response there is 1 / (1 + (f / fc)^8) (nearly).
    EXPECT_NEAR(filtered->y->values[250], ys[250], 0.1);
    const auto* transfer = dynamic_cast<const ScanStackObject*>(Derived("Va", "Z", "SCAN"));
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->pointCount, 121u);
    EXPECT_NE(transfer->GetSummaryData(), nullptr);
    // Tag and class are separate: the coherence carries the tag SCAN like the transfer function,
    // but is checked as a trend object.
    const auto* coherence = dynamic_cast<const TrendStackObject*>(Derived("Va", "COH", "SCAN"));
    ASSERT_NE(coherence, nullptr);
    EXPECT_EQ(coherence->pointCount, 121u);
    const PlotableStackObject* back = Derived("Va", "IDFT", "WAVE");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pointCount, 256u);  // 2 cycles of 128 samples
    EXPECT_EQ(back->axes[1].unitId, UNIT_VOLTS);
}

// Both operations work on the four shots of one statistics variable, which is appended to the
// stack directly instead of through AddWave.
TEST_F(CalcTest, CumProbAndProbDistOfAStatisticsVariable) {
    auto stat = std::make_unique<StatisticStackObject>(std::span<const ATOM>(), std::span<const std::vector<double>>(),
                                                       4);
    const double values[] = {0.05, -0.15, 0.16, 0.31};
    // std::copy does not check for room, so the 4 given to the constructor has to cover the length
    // of this array.
    std::copy(std::begin(values), std::end(values), stat->Values().begin());
    stat->SetIdentity("/data/run.sos", "run", "VMAX", "", "n3", "", TAG_STAT);
    StatisticStackObject* variable = static_cast<StatisticStackObject*>(stack->AppendUnchecked(std::move(stat)));
    Run([&](ScriptedDialog& d) {
        // Without a per-unit base Prob Dist is refused.
        SelectOperation(d, CALC_PROB_DIST);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "HIST");
        EXPECT_TRUE(d.Enabled(Calc::IDC_DO));
        env.ui.QueueAnswer(IDOK);
        d.Click(Calc::IDC_DO);
        ExpectLastMessage(
            "Per-unit base not set for this curve.  Use the Stack Base Quantities option to set it and try again.",
            "Quarnel", kExclamation);
        EXPECT_EQ(stack->Count(), 1u);

        // The script changes the very item the dialog is using, so the next click on Do sees the
        // base without a new selection.
        variable->bases[0].perUnitize = 1;
        d.Click(Calc::IDC_DO);
        SelectOperation(d, CALC_CUM_PROB);
        EXPECT_EQ(d.Text(Calc::IDC_RESULT_TAG), "PROB");
        // Names 1 and 2 are the same as for the histogram, but the tag differs, so the unique name
        // check lets it through.
        d.Click(Calc::IDC_DO);
        d.OK();
    });
    ASSERT_EQ(stack->Count(), 3u);
    // Bins of the default width 0.1, percent of the shots in each; their summary is the shots'.
    const auto* hist = dynamic_cast<const HistogramStackObject*>(Derived("VMAX", "", "HIST"));
    ASSERT_NE(hist, nullptr);
    EXPECT_EQ(hist->pointCount, 4u);
    const std::vector<float> percent(hist->y->values.begin(), hist->y->values.end());
    // The shots are binned by magnitude: 0.05 falls in the first bin, 0.15 and 0.16 in the second,
    // none in the third and 0.31 in the fourth. One shot of four is 25 percent.
    EXPECT_EQ(percent, (std::vector<float>{25, 50, 0, 25}));
    const auto* histSummary = dynamic_cast<const HistogramSummaryData*>(hist->GetSummaryData());
    ASSERT_NE(histSummary, nullptr);
    EXPECT_EQ(histSummary->GetTable()->FormatRow(0), "Samples:  4");
    const auto* prob = dynamic_cast<const ProbabilityStackObject*>(Derived("VMAX", "", "PROB"));
    ASSERT_NE(prob, nullptr);
    const std::vector<float> y(prob->y->values.begin(), prob->y->values.end());
    EXPECT_EQ(y.back(), 100.0f);
    EXPECT_EQ(prob->x->maximum, 0.31f);
    ASSERT_NE(prob->GetSummaryData(), nullptr);
}

// Each options dialog writes its record on OK, and the Do that follows reads it.
TEST_F(CalcTest, OptionsThenDoUseTheRecords) {
    AddWave("Va", "", {0, 1, 2, 3, 4}, {0, 10, 20, 30, 40});
    env.dialogs.Expect("CTimeShiftDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(CTimeShiftDialog::IDC_SHIFT), "0");
        d.Type(CTimeShiftDialog::IDC_SHIFT, "-0.5");
        d.OK();
    });
    env.dialogs.Expect("CSamplingDlg", [](ScriptedDialog& d) {
        d.Click(CSamplingDlg::IDC_BY_VALUES);
        d.Type(CSamplingDlg::IDC_START, "1");
        d.Type(CSamplingDlg::IDC_STOP, "2");
        // This button decides whether the spacing box means a step or a number of points, so it is
        // clicked before the 3 is typed.
        d.Click(CSamplingDlg::IDC_BY_COUNT);
        d.Type(CSamplingDlg::IDC_SPACING, "3");
        d.OK();
    });
    Run([&](ScriptedDialog& d) {
        SelectOperation(d, CALC_TIME_SHIFT);
        d.Click(Calc::IDC_OPTIONS);
        d.Type(Calc::IDC_NAME2, "SHIFT");
        d.Click(Calc::IDC_DO);
        // The first argument is still the original Va, not the shifted curve, from which y would
        // come out as 15, 20 and 25.
        SelectOperation(d, CALC_SAMPLING);
        d.Click(Calc::IDC_OPTIONS);
        d.Type(Calc::IDC_NAME2, "RS");
        d.Click(Calc::IDC_DO);
        d.OK();
    });
    EXPECT_EQ(GetCalcParams().timeShiftSeconds, -0.5);
    const PlotableStackObject* shifted = Derived("Va", "SHIFT", "WAVE");
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted->x->values, (Floats{-0.5f, 0.5f, 1.5f, 2.5f, 3.5f}));
    const PlotableStackObject* resampled = Derived("Va", "RS", "WAVE");
    ASSERT_NE(resampled, nullptr);
    // Three points from 1 to 2 lie (2 - 1) / (3 - 1) = 0.5 apart, and y at 1.5 is interpolated
    // halfway between 10 and 20.
    EXPECT_EQ(resampled->x->values, (Floats{1, 1.5f, 2}));
    EXPECT_EQ(resampled->y->values, (Floats{10, 15, 20}));
}

TEST_F(CalcTest, AnOversizedResamplingAddsNothing) {
    AddWave("Va", "", {0, 1}, {0, 1});
    // A reference to the global record, so these settings reach the calculator without the options
    // dialog. A span of 1e6 in steps of 1e-6 asks for about 1e12 points.
    SamplingParams& s = GetCalcParams().sampling;
    s.byIndexes = 0;
    s.x1 = 0;
    s.x2 = 1e6;
    s.byStep = 1;
    s.step = 1e-6;
    Run([&](ScriptedDialog& d) {
        SelectOperation(d, CALC_SAMPLING);
        env.ui.QueueAnswer(IDOK);
        d.Click(Calc::IDC_DO);
        ExpectLastMessage("Not Enough Menory", "Error", kExclamation);
        env.ui.QueueAnswer(IDYES);
        d.OK();  // still no result: the question comes
    });
    EXPECT_EQ(stack->Count(), 1u);
}

TEST_F(CalcTest, AnEmptyStackLeavesNothingToDo) {
    Run([&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetCount(Calc::IDC_ARGUMENT1), 0);
        // With no item to work on, the click and the double click beep once each and show no
        // message, so no answer is queued.
        d.Click(Calc::IDC_DO);
        d.DoubleClickRow(Calc::IDC_OPERATIONS, 3);
        EXPECT_EQ(env.ui.beeps.size(), 2u);
        EXPECT_TRUE(env.ui.messages.empty());
        d.Cancel();
    });
    EXPECT_TRUE(stack->IsEmpty());
}

TEST_F(CalcTest, TheTableAnswersByNameId) {
    EXPECT_EQ(Calc::FindOperation(CALC_ADD), 0);
    EXPECT_EQ(Calc::FindOperation(CALC_COHERENCE_FUNCTION), kCalcOperationCount - 1);
    // Ids the table does not hold answer -1 instead of a row.
    EXPECT_EQ(Calc::FindOperation(2149), -1);
    EXPECT_EQ(Calc::FindOperation(2179), -1);
    // The second argument is the tag of the source item: addition keeps it, cut to length, while
    // the XY combination answers WAVE whatever comes in.
    EXPECT_EQ(CalcResultTag(CALC_XY_COMBINE, "XY", 0), "WAVE");
    EXPECT_EQ(CalcResultTag(CALC_ADD, "LONGTAG", 0), "LONGT");  // at most 5 characters
}

}  // namespace
