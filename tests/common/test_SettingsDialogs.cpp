// The scale, grid and preferences dialogs under the scripted host: what they show, their checks
// and enabling rules, and what reaches a graph or the INI file on OK and on Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/CGridDialog.h"
#include "common/CPreferencesDialog.h"
#include "common/CScaleDialog.h"
#include "common/GraphSettingsDocument.h"
#include "common/Preferences.h"
#include "platform/IniFile.h"
#include "support/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

using S = CScaleDialog;
using G = CGridDialog;
using P = CPreferencesDialog;

// A graph as the dialogs see it.
struct FakeGraph : GraphSettingsDocument {
    ScaleSettings scale;
    GridSettings grid;
    // The X minimum is a float widened to double, roughly 0.0199999996, so a dialog that printed
    // every digit would not show "0.02".
    double xMax = 60, yMax = 5, xMin = double(0.02f), yMin = -5;
    int polarChanged = -1;  // -1: never set
    // Both records are handed out by reference, so what a dialog stores on OK lands in this graph
    // and the tests can read it straight from the fields.
    ScaleSettings& ScaleRecord() override { return scale; }
    GridSettings& GridRecord() override { return grid; }
    double DataXMax() const override { return xMax; }
    double DataYMax() const override { return yMax; }
    double DataXMin() const override { return xMin; }
    double DataYMin() const override { return yMin; }
    void SetPolarChanged(bool changed) override { polarChanged = changed; }
};

// Gives each test a directory of its own and a Preferences object tied to an INI file in it. That
// file does not exist until something is saved, which is what lets IniExists prove that a
// cancelled dialog wrote nothing.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kelm-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Built here and not as a plain member because the path is known only once mkdtemp has
        // filled in the name.
        prefs = std::make_unique<Preferences>(dir + "/KELM.INI");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Ini(const std::string& key) const {
        return GetPrivateProfileString("Preferences", key, "<none>", prefs->IniPath());
    }
    bool IniExists() const { return fs::exists(prefs->IniPath()); }
    // Runs the scale dialog on a graph with the script.
    int RunScale(FakeGraph& graph, ScriptedDialogHost::Script script) {
        // The script has to be queued before DoModal, which plays it and returns only when the
        // script has ended the dialog.
        env.dialogs.Expect("CScaleDialog", std::move(script));
        CScaleDialog dialog(nullptr, &graph);
        return dialog.DoModal();
    }

    ScriptedEnvironment env;
    std::string dir;
    std::unique_ptr<Preferences> prefs;
};

}  // namespace

