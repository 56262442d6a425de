// The PQDIF load dialog under the scripted desktop, over files written for each test: the
// automatic OK, the category filter, the tree of quantities with its shared leaves and its check
// propagation, the button states, the name check and a change of data source.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pqdif/CPQDIFDialogT.h"
#include "pqdif/PQDIFDataFile.h"
#include "tests/pqdif/PQDIFReaderTestSupport.h"

using namespace pqdif_records;
using namespace pqdif_reader_test;
using pqdif_bytes::Text;

namespace {

using D = CPQDIFDialogT;

Node Named(const std::string& name) { return Text(tagObservationName, name); }

// The tree as text: each item, then its children in braces.
std::string TreeText(const CDialog& dialog, HTREEITEM item) {
    std::string out = dialog.TvGetItemText(D::IDC_TREE, item);
    HTREEITEM child = dialog.TvGetChild(D::IDC_TREE, item);
    if (!child) return out;
    out += "{";
    for (bool first = true; child; child = dialog.TvGetNextSibling(D::IDC_TREE, child), first = false)
        out += (first ? "" : ", ") + TreeText(dialog, child);
    return out + "}";
}

// Every item of the tree in depth-first order.
void Walk(const CDialog& dialog, HTREEITEM item, std::vector<HTREEITEM>& out) {
    out.push_back(item);
    for (HTREEITEM c = dialog.TvGetChild(D::IDC_TREE, item); c; c = dialog.TvGetNextSibling(D::IDC_TREE, c))
        Walk(dialog, c, out);
}
// Counts the root and the inner items as well as the leaves, so it differs from
// CheckedSeriesCount, which counts the series behind the leaves.
int CheckedItems(const CDialog& dialog) {
    std::vector<HTREEITEM> all;
    Walk(dialog, dialog.TvGetRoot(D::IDC_TREE), all);
    int n = 0;
    for (HTREEITEM h : all) n += dialog.TvGetCheck(D::IDC_TREE, h);
    return n;
}
// The whole text must match, and of several equal items the first in depth-first order is taken.
// Answers 0 when there is none.
HTREEITEM FindText(const CDialog& dialog, const std::string& text) {
    std::vector<HTREEITEM> all;
    Walk(dialog, dialog.TvGetRoot(D::IDC_TREE), all);
    for (HTREEITEM h : all)
        if (dialog.TvGetItemText(D::IDC_TREE, h) == text) return h;
    return 0;
}

std::vector<std::intptr_t> ListData(const CDialog& dialog) {
    std::vector<std::intptr_t> data;
    for (int row = 0; row < dialog.LbGetCount(D::IDC_OBSERVATIONS); ++row)
        data.push_back(dialog.LbGetItemData(D::IDC_OBSERVATIONS, row));
    return data;
}

// "OK, &All, &None, A&ll, Non&e" as 1s and 0s.
std::string Buttons(const ScriptedDialog& d) {
    // For example, 01011 reads: no OK yet, nothing checked in the tree, and some but not all
    // observations selected.
    std::string out;
    for (int id : {int(IDOK), int(D::IDC_TREE_ALL), int(D::IDC_TREE_NONE), int(D::IDC_OBSERVATIONS_ALL),
                   int(D::IDC_OBSERVATIONS_NONE)})
        out += d.Enabled(id) ? '1' : '0';
    return out;
}

// Runs the dialog over a file made for the test. The dialog outlives DoModal so that its name and
// normalization can be asked for afterwards, and it is declared after the reader it points to, so
// it is destroyed first.
class PQDIFDialogTest : public PQDIFReaderTest {
protected:
    // Opens the records and runs the dialog with the script; its result.
    int Run(const RecordList& records, ScriptedDialogHost::Script script) {
        EXPECT_TRUE(Read(reader, records));
        // The script has to be registered before DoModal, which returns only when the dialog has
        // ended.
        env.dialogs.Expect("CPQDIFDialogT", std::move(script));
        dialog = std::make_unique<CPQDIFDialogT>(&frame, &reader);
        return dialog->DoModal();
    }

