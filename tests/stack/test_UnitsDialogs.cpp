// The units and per-unit bases dialogs under the scripted host: the kind filter, what each axis
// shows, and Apply on the items of the first selected kind only.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CKelm32Doc.h"
#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "stack/CPerUnitDialog.h"
#include "stack/CUnitsDialog.h"
#include "stack/Hist3DStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/Stack.h"
#include "stack/StatisticStackObject.h"
#include "stack/WaveStackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

using Units = CUnitsDialog;
using Bases = CPerUnitDialog;
// Shared by the tests of both dialogs, which compare the whole text, so the double blank between
// the sentences counts.
const char* const kMixedKinds =
    "One or more of the curves selected have a fundamental type different from the others.  Only those items "
    "that have the same type as the first selected in the list will be operated upon.";

// Supplies one stack, a document that records change notices, and scripted dialogs. A test adds
// items, runs a dialog with a script that plays the user, and afterwards checks the items and
// doc.changed. Row numbers in the scripts follow the order in which the items were added.
class UnitsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Atoms and remembered names outlive a single test, so both are cleared to keep the tests
        // independent.
        AtomTable::ResetForTests();
        StackObject::ResetNameMemoryForTests();
        frame.documents = {&doc};
        SetFrameServices(&frame);
    }
    void TearDown() override {
        env.ui.ExpectAllAnswersUsed();
        env.dialogs.ExpectAllScriptsUsed();
        // The registered pointer refers to a member of this fixture, so it is withdrawn before
        // that member is destroyed.
        SetFrameServices(nullptr);
        // Destroys the items before the atom table is reset. Left to the fixture's own destructor,
        // they would go only afterwards.
        stack.reset();
        AtomTable::ResetForTests();
    }

    // Gives the item its identity, hands ownership to the stack and lists the item as shown in the
    // document. The returned pointer does not own the item and is good only while the stack holds
    // it. The cast back relies on the stack keeping the very object it was given.
    template <class Item>
    Item* Add(std::unique_ptr<Item> item, const char* name, const char* tag) {
        item->SetIdentity("/data/rec.cfg", "rec", name, "", "", "", tag);
        StackObject* kept = nullptr;
        stack->AddItem(std::move(item), true, &kept);
        doc.shown.push_back(kept);
        return static_cast<Item*>(kept);
    }
    WaveStackObject* AddWave(const char* name, std::uint16_t unit = UNIT_VOLTS) {
        auto w = std::make_unique<WaveStackObject>(3, unit);
        w->x.Mutable().values = {0.0f, 0.001f, 0.002f};
        // The largest value, 100, is the one the kilo test later expects to see as 0.1 in the
        // summary.
        w->y.Mutable().values = {100, -50, 25};
        w->UpdateRanges();
        return Add(std::move(w), name, TAG_WAVE);
    }
    ProbabilityStackObject* AddProbability(const char* name) {
        auto p = std::make_unique<ProbabilityStackObject>(2, UNIT_VOLTS, UNIT_PROBABILITY_PERCENT);
        p->x.Mutable().values = {1, 2};
        p->y.Mutable().values = {0, 100};
        p->UpdateRanges();
        return Add(std::move(p), name, TAG_PROB);
    }
    // An item as a creator leaves it that sets nothing: prefix index 0, unit 0, label 0.
    PlotableStackObject* AddBare(const char* name) {
        auto p = std::make_unique<PlotableStackObject>();
        // Set by hand because the dialogs sort items by kind; the two vectors below give the item
        // two axis rows.
        p->kind = KIND_XY;
        p->vectorCount = 2;
        return Add(std::move(p), name, TAG_XY);
    }

    int RunUnits(ScriptedDialogHost::Script script) {
        // The script must be registered first, because DoModal plays it and returns only when the
        // dialog has ended.
        env.dialogs.Expect("CUnitsDialog", std::move(script));
        CUnitsDialog dialog(nullptr, *stack);
        return dialog.DoModal();
    }
    int RunBases(ScriptedDialogHost::Script script) {
        env.dialogs.Expect("CPerUnitDialog", std::move(script));
        CPerUnitDialog dialog(nullptr, *stack);
        return dialog.DoModal();
    }

    static std::vector<std::string> Rows(ScriptedDialog& d, int id) {
        std::vector<std::string> rows;
        for (int r = 0; r < d.dialog().LbGetCount(id); ++r) rows.push_back(d.dialog().LbGetText(id, r));
        return rows;
    }
    // Gives 0 when no button in the range is checked, which the step table below uses for an item
    // without a valid prefix.
    static int CheckedPrefix(ScriptedDialog& d) {
        return GetCheckedButton(&d.dialog(), Units::IDC_PICO, Units::IDC_GIGA);
    }

    ScriptedEnvironment env;
    TestFrameServices frame;
    RecordingDocument doc;
    // Held by pointer so that TearDown can destroy the stack at a chosen moment.
    std::unique_ptr<Stack> stack = std::make_unique<Stack>();
};