// Goes through the global defaults, with no graph behind the dialog, so the data limits read 0.
// The first run cancels and must leave no file; the second types new limits and must save them.
TEST_F(SettingsDialogTest, GlobalScaleShowsNoDataAndSavesUnderTheFilesOwnKeysOnlyOnOK) {
    env.dialogs.Expect("CScaleDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(S::IDC_DATA_MIN_X), "0");
        EXPECT_EQ(d.Text(S::IDC_DATA_MAX_Y), "0");
        EXPECT_EQ(d.Text(S::IDC_GRID_X), "10");
        EXPECT_EQ(d.Text(S::IDC_TICS_Y), "10");
        // Text that is not a number does not hold up Cancel: the fields are checked on OK only,
        // and no message box answer is queued here.
        d.Type(S::IDC_GRID_X, "junk");
        d.Cancel();
    });
    EXPECT_EQ(prefs->EditScale(nullptr), IDCANCEL);
    EXPECT_FALSE(IniExists());

    env.dialogs.Expect("CScaleDialog", [](ScriptedDialog& d) {
        d.Click(S::IDC_AUTO_X);  // off: the limits can be typed
        d.Type(S::IDC_MIN_X, "-2.5");
        d.Type(S::IDC_MAX_X, "7");
        // The Y limits need their own autoscale box off too; the X box does not release them.
        d.Click(S::IDC_AUTO_Y);
        d.Type(S::IDC_MIN_Y, "-1");
        d.Type(S::IDC_MAX_Y, "3");
        d.Type(S::IDC_TICS_X, "4");
        d.Click(S::IDC_LOG_Y);
        d.OK();
    });
    EXPECT_EQ(prefs->EditScale(nullptr), IDOK);
    EXPECT_EQ(prefs->Scale.fXMin, -2.5f);
    EXPECT_EQ(prefs->Scale.bLogY, 1);
    // The key names do not follow the fields: the X limits -2.5 and 7 go to fMaxY and fMaxX, the Y
    // limits -1 and 3 to fMinY and fMinX. Pairing keys with fields by name would read an existing
    // file's X minimum as its Y maximum.
    EXPECT_EQ(Ini("fMaxY"), "-2.5");  // X minimum
    EXPECT_EQ(Ini("fMaxX"), "7");
    EXPECT_EQ(Ini("fMinY"), "-1");
    EXPECT_EQ(Ini("fMinX"), "3");  // Y maximum
    EXPECT_EQ(Ini("uTicX"), "4");
    EXPECT_EQ(Ini("bAutoX"), "0");
    EXPECT_EQ(Ini("bLogY"), "1");
    EXPECT_EQ(Ini("HighestHarmonic"), "25");  // the whole section is written
    // A second object loaded from the same file must equal the first in the whole scale record, so
    // reading uses the same key pairing as writing.
    EXPECT_EQ(Preferences(prefs->IniPath()).Scale, prefs->Scale);
}

// Each case puts one bad value in one field and presses OK. The message depends on the kind of
// error: 21 tics is an integer but above 20, while -1 is not accepted as an integer at all.
TEST_F(SettingsDialogTest, AFieldOutOfRangeKeepsTheDialogOpenAndTheGraphAsItWas) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {S::IDC_TICS_X, "21", "Please enter an integer between 0 and 20."},
        {S::IDC_TICS_Y, "-1", "Please enter an integer."},
        {S::IDC_GRID_X, "0", "Please enter a number between 1e-15 and 1e+15."},
        {S::IDC_GRID_Y, "1e16", "Please enter a number between 1e-15 and 1e+15."},
        {S::IDC_MIN_X, "x", "Please enter a number."},
    };
    for (const Case& c : cases) {
        FakeGraph graph;
        // With autoscale on, the limit fields are disabled; turning it off on both axes makes the
        // IDC_MIN_X case reach a field that can be typed in.
        graph.scale.bAutoX = graph.scale.bAutoY = 0;
        const ScaleSettings before = graph.scale;
        // Answers the message box that the failed check brings up.
        env.ui.QueueAnswer(IDOK);
        const int result = RunScale(graph, [&](ScriptedDialog& d) {
            // A second, valid change made before the bad one. If OK stored fields one by one while
            // checking them, bPolar would differ from the copy in before.
            d.Click(S::IDC_POLAR);
            d.Type(c.id, c.text);
            d.OK();
            EXPECT_FALSE(d.Ended()) << c.text;
            // The focus goes to the field at fault, so the user can correct it at once.
            EXPECT_EQ(d.dialog().GetFocusId(), c.id) << c.text;
            d.Cancel();
        });
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_FALSE(env.ui.messages.empty());
        EXPECT_EQ(env.ui.messages.back().text, c.message);
        EXPECT_EQ(graph.scale, before) << c.text;
        EXPECT_EQ(graph.polarChanged, 0) << c.text;  // cleared when the dialog was made, never set
    }
}