    PQDIFDataFile reader;
    std::unique_ptr<CPQDIFDialogT> dialog;
};

// One data source with one observation leaves nothing to choose, so the dialog ends with OK by
// itself and the script does not run. The three channels hold six series but give three entries:
// the time and probability series are not quantities of their own.
TEST_F(PQDIFDialogTest, TheOnlyObservationIsLoadedWithEveryQuantityWithoutWaiting) {
    struct Case {
        std::vector<Node> source;
        std::string name;
    } cases[] = {{{Text(tagNameDS, "Site 4")}, "Site 4"}, {{}, "<Unnamed>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool scripted = false;
        const int result = Run({kContainer, Source({Wave("Va"), Wave("Vb"), Channel(ID_QT_CPF, {Series(ID_SERIES_VALUE_TYPE_VAL), Series(ID_SERIES_VALUE_TYPE_PROB)})}, c.source),
                                Obs({}, {Named("Sag")})},
                               [&](ScriptedDialog&) { scripted = true; });
        EXPECT_EQ(result, IDOK);
        EXPECT_FALSE(scripted);
        EXPECT_EQ(reader.GetSelectedChannels(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(reader.GetSelectedObservations(), std::vector<int>{0});
        EXPECT_EQ(dialog->GetNormalization(), 0);
        EXPECT_EQ(dialog->GetDataSourceName(), c.name);
    }
}

TEST_F(PQDIFDialogTest, ADataSourceWithNothingToLoadWaitsAndAnotherListsItsOwnObservations) {
    const int result = Run(
        {kContainer, Source({Channel(ID_QT_FLASH, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL)})}),
         Obs({}, {Named("flash")}), Source({Wave()}, {Text(tagNameDS, "Second")}), Obs({}, {Named("b1")}),
         Obs({}, {Named("b2")})},
        [](ScriptedDialog& d) {
            CDialog& dlg = d.dialog();
            // Its one observation is chosen, but no quantity can be: nothing is pressed for the user.
            EXPECT_FALSE(d.Ended());
            EXPECT_EQ(d.Text(D::IDC_NAME), "<Unnamed>");
            EXPECT_EQ(TreeText(dlg, dlg.TvGetRoot(D::IDC_TREE)), "Series");
            EXPECT_EQ(ListData(dlg), std::vector<std::intptr_t>{0});
            EXPECT_EQ(dlg.LbGetSelItems(D::IDC_OBSERVATIONS), std::vector<int>{0});
            // Only Non&e is on: the one observation is already selected, so A&ll has nothing to
            // add, and the tree has no leaf to check or clear.
            EXPECT_EQ(Buttons(d), "00001");

            d.ClickRow(D::IDC_DATA_SOURCE, 1);
            EXPECT_EQ(d.Text(D::IDC_NAME), "Second");
            // Rows carry the reader's own observation entries.
            EXPECT_EQ(ListData(dlg), (std::vector<std::intptr_t>{1, 2}));
            // No start time is passed to Obs, and the row shows day 0 of the date count,
            // 1899-12-30.
            EXPECT_EQ(dlg.LbGetText(D::IDC_OBSERVATIONS, 0), "b1\t1899-12-30 00:00:00");
            EXPECT_EQ(dlg.LbGetSelItems(D::IDC_OBSERVATIONS), std::vector<int>{0});
            EXPECT_EQ(Buttons(d), "01011");
            d.Click(D::IDC_TREE_ALL);
            EXPECT_EQ(Buttons(d), "10111");

            // Back and forth: the tree comes back unchecked, the first observation chosen.
            d.ClickRow(D::IDC_DATA_SOURCE, 0);
            d.ClickRow(D::IDC_DATA_SOURCE, 1);
            EXPECT_EQ(CheckedItems(dlg), 0);
            // The boxes and the dialog's count of series start over together; a count left from
            // the earlier &All would disagree with the unchecked tree.
            EXPECT_EQ(d.as<D>().CheckedSeriesCount(), 0);
            d.Click(D::IDC_TREE_ALL);
            d.SelectRows(D::IDC_OBSERVATIONS, {1});
            d.OK();
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(reader.GetSelectedChannels(), std::vector<int>{0});
    // Row 1 of the second source is the reader's entry 2, since entry 0 belongs to the first
    // source. SelectRows replaced the row chosen by default, so entry 1 is not in the answer.
    EXPECT_EQ(reader.GetSelectedObservations(), std::vector<int>{2});
    EXPECT_EQ(dialog->GetDataSourceName(), "Second");
}

TEST_F(PQDIFDialogTest, HarmonicEntriesWaitForTheHarmonicsFilterAndOkForASeriesAndAnObservation) {
    const ChannelDefn spectra = Channel(ID_QT_VALUELOG, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL),
                                                         Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_SPECTRA)});
    auto harmonic = [](double hz) { return ChannelInstance(0, {}, {Real8(tagChannelFrequency, hz)}); };
    const int result = Run({kContainer, Source({spectra}), Obs({harmonic(50.0), harmonic(250.0)}, {Named("H")})},
                           [](ScriptedDialog& d) {
                               CDialog& dlg = d.dialog();
                               D& pqdif = d.as<D>();
                               EXPECT_FALSE(d.Ended());
                               EXPECT_EQ(dlg.LbGetCount(D::IDC_OBSERVATIONS), 0);
                               EXPECT_EQ(Buttons(d), "01000");

                               d.Click(D::IDC_HARMONICS);
                               // The single observation record gives two rows, one for each
                               // channel instance with its own frequency, 50 and 250. A list
                               // refilled by the filter has no selection, whereas a change of data
                               // source selects the first row.
                               EXPECT_EQ(ListData(dlg), (std::vector<std::intptr_t>{0, 1}));
                               EXPECT_EQ(dlg.LbGetSelCount(D::IDC_OBSERVATIONS), 0);
                               EXPECT_EQ(Buttons(d), "01010");

                               // One leaf's box in an unchecked tree.
                               ASSERT_EQ(pqdif.Leaves().size(), 2u);
                               EXPECT_EQ(d.ClickTreeItem(D::IDC_TREE, pqdif.Leaves()[1], true), 1);
                               EXPECT_TRUE(dlg.TvGetCheck(D::IDC_TREE, pqdif.Leaves()[1]));
                               EXPECT_EQ(pqdif.CheckedSeriesCount(), 1);
                               // One leaf of two is checked, so &All and &None both have something
                               // left to do. OK still waits for an observation.
                               EXPECT_EQ(Buttons(d), "01110");
                               d.ClickRow(D::IDC_OBSERVATIONS, 1);
                               EXPECT_EQ(Buttons(d), "11111");
                               d.Click(D::IDC_OBSERVATIONS_NONE);
                               EXPECT_EQ(Buttons(d), "01110");
                               d.Click(D::IDC_OBSERVATIONS_ALL);
                               EXPECT_EQ(Buttons(d), "11101");
                               // The filter refilled leaves nothing selected.
                               d.Click(D::IDC_TRENDS);
                               EXPECT_EQ(Buttons(d), "01110");
                               d.SelectRows(D::IDC_OBSERVATIONS, {0, 1});
                               d.OK();
                           });
    EXPECT_EQ(result, IDOK);
    // The file has one channel, so this 1 is not a channel number: the channel's two value series
    // are separate entries, and the second leaf stands for the second of them.
    EXPECT_EQ(reader.GetSelectedChannels(), std::vector<int>{1});
    EXPECT_EQ(reader.GetSelectedObservations(), (std::vector<int>{0, 1}));
}

TEST_F(PQDIFDialogTest, TheTreeOfQuantitiesSharesPathsAndPassesChecksDown) {
    SeriesDefn volts = Series(ID_SERIES_VALUE_TYPE_VAL);
    volts.units = ID_QU_VOLTS;
    volts.nominal = 120.0;
    ChannelDefn va = Channel(ID_QT_WAVEFORM, {Series(ID_SERIES_VALUE_TYPE_TIME), volts}, "Va");
    // The copy differs from va in its name alone, and the name is not a level of the tree, so both
    // end in the same leaf.
    ChannelDefn vb = va;
    vb.name = "Vb";
    // A quantity measured and a phase both NONE: the second level is found again for the third.
    ChannelDefn none = Wave("N");
    none.measured = ID_QM_NONE;
    none.phase = ID_PHASE_NONE;
    const int result = Run(
        {kContainer, Source({va, none, vb}), Obs({}, {Named("a")}), Obs({}, {Named("b")})}, [](ScriptedDialog& d) {
            CDialog& dlg = d.dialog();
            D& pqdif = d.as<D>();
            const HTREEITEM root = dlg.TvGetRoot(D::IDC_TREE);
            // Below the second level come the quantity measured, phase, value type, units and
            // nominal value. For N the first two are both NONE and use one item, so its path is a
            // level shorter. Its nominal value, not set here, shows as -1.
            EXPECT_EQ(TreeText(dlg, root), "Series{NONE WAVEFORM{VOLTAGE{AN{VAL{Voltage,Volts,V{120}}}}, "
                                           "NONE{VAL{Magnitude,Mag,Mag{-1}}}}}");
            ASSERT_EQ(pqdif.Leaves().size(), 2u);
            const HTREEITEM shared = pqdif.Leaves()[0], minusOne = pqdif.Leaves()[1];
            // The entries are va 0, N 1 and vb 2. The leaf for 120 carries two of them, while an
            // inner item such as the root carries none.
            EXPECT_EQ(pqdif.LeafDescriptions(shared), (std::vector<int>{0, 2}));
            EXPECT_EQ(pqdif.LeafDescriptions(minusOne), std::vector<int>{1});
            EXPECT_TRUE(pqdif.LeafDescriptions(root).empty());

            // A leaf alone: OK at once, the first observation being chosen.
            EXPECT_EQ(Buttons(d), "01011");
            d.ClickTreeItem(D::IDC_TREE, minusOne, true);
            EXPECT_EQ(pqdif.CheckedSeriesCount(), 1);
            EXPECT_EQ(Buttons(d), "11111");
            d.ClickTreeItem(D::IDC_TREE, minusOne, true);
            EXPECT_EQ(pqdif.CheckedSeriesCount(), 0);

            // A parent's box passes down to the shared leaf: both of its series count.
            const HTREEITEM phase = FindText(dlg, "AN");
            d.ClickTreeItem(D::IDC_TREE, phase, true);
            // The four are AN, VAL, the units and 120. VOLTAGE above them stays unchecked: a check
            // goes down, not up.
            EXPECT_EQ(CheckedItems(dlg), 4);
            EXPECT_EQ(pqdif.CheckedSeriesCount(), 2);
            EXPECT_EQ(Buttons(d), "10111");  // two series for two leaves: &All has nothing left, as it counts

            // The label of an unchecked parent with checked children: they follow it.
            d.ClickTreeItem(D::IDC_TREE, FindText(dlg, "NONE WAVEFORM"), false);
            EXPECT_EQ(CheckedItems(dlg), 0);
            EXPECT_EQ(pqdif.CheckedSeriesCount(), 0);
            EXPECT_EQ(Buttons(d), "01011");

            d.Click(D::IDC_TREE_ALL);
            EXPECT_EQ(pqdif.CheckedSeriesCount(), 3);
            // The root and NONE WAVEFORM make 2, the path from VOLTAGE to 120 adds 5 and the one
            // from NONE to -1 adds 4. The series number three because one of the two leaves holds
            // two.
            EXPECT_EQ(CheckedItems(dlg), 11);
            d.Click(D::IDC_TREE_NONE);
            EXPECT_EQ(CheckedItems(dlg), 0);
            d.ClickTreeItem(D::IDC_TREE, minusOne, true);
            d.ClickTreeItem(D::IDC_TREE, shared, true);
            d.OK();
        });
    EXPECT_EQ(result, IDOK);
    // In the order the leaves were made, not the order they were checked.
    EXPECT_EQ(reader.GetSelectedChannels(), (std::vector<int>{0, 2, 1}));
}

TEST_F(PQDIFDialogTest, ABlankNameKeepsTheDialogOpen) {
    // Two observations keep the dialog from pressing OK by itself, as it does for a single one, so
    // the script gets to run. Read has cleared earlier messages, so the one counted below comes
    // from this OK.
    const int result = Run({kContainer, Source({Wave()}, {Text(tagNameDS, "Site")}), Obs(), Obs()}, [this](ScriptedDialog& d) {
        d.Click(D::IDC_TREE_ALL);
        d.Type(D::IDC_NAME, "");
        // The answer is queued first, because the message box comes up while OK is being handled.
        env.ui.QueueAnswer(IDOK);
        d.OK();
        EXPECT_FALSE(d.Ended());
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].caption, "Missing Data");
        EXPECT_EQ(env.ui.messages[0].text, "Please enter a non-blank data source name for KELM");
        EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(env.ui.messages[0].owner, &d.dialog());
        EXPECT_EQ(d.dialog().GetFocusId(), D::IDC_NAME);

        d.Click(D::IDC_NORMALIZE_OBSERVATION);
        d.Type(D::IDC_NAME, "Feeder 7");
        // The quantities are checked and the first observation is selected by default, so the name
        // was all that was missing and this second OK ends the dialog.
        d.OK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog->GetDataSourceName(), "Feeder 7");
    // The observation option reads as 2, against 0 when no option is touched, as in the first
    // test.
    EXPECT_EQ(dialog->GetNormalization(), 2);
}

}  // namespace