// The probability curve is added first and takes row 0, so the waveform in row 1 is the one of a
// foreign kind.
TEST_F(UnitsDialogsTest, UnitsLoadTheFirstSelectedKindAndBeepAtOthers) {
    ProbabilityStackObject* pr = AddProbability("Pr");
    AddWave("Va");
    RunUnits([&](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().LbGetCount(Units::IDC_STACK_LIST), 2);
        EXPECT_EQ(d.dialog().LbGetSelCount(Units::IDC_STACK_LIST), 0);
        EXPECT_EQ(d.dialog().LbGetCount(Units::IDC_UNITS), 25);
        EXPECT_EQ(d.dialog().LbGetText(Units::IDC_UNITS, 0), "Magnitude,Mag,Mag");
        for (int id : {int(Units::IDC_UNITS), int(Units::IDC_AXES), int(Units::IDC_PICO), int(Units::IDC_GIGA)})
            EXPECT_FALSE(d.Enabled(id)) << id;

        // A click toggles the row and sends the selection notice, so a second click on the same
        // row deselects it.
        d.ClickRow(Units::IDC_STACK_LIST, 0);
        EXPECT_TRUE(d.Enabled(Units::IDC_KILO));
        EXPECT_EQ(Rows(d, Units::IDC_AXES), (std::vector<std::string>{"X Axis", "Y Axis Mag"}));
        // The Y axis is preselected, so the label, multiplier, prefix and unit checked next belong
        // to axis 1.
        EXPECT_EQ(d.dialog().LbGetCurSel(Units::IDC_AXES), 1);
        EXPECT_EQ(d.Text(Units::IDC_SAMPLE_LABEL), "Probability (%)");
        EXPECT_EQ(d.Text(Units::IDC_MULTIPLIER), "1");
        // The unit list starts at UNIT_FIRST, so a unit's row is its id less that constant.
        EXPECT_EQ(d.dialog().LbGetCurSel(Units::IDC_UNITS), UNIT_PROBABILITY_PERCENT - UNIT_FIRST);
        // The kinds' own "no prefix" is still the table's index 6.
        EXPECT_EQ(CheckedPrefix(d), Units::IDC_NO_PREFIX);

        // A waveform added to the selection of a probability curve goes again, with a beep.
        d.ClickRow(Units::IDC_STACK_LIST, 1);
        EXPECT_EQ(d.dialog().LbGetSelItems(Units::IDC_STACK_LIST), std::vector<int>{0});
        EXPECT_EQ(env.ui.beeps, std::vector<int>{BEEP_DEFAULT});
        // Refusing the waveform leaves the controls as they were, still showing the probability
        // curve.
        EXPECT_EQ(d.Text(Units::IDC_SAMPLE_LABEL), "Probability (%)");

        // Nothing selected: the controls go grey.
        d.ClickRow(Units::IDC_STACK_LIST, 0);
        EXPECT_FALSE(d.Enabled(Units::IDC_UNITS));
        EXPECT_FALSE(d.Enabled(Units::IDC_SAMPLE_LABEL));
        // Apply then only beeps.
        d.Click(Units::IDC_APPLY);
        // One beep came from the refused waveform and one from this Apply. A message box would
        // have needed a queued answer.
        EXPECT_EQ(env.ui.beeps.size(), 2u);
        d.Click(Units::IDC_HELP_BUTTON);
        d.Click(Units::IDC_EXIT);
    });
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{56});
    EXPECT_TRUE(doc.changed.empty());
    EXPECT_EQ(pr->axes[1].unitId, UNIT_PROBABILITY_PERCENT);
}