// Runs the dialog twice on one graph. The first run switches polar on and must raise the flag; the
// second finds polar already on and must not, so the flag follows a change from the stored record
// and not the state of the box.
TEST_F(SettingsDialogTest, AGraphsScaleShowsItsDataAndFlagsAPolarSwitch) {
    FakeGraph graph;
    graph.scale.bZeroX = 1;
    EXPECT_EQ(RunScale(graph, [](ScriptedDialog& d) {
                  EXPECT_EQ(d.Text(S::IDC_DATA_MIN_X), "0.02");
                  EXPECT_EQ(d.Text(S::IDC_DATA_MAX_X), "60");
                  EXPECT_EQ(d.Text(S::IDC_DATA_MIN_Y), "-5");
                  EXPECT_TRUE(d.dialog().FindControl(S::IDC_DATA_MIN_X)->Has(res::StyleReadOnly));
                  d.Click(S::IDC_POLAR);
                  d.OK();
              }),
              IDOK);
    EXPECT_EQ(graph.scale.bPolar, 1);
    // X is still on autoscale, so the box that forces zero keeps its stored value through OK.
    EXPECT_EQ(graph.scale.bZeroX, 1);
    EXPECT_EQ(graph.polarChanged, 1);

    // Unchanged: the flag stays clear, so only the scales are redrawn.
    EXPECT_EQ(RunScale(graph, [](ScriptedDialog& d) { d.OK(); }), IDOK);
    EXPECT_EQ(graph.polarChanged, 0);
}

// Walks through which controls depend on which. The graph carries over between the three runs, and
// the first one cancels, so the later runs start from the record as set here plus the fields
// changed in between.
TEST_F(SettingsDialogTest, ScaleEnablingRules) {
    FakeGraph graph;
    graph.scale.bZeroX = graph.scale.bSymmetricX = 1;
    RunScale(graph, [](ScriptedDialog& d) {
        // Autoscale on: the forcing boxes, not the limits.
        EXPECT_TRUE(d.Enabled(S::IDC_ZERO_X));
        EXPECT_FALSE(d.Enabled(S::IDC_MIN_X));
        // Turning autoscale off clears the two forcing boxes as well as disabling them, so a
        // hidden choice cannot be stored along with typed limits.
        d.Click(S::IDC_AUTO_X);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(S::IDC_ZERO_X), BST_UNCHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(S::IDC_SYMMETRIC_X), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(S::IDC_ZERO_X));
        EXPECT_FALSE(d.Enabled(S::IDC_SYMMETRIC_X));
        // Relies on the ids from IDC_MIN_X to IDC_TICS_X being consecutive; a control given an id
        // in that range is checked here too.
        for (int id = S::IDC_MIN_X; id <= S::IDC_TICS_X; ++id) EXPECT_TRUE(d.Enabled(id)) << id;
        EXPECT_FALSE(d.Enabled(S::IDC_MIN_Y));  // Y still on autoscale

        // A probability X axis rules polar out; linear lets it back.
        d.Click(S::IDC_PROBABILITY_X);
        EXPECT_FALSE(d.Enabled(S::IDC_POLAR));
        d.Click(S::IDC_LINEAR_X);
        EXPECT_TRUE(d.Enabled(S::IDC_POLAR));
        // Polar renames the axis groups and shuts out the logarithmic and probability X axes. The
        // exclusion works in both directions, since a probability axis disabled the polar box just
        // above.
        d.Click(S::IDC_POLAR);
        EXPECT_EQ(d.Text(S::IDC_GROUP_X), "Theta Axis:");
        EXPECT_EQ(d.Text(S::IDC_GROUP_Y), "R Axis:");
        EXPECT_FALSE(d.Enabled(S::IDC_LOG_X));
        EXPECT_FALSE(d.Enabled(S::IDC_PROBABILITY_X));
        // A second click takes polar off again, and both the caption and the probability choice
        // must return.
        d.Click(S::IDC_POLAR);
        EXPECT_EQ(d.Text(S::IDC_GROUP_X), "X Axis:");
        EXPECT_TRUE(d.Enabled(S::IDC_PROBABILITY_X));
        d.Cancel();
    });

    // A record that is polar and probability at once opens polar on a linear X axis.
    graph.scale.bPolar = 1;
    graph.scale.bProbX = 1;
    RunScale(graph, [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(S::IDC_LINEAR_X), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(S::IDC_PROBABILITY_X), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(S::IDC_PROBABILITY_X));
        d.OK();
    });
    // The conflict was settled when the dialog opened, and a plain OK writes that back: polar wins
    // and the probability flag is cleared.
    EXPECT_EQ(graph.scale.bProbX, 0);
    EXPECT_EQ(graph.scale.bPolar, 1);

    // A logarithmic X axis opens with polar cleared and disabled.
    graph.scale.bPolar = 0;
    // bPolar is reset first because polar has precedence on opening; left at 1 from the previous
    // run, it would hide the rule tested here.
    graph.scale.bLogX = 1;
    RunScale(graph, [](ScriptedDialog& d) {
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(S::IDC_LOG_X), BST_CHECKED);
        EXPECT_FALSE(d.Enabled(S::IDC_POLAR));
        d.OK();
    });
    EXPECT_EQ(graph.scale.bLogX, 1);
    EXPECT_EQ(graph.scale.bPolar, 0);
}

