/*
 * Exercises CGraphDoc without a window: items built in memory go in through Setup, SetItems or
 * OnReselect, and the tests read back the flags, ranges, titles, legends and hints that the
 * document derives from them. The document counts itself on each item it shows and gives that
 * count back when the item is dropped, so items must outlive the documents showing them. It makes
 * the tolerance curves of magnitude-duration graphs itself, after the caller's items. Preferences
 * come through the frame services that the fixture installs, so a test changes them before the
 * call that should read them. Export is checked by reading the written files back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "GraphTestSupport.h"
#include "graph/CGraphDoc.h"
#include "stack/SummaryData.h"
#include "stack/WaveStackObject.h"
#include "support/PQDIFWalker.h"

using namespace graphtest;

namespace {

using Items = std::vector<StackObject*>;

// Binary mode keeps the line ends as written, which matters because the CSV check below looks for
// "\r\n". A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture makes a new preferences file in its own temporary folder for each test, so settings
// changed in one test do not reach the next.
class GraphDocTest : public GraphFixture {};

TEST_F(GraphDocTest, FlagsFollowTheFirstItemsKind) {
    struct Row {
        const char* name;
        std::uint32_t kind;
        bool times;
        std::uint32_t xChoice, yChoice;
        std::uint32_t bars, altX, altY, date, hist3D, magDur;
        std::int32_t curves;
    } rows[] = {
        {"waveform", KIND_WAVE, false, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"waveform with stamps", KIND_WAVE, true, 0, 1, 0, 0, 0, 1, 0, 0, 0},
        // The stamps are the X axis only where X shows the baseline.
        {"stamps with magnitude on X", KIND_TRND, true, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {"spectrum, X baseline", KIND_SPEC, false, 0, 1, 1, 1, 0, 0, 0, 0, 0},
        {"spectrum, X magnitude", KIND_SPEC, false, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {"spectrum, Y baseline", KIND_SPEC, false, 1, 0, 1, 0, 1, 0, 0, 0, 0},
        {"frequency scan", KIND_SCAN, false, 0, 1, 0, 1, 0, 0, 0, 0, 0},
        {"histogram", KIND_HIST, false, 0, 1, 1, 0, 0, 0, 0, 0, 0},
        {"magnitude-duration", KIND_MGDR, false, 0, 1, 0, 0, 0, 0, 0, 1, 2},
        {"three-dimensional histogram", KIND_HST3, false, 0, 1, 0, 0, 0, 0, 1, 0, 0},
        {"statistics", KIND_STAT, false, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto item = MakeItem("Va", r.kind, {0.001f, 0.01f, 0.1f}, {50, 60, 70});
        // Three stamps go with the three points. They make a date axis only together with a
        // baseline X: the trend row has stamps too, but with magnitude on X its date flag stays 0.
        if (r.times) {
            item->AllocateTimes();
            item->times.Mutable() = {1.7e9, 1.7e9 + 1, 1.7e9 + 2};
        }
        CGraphDoc doc;
        Items items{item.get()};
        // The four flags after the choices begin with log X, probability X and log Y. Each row
        // asks for probability X without log X, so the magnitude-duration row shows that its kind
        // overrides the request.
        doc.Setup(LAYOUT_SUPERIMPOSE, r.xChoice, r.yChoice, false, true, false, false, items);
        EXPECT_EQ(doc.bars, r.bars);
        EXPECT_EQ(doc.altStepsX, r.altX);
        EXPECT_EQ(doc.altStepsY, r.altY);
        EXPECT_EQ(doc.dateTimeX, r.date);
        EXPECT_EQ(doc.hist3D, r.hist3D);
        EXPECT_EQ(doc.magDur, r.magDur);
        EXPECT_EQ(doc.backgroundCount, r.curves);
        EXPECT_EQ(doc.ItemCount(), 1u + std::uint32_t(r.curves));
        // A magnitude-duration graph is log on X, never probability.
        EXPECT_EQ(doc.scale.bLogX, r.magDur ? 1 : 0);
        EXPECT_EQ(doc.scale.bProbX, r.magDur ? 0 : 1);
    }
}

TEST_F(GraphDocTest, MagnitudeDurationGraphsOwnTheirToleranceCurves) {
    auto item = MakeItem("Sag", KIND_MGDR, {0.02f, 0.5f, 5.0f}, {40, 70, 85});
    CGraphDoc doc;
    {
        // The caller's vector is gone before the checks run, so the document has to keep a list of
        // its own and may not refer to this one.
        Items items{item.get()};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
    }
    ASSERT_EQ(doc.ItemCount(), 3u);
    EXPECT_EQ(doc.ShownCount(), 1u);
    EXPECT_EQ(item->GetDocumentCount(), 1u);
    // Items 1 and 2 are the curves. Their document count stays 0 because they belong to this
    // document alone, while the caller's item is counted once. ItemCount includes them and
    // ShownCount does not: 3 against 1.
    for (std::uint32_t k = 1; k <= 2; ++k) {
        PlotableStackObject* curve = doc.PlotItem(k);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetDocumentCount(), 0u);
        EXPECT_EQ(curve->GetFile(), "BACKGROUND");
        EXPECT_EQ(curve->pointCount, 102u);
        EXPECT_FALSE(curve->y2);
        EXPECT_FALSE(curve->HasTimes());
        EXPECT_EQ(curve->x->displayScale, 1.0f);
        EXPECT_EQ(curve->x->minimum, 1e-10f);
        EXPECT_EQ(curve->x->maximum, 1e11f);
    }
    EXPECT_EQ(doc.Item(1)->GetName1(), "CBEMA Lower");
    EXPECT_EQ(doc.Item(2)->GetName1(), "CBEMA Upper");
    EXPECT_EQ(doc.legendTexts.size(), 3u);
    EXPECT_EQ(doc.legendNames[1], "CBEMA Lower");  // curves have no unit text
    EXPECT_TRUE(doc.ContainsStackObject(doc.Item(2)));

    // Its own list back, curves included: the item once, the curves made anew.
    doc.SetItems(doc.Items());
    // Were the two curves in the passed list taken for ordinary items, the document would hold 5
    // entries here: the 3 passed and 2 new ones.
    ASSERT_EQ(doc.ItemCount(), 3u);
    EXPECT_EQ(doc.Item(0), item.get());
    EXPECT_EQ(item->GetDocumentCount(), 1u);
    EXPECT_EQ(doc.Item(2)->GetName1(), "CBEMA Upper");

    // Reselecting to waveforms drops the curves and keeps log X: only this kind sets it.
    auto wave = MakeItem("Va", KIND_WAVE, {0, 1}, {1, 2});
    Items waves{wave.get()};
    doc.OnReselect(waves);
    EXPECT_EQ(doc.ItemCount(), 1u);
    EXPECT_EQ(doc.backgroundCount, 0);
    EXPECT_EQ(doc.magDur, 0u);
    EXPECT_EQ(doc.scale.bLogX, 1);
    // Reselecting gives up the old item and counts the new one in the same call; a count left
    // behind would mark the item as still shown by a graph.
    EXPECT_EQ(item->GetDocumentCount(), 0u);
    EXPECT_EQ(wave->GetDocumentCount(), 1u);

    // Back to the magnitude-duration item with MagDur 1: two ITIC curves, made anew.
    prefs->MagDur = 1;
    Items again{item.get()};
    // The curve set is looked up in the preferences during the reselect, so the change of MagDur
    // takes effect without another Setup.
    doc.OnReselect(again);
    ASSERT_EQ(doc.ItemCount(), 3u);
    EXPECT_EQ(doc.Item(1)->GetName1(), "ITIC Lower");
    // The release also drops the curves, leaving 0 entries, and takes the document off the item
    // although the document itself lives on.
    doc.ReleaseItems();
    EXPECT_EQ(doc.ItemCount(), 0u);
    EXPECT_EQ(item->GetDocumentCount(), 0u);
    EXPECT_EQ(wave->GetDocumentCount(), 0u);
}

TEST_F(GraphDocTest, ToleranceCurvesWidenRangesOnlyUpToTheBox) {
    struct Row {
        const char* name;
        int set;
        std::vector<float> x, y;
        double xMin, xMax, yMin, yMax;
    } rows[] = {
        // CBEMA spans 1e-10 to 1e11 s and 0 to 602 %: the box 0.1..1000 x 0..150 clips it.
        {"CBEMA, item inside the box", 0, {0.5f, 2.0f}, {40, 80}, 0.1, 1000, 0, 150},
        {"CBEMA, item wider than the box", 0, {0.01f, 5000.0f}, {-5, 200}, 0.01f, 5000, -5, 200},
        {"SEMI widens Y to its 90", 2, {0.5f, 2.0f}, {20, 60}, 0.1, 1000, 0, 90},
        {"no set: the item's own ranges", 6, {0.5f, 2.0f}, {20, 60}, 0.5, 2, 20, 60},
    };
    // A curve may stretch the axis only as far as the box, and never shrinks the item's own range.
    // In the first row X goes from 0.5..2 to 0.1..1000 and Y from 40..80 to 0..150, although the
    // curves reach 602 %. In the second row the item already lies outside the box on every side
    // and keeps its ends. The 0.01f there is written as a float because the item stores floats,
    // and EXPECT_DOUBLE_EQ would tell it from the double 0.01.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prefs->MagDur = r.set;
        auto item = MakeItem("Sag", KIND_MGDR, r.x, r.y);
        CGraphDoc doc;
        Items items{item.get()};
        doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
        EXPECT_DOUBLE_EQ(doc.xMin, r.xMin);
        EXPECT_DOUBLE_EQ(doc.xMax, r.xMax);
        EXPECT_DOUBLE_EQ(doc.yMin, r.yMin);
        EXPECT_DOUBLE_EQ(doc.yMax, r.yMax);
        // The range kept per item leaves the curves out, unlike the common range above. front()
        // and back() serve as minimum and maximum only because the Y values of each row are listed
        // in rising order.
        EXPECT_DOUBLE_EQ(doc.itemYMin[0], r.y.front());
        EXPECT_DOUBLE_EQ(doc.itemYMax[0], r.y.back());
    }
}

TEST_F(GraphDocTest, RangesOfEachQuantity) {
    // A float pi makes the cosine of 90 degrees slightly different from 0, one reason the ranges
    // are compared within 1e-5. The real parts are 2 cos 0 = 2 and 4 cos 90 = 0, and the imaginary
    // parts 0 and 4, which gives 0..2 on X and 0..4 on Y.
    const float pi = 3.14159265f;
    // Magnitudes 2 and 4 at 0 and 90 degrees (radians stored).
    auto polar = MakeItem("Z", KIND_SPEC, {60, 120}, {2, 4}, {0, pi / 2});
    // Without Y2 there is no angle, so the signed values -3 and 5 themselves count as the real
    // part.
    auto plain = MakeItem("V", KIND_SPEC, {60, 120}, {-3, 5});
    struct Row {
        const char* name;
        PlotableStackObject* item;
        std::uint32_t xChoice, yChoice;
        double xMin, xMax, yMin, yMax;
    } rows[] = {
        {"baseline / magnitude", polar.get(), 0, 1, 60, 120, 2, 4},
        {"phase in degrees", polar.get(), 0, 2, 60, 120, 0, 90},
        {"real / imaginary", polar.get(), 3, 4, 0, 2, 0, 4},
        {"real without Y2 is the magnitude", plain.get(), 3, 1, -3, 5, -3, 5},
        {"imaginary without Y2 is 0", plain.get(), 0, 4, 60, 120, 0, 0},
        // Drawn as 0, so scaled as 0 rather than from an empty range.
        {"phase without Y2 is 0", plain.get(), 0, 2, 60, 120, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CGraphDoc doc;
        Items items{r.item};
        doc.Setup(LAYOUT_SUPERIMPOSE, r.xChoice, r.yChoice, false, false, false, false, items);
        EXPECT_NEAR(doc.xMin, r.xMin, 1e-5);
        EXPECT_NEAR(doc.xMax, r.xMax, 1e-5);
        EXPECT_NEAR(doc.yMin, r.yMin, 1e-5);
        EXPECT_NEAR(doc.yMax, r.yMax, 1e-5);
    }

    // Display units: a kilo prefix divides the range; two items widen it together.
    polar->axes[1].prefixLetter = "k";
    SetUnitPrefix(polar->axes[1], PREFIX_KILO);
    polar->UpdateRanges();
    CGraphDoc doc;
    Items both{polar.get(), plain.get()};
    doc.Setup(LAYOUT_STACKED_AXES, 0, 1, false, false, false, false, both);
    // The common range joins the displayed numbers and does not convert between units: 2..4 V
    // shown as 0.002..0.004 kV lies inside the other item's -3..5, so only the per-item ranges
    // show the prefix.
    EXPECT_NEAR(doc.yMin, -3, 1e-6);
    EXPECT_NEAR(doc.yMax, 5, 1e-6);
    EXPECT_NEAR(doc.itemYMin[0], 0.002, 1e-9);
    EXPECT_NEAR(doc.itemYMax[0], 0.004, 1e-9);
    EXPECT_EQ(doc.itemYMin[1], -3);
}

TEST_F(GraphDocTest, TimeStampRangesKeepTheirSeconds) {
    // A 2-second record in 2023: as floats both ends would fall on one value 128 s wide.
    const double t0 = 1700000000.123;
    auto item = MakeItem("Event", KIND_TRND, {0, 1, 2}, {1, 2, 3});
    item->AllocateTimes();
    item->times.Mutable() = {t0, t0 + 1, t0 + 2};
    CGraphDoc doc;
    Items items{item.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
    // The item's own X vector holds 0, 1 and 2, so limits near 1.7e9 can only come from the
    // stamps.
    EXPECT_EQ(doc.dateTimeX, 1u);
    EXPECT_NEAR(doc.xMin, t0, 1e-3);
    EXPECT_NEAR(doc.xMax, t0 + 2, 1e-3);
}

TEST_F(GraphDocTest, TitlesAndLegendsFromTheItemsUnits) {
    constexpr int kNoPrefix = 0;  // outside the table: SetUnitPrefix gives no prefix
    struct Row {
        const char* name;
        std::uint16_t unit;
        int prefix;
        bool perUnit;
        bool noName;
        bool ok;
        const char* label;
    } rows[] = {
        {"volts", UNIT_VOLTS, kNoPrefix, false, false, true, "Voltage (V)"},
        {"the table's no prefix", UNIT_VOLTS, PREFIX_NONE, false, false, true, "Voltage ( V)"},
        {"kilovolts", UNIT_VOLTS, PREFIX_KILO, false, false, true, "Voltage (kV)"},
        {"per unit", UNIT_VOLTS, PREFIX_KILO, true, false, true, "Voltage (kV pu)"},
        {"no abbreviation", UNIT_DEGREES, kNoPrefix, false, false, true, "Phase ()"},
        {"no name", UNIT_AMPS, PREFIX_MILLI, false, true, true, " (mA)"},
        {"no unit text", 0, kNoPrefix, false, false, false, "unchanged"},
    };
    // A label is the unit's name, then in brackets the prefix letter, the abbreviation and "pu"
    // for per-unit values. Two prefixes print no letter but differ: PREFIX_NONE leaves a blank, as
    // in "( V)", and a number outside the table leaves nothing. A missing abbreviation keeps the
    // empty brackets.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto item = MakeItem("Va", KIND_WAVE, {0, 1}, {0, 1});
        item->axes[1].unitId = r.unit;
        SetUnitPrefix(item->axes[1], r.prefix);
        item->bases[1].perUnitize = r.perUnit;
        // The preset text shows that a failed call leaves the output alone; only the row with unit
        // 0 returns false.
        std::string out = "unchanged";
        EXPECT_EQ(GetAxisLabel(item.get(), 1, out, r.noName), r.ok);
        EXPECT_EQ(out, r.label);
    }

    // Items outlive the documents that show them.
    auto longItem = MakeItem(std::string(60, 'L'), KIND_WAVE, {0, 1}, {0, 1});
    auto item = MakeItem("Va", KIND_WAVE, {0, 1}, {0, 1});
    SetUnitPrefix(item->axes[0], PREFIX_MILLI);
    {
        ATOM lines[] = {AtomAdd("Fault at bus 4"), AtomAdd(std::string(200, 'c')), AtomAdd("end")};
        // The list has to hold its own references to the atoms: the loop below gives up the ones
        // made here, and the comment text is still expected in the document afterwards.
        item->comments = std::make_unique<AtomList>(lines, 3);
        for (ATOM a : lines) AtomDelete(a);
    }
    CGraphDoc doc;
    Items items{item.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_MAGNITUDE, false, false, false, false, items);
    EXPECT_EQ(doc.title, "rec>Va");
    EXPECT_EQ(doc.xAxisTitle, "Time (ms)");
    EXPECT_EQ(doc.yAxisTitle, "Voltage (V)");
    ASSERT_EQ(doc.legendTexts.size(), 1u);
    EXPECT_EQ(doc.legendTexts[0], "rec>Va");
    EXPECT_EQ(doc.legendNames[0], "Va  (V)");  // two blanks before the unit
    // Each comment line is cut to 126 characters, so 200 of "c" lose 74. The lines are joined by
    // "\r\n" with none after the last.
    EXPECT_EQ(doc.text.comments, "Fault at bus 4\r\n" + std::string(126, 'c') + "\r\nend");

    // Without unit texts the axis titles fall back; the legend name keeps only the short label.
    item->axes[0].unitId = 0;
    item->axes[1].unitId = 0;
    // Titles and legend names are kept as text in the document, so a unit changed on the item
    // shows only after a rebuild.
    doc.RebuildAll();
    EXPECT_EQ(doc.xAxisTitle, "X Axis");
    EXPECT_EQ(doc.yAxisTitle, "Y Axis");
    EXPECT_EQ(doc.legendNames[0], "Va");

    // A long short label keeps 35 characters, then the unit.
    longItem->bases[1].perUnitize = 1;
    SetUnitPrefix(longItem->axes[1], PREFIX_KILO);
    longItem->axes[1].unitId = UNIT_VOLT_AMPERES;
    Items longItems{longItem.get()};
    doc.OnReselect(longItems);
    EXPECT_EQ(doc.legendNames[0], std::string(35, 'L') + "  (kVA pu)");
    // Phase on Y reads the Y2 axis for the title.
    CGraphDoc phase;
    Items one{item.get()};
    item->axes[2].unitId = UNIT_DEGREES;
    // The item has no Y2 data, yet the title comes out as the phase's: it depends on the axis
    // descriptor alone, not on whether there are values to draw.
    phase.Setup(LAYOUT_SUPERIMPOSE, CHOICE_BASELINE, CHOICE_PHASE, false, false, false, false, one);
    EXPECT_EQ(phase.yAxisTitle, "Phase ()");
    // Real shares axis 1 with the magnitude, so both are titled with the same unit; only the phase
    // reads axis 2.
    EXPECT_EQ(CGraphDoc::AxisIndexOfChoice(CHOICE_PHASE), 2u);
    EXPECT_EQ(CGraphDoc::AxisIndexOfChoice(CHOICE_REAL), 1u);
    EXPECT_EQ(CGraphDoc::AxisIndexOfChoice(CHOICE_BASELINE), 0u);
}

TEST_F(GraphDocTest, LegendNamesNeverOverrunWithTheLongestUnitText) {
    // The longest unit part there is: giga, a four-letter abbreviation and per unit.
    auto item = MakeItem(std::string(80, 'n'), KIND_WAVE, {0, 1}, {0, 1});
    item->axes[1].unitId = UNIT_DATE;
    item->bases[1].perUnitize = 1;
    SetUnitPrefix(item->axes[1], PREFIX_GIGA);
    CGraphDoc doc;
    Items items{item.get()};
    doc.Setup(LAYOUT_STACKED_GRAPHS, 0, 1, false, false, false, false, items);
    EXPECT_EQ(doc.legendNames[0], std::string(35, 'n') + "  (GDate pu)");
    // The sum is 35 characters of the name, 2 blanks and the 10 of "(GDate pu)", which makes 47
    // and fills the limit exactly. A longer abbreviation or a longer cut of the name would need a
    // larger kLegendNameChars.
    EXPECT_EQ(doc.legendNames[0].size(), kLegendNameChars);
}

TEST_F(GraphDocTest, SetupTakesThePreferences) {
    prefs->LegendActive = 0;
    prefs->InitialCB = 1;
    prefs->InitialDB = 1;
    prefs->Scale.bAutoX = 0;
    prefs->Scale.fGridX = 2.5f;
    prefs->Scale.bPolar = 1;
    prefs->Grid.eGrid = 1;
    auto item = MakeItem("Va", KIND_WAVE, {0, 1}, {0, 1});
    CGraphDoc doc;
    RecordingView view;
    doc.AddView(&view);
    Items items{item.get()};
    // The log flags come from the arguments and replace what the preferences hold, while the
    // automatic scaling and grid step are taken over from them.
    doc.Setup(LAYOUT_LEFT_RIGHT, CHOICE_BASELINE, CHOICE_REAL, true, false, true, false, items);
    EXPECT_EQ(view.hints, std::vector<int>{GRAPH_HINT_NEW_CHART});
    EXPECT_EQ(doc.layout, LAYOUT_LEFT_RIGHT);
    EXPECT_EQ(doc.yChoice, CHOICE_REAL);
    EXPECT_EQ(doc.text.legendPosition, LEGEND_NONE);
    EXPECT_EQ(doc.text.useComments, 1u);
    EXPECT_EQ(doc.text.useDataBlock, 1u);
    EXPECT_EQ(doc.text.subtitlesOnTop, 1u);
    EXPECT_EQ(doc.scale.bAutoX, 0);
    EXPECT_EQ(doc.scale.fGridX, 2.5f);
    EXPECT_EQ(doc.scale.bLogX, 1);
    EXPECT_EQ(doc.scale.bLogY, 1);
    EXPECT_EQ(doc.scale.bPolar, 0);  // the request's, not the global one
    EXPECT_EQ(doc.grid.eGrid, 1);
    // The preference is polar and the request is not, but that difference does not count as a
    // polar change. A flag left set would make the next OnScaleChanged ask for a new chart.
    EXPECT_EQ(doc.polarChanged, 0u);

    // Without a frame the built-in defaults hold.
    SetFrameServices(nullptr);
    // With no frame installed the document must not reach for preferences at all. The fixture
    // clears the frame again at the end, which does no harm.
    CGraphDoc bare;
    bare.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, items);
    EXPECT_EQ(bare.text.legendPosition, LEGEND_TOP);
    EXPECT_EQ(bare.grid, GridSettings());
}

TEST_F(GraphDocTest, EachCommandEndsInItsHint) {
    auto item = MakeItem("Va", KIND_WAVE, {0, 1}, {0, 1});
    CGraphDoc doc;
    RecordingView first, second;
    doc.AddView(&first);
    doc.AddView(&second);
    doc.AddView(&first);  // once only
    Items items{item.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, items);
    // Both switches are turned off first so that OnAutoscale has something to turn back on.
    doc.scale.bAutoX = doc.scale.bAutoY = 0;
    doc.OnReselect(items);
    doc.OnScaleChanged();
    // A polar change cannot be drawn by rescaling, so the same command sends the new-chart hint 0
    // instead of 5. It also clears the flag, so the full rebuild happens once.
    doc.polarChanged = 1;
    doc.OnScaleChanged();
    EXPECT_EQ(doc.polarChanged, 0u);
    doc.OnGridChanged();
    doc.OnTextChanged();
    doc.OnAutoscale();
    EXPECT_EQ(doc.scale.bAutoX, 1);
    EXPECT_EQ(doc.scale.bAutoY, 1);
    doc.OnCrosshairMode();
    EXPECT_EQ(doc.crosshairMode, 1u);
    doc.OnCrosshairMode();
    EXPECT_EQ(doc.crosshairMode, 0u);
    doc.OnEditChartProperties();
    doc.RebuildScales();
    doc.RebuildAll();
    // One hint per command, in the order of the calls: Setup 0, reselect 1, scale 5, polar scale
    // 0, grid 4, text 2, autoscale 5, crosshair 3 twice, chart properties 7, RebuildScales 6,
    // RebuildAll 1. Twelve entries for the first view also prove that adding it twice did not
    // register it twice.
    const std::vector<int> expected{0, 1, 5, 0, 4, 2, 5, 3, 3, 7, 6, 1};
    EXPECT_EQ(first.hints, expected);
    EXPECT_EQ(second.hints, expected);
    doc.RemoveView(&first);
    doc.OnGridChanged();
    EXPECT_EQ(first.hints.size(), expected.size());
    EXPECT_EQ(second.hints.back(), GRAPH_HINT_GRID);
}

TEST_F(GraphDocTest, NotificationsAndDocumentCounts) {
    auto a = MakeItem("Va", KIND_WAVE, {0, 1}, {0, 1});
    auto b = MakeItem("Vb", KIND_WAVE, {0, 1}, {0, 2});
    auto stranger = MakeItem("Vz", KIND_WAVE, {0, 1}, {0, 3});
    // The view is declared outside the block so that it outlives the document that holds its
    // pointer.
    RecordingView view;
    {
        CGraphDoc doc;
        doc.AddView(&view);
        Items items{a.get(), b.get()};
        doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, items);
        EXPECT_EQ(a->GetDocumentCount(), 1u);
        EXPECT_TRUE(doc.ContainsStackObject(b.get()));
        EXPECT_FALSE(doc.ContainsStackObject(stranger.get()));
        EXPECT_FALSE(doc.ContainsStackObject(nullptr));

        // Not shown: nothing rebuilt, but StackObjectChanged still answers 1.
        EXPECT_FALSE(doc.PlotObjectChanged(stranger.get()));
        EXPECT_TRUE(doc.StackObjectChanged(stranger.get()));
        EXPECT_EQ(view.hints, std::vector<int>{0});

        // A unit change of a shown item rebuilds legends and ranges.
        SetUnitPrefix(b->axes[1], PREFIX_KILO);
        b->UpdateRanges();
        EXPECT_TRUE(doc.StackObjectChanged(b.get()));
        EXPECT_EQ(view.hints, (std::vector<int>{0, 1}));
        EXPECT_EQ(doc.legendNames[1], "Vb  (kV)");
        // The second item's 0..2 V now reads 0..0.002 kV, so the common maximum falls from 2 to
        // the first item's 1.
        EXPECT_NEAR(doc.yMax, 1.0, 1e-9);
        EXPECT_NEAR(doc.itemYMax[1], 0.002, 1e-9);

        // Handing the document its own list keeps every count at one.
        doc.SetItems(doc.Items());
        // Releasing and taking the same items must balance: a missed release would give 2 here,
        // and a missed take 0.
        EXPECT_EQ(a->GetDocumentCount(), 1u);
        EXPECT_EQ(doc.ItemCount(), 2u);
        // A second graph of the same item counts twice.
        CGraphDoc other;
        Items justA{a.get()};
        other.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, justA);
        EXPECT_EQ(a->GetDocumentCount(), 2u);
    }
    // Both documents end with the block, and their destructors give back the counts; neither
    // called ReleaseItems.
    EXPECT_EQ(a->GetDocumentCount(), 0u);
    EXPECT_EQ(b->GetDocumentCount(), 0u);
}

TEST_F(GraphDocTest, NoItemsMakeAnEmptyGraph) {
    auto a = MakeItem("Va", KIND_SPEC, {0, 1}, {0, 1});
    CGraphDoc doc;
    Items items{a.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, items);
    // The graph starts as a spectrum, which had set the bars and the alternative X steps, so the
    // zeros below show that the flags are reset and not just left alone when there is no first
    // item.
    doc.SetItems({});
    EXPECT_EQ(doc.ItemCount(), 0u);
    EXPECT_EQ(a->GetDocumentCount(), 0u);
    EXPECT_EQ(doc.bars, 0u);
    EXPECT_EQ(doc.altStepsX, 0u);
    EXPECT_TRUE(doc.legendTexts.empty());
    EXPECT_EQ(doc.DataBlock(), nullptr);
    // With nothing to measure the range stays at its empty marks instead of keeping the spectrum's
    // last limits.
    EXPECT_EQ(doc.xMin, kEmptyRangeMin);
    EXPECT_EQ(doc.xMax, kEmptyRangeMax);
}

TEST_F(GraphDocTest, DataBlockIsTheFirstItemsCurrentSummary) {
    auto wave = std::make_unique<WaveStackObject>(3, UNIT_VOLTS);
    wave->SetIdentity("/data/rec.cfg", "rec", "Va", "", "", "", TAG_WAVE);
    wave->y.Mutable().values = {1, -2, 3};
    wave->UpdateRanges();
    CGraphDoc doc;
    Items items{wave.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, items);
    ASSERT_NE(doc.DataBlock(), nullptr);
    EXPECT_EQ(doc.DataBlock(), wave->GetSummaryData()->GetTable());
    // A refresh from disk rebuilds the summary and sends only RebuildScales: the graph must not
    // hold on to the table it replaced.
    wave->y.Mutable().values = {4, 5, 6};
    wave->UpdateRanges();
    doc.RebuildScales();
    // Callers should ask for the block each time they need it: the pointer is the one the item's
    // summary holds now, and a pointer kept from before the refresh may be stale. Row 0 then
    // confirms the contents, a maximum of 6 where the old values gave 3.
    EXPECT_EQ(doc.DataBlock(), wave->GetSummaryData()->GetTable());
    EXPECT_EQ(doc.DataBlock()->FormatRow(0), "Max:  6");
}

TEST_F(GraphDocTest, ExportDispatchesByTypeWithEveryItem) {
    auto item = MakeItem("Sag", KIND_MGDR, {0.02f, 0.5f}, {40, 70});
    CGraphDoc doc;
    Items items{item.get()};
    doc.Setup(LAYOUT_SUPERIMPOSE, 0, 1, false, false, false, false, items);

    // No view: no picture, reported as a file that could not be written.
    EXPECT_EQ(doc.Export(dir + "/g.wmf", EXPORT_METAFILE), 0);
    RecordingView first, second;
    // The 7 is neither of the usual results 0 and 1, so getting it back shows that the view's own
    // result is handed on. Only the view added first is asked, which keeps one export from writing
    // the picture twice.
    first.exportResult = 7;
    doc.AddView(&first);
    doc.AddView(&second);
    EXPECT_EQ(doc.Export(dir + "/g.wmf", EXPORT_METAFILE), 7);
    EXPECT_EQ(first.exported, std::vector<std::string>{dir + "/g.wmf"});
    EXPECT_TRUE(second.exported.empty());

    // The text writers get the tolerance curves with the item.
    ASSERT_EQ(doc.Export(dir + "/g.csv", EXPORT_COMMA_SEPARATED), 1);
    const std::string csv = ReadFile(dir + "/g.csv");
    const std::string header = csv.substr(0, csv.find("\r\n"));
    EXPECT_NE(header.find("Sag"), std::string::npos) << header;
    EXPECT_NE(header.find("CBEMA Lower"), std::string::npos) << header;
    EXPECT_NE(header.find("CBEMA Upper"), std::string::npos) << header;
    EXPECT_NE(header.find(','), std::string::npos);
    ASSERT_EQ(doc.Export(dir + "/g.txt", EXPORT_TABBED_TEXT), 1);
    EXPECT_NE(ReadFile(dir + "/g.txt").find("\tBACKGROUND>CBEMA Upper"), std::string::npos);
    // A missing folder is not created; the writer answers 0, as it does for the PQDIF kinds
    // further down.
    EXPECT_EQ(doc.Export(dir + "/missing/g.csv", EXPORT_COMMA_SEPARATED), 0);

    EXPECT_EQ(doc.Export(dir + "/g.cfg", EXPORT_COMTRADE), 1);
    EXPECT_NE(ReadFile(dir + "/g.cfg").find("CBEMA Lower"), std::string::npos);

    // Not written, nothing made.
    EXPECT_EQ(doc.Export(dir + "/g.png", EXPORT_PNG), kExportTypeNotWritten);
    // An unknown type number gets the same answer as a known type without a writer, and it is
    // distinct from the 0 of a failed write.
    EXPECT_EQ(doc.Export(dir + "/g.x", 9999), kExportTypeNotWritten);
    EXPECT_FALSE(std::filesystem::exists(dir + "/g.png"));
    // Failures are reported through the return value alone, so telling the user is left to whoever
    // called Export.
    EXPECT_TRUE(env.ui.messages.empty());

    // PQDIF and its text-to-PQDIF configuration, the tolerance curves with the item.
    ASSERT_EQ(doc.Export(dir + "/g.pqd", EXPORT_PQDIF), 1);
    // The file is parsed again by the walker, which lists each structural fault it meets, so a
    // wrongly built file fails here even when the expected names are in it.
    const pqdif_walk::Walk w = pqdif_walk::WalkPQDIFFile(dir + "/g.pqd");
    EXPECT_TRUE(w.faults.empty()) << w.Faults();
    ASSERT_EQ(w.records.size(), 4u);
    const pqdif_walk::Element* channels = w.records[1].root.Child("tagChannelDefns");
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->children.size(), 3u);
    // Channels follow the order of the document's items: the caller's item first with the
    // magnitude-duration quantity, then the lower and upper curves, the upper one marked as plain
    // XYZ data.
    EXPECT_EQ(channels->children[0].Child("tagQuantityTypeID")->Guid(), pqdif_walk::DictionaryGuid("ID_QT_MAGDUR"));
    EXPECT_EQ(channels->children[1].Child("tagChannelName")->Text(), "CBEMA Lower");
    EXPECT_EQ(channels->children[2].Child("tagQuantityTypeID")->Guid(), pqdif_walk::DictionaryGuid("ID_QT_XYZ"));
    // The name differs from the earlier g.cfg, which holds the COMTRADE configuration, so the text
    // checked below can only come from this export.
    ASSERT_EQ(doc.Export(dir + "/g2.cfg", EXPORT_PQDIF_CONFIG), 1);
    const std::string config = ReadFile(dir + "/g2.cfg");
    EXPECT_NE(config.find("NumSeries\n3\n"), std::string::npos);
    EXPECT_NE(config.find("Name\nCBEMA Upper\n"), std::string::npos);
    EXPECT_EQ(doc.Export(dir + "/missing/g.pqd", EXPORT_PQDIF), 0);
    EXPECT_EQ(doc.Export(dir + "/missing/g.cfg", EXPORT_PQDIF_CONFIG), 0);
    EXPECT_TRUE(env.ui.messages.empty());
}

}  // namespace