TEST_F(UnitsDialogsTest, EachAxisShowsItsLabelMultiplierPrefixAndUnit) {
    AddWave("Va");
    AddWave("Vm", UNIT_MAGNITUDE);
    AddBare("Xy");
    RunUnits([&](ScriptedDialog& d) {
        // The steps build on one another and must stay in order. The pico chosen in one step, for
        // example, still gives 1e-12 after the unit changes in the next, and deselecting an item
        // leaves its texts on show.
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* label;
            const char* multiplier;
            int prefixRadio;  // 0: none checked
            int unitRow;      // -1: none selected
        };
        // Both helpers copy their numbers, since the parameters are gone by the time a step runs;
        // the dialog outlives the steps and is captured by reference.
        auto click = [&](int id) { return [&d, id] { d.Click(id); }; };
        auto row = [&](int id, int r) { return [&d, id, r] { d.ClickRow(id, r); }; };
        const Step steps[] = {
            {"a waveform in volts", row(Units::IDC_STACK_LIST, 0), "Voltage (V)", "1", Units::IDC_NO_PREFIX, 1},
            {"kilo", click(Units::IDC_KILO), "Voltage (kV)", "1e+03", Units::IDC_KILO, 1},
            // The table's no prefix has a blank letter.
            {"No Prefix", click(Units::IDC_NO_PREFIX), "Voltage ( V)", "1", Units::IDC_NO_PREFIX, 1},
            {"pico", click(Units::IDC_PICO), "Voltage (pV)", "1e-12", Units::IDC_PICO, 1},
            {"a unit without abbreviation", row(Units::IDC_UNITS, UNIT_DEGREES - UNIT_FIRST), "", "1e-12",
             Units::IDC_PICO, UNIT_DEGREES - UNIT_FIRST},
            {"the X axis", row(Units::IDC_AXES, 0), "Time (ms)", "0.001", Units::IDC_PREFIX_BASE + PREFIX_MILLI,
             UNIT_SECONDS - UNIT_FIRST},
            {"deselect", row(Units::IDC_STACK_LIST, 0), "Time (ms)", "0.001", Units::IDC_PREFIX_BASE + PREFIX_MILLI,
             UNIT_SECONDS - UNIT_FIRST},
            // The waveform defaults' empty prefix: no blank.
            {"a waveform's default magnitude", row(Units::IDC_STACK_LIST, 1), "Magnitude (Mag)", "1",
             Units::IDC_NO_PREFIX, 0},
            {"deselect again", row(Units::IDC_STACK_LIST, 1), "Magnitude (Mag)", "1",
             Units::IDC_NO_PREFIX, 0},
            // Prefix index 0 has no radio and unit 0 no row.
            {"an item without units", row(Units::IDC_STACK_LIST, 2), "", "", 0, -1},
        };
        for (const Step& s : steps) {
            // Adds the step's name to any failure, since all steps share the same four checks.
            SCOPED_TRACE(s.what);
            s.act();
            EXPECT_EQ(d.Text(Units::IDC_SAMPLE_LABEL), s.label);
            EXPECT_EQ(d.Text(Units::IDC_MULTIPLIER), s.multiplier);
            EXPECT_EQ(CheckedPrefix(d), s.prefixRadio);
            EXPECT_EQ(d.dialog().LbGetCurSel(Units::IDC_UNITS), s.unitRow);
        }
        EXPECT_EQ(Rows(d, Units::IDC_AXES), (std::vector<std::string>{"", ""}));  // label 0 names nothing
        d.Click(Units::IDC_EXIT);
    });
    EXPECT_TRUE(doc.changed.empty());  // nothing applied
}