// Opens the dialog on each stored style, presses OK untouched and checks what comes back. A style
// outside 0 to 3 opens as dotted, so 7 is stored as 3.
TEST_F(SettingsDialogTest, GridStylesMapBothWays) {
    struct Case {
        int eGrid;
        int radio;
        int back;
    } cases[] = {{0, G::IDC_THICK, 0}, {1, G::IDC_THIN, 1}, {2, G::IDC_DASHED, 2}, {3, G::IDC_DOTTED, 3}, {7, G::IDC_DOTTED, 3}};
    for (const Case& c : cases) {
        FakeGraph graph;
        graph.grid.eGrid = c.eGrid;
        graph.grid.bMinorY = 1;
        env.dialogs.Expect("CGridDialog", [&](ScriptedDialog& d) {
            // The controls are listed in another order than the stored values, where thick is 0
            // and thin is 1, so the style cannot be worked out from a button's place in this list.
            for (int id : {G::IDC_THIN, G::IDC_THICK, G::IDC_DOTTED, G::IDC_DASHED})
                EXPECT_EQ(d.dialog().IsDlgButtonChecked(id), id == c.radio ? BST_CHECKED : BST_UNCHECKED) << c.eGrid;
            EXPECT_EQ(d.dialog().IsDlgButtonChecked(G::IDC_MINOR_Y), BST_CHECKED);
            EXPECT_EQ(d.dialog().IsDlgButtonChecked(G::IDC_MAJOR_X), BST_CHECKED);
            d.OK();
        });
        CGridDialog dialog(nullptr, &graph);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(graph.grid.eGrid, c.back);
        EXPECT_EQ(graph.grid.bMinorY, 1);
    }

    // The global default: saved on OK, left alone on Cancel.
    env.dialogs.Expect("CGridDialog", [](ScriptedDialog& d) {
        d.Click(G::IDC_FRONT);
        d.Cancel();
    });
    EXPECT_EQ(prefs->EditGrid(nullptr), IDCANCEL);
    EXPECT_FALSE(IniExists());
    env.dialogs.Expect("CGridDialog", [](ScriptedDialog& d) {
        d.Click(G::IDC_FRONT);
        d.Click(G::IDC_DASHED);
        d.Click(G::IDC_MAJOR_Y);
        d.OK();
    });
    EXPECT_EQ(prefs->EditGrid(nullptr), IDOK);
    // A value of 1 also shows that the cancelled click did not stick: had it done so, the second
    // click would have turned the box off again.
    EXPECT_EQ(Ini("bGridFront"), "1");
    EXPECT_EQ(Ini("eGrid"), "2");
    // The box for major Y lines is on by default, so the single click above turns it off.
    EXPECT_EQ(Ini("bMajorY"), "0");
}

