/*
 * Drives the expression dialog with scripts and checks the items, message boxes and remembered
 * settings that result. Run registers a script, opens the dialog and sees that it is closed;
 * inside the script, Do queues an answer for each expected box and clicks the build button. Texts
 * and Item then read back the messages and the built items. The dialog's settings and the stack
 * carry over from one Run to the next within a test, and the fixture resets them between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/CExpressionDlg.h"
#include "analysis/ExprEngine.h"
#include "stack/HistogramStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "stack/WaveStackObject.h"
#include "stack/XYStackObject.h"
#include "support/ScriptedUi.h"

namespace {

using Dlg = CExpressionDlg;
using Floats = std::vector<float>;
// The style of a box that stops the build; warnings about single points have MB_OK alone.
constexpr unsigned kStop = MB_OK | MB_ICONSTOP;

class ExpressionTest : public ::testing::Test {
protected:
    // This state outlives a fixture. Without the resets a test would open the dialog with the
    // fields the test before it had left, and the checks of default texts would depend on the test
    // order.
    void SetUp() override {
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
        ResetExpressionDefaultsForTests();
    }
    // An answer or script left over fails the test here, so a box that was expected but never
    // shown is noticed. The items go before the atom table is reset, because their names are
    // looked up by atom.
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        env.dialogs.ExpectAllScriptsUsed();
        stack.DeleteAll();
        // The engine is shared and WithoutTheLibraryNothingIsBuilt switches it off. Restoring it
        // here works even when a failed ASSERT leaves that test early.
        GetExprEngine().SetLoadedForTests(true);
        ResetExpressionDefaultsForTests();
        AtomTable::ResetForTests();
    }

    // The dialog under a script; it is closed with Exit when the script leaves it open.
    int Run(std::function<void(ScriptedDialog&)> script) {
        // The script is copied into the handler, but what it captures by reference is not. That
        // holds because the script has run by the time RunExpressionDialog returns, so tests may
        // fill their locals from it.
        env.dialogs.Expect("CExpressionDlg", [script](ScriptedDialog& d) {
            script(d);
            if (!d.Ended()) d.Click(Dlg::IDC_EXIT);
        });
        return RunExpressionDialog(nullptr, stack);
    }
    // "&Do", answering the boxes it is expected to show.
    void Do(ScriptedDialog& d, int boxes = 0) {
        // The answers must be queued before the click, since the boxes come up during it.
        for (int i = 0; i < boxes; ++i) env.ui.QueueAnswer(IDOK);
        d.Click(Dlg::IDC_DO);
    }
    // Messages in the order shown. They pile up over all Do calls of a test unless the test clears
    // them.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const RecordedMessage& m : env.ui.messages) out.push_back(m.text);
        return out;
    }
    // Rebuilds the name key under which the dialog files its items and looks it up. The tag is
    // part of the key, so one name can stand for an item of each kind. Null when there is no such
    // item or when it cannot be plotted.
    const PlotableStackObject* Item(const char* name, const char* tag) {
        ATOM key = Stack::MakeName("EXPRESSION", name, "", "", "", tag);
        StackObject* item = stack.FindByName(key);
        // The key served only for the lookup; it is deleted so that asking for an item leaves no
        // atom behind.
        AtomDelete(key);
        return dynamic_cast<const PlotableStackObject*>(item);
    }
    // A span has no == of its own; as vectors, the values can be compared and printed by
    // EXPECT_EQ.
    static Floats Values(std::span<const float> v) { return {v.begin(), v.end()}; }

    ScriptedEnvironment env;
    Stack stack;
};

TEST_F(ExpressionTest, TheDefaultsMakeAWaveOfSin377x) {
    const int result = Run([&](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(Dlg::IDC_NAME), "expr");
        EXPECT_EQ(d.Text(Dlg::IDC_EXPRESSION), "sin(377 * x)");
        EXPECT_EQ(d.Text(Dlg::IDC_FIRST_LABEL), "mag(x) =");
        EXPECT_EQ(d.Text(Dlg::IDC_SECOND_LABEL), "phase(x) =");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_WAVE), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_BY_STEP), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_MAG_PHASE), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_DEGREES), BST_CHECKED);
        // A wave has a single value per x, so the second expression is off until a kind with two
        // values is chosen.
        EXPECT_FALSE(d.Enabled(Dlg::IDC_SECOND));
        EXPECT_FALSE(d.Enabled(Dlg::IDC_SECOND_LABEL));
        EXPECT_TRUE(d.Enabled(Dlg::IDC_STEP));
        EXPECT_FALSE(d.Enabled(Dlg::IDC_POINTS));
        d.Click(Dlg::IDC_HELP_BUTTON);
        Do(d);
        EXPECT_FALSE(d.Ended());  // "&Do" leaves the dialog open
    });
    // Exit ends the dialog as a cancel even after an item was built, so the result does not tell
    // whether anything was made.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{90});
    const auto* wave = dynamic_cast<const WaveStackObject*>(Item("expr", "WAVE"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetPath(), "");
    EXPECT_EQ(wave->GetFile(), "EXPRESSION");
    // The default range runs from 0 to 100 in steps of 1, both ends included: 101 points. The two
    // vectors are X and Y.
    EXPECT_EQ(wave->pointCount, 101u);
    EXPECT_EQ(wave->vectorCount, 2u);
    ASSERT_EQ(wave->XValues().size(), 101u);
    for (std::size_t i = 0; i < 101; ++i) {
        EXPECT_EQ(wave->XValues()[i], float(i));
        // Worked out in double and narrowed last; a sine taken in single precision could differ in
        // the last bits and fail the exact comparison.
        EXPECT_EQ(wave->YValues()[i], float(std::sin(377.0 * double(i))));
    }
    EXPECT_EQ(wave->axes[0].prefixIndex, 6);
    EXPECT_EQ(wave->axes[0].prefixLetter, "");
    EXPECT_EQ(wave->axes[0].multiplier, 1.0);
    EXPECT_NE(wave->GetSummaryData(), nullptr);
    EXPECT_EQ(wave->x->maximum, 100.0f);
}

// One typed range and what must come of it. Exactly one of step and points is set, and that choice
// also picks the button the test clicks.
struct RangeCase {
    const char* xMin;
    const char* xMax;
    const char* step;    // by step when not null
    const char* points;  // by number of points otherwise
    std::vector<std::string> messages;
    // The texts rewritten: x min, x max, step, points.
    std::vector<std::string> texts;
    Floats x;  // the item's X; empty: no item
};

TEST_F(ExpressionTest, RangeValidation) {
    const std::string made = "Could not create the new stack object";
    // The field not typed is worked out from the other: 5 points over 0 to 1 give a step of 1 / 4
    // = 0.25, and a step of 0.3 gives 4 points that end near 0.9, short of the maximum. A step
    // wider than the range leaves one point. A points text too large for an int is held at
    // 2147483647, hence the step of 1 / 2147483646 = 4.65661E-10.
    const RangeCase cases[] = {
        {"0", "1", nullptr, "5", {}, {"0", "1", "0.25", "5"}, {0, 0.25f, 0.5f, 0.75f, 1}},
        // x accumulates in single precision.
        {"0", "1", "0.3", nullptr, {}, {"0", "1", "0.3", "4"}, {0, 0.3f, 0.6f, 0.90000004f}},
        {"0", "1", "0.1", nullptr, {}, {"0", "1", "0.1", "11"}, {}},
        {" 2 ", "3", "5", nullptr, {}, {"2", "3", "5", "1"}, {2}},
        {"-1E3", "1e3", nullptr, "3", {}, {"-1000", "1000", "1000", "3"}, {-1000, 0, 1000}},
        {"1", "0", "0.5", nullptr, {"Xmax must be greater than Xmin"}, {"1", "0", "0.5", "0"}, {}},
        {"1", "1", nullptr, "3", {"Xmax must be greater than Xmin"}, {"1", "1", "0", "3"}, {}},
        {"0", "1", "0", nullptr, {"X Step must be greater than zero"}, {}, {}},
        {"0", "1", "-1", nullptr, {"X Step must be greater than zero"}, {}, {}},
        {"0", "1", nullptr, "1", {"Number of Points must be at least 2"}, {}, {}},
        {"1", "0", nullptr, "0", {"Xmax must be greater than Xmin", "Number of Points must be at least 2"}, {}, {}},
        // "nan" and "inf" are no numbers: they read as 0.
        {"0", "nan", "1", nullptr, {"Xmax must be greater than Xmin"}, {"0", "0", "1", "1"}, {}},
        {"0", "1", "inf", nullptr, {"X Step must be greater than zero"}, {"0", "1", "0"}, {}},
        // Counts beyond what fits in memory are refused before anything is allocated.
        {"0", "1e9", "1e-3", nullptr, {made}, {"0", "1E+09", "0.001"}, {}},
        {"0", "1", nullptr, "200000000", {made}, {"0", "1", "5E-09", "200000000"}, {}},
        {"0", "1", nullptr, "9999999999999", {made}, {"0", "1", "4.65661E-10", "2147483647"}, {}},
    };
    int n = 0;
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.xMin) + " " + c.xMax + " " + (c.step ? c.step : "-") + " " +
                     (c.points ? c.points : "-"));
        // Cleared for each case, so that Texts below holds the messages of this case alone.
        env.ui.messages.clear();
        // The stack is not emptied between cases; a fresh name keeps an earlier item from causing
        // a "Name is already in use" or being taken for this one.
        const std::string name = "r" + std::to_string(n++);
        std::vector<std::string> texts;
        Run([&](ScriptedDialog& d) {
            d.Type(Dlg::IDC_NAME, name);
            d.Type(Dlg::IDC_X_MIN, c.xMin);
            d.Type(Dlg::IDC_X_MAX, c.xMax);
            // The button comes before the typing, because it decides which of the two fields is
            // enabled. It is clicked in each case since the dialog remembers the last choice.
            d.Click(c.step ? Dlg::IDC_BY_STEP : Dlg::IDC_BY_POINTS);
            EXPECT_EQ(d.Enabled(Dlg::IDC_STEP), c.step != nullptr);
            EXPECT_EQ(d.Enabled(Dlg::IDC_POINTS), c.step == nullptr);
            d.Type(c.step ? Dlg::IDC_STEP : Dlg::IDC_POINTS, c.step ? c.step : c.points);
            Do(d, int(c.messages.size()));
            // Read while the dialog is still open, in the order of RangeCase::texts.
            for (int id : {Dlg::IDC_X_MIN, Dlg::IDC_X_MAX, Dlg::IDC_STEP, Dlg::IDC_POINTS}) texts.push_back(d.Text(id));
        });
        EXPECT_EQ(Texts(), c.messages);
        for (const RecordedMessage& m : env.ui.messages) {
            EXPECT_EQ(m.caption, "Error");
            EXPECT_EQ(m.style, kStop);
        }
        // Compares only as many texts as the case lists, so a case may give the first three or
        // none.
        for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(texts[i], c.texts[i]) << i;
        const PlotableStackObject* item = Item(name.c_str(), "WAVE");
        // An item exists exactly when no message was shown.
        EXPECT_EQ(item != nullptr, c.messages.empty());
        if (item && !c.x.empty()) {
            EXPECT_EQ(Values(item->XValues()), c.x);
        }
        // Adding 0.1 ten times in single precision need not land on 1 exactly, so this case lists
        // no X values and its end is compared with a tolerance.
        if (item && std::string(c.step ? c.step : "") == "0.1") {
            EXPECT_EQ(item->pointCount, 11u);
            EXPECT_NEAR(item->XValues().back(), 1.0f, 1e-6f);
        }
    }
}

TEST_F(ExpressionTest, NamesAreCheckedAndTheDefinitionsSurviveEachDo) {
    Run([&](ScriptedDialog& d) {
        d.Type(Dlg::IDC_X_MAX, "1");
        d.Type(Dlg::IDC_STEP, "0.25");
        d.Type(Dlg::IDC_EXPRESSION, "step(x, 0.5) + pi");
        Do(d);
        // The same name again: the item from the first click already holds it.
        Do(d, 1);
        EXPECT_EQ(env.ui.messages.back().text, "Name is already in use");
        d.Type(Dlg::IDC_NAME, "   ");
        Do(d, 1);
        EXPECT_EQ(env.ui.messages.back().text, "The Name may not be left blank.");
        // 65 characters are one too many; the 64 typed next are just accepted.
        d.Type(Dlg::IDC_NAME, std::string(65, 'n'));
        Do(d, 1);
        EXPECT_EQ(env.ui.messages.back().text, "The Name can only be 64 characters long");
        d.Type(Dlg::IDC_NAME, std::string(64, 'n'));
        Do(d);
        // A name and an expression both wrong: both are said, nothing is made.
        d.Type(Dlg::IDC_NAME, "");
        d.Type(Dlg::IDC_EXPRESSION, "step(x, 0.5");
        Do(d, 2);
        d.Type(Dlg::IDC_NAME, "second");
        d.Type(Dlg::IDC_EXPRESSION, "step(x, 0.5) + pi");
        Do(d);
    });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name is already in use", "The Name may not be left blank.",
                                                 "The Name can only be 64 characters long",
                                                 "The Name may not be left blank.", "Mismatched parenthesis"}));
    // The first click, the name of 64 characters and "second" made items; the refused attempts
    // left nothing behind.
    EXPECT_EQ(stack.Count(), 3u);
    const float pi = float(std::numbers::pi);
    for (const char* name : {"expr", "second"}) {
        const PlotableStackObject* item = Item(name, "WAVE");
        ASSERT_NE(item, nullptr) << name;
        // X is 0, 0.25, 0.5, 0.75 and 1. The step is 0 below 0.5 and 1 from 0.5 on, so the curve
        // is pi twice and then 1 + pi three times. "second" must give the same values although a
        // faulty expression came just before it.
        EXPECT_EQ(Values(item->YValues()), (Floats{pi, pi, float(1 + std::numbers::pi), float(1 + std::numbers::pi),
                                                   float(1 + std::numbers::pi)}));
    }
}

// The button that picks a kind, the tag its item is found by and the units expected on its first
// two axes.
struct KindCase {
    int button;
    const char* tag;
    std::uint16_t xUnit, yUnit;
};

TEST_F(ExpressionTest, EachKindWithItsUnits) {
    const KindCase kinds[] = {
        {Dlg::IDC_SPECTRUM, "SPEC", UNIT_HERTZ, UNIT_MAGNITUDE}, {Dlg::IDC_SCAN, "SCAN", UNIT_HERTZ, UNIT_MAGNITUDE},
        {Dlg::IDC_XY, "XY", UNIT_MAGNITUDE, UNIT_MAGNITUDE},     {Dlg::IDC_PROBABILITY, "PROB", UNIT_MAGNITUDE, UNIT_PROBABILITY_PERCENT},
        {Dlg::IDC_HISTOGRAM, "HIST", UNIT_MAGNITUDE, UNIT_OCCURRENCES},
    };
    Run([&](ScriptedDialog& d) {
        d.Type(Dlg::IDC_X_MAX, "2");
        d.Type(Dlg::IDC_EXPRESSION, "x + 1");
        // All five items are called "expr" and no box complains: a name has to be unique only
        // within its kind.
        for (const KindCase& k : kinds) {
            d.Click(k.button);
            // These three kinds take a second expression. One side of each comparison is a
            // std::string, so texts are compared and not pointers.
            const bool complex = std::string(k.tag) == "SPEC" || k.tag == std::string("SCAN") || k.tag == std::string("XY");
            EXPECT_EQ(d.Enabled(Dlg::IDC_SECOND), complex) << k.tag;
            Do(d);
        }
    });
    EXPECT_TRUE(env.ui.messages.empty());
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(k.tag);
        const PlotableStackObject* item = Item("expr", k.tag);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKindTag(), k.tag);
        EXPECT_EQ(item->axes[0].unitId, k.xUnit);
        EXPECT_EQ(item->axes[1].unitId, k.yUnit);
        EXPECT_EQ(Values(item->YValues()), (Floats{1, 2, 3}));
        // Three vectors are X, Y and Y2; kinds with a single value have two and no y2.
        const bool complex = item->vectorCount == 3;
        EXPECT_EQ(item->y2 != nullptr, complex);
        if (complex) {
            // No second expression was typed, so the phase is 0 at each point.
            EXPECT_EQ(Values(item->Y2Values()), (Floats{0, 0, 0}));
        }
    }
    EXPECT_EQ(Item("expr", "XY")->axes[2].unitId, UNIT_DEGREES);
    // Curves without samples: their summaries say 0 and read nothing.
    for (const char* tag : {"PROB", "HIST"}) {
        const auto* sampled = dynamic_cast<const SampledStackObject*>(Item("expr", tag));
        ASSERT_NE(sampled, nullptr);
        EXPECT_EQ(sampled->SampleCount(), 0u);
        const auto* summary = dynamic_cast<const SampleSummaryData<std::uint32_t>*>(sampled->GetSummaryData());
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->samples, 0u);
    }
    EXPECT_NE(dynamic_cast<const SpectrumStackObject*>(Item("expr", "SPEC")), nullptr);
    EXPECT_NE(dynamic_cast<const ScanStackObject*>(Item("expr", "SCAN")), nullptr);
    EXPECT_NE(dynamic_cast<const XYStackObject*>(Item("expr", "XY")), nullptr);
}

TEST_F(ExpressionTest, ComplexFormsAndPhaseUnits) {
    const double halfPi = std::numbers::pi / 2;
    Run([&](ScriptedDialog& d) {
        // With the default start of 0 and step of 1 this leaves two points, x = 0 and x = 1.
        d.Type(Dlg::IDC_X_MAX, "1");
        d.Click(Dlg::IDC_SPECTRUM);
        d.Type(Dlg::IDC_EXPRESSION, "1");
        d.Type(Dlg::IDC_SECOND, "90");
        d.Type(Dlg::IDC_NAME, "degrees");
        Do(d);
        d.Click(Dlg::IDC_RADIANS);
        d.Type(Dlg::IDC_SECOND, "2");
        d.Type(Dlg::IDC_NAME, "radians");
        Do(d);
        d.Click(Dlg::IDC_REAL_IMAG);
        EXPECT_EQ(d.Text(Dlg::IDC_FIRST_LABEL), "real(x) =");
        EXPECT_EQ(d.Text(Dlg::IDC_SECOND_LABEL), "imag(x) =");
        d.Click(Dlg::IDC_DEGREES);  // real and imaginary give radians whatever the unit
        d.Type(Dlg::IDC_EXPRESSION, "0");
        d.Type(Dlg::IDC_SECOND, "1");
        d.Type(Dlg::IDC_NAME, "imaginary");
        Do(d);
        d.Type(Dlg::IDC_EXPRESSION, "-3 * x");
        d.Type(Dlg::IDC_SECOND, "4 * x");
        d.Type(Dlg::IDC_NAME, "both");
        Do(d);
    });
    EXPECT_TRUE(env.ui.messages.empty());
    const PlotableStackObject* degrees = Item("degrees", "SPEC");
    ASSERT_NE(degrees, nullptr);
    EXPECT_EQ(Values(degrees->YValues()), (Floats{1, 1}));
    // The phase is kept in radians: 90 / 57.29577951 is about 1.5708. The expected value repeats
    // the division by the rounded factor to match exactly, and the next check holds the result
    // against the true pi / 2.
    EXPECT_EQ(Values(degrees->Y2Values()), (Floats{float(90 / 57.29577951), float(90 / 57.29577951)}));
    EXPECT_NEAR(degrees->Y2Values()[0], halfPi, 1e-6);
    // With radians chosen, the typed 2 is stored as it is.
    EXPECT_EQ(Values(Item("radians", "SPEC")->Y2Values()), (Floats{2, 2}));
    const PlotableStackObject* imaginary = Item("imaginary", "SPEC");
    // Real 0 and imaginary 1 make magnitude 1 and a phase of pi / 2.
    EXPECT_EQ(Values(imaginary->YValues()), (Floats{1, 1}));
    EXPECT_EQ(Values(imaginary->Y2Values()), (Floats{float(halfPi), float(halfPi)}));
    const PlotableStackObject* both = Item("both", "SPEC");
    // At x = 1 the parts are -3 and 4, so the magnitude is 5. The angle lies in the second
    // quadrant, where atan(4 / -3) would be off by pi; hence atan2.
    EXPECT_EQ(Values(both->YValues()), (Floats{0, 5}));
    EXPECT_EQ(Values(both->Y2Values()), (Floats{0, float(std::atan2(4.0, -3.0))}));  // 0 where both are 0
}

TEST_F(ExpressionTest, ErrorsOfParsingStopTheBuildErrorsOfPointsAreSaidOnce) {
    Run([&](ScriptedDialog& d) {
        // Five points, x = 0 to 4, for each expression below.
        d.Type(Dlg::IDC_X_MAX, "4");
        // Typed across lines, with blanks before "(" and in capitals.
        d.Type(Dlg::IDC_EXPRESSION, "SQRT\r\n  (x - 2)");
        // The root fails at x = 0 and x = 1, yet only one box is expected.
        Do(d, 1);
        d.Type(Dlg::IDC_EXPRESSION, "foo(x)");
        d.Type(Dlg::IDC_NAME, "none");
        Do(d, 1);
        d.Click(Dlg::IDC_XY);
        d.Type(Dlg::IDC_EXPRESSION, "x");
        d.Type(Dlg::IDC_SECOND, "y");
        // The first expression is fine here; the fault in the second is enough to stop the build.
        Do(d, 1);
        // Fails at x = 1 alone, the point with index 1.
        d.Type(Dlg::IDC_SECOND, "1 / (x - 1)");
        d.Type(Dlg::IDC_NAME, "pole");
        Do(d, 1);
        d.Click(Dlg::IDC_WAVE);
        d.Type(Dlg::IDC_EXPRESSION, "1e36 * 10^x");
        d.Type(Dlg::IDC_NAME, "big");
        Do(d, 1);
    });
    // An ASSERT, because the loop below reads the messages by position.
    ASSERT_EQ(Texts(), (std::vector<std::string>{"Invalid value for SQR", "Undefined function: foo",
                                                 "Undefined variable: y", "Division by 0", "Overflow"}));
    // A parsing fault is an "Error" and makes no item; a fault at a point is a "Warning" and the
    // item is still built.
    const std::vector<std::string> captions = {"Warning", "Error", "Error", "Warning", "Warning"};
    const std::vector<unsigned> styles = {MB_OK, kStop, kStop, MB_OK, MB_OK};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(env.ui.messages[i].caption, captions[i]);
        EXPECT_EQ(env.ui.messages[i].style, styles[i]);
    }
    // "expr", "pole" and "big"; the two expressions that did not parse added nothing.
    EXPECT_EQ(stack.Count(), 3u);
    // The first two zeros stand for the failed points; the third is the real root of 0 at x = 2.
    EXPECT_EQ(Values(Item("expr", "WAVE")->YValues()), (Floats{0, 0, 0, 1, float(std::sqrt(2.0))}));
    const PlotableStackObject* pole = Item("pole", "XY");
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->vectorCount, 3u);
    EXPECT_EQ(pole->Y2Values()[1], 0.0f);
    // The failed point is stored as 0, so no infinity reaches the range of the vector.
    EXPECT_TRUE(std::isfinite(pole->y2->minimum) && std::isfinite(pole->y2->maximum));
    // 1e38 fits a float, 1e39 does not.
    const PlotableStackObject* big = Item("big", "WAVE");
    EXPECT_EQ(Values(big->YValues()), (Floats{1e36f, 1e37f, 1e38f, 0, 0}));
}

TEST_F(ExpressionTest, WithoutTheLibraryNothingIsBuilt) {
    GetExprEngine().SetLoadedForTests(false);
    // The box comes on the click and not when the dialog opens: its answer is queued only inside
    // Do.
    Run([&](ScriptedDialog& d) { Do(d, 1); });
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, "Error");
    EXPECT_EQ(env.ui.messages[0].text, "UCalc DLL was not loaded");
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(ExpressionTest, TheDialogOpensAsItWasLeft) {
    Run([&](ScriptedDialog& d) {
        d.Click(Dlg::IDC_SCAN);
        d.Click(Dlg::IDC_REAL_IMAG);
        d.Click(Dlg::IDC_RADIANS);
        d.Click(Dlg::IDC_BY_POINTS);
        d.Type(Dlg::IDC_POINTS, "3");
        d.Type(Dlg::IDC_NAME, "  kept  ");
        d.Type(Dlg::IDC_SECOND, "x");
        Do(d);
    });
    // Nothing is reset between the two runs, so this dialog shows what the first one left.
    Run([&](ScriptedDialog& d) {
        // The blanks typed around the name are gone, both in the field and in the item's name.
        EXPECT_EQ(d.Text(Dlg::IDC_NAME), "kept");
        EXPECT_EQ(d.Text(Dlg::IDC_SECOND), "x");
        // Never typed: 3 points over the default 0 to 100 give a step of 100 / 2 = 50.
        EXPECT_EQ(d.Text(Dlg::IDC_STEP), "50");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_SCAN), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_REAL_IMAG), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_RADIANS), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Dlg::IDC_BY_POINTS), BST_CHECKED);
        // The enabled fields and the labels must follow from the remembered buttons, since nothing
        // is clicked in this run.
        EXPECT_TRUE(d.Enabled(Dlg::IDC_SECOND));
        EXPECT_TRUE(d.Enabled(Dlg::IDC_POINTS));
        EXPECT_EQ(d.Text(Dlg::IDC_FIRST_LABEL), "real(x) =");
    });
    EXPECT_NE(Item("kept", "SCAN"), nullptr);
}

}  // namespace