// Places a curve of another kind between two waveforms, so Apply has to pass over the middle row
// and still reach the last.
TEST_F(UnitsDialogsTest, UnitsApplyToTheFirstKindAndNotifyOnlyThose) {
    WaveStackObject* va = AddWave("Va");
    ProbabilityStackObject* pr = AddProbability("Pr");
    WaveStackObject* vb = AddWave("Vb", UNIT_AMPS);
    RunUnits([&](ScriptedDialog& d) {
        d.ClickRow(Units::IDC_STACK_LIST, 0);
        // Changes the prefix of the Y axis, which the selection has just made the current one.
        d.Click(Units::IDC_KILO);
        // Rows selected without a notice (as code would) make a mixed selection.
        d.dialog().LbSetSel(Units::IDC_STACK_LIST, true, 1);
        d.dialog().LbSetSel(Units::IDC_STACK_LIST, true, 2);
        // Queued before the click because the warning about mixed kinds opens while Apply is
        // running.
        env.ui.QueueAnswer(IDOK);
        d.Click(Units::IDC_APPLY);
        // A failed ASSERT here leaves only the script, not the test around it.
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].text, kMixedKinds);
        EXPECT_EQ(env.ui.messages[0].caption, "KELM");
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        d.Click(Units::IDC_EXIT);
    });
    // Both waveforms are reported in stack order, and the probability curve is absent.
    EXPECT_EQ(doc.changed, (std::vector<StackObject*>{va, vb}));
    for (WaveStackObject* w : {va, vb}) {
        // Every loaded axis is copied: Y gets the first item's unit too.
        EXPECT_EQ(w->axes[1].unitId, UNIT_VOLTS);
        EXPECT_EQ(w->axes[1].prefixLetter, "k");
        // The division is done in double and then narrowed, so the expected value can be compared
        // exactly with the stored float.
        EXPECT_EQ(w->y->displayScale, float(1.0 / 1000.0));
        // The X axis was loaded along with Y and is written back with the milli prefix it had,
        // though the script never opened it.
        EXPECT_EQ(w->axes[0].prefixIndex, PREFIX_MILLI);
    }
    // The summary follows: 100 V is 0.1 kV.
    EXPECT_FLOAT_EQ(float(dynamic_cast<const WaveSummaryData*>(va->GetSummaryData())->max), 0.1f);
    // The skipped curve keeps its prefix and scale, even though its row was selected during Apply.
    EXPECT_EQ(pr->axes[1].prefixIndex, PREFIX_NONE);
    EXPECT_EQ(pr->y->displayScale, 1.0f);
}

TEST_F(UnitsDialogsTest, ThreeDimensionalHistogramsAreRescaledToo) {
    auto h = std::make_unique<Hist3DStackObject>();
    h->pointCount = 2;
    // Each of the three vectors gets two points to match pointCount before the ranges are
    // computed.
    for (CopyOnWrite<DataVector>* v : {&h->x, &h->y, &h->y2}) *v = DataVector(2);
    h->axes[1].unitId = UNIT_OCCURRENCES;
    h->UpdateRanges();
    Hist3DStackObject* rates = Add(std::move(h), "Rates", TAG_HST3);
    RunUnits([&](ScriptedDialog& d) {
        d.ClickRow(Units::IDC_STACK_LIST, 0);
        EXPECT_EQ(d.dialog().LbGetCount(Units::IDC_AXES), 3);
        // The script picks no axis, so the prefix goes to the preselected one, whose vector y is
        // checked below.
        d.Click(Units::IDC_PREFIX_BASE + PREFIX_MEGA);
        d.Click(Units::IDC_APPLY);
        d.Click(Units::IDC_EXIT);
    });
    EXPECT_EQ(rates->y->displayScale, float(1.0 / 1e6));
    EXPECT_EQ(doc.changed, std::vector<StackObject*>{rates});
}

// Follows one waveform through the bases dialog: edits stay in the dialog's working copies while
// the axes are switched and reach the item on Apply.
TEST_F(UnitsDialogsTest, BasesFollowTheShownAxisAndApplyWhole) {
    WaveStackObject* va = AddWave("Va");
    RunBases([&](ScriptedDialog& d) {
        for (int id : {int(Bases::IDC_BASE), int(Bases::IDC_PER_UNITIZE), int(Bases::IDC_APPLY)})
            EXPECT_FALSE(d.Enabled(id)) << id;
        d.ClickRow(Bases::IDC_STACK_LIST, 0);
        EXPECT_EQ(Rows(d, Bases::IDC_AXES), (std::vector<std::string>{"X Axis", "Y Axis Mag"}));
        EXPECT_EQ(d.dialog().LbGetCurSel(Bases::IDC_AXES), 1);
        // Shows the waveform's own base, which is 1 while per-unitising is off.
        EXPECT_EQ(d.Text(Bases::IDC_BASE), "1");
        // The shown base notices its own text, but the flag has the last word.
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Bases::IDC_PER_UNITIZE), BST_UNCHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Bases::IDC_MULT_ONE), BST_CHECKED);

        // Typing a base per-unitises by itself.
        d.Type(Bases::IDC_BASE, "2");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Bases::IDC_PER_UNITIZE), BST_CHECKED);
        // Goes to the same working base as the typed 2, since the Y axis is still the current one.
        d.Click(Bases::IDC_MULT_SQRT2);
        // Another axis keeps what was shown.
        d.ClickRow(Bases::IDC_AXES, 0);
        const auto& dialog = d.as<CPerUnitDialog>();
        EXPECT_EQ(dialog.WorkingBase(1).perUnitize, 1u);
        EXPECT_EQ(dialog.WorkingBase(1).base, 2.0);
        EXPECT_EQ(dialog.WorkingBase(1).multiplierChoice, PU_MULT_SQRT2);
        // The box now reflects the X axis, whose own flag is off, not the setting just made for Y.
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Bases::IDC_PER_UNITIZE), BST_UNCHECKED);
        d.ClickRow(Bases::IDC_AXES, 1);
        // Coming back reloads the stored working copy, so neither the typed base nor the
        // multiplier is lost.
        EXPECT_EQ(d.Text(Bases::IDC_BASE), "2");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Bases::IDC_MULT_SQRT2), BST_CHECKED);
        d.Click(Bases::IDC_APPLY);
        d.Click(Bases::IDC_HELP_BUTTON);
        d.Click(IDCANCEL);  // "&Exit"
    });
    EXPECT_EQ(va->bases[1].perUnitize, 1u);
    EXPECT_EQ(va->bases[1].base, 2.0);
    EXPECT_EQ(va->bases[1].multiplierChoice, PU_MULT_SQRT2);
    // Apply changes the base settings but leaves the item's axis label in place.
    EXPECT_EQ(va->bases[1].labelId, IDS_BASE_Y_AXIS_MAG);
    // The scale is 1 / (2 * 1.41421356237), about 0.354, so the value 100 is displayed as about
    // 35.4.
    EXPECT_EQ(va->y->displayScale, float(1.0 / (2.0 * 1.41421356237)));
    // Looking at the X axis without editing it must not switch per-unitising on there.
    EXPECT_EQ(va->bases[0].perUnitize, 0u);
    EXPECT_EQ(doc.changed, std::vector<StackObject*>{va});
    EXPECT_EQ(env.ui.helpContexts, std::vector<int>{57});
}