// Fills the preferences with chosen values, changes two of them in the dialog and checks three
// places: the controls, the object after OK and a fresh object read from the file.
TEST_F(SettingsDialogTest, PreferencesCopyEveryFieldInAndBackAndSave) {
    Preferences& p = *prefs;
    p.InitialCB = 1;
    p.FilterPoints = 1;
    p.LegendActive = 0;
    p.LineStyles = 0;
    p.BaseFrequency = 59.94;
    p.PngX = 1024;
    p.WmfX = 8;
    // Millimetres are already the stored unit, so the 8 above must appear unconverted, with the
    // labels in mm.
    p.WmfInches = 0;
    p.DateExport = 0;
    p.NullGap = 1;
    p.MagDur = 3;
    p.EvenHarmonics = 1;
    p.HighestHarmonic = 50;
    p.Colors.curve[15] = RGB(1, 2, 3);
    // A marker value: it must still be 9 after OK, although the rest of the colour set goes
    // through the dialog and back.
    p.Colors.flag = 9;
    env.dialogs.Expect("CPreferencesDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(P::IDC_BASE_FREQUENCY), "59.94");
        EXPECT_EQ(d.Text(P::IDC_HIGHEST_HARMONIC), "50");
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "8");
        EXPECT_EQ(d.Text(P::IDC_X_SIZE_LABEL), "X (mm):");
        EXPECT_EQ(d.Text(P::IDC_Y_SIZE_LABEL), "Y (mm):");
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(P::IDC_MILLIMETERS), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(P::IDC_DPDT), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(P::IDC_NULL_GAP), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(P::IDC_INITIAL_CB), BST_CHECKED);
        EXPECT_EQ(d.dialog().IsDlgButtonChecked(P::IDC_LEGEND_ACTIVE), BST_UNCHECKED);
        d.Click(P::IDC_DATE_EXPORT);
        d.Type(P::IDC_HIGHEST_HARMONIC, "40");
        d.OK();
    });
    // Returns 1 for OK and 0 for Cancel, unlike EditScale and EditGrid, which pass on IDOK and
    // IDCANCEL.
    EXPECT_EQ(p.EditPreferences(nullptr), 1);
    EXPECT_EQ(p.DateExport, 1);
    EXPECT_EQ(p.HighestHarmonic, 40);
    EXPECT_EQ(p.BaseFrequency, 59.94);  // not rounded by the way through the dialog
    EXPECT_EQ(p.MagDur, 3);
    EXPECT_EQ(p.PngX, 1024);  // carried through
    EXPECT_EQ(p.Colors.flag, 9u);  // the seventh colour is never copied
    const Preferences saved(p.IniPath());
    EXPECT_EQ(saved.HighestHarmonic, 40);
    EXPECT_EQ(saved.BaseFrequency, 59.94);
    EXPECT_EQ(saved.NullGap, 1);
    EXPECT_EQ(saved.Colors.curve[15], RGB(1, 2, 3));
    EXPECT_EQ(saved.WmfInches, 0);
}

TEST_F(SettingsDialogTest, MagnitudeDurationRadiosMapBothWays) {
    // In the order of the stored value: the index of a button here is the MagDur that selects it.
    const int radios[] = {P::IDC_CBEMA, P::IDC_ITIC, P::IDC_SEMI, P::IDC_DPDT, P::IDC_POWER_SUPPLY, P::IDC_PLC};
    for (int stored : {0, 1, 2, 3, 4, 5, 6, 99, -1}) {
        prefs->MagDur = stored;
        prefs->NullGap = 1;  // the check box among the radios' ids is not one of them
        // Whatever is not 0 to 4 opens on the last button, so 6, 99 and -1 are all stored as 5
        // after a plain OK.
        const int shown = stored >= 0 && stored <= 4 ? stored : 5;
        env.dialogs.Expect("CPreferencesDialog", [&](ScriptedDialog& d) {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(d.dialog().IsDlgButtonChecked(radios[i]), i == shown ? BST_CHECKED : BST_UNCHECKED) << stored;
            d.OK();
        });
        EXPECT_EQ(prefs->EditPreferences(nullptr), 1);
        EXPECT_EQ(prefs->MagDur, shown) << stored;
    }
}

// Converting rounds to the shown text, so going to millimetres and back loses a little. That is
// why a click on the unit already chosen must leave the numbers alone.
TEST_F(SettingsDialogTest, TheUnitSwitchConvertsOnlyOnARealChange) {
    env.dialogs.Expect("CPreferencesDialog", [](ScriptedDialog& d) {
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "6");
        EXPECT_EQ(d.Text(P::IDC_X_SIZE_LABEL), "X (inches):");
        d.Click(P::IDC_INCHES);  // already inches
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "6");
        d.Click(P::IDC_MILLIMETERS);
        // 6 inches are 152.4 mm, shown as 152, and 4 inches are 101.6 mm, shown as 102.
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "152");
        EXPECT_EQ(d.Text(P::IDC_WMF_Y), "102");
        EXPECT_EQ(d.Text(P::IDC_X_SIZE_LABEL), "X (mm):");
        // A second conversion here would multiply 152 by 25.4 again.
        d.Click(P::IDC_MILLIMETERS);
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "152");
        d.Click(P::IDC_INCHES);
        // Worked out from the rounded millimetres and not from the first value: 152 / 25.4 is
        // 5.984 and 102 / 25.4 is 4.016, so 6 and 4 do not come back.
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "5.98");
        EXPECT_EQ(d.Text(P::IDC_WMF_Y), "4.02");
        EXPECT_EQ(d.Text(P::IDC_Y_SIZE_LABEL), "Y (inches):");
        d.OK();
    });
    EXPECT_EQ(prefs->EditPreferences(nullptr), 1);
    // What is stored is the number in the field, with the rounding of the round trip.
    EXPECT_EQ(prefs->WmfX, 5.98);
    EXPECT_EQ(prefs->WmfInches, 1);
}

// Tries values at and just past the limits: 440 and 100 are still accepted, 440.1 and 101 are not.
TEST_F(SettingsDialogTest, PreferencesRangesKeepTheDialogOpen) {
    struct Case {
        int id;
        const char* text;
        bool accepted;
    } cases[] = {
        {P::IDC_BASE_FREQUENCY, "440", true},  {P::IDC_BASE_FREQUENCY, "440.1", false},
        {P::IDC_BASE_FREQUENCY, "0.1", true},  {P::IDC_HIGHEST_HARMONIC, "0", false},
        {P::IDC_HIGHEST_HARMONIC, "101", false}, {P::IDC_HIGHEST_HARMONIC, "100", true},
        {P::IDC_WMF_X, "0.5", false},          {P::IDC_WMF_Y, "500", true},
    };
    // The cases share one Preferences object, so an accepted value stays in place for the cases
    // after it.
    for (const Case& c : cases) {
        // Only a rejected value brings up a message box, so only then is an answer queued.
        if (!c.accepted) env.ui.QueueAnswer(IDOK);
        env.dialogs.Expect("CPreferencesDialog", [&](ScriptedDialog& d) {
            d.Type(c.id, c.text);
            d.OK();
            EXPECT_EQ(d.Ended(), c.accepted) << c.text;
            // After a rejection the dialog is still open and has to be cancelled for DoModal to
            // return.
            if (!d.Ended()) d.Cancel();
        });
        EXPECT_EQ(prefs->EditPreferences(nullptr), c.accepted ? 1 : 0) << c.text;
    }
    // Half an inch is too small, but 12.7 mm is not.
    prefs->WmfY = 4;
    env.dialogs.Expect("CPreferencesDialog", [](ScriptedDialog& d) {
        d.Type(P::IDC_WMF_X, "0.5");
        d.Click(P::IDC_MILLIMETERS);
        EXPECT_EQ(d.Text(P::IDC_WMF_X), "12.7");
        d.OK();
    });
    EXPECT_EQ(prefs->EditPreferences(nullptr), 1);
    EXPECT_EQ(prefs->WmfX, 12.7);
}