TEST_F(UnitsDialogsTest, BasesOfAStatisticsVariableAndOfMixedSelections) {
    auto s = std::make_unique<StatisticStackObject>();
    StatisticStackObject* stat = Add(std::move(s), "Vmax", TAG_STAT);
    WaveStackObject* va = AddWave("Va");
    RunBases([&](ScriptedDialog& d) {
        d.ClickRow(Bases::IDC_STACK_LIST, 0);
        EXPECT_EQ(Rows(d, Bases::IDC_AXES), std::vector<std::string>{"Quantity Base"});
        // With a single base there is no second row to preselect, so the current axis is 0 and not
        // 1 as for a waveform.
        EXPECT_EQ(d.as<CPerUnitDialog>().CurrentAxis(), 0);
        d.Type(Bases::IDC_BASE, "abc");  // not a number: 0
        // Replaces the unreadable text. The working base follows the latest entry, so 1.5 is what
        // Apply stores.
        d.Type(Bases::IDC_BASE, "1.5");
        d.Click(Bases::IDC_MULT_SQRT2_3);
        // Selecting the row from code sends no notice, so the waveform is still selected when
        // Apply runs and brings up the warning.
        d.dialog().LbSetSel(Bases::IDC_STACK_LIST, true, 1);
        env.ui.QueueAnswer(IDOK);
        d.Click(Bases::IDC_APPLY);
        EXPECT_EQ(env.ui.messages.back().text, kMixedKinds);

        // Nothing selected: grey, emptied and unchecked.
        d.dialog().LbSetSel(Bases::IDC_STACK_LIST, false, 1);
        d.ClickRow(Bases::IDC_STACK_LIST, 0);
        EXPECT_FALSE(d.Enabled(Bases::IDC_APPLY));
        EXPECT_EQ(d.dialog().LbGetCount(Bases::IDC_AXES), 0);
        EXPECT_EQ(d.Text(Bases::IDC_BASE), "");
        // Only the controls are cleared; the values already applied to the item stay, as the
        // checks after the dialog show.
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(Bases::IDC_PER_UNITIZE), BST_UNCHECKED);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(stat->bases[0].perUnitize, 1u);
    EXPECT_EQ(stat->bases[0].base, 1.5);
    EXPECT_EQ(stat->bases[0].multiplierChoice, PU_MULT_SQRT2_3);
    // The factor is the base times the chosen multiplier, about 1.2247.
    EXPECT_EQ(stat->PerUnitFactor(), 1.5 * 0.816496580925);
    // The waveform was selected during Apply but is of another kind, so its base stays off and no
    // change is reported for it.
    EXPECT_EQ(va->bases[0].perUnitize, 0u);
    EXPECT_EQ(doc.changed, std::vector<StackObject*>{stat});
}

}  // namespace