// Works through the colour list: rows 0 to 5 are the named colours and row 6 + n is curve[n]. The
// edits go to the dialog's own copy of the colours, so Cancel at the end must leave the
// preferences unchanged.
TEST_F(SettingsDialogTest, ColoursListChangeAndDefaults) {
    prefs->Colors.xaxis = RGB(10, 20, 30);
    prefs->Colors.curve[2] = RGB(40, 50, 60);
    // One answer for two requests: the double click uses it up, and the later "Change..." then
    // finds none, which counts as cancelling.
    env.ui.colourAnswers.push_back(RGB(200, 100, 0));
    env.dialogs.Expect("CPreferencesDialog", [](ScriptedDialog& d) {
        CPreferencesDialog& p = d.as<CPreferencesDialog>();
        // Six named colours and sixteen curves.
        ASSERT_EQ(d.dialog().LbGetCount(P::IDC_COLOR_LIST), 22);
        const std::vector<std::string> first = {"Window Background", "Graph Background", "Text", "Grid and Ticks",
                                                "X Axis", "Y Axes", "Curve 1"};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(d.dialog().LbGetText(P::IDC_COLOR_LIST, i), first[std::size_t(i)]);
        EXPECT_EQ(d.dialog().LbGetText(P::IDC_COLOR_LIST, 21), "Curve 16");
        EXPECT_EQ(d.dialog().LbGetCurSel(P::IDC_COLOR_LIST), 0);
        // The slot is a pointer into the dialog's copy for the selected row, so its address tells
        // which colour an edit would change.
        EXPECT_EQ(p.FindColorSlot(), &p.Colors.desktop);
        d.ClickRow(P::IDC_COLOR_LIST, 3);
        EXPECT_EQ(p.FindColorSlot(), &p.Colors.foreground);
        d.ClickRow(P::IDC_COLOR_LIST, 4);
        EXPECT_EQ(d.dialog().GetSwatchColour(P::IDC_SWATCH), RGB(10, 20, 30));
        d.ClickRow(P::IDC_COLOR_LIST, 8);  // Curve 3
        EXPECT_EQ(d.dialog().GetSwatchColour(P::IDC_SWATCH), RGB(40, 50, 60));
        // A double click asks for a colour through the posted "Change...".
        d.DoubleClickRow(P::IDC_COLOR_LIST, 8);
        EXPECT_EQ(p.Colors.curve[2], RGB(200, 100, 0));
        EXPECT_EQ(d.dialog().GetSwatchColour(P::IDC_SWATCH), RGB(200, 100, 0));
        d.Click(P::IDC_CHANGE_COLOR);  // the colour dialog cancelled: nothing changes
        EXPECT_EQ(p.Colors.curve[2], RGB(200, 100, 0));
        // Resets the whole set, not just the selected colour, while the selection stays on row 8,
        // so the swatch shows the factory colour of Curve 3.
        d.Click(P::IDC_DEFAULTS);
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(p.Colors.curve[2], kFactoryColorSet.curve[2]);
        EXPECT_EQ(p.Colors.xaxis, kFactoryColorSet.xaxis);
        EXPECT_EQ(d.dialog().GetSwatchColour(P::IDC_SWATCH), kFactoryColorSet.curve[2]);
        d.Cancel();
    });
    EXPECT_EQ(prefs->EditPreferences(nullptr), 0);
    EXPECT_EQ(prefs->Colors.xaxis, RGB(10, 20, 30));
    EXPECT_FALSE(IniExists());
}

// The same button id is clicked in all three dialogs, yet each must ask for its own page. Help
// leaves the dialog open, so each script still has to cancel it.
TEST_F(SettingsDialogTest, HelpButtonsOpenTheirOwnPages) {
    for (const char* name : {"CScaleDialog", "CGridDialog", "CPreferencesDialog"})
        env.dialogs.Expect(name, [](ScriptedDialog& d) {
            d.Click(1162);
            d.Cancel();
        });
    prefs->EditScale(nullptr);
    prefs->EditGrid(nullptr);
    prefs->EditPreferences(nullptr);
    // In the order the dialogs were opened: scale, grid, preferences.
    EXPECT_EQ(env.ui.helpContexts, (std::vector<int>{49, 50, 48}));
}
