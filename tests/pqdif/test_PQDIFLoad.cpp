// Loading PQDIF channels onto the stack through the load dialog: each kind's preparation of its
// values, the per-unit bases of each normalization, the trigger, the origin and the names, the
// once-per-file messages, channels and observations that cannot be loaded, two data sources,
// progress and the new-graph selection.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "pqdif/CPQDIFDialogT.h"
#include "pqdif/PQDIFDataFile.h"
#include "readers/LoadDialog.h"
#include "stack/PlotableStackObject.h"
#include "tests/pqdif/PQDIFReaderTestSupport.h"

using namespace pqdif_records;
using namespace pqdif_reader_test;
using pqdif_bytes::Text;
using pqdif_bytes::UInt4;

namespace {

using D = CPQDIFDialogT;

// Short aliases for the two value types that the channel definitions below use most. They are
// references, so they stay the same objects as the library's constants.
const PQDIFGuid& TIME = ID_SERIES_VALUE_TYPE_TIME;
const PQDIFGuid& VAL = ID_SERIES_VALUE_TYPE_VAL;
// The exact message texts the loader shows. The tests compare them whole and in the order they
// appeared.
const std::string kEmpty = "Empty series";
const std::string kMismatch = "Mismatch in the number of points in the series";

// The observations start at 2023-03-15 01:00:00.
constexpr std::uint32_t kDay = 45000;
constexpr double kStartSeconds = 3600.0;
// Start of the observations in seconds since 1970-01-01, the scale of an item's absolute times.
// 25569 is the day number of that date in the file's day count, so 45000 becomes 19431 days, and
// 19431 * 86400 + 3600 = 1678842000.
const double kStart = double(kDay - 25569) * 86400.0 + kStartSeconds;

Node Start() { return Time(tagTimeStart, kDay, kStartSeconds); }
Node Named(const std::string& name) { return Text(tagObservationName, name); }

// A series instance with its values; one without any when the list is empty.
Node SeriesOf(const std::vector<double>& values) {
    return values.empty() ? SeriesInstance({}) : SeriesInstance({Real8s(tagSeriesValues, values)});
}
// `definition` is the index of the channel definition in the data source. The inner lists must
// follow the order of that definition's series, since a list's place alone says which series it
// fills. `extra` holds further elements of the channel instance, such as a group ID.
Node Instance(std::uint32_t definition, const std::vector<std::vector<double>>& series, std::vector<Node> extra = {}) {
    std::vector<Node> instances;
    for (const auto& values : series) instances.push_back(SeriesOf(values));
    return ChannelInstance(definition, std::move(instances), std::move(extra));
}

SeriesDefn WithUnits(const PQDIFGuid& valueType, std::uint32_t units) {
    SeriesDefn s = Series(valueType);
    s.units = units;
    return s;
}

// A span has no comparison of its own, so the values are copied into vectors that EXPECT_EQ can
// compare and print.
std::vector<float> Floats(std::span<const float> values) { return {values.begin(), values.end()}; }
std::vector<double> Doubles(std::span<const double> values) { return {values.begin(), values.end()}; }

// The dialog that is to press OK by itself.
ScriptedDialogHost::Script Itself() {
    // The host runs this script only if the dialog waits for input, so running it at all is the
    // failure.
    return [](ScriptedDialog&) { ADD_FAILURE() << "the load dialog waited"; };
}

// The dialog of a load: the normalization, every quantity and the rows given, OK.
ScriptedDialogHost::Script Choose(int normalization, std::vector<int> rows) {
    // Everything is captured by value, because the script runs after this function has returned.
    // The normalization is added to the first button's ID, so 0, 1 and 2 rely on the three buttons
    // having consecutive IDs.
    return [=](ScriptedDialog& d) {
        d.Click(D::IDC_NORMALIZE_NONE + normalization);
        d.Click(D::IDC_TREE_ALL);
        d.SelectRows(D::IDC_OBSERVATIONS, rows);
        d.OK();
    };
}

// Records the progress window's title and positions while a load runs; everything else goes to
// the scripted host.
class ProgressWatch : public DialogHost, public DialogObserver {
public:
    // Installs itself as the dialog host for its own lifetime. The destructor puts `inner` back,
    // so `inner` must be the host in use before and must outlive this object.
    explicit ProgressWatch(DialogHost& inner) : inner_(inner) { SetDialogHost(this); }
    ~ProgressWatch() override { SetDialogHost(&inner_); }

    // The load dialog is modal and still reaches the scripted host, so a script registered there
    // answers it as usual.
    int RunModal(CDialog& dialog) override { return inner_.RunModal(dialog); }
    bool CreateModeless(CDialog& dialog) override {
        // Set before the observer is attached, because ControlChanged and CaptionChanged read the
        // dialog through this pointer.
        shown_ = &dialog;
        dialog.BeginShow(this, false);
        return true;
    }
    void DestroyModeless(CDialog& dialog) override { dialog.EndShow(); }
    void ControlChanged(int id, ControlChange change, int) override {
        if (change != ControlChange::Progress) return;
        // The range is read again at each progress change, so the last one stands, while the
        // positions are all kept in order.
        range = shown_->FindControl(id)->rangeHigh;
        positions.push_back(shown_->PbGetPos(id));
    }
    void CaptionChanged() override { title = shown_->GetWindowText(); }
    void Ended(int) override {}

    std::string title;
    int range = 0;
    std::vector<int> positions;

private:
    DialogHost& inner_;
    CDialog* shown_ = nullptr;
};

// Fixture for the whole path from records to stack items. The reader is a member, so one opened
// file can be loaded several times within a test, which the once-per-file messages and the
// normalizations depend on.
class PQDIFLoadTest : public PQDIFReaderTest {
protected:
    // Opens the records and loads them; the dialog answers by the script, or by itself for a
    // data source of one observation.
    int Load(const RecordList& records, ScriptedDialogHost::Script script = Itself(), std::size_t messages = 0) {
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and can't be
        // used in a function that returns int. The load is therefore tried even after a failed
        // read.
        EXPECT_TRUE(Read(reader, records));
        return LoadAgain(std::move(script), messages);
    }
    int LoadAgain(ScriptedDialogHost::Script script = Itself(), std::size_t messages = 0) {
        // `messages` is the number of message boxes the load should show, with one OK queued for
        // each. Texts of earlier loads are cleared, so a test sees only those of this load.
        for (std::size_t i = 0; i < messages; ++i) env.ui.QueueAnswer(IDOK);
        env.ui.messages.clear();
        // Registered before Load, which runs the dialog and returns its result only after it has
        // ended.
        env.dialogs.Expect("CPQDIFDialogT", std::move(script));
        return reader.Load(&frame);
    }
    std::vector<PlotableStackObject*> Items() const {
        // An item of another type would be a null entry here. It still counts, so the size checks
        // cover the whole stack.
        std::vector<PlotableStackObject*> items;
        for (StackObject* item : stack.GetAllItems()) items.push_back(dynamic_cast<PlotableStackObject*>(item));
        return items;
    }
    // Reports a wrong count as a failure and gives null, which lets a caller with a table of cases
    // go on to the next one.
    PlotableStackObject* Only() {
        const std::vector<PlotableStackObject*> items = Items();
        EXPECT_EQ(items.size(), 1u);
        return items.size() == 1 ? items[0] : nullptr;
    }

    PQDIFDataFile reader;
};

TEST_F(PQDIFLoadTest, EachKindPreparesItsValues) {
    const SeriesDefn seconds = WithUnits(TIME, ID_QU_SECONDS);
    const SeriesDefn frequency = Series(VAL, ID_QC_FREQUENCY);
    const SeriesDefn angle = Series(ID_SERIES_VALUE_TYPE_PHASEANGLE);
    const SeriesDefn duration = Series(ID_SERIES_VALUE_TYPE_DURATION);
    const ChannelDefn trend = Channel(ID_QT_VALUELOG, {seconds, Series(VAL)});
    const ChannelDefn histogram = Channel(ID_QT_HISTOGRAM, {Series(ID_SERIES_VALUE_TYPE_BINLOW), Series(ID_SERIES_VALUE_TYPE_COUNT)});
    // The file's angles are in degrees and the item's in radians: 90 becomes pi/2 and -45 becomes
    // -pi/4. A transfer function as the value's characteristic turns the same layout from a
    // spectrum into a scan.
    const ChannelDefn spectrum = Channel(ID_QT_RESPONSE, {frequency, Series(VAL), angle});
    const ChannelDefn magDurTime = Channel(ID_QT_MAGDURTIME, {seconds, Series(VAL), duration});
    struct Case {
        const char* what;
        ChannelDefn channel;
        // One list for each series in the definition's order, which need not be that of the axes:
        // the magnitude-duration gives its magnitudes first, yet its durations become X.
        std::vector<std::vector<double>> series;
        // `vectors` is 3 exactly when the item has a Y2. A spectrum or scan without angles still
        // has 3, its Y2 filled with zeros, while magnitude and time without durations drop to 2
        // and have no Y2.
        std::uint32_t kind, vectors;
        // Histogram bins come as lower edges and are moved to their middles: 0, 10, 20 become 5,
        // 15, 25, the last bin taking the width of the one before. A single bin has no width to go
        // by and stays at 10. Counts become percentages of their sum, so 1, 3, 0 give 25, 75, 0,
        // and a sum of zero gives zeros instead of a division by zero.
        std::vector<float> x, y, y2;
        // Absolute times, present only for a trend running past 60 s. They are doubles because a
        // float near 1678842000 moves in steps of 128 s. X keeps the seconds from the start in
        // either case.
        std::vector<double> times;
        // The X unit follows the same limit: a trend ending at exactly 60 stays in seconds, one
        // ending at 60.5 changes to UNIT_TIME.
        std::uint16_t xUnit, yUnit;
    } cases[] = {
        {"a trend to 60 s", trend, {{0, 30, 60}, {1, 2, 3}}, KIND_TRND, 2, {0, 30, 60}, {1, 2, 3}, {}, {}, UNIT_SECONDS, UNIT_MAGNITUDE},
        {"a trend past 60 s", trend, {{0, 30, 60.5}, {1, 2, 3}}, KIND_TRND, 2, {0, 30, 60.5f}, {1, 2, 3}, {},
         {kStart, kStart + 30, kStart + 60.5}, UNIT_TIME, UNIT_MAGNITUDE},
        {"a histogram", histogram, {{0, 10, 20}, {1, 3, 0}}, KIND_HIST, 2, {5, 15, 25}, {25, 75, 0}, {}, {},
         UNIT_MAGNITUDE, UNIT_PROBABILITY_PERCENT},
        {"a histogram of no counts", histogram, {{0, 10}, {0, 0}}, KIND_HIST, 2, {5, 15}, {0, 0}, {}, {},
         UNIT_MAGNITUDE, UNIT_PROBABILITY_PERCENT},
        {"a histogram of one bin", histogram, {{10}, {4}}, KIND_HIST, 2, {10}, {100}, {}, {}, UNIT_MAGNITUDE,
         UNIT_PROBABILITY_PERCENT},
        {"a spectrum's phase in radians", spectrum, {{60, 180}, {1, 0.5}, {90, -45}}, KIND_SPEC, 3, {60, 180}, {1, 0.5f},
         {float(std::numbers::pi / 2), float(-std::numbers::pi / 4)}, {}, UNIT_MAGNITUDE, UNIT_MAGNITUDE},
        {"a spectrum without phases", spectrum, {{60}, {1}, {}}, KIND_SPEC, 3, {60}, {1}, {0}, {}, UNIT_MAGNITUDE,
         UNIT_MAGNITUDE},
        {"a scan's angle in radians", Channel(ID_QT_RESPONSE, {frequency, Series(VAL, ID_QC_TRANSFERFUNC), angle}),
         {{60}, {2}, {180}}, KIND_SCAN, 3, {60}, {2}, {float(std::numbers::pi)}, {}, UNIT_MAGNITUDE, UNIT_MAGNITUDE},
        {"a scan without angles", Channel(ID_QT_RESPONSE, {frequency, Series(VAL, ID_QC_TRANSFERFUNC), angle}),
         {{60, 120}, {2, 1}, {}}, KIND_SCAN, 3, {60, 120}, {2, 1}, {0, 0}, {}, UNIT_MAGNITUDE, UNIT_MAGNITUDE},
        {"an XY curve", Channel(ID_QT_XY, {WithUnits(VAL, ID_QU_AMPS), WithUnits(VAL, ID_QU_VOLTS)}), {{1, 2}, {10, 20}},
         KIND_XY, 2, {1, 2}, {10, 20}, {}, {}, UNIT_AMPS, UNIT_VOLTS},
        {"magnitude, duration and time", magDurTime, {{0, 1}, {0.5, 0.7}, {0.1, 0.2}}, KIND_TRND, 3, {0, 1}, {0.5f, 0.7f},
         {0.1f, 0.2f}, {}, UNIT_SECONDS, UNIT_MAGNITUDE},
        // Only a Y2 with values counts as a vector.
        {"magnitude and time without durations", magDurTime, {{0, 1}, {0.5, 0.7}, {}}, KIND_TRND, 2, {0, 1},
         {0.5f, 0.7f}, {}, {}, UNIT_SECONDS, UNIT_MAGNITUDE},
        {"a probability", Channel(ID_QT_CPF, {Series(VAL), WithUnits(ID_SERIES_VALUE_TYPE_PROB, ID_QU_PERCENT)}),
         {{1, 2}, {50, 100}}, KIND_PROB, 2, {1, 2}, {50, 100}, {}, {}, UNIT_MAGNITUDE, UNIT_MAGNITUDE_PERCENT},
        {"a magnitude-duration", Channel(ID_QT_MAGDUR, {WithUnits(VAL, ID_QU_VOLTS), duration}), {{0.8, 0.9}, {0.02, 1.5}},
         KIND_MGDR, 2, {0.02f, 1.5f}, {0.8f, 0.9f}, {}, {}, UNIT_MAGNITUDE, UNIT_VOLTS},
        {"a three-dimensional histogram",
         Channel(ID_QT_HISTOGRAM3D, {Series(ID_SERIES_VALUE_TYPE_XBINLOW), Series(ID_SERIES_VALUE_TYPE_COUNT),
                                     Series(ID_SERIES_VALUE_TYPE_YBINLOW)}),
         {{0, 10}, {3, 4}, {0.1, 0.2}}, KIND_HST3, 3, {0, 10}, {3, 4}, {0.1f, 0.2f}, {}, UNIT_MAGNITUDE, UNIT_MAGNITUDE},
        {"a waveform", Channel(ID_QT_WAVEFORM, {seconds, WithUnits(VAL, ID_QU_AMPS)}), {{0, 0.001}, {-1, 1}}, KIND_WAVE,
         2, {0, 0.001f}, {-1, 1}, {}, {}, UNIT_SECONDS, UNIT_AMPS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stack outlives each case, and Only() accepts a single item.
        stack.DeleteAll();
        // One channel in one observation, so the dialog needs no answer, and the instance's
        // definition index is 0.
        EXPECT_EQ(Load({kContainer, Source({c.channel}), Obs({Instance(0, c.series)}, {Start()})}), IDOK);
        const PlotableStackObject* item = Only();
        if (!item) continue;
        EXPECT_EQ(item->kind, c.kind);
        EXPECT_EQ(item->vectorCount, c.vectors);
        EXPECT_EQ(item->pointCount, c.x.size());
        // Compared exactly, without a tolerance: the expected values are the file's doubles
        // narrowed to float.
        EXPECT_EQ(Floats(item->XValues()), c.x);
        EXPECT_EQ(Floats(item->YValues()), c.y);
        EXPECT_EQ(Floats(item->Y2Values()), c.y2);
        EXPECT_EQ(item->y2 != nullptr, c.vectors == 3);
        EXPECT_EQ(Doubles(item->TimeValues()), c.times);
        EXPECT_EQ(item->axes[0].unitId, c.xUnit);
        EXPECT_EQ(item->axes[1].unitId, c.yUnit);
        EXPECT_EQ(item->GetKindTag(), KindTagOf(c.kind));
        EXPECT_TRUE(env.ui.messages.empty());
    }
}

TEST_F(PQDIFLoadTest, ChannelsThatFailTheirChecksAreSkippedWithTheirMessageOncePerFile) {
    const ChannelDefn hist3d = Channel(ID_QT_HISTOGRAM3D, {Series(ID_SERIES_VALUE_TYPE_XBINLOW), Series(ID_SERIES_VALUE_TYPE_COUNT),
                                                           Series(ID_SERIES_VALUE_TYPE_YBINLOW)});
    const ChannelDefn spectrum =
        Channel(ID_QT_RESPONSE, {Series(VAL, ID_QC_FREQUENCY), Series(VAL), Series(ID_SERIES_VALUE_TYPE_PHASEANGLE)});
    // One channel lacks its first series and four have series of unequal lengths, with the good
    // one in the middle to show that loading goes on after a failure. The spectrum has one phase
    // for two points. That is an error, while having no phases at all is not.
    const RecordList records = {
        kContainer, Source({Wave("empty"), Wave("short"), hist3d, Wave("good"), Wave("long"), spectrum}),
        Obs({Instance(0, {{}, {1}}), Instance(1, {{0, 1}, {1}}), Instance(2, {{0, 1}, {1, 2}, {}}),
             Instance(3, {{0, 1}, {1, 2}}), Instance(4, {{0}, {1, 2}}), Instance(5, {{60, 120}, {1, 2}, {90}})})};
    // The three-dimensional histogram without its Y bins and the spectrum with a phase short
    // share the mismatch's one message.
    EXPECT_EQ(Load(records, Itself(), 2), IDOK);
    // Five channels fail, but each text appears once, in the order in which the failures are met.
    EXPECT_EQ(Texts(), (std::vector<std::string>{kEmpty, kMismatch}));
    EXPECT_EQ(env.ui.messages[0].caption, "PQDIF Error");
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0]->GetName1(), "good AN");

    stack.DeleteAll();
    // The same open file again: the bad channels are still skipped, now without a message, because
    // what has been said is remembered until the file is opened anew.
    EXPECT_EQ(LoadAgain(), IDOK);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_EQ(Items().size(), 1u);

    // Opened again, the file says so again.
    stack.DeleteAll();
    EXPECT_EQ(Load(records, Itself(), 2), IDOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kEmpty, kMismatch}));
}

TEST_F(PQDIFLoadTest, EachNormalizationChoosesItsBases) {
    // The nominal value belongs to the Y series' definition and so holds for every observation,
    // while the base quantity below is written into the single series instance.
    auto channel = [](const char* name, std::optional<double> nominal) {
        SeriesDefn y = Series(VAL);
        y.nominal = nominal;
        return Channel(ID_QT_WAVEFORM, {Series(TIME), y}, name);
    };
    auto instance = [](std::uint32_t d, std::optional<double> base) {
        Node y = SeriesOf({1, 2});
        // Without a base the element is left out entirely, which is a different case from a base
        // of zero.
        if (base) y.children.push_back(Real8(tagSeriesBaseQuantity, *base));
        return ChannelInstance(d, {SeriesOf({0, 1}), y});
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Each channel is one combination of nominal value and base quantity: both usable, both
    // absent, zero, NaN, a base of exactly 1, negative and infinite.
    struct Row {
        const char* name;
        std::optional<double> nominal, base;
    } channels[] = {{"a", 120.0, 240.0}, {"b", std::nullopt, std::nullopt}, {"c", 120.0, 0.0},
                    {"d", std::nullopt, nan}, {"e", 7.2, 1.0}, {"f", -1.0, -5.0}, {"g", inf, inf}};
    std::vector<ChannelDefn> definitions;
    std::vector<Node> instances;
    for (std::uint32_t i = 0; i < std::size(channels); ++i) {
        definitions.push_back(channel(channels[i].name, channels[i].nominal));
        instances.push_back(instance(i, channels[i].base));
    }
    // The second, empty observation keeps the dialog from pressing OK by itself, so that the
    // script can choose the normalization.
    const RecordList records = {kContainer, Source(definitions), Obs(instances), Obs()};
    // Normalization 0 records the nominal value as base without applying it, 1 applies it, and 2
    // applies the base quantity. Channel a thus gives 120 unapplied, 120 applied and 240 applied.
    // A value that is absent, zero, negative or not finite falls back to 1 unapplied, and so does
    // channel e's base quantity of 1 under normalization 2.
    struct Expected {
        double base;
        std::uint32_t perUnitize;
    };
    // Per channel a to g, for normalization 0, 1 and 2.
    const Expected expected[3][7] = {
        {{120, 0}, {1, 0}, {120, 0}, {1, 0}, {7.2, 0}, {1, 0}, {1, 0}},
        {{120, 1}, {1, 0}, {120, 1}, {1, 0}, {7.2, 1}, {1, 0}, {1, 0}},
        {{240, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}},
    };
    ASSERT_TRUE(Read(reader, records));
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        stack.DeleteAll();
        EXPECT_EQ(LoadAgain(Choose(mode, {0})), IDOK);
        // Loaded leaf by leaf: by their names.
        std::vector<PlotableStackObject*> items;
        // The outer loop runs over the channels, so the collected items stand in the order a to g
        // and can share an index with `channels` and `expected`. The size check after it catches a
        // missing or doubled name before that index is used.
        for (const Row& row : channels)
            for (PlotableStackObject* item : Items())
                if (item->GetName1() == std::string(row.name) + " AN") items.push_back(item);
        ASSERT_EQ(items.size(), std::size(channels));
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(channels[i].name);
            // An exact comparison of doubles: 7.2 would not survive being stored as a float on the
            // way.
            EXPECT_EQ(items[i]->bases[1].base, expected[mode][i].base);
            EXPECT_EQ(items[i]->bases[1].perUnitize, expected[mode][i].perUnitize);
            EXPECT_EQ(items[i]->bases[1].multiplierChoice, PU_MULT_ONE);
            // X has no nominal value and no base quantity.
            EXPECT_EQ(items[i]->bases[0].base, 1.0);
            EXPECT_EQ(items[i]->bases[0].perUnitize, 0u);
            EXPECT_EQ(items[i]->bases[0].labelId, IDS_BASE_X_AXIS);
            EXPECT_EQ(items[i]->bases[1].labelId, IDS_BASE_Y_AXIS_MAG);
            EXPECT_EQ(items[i]->bases[2].labelId, IDS_BASE_Y_AXIS_ANG);
        }
        // Per-unitised values show divided by their base.
        EXPECT_FLOAT_EQ(items[0]->y->displayScale, mode == 0 ? 1.0f : 1.0f / float(expected[mode][0].base));
    }
}

TEST_F(PQDIFLoadTest, ItemsCarryTheirTriggerOriginAndNames) {
    SeriesDefn kilovolts = WithUnits(VAL, ID_QU_VOLTS);
    kilovolts.characteristic = ID_QC_RMS;
    kilovolts.greekPrefix = ID_GREEK_KILO;
    const SeriesDefn seconds = WithUnits(TIME, ID_QU_SECONDS);
    std::vector<ChannelDefn> channels;
    // Three channels alike but for their names. Vb's phase is then changed, which puts it in
    // another leaf of the tree than Va and Vc.
    for (const char* name : {"Va", "Vb", "Vc"}) channels.push_back(Channel(ID_QT_WAVEFORM, {seconds, kilovolts}, name));
    channels[1].phase = ID_PHASE_BN;
    const std::vector<double> t = {0, 0.001, 0.002};
    // The trigger's channel index 2 counts from zero and means Vc. Triggered at 3600.25 s of the
    // day and started at 3600 s, the observation gives Vc an offset of 0.25 s. Vc's last time
    // differs from the others', so its time axis can't be theirs.
    const RecordList records = {
        kContainer, Source(channels, {Text(tagNameDS, "Feeder")}),
        Obs({Instance(0, {t, {1, 2, 3}}), Instance(1, {t, {4, 5, 6}}), Instance(2, {{0, 0.001, 0.003}, {7, 8, 9}})},
            {Named("Fault"), Start(), UInt4(tagTriggerMethodID, ID_TRIGGER_METH_CHANNEL),
             Values<std::uint32_t>(tagChannelTriggerIdx, ID_PHYS_TYPE_UNS_INTEGER4, {2}),
             Time(tagTimeTriggered, kDay, kStartSeconds + 0.25)})};
    EXPECT_EQ(Load(records), IDOK);
    ASSERT_EQ(Items().size(), 3u);
    EXPECT_EQ(frame.newGraphs, 1);
    // Va and Vc share a leaf, so they load first.
    const std::vector<PlotableStackObject*> items = {Items()[0], Items()[2], Items()[1]};
    EXPECT_EQ(items[1]->GetName1(), "Vb BN");

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Only the channel named by the trigger index carries the trigger. The other two keep a
        // zero offset and a default trigger time, although the observation has one.
        const bool triggered = i == 2;
        EXPECT_EQ(items[i]->triggerFlag, triggered ? 1u : 0u);
        EXPECT_EQ(items[i]->triggerOffset, triggered ? 0.25 : 0.0);
        const PQDIFOriginTime when = triggered ? PQDIFOriginTime{kDay, kStartSeconds + 0.25} : PQDIFOriginTime{};
        EXPECT_EQ(items[i]->origin.triggerTime, when);
    }
    // Channels of one time axis share it.
    EXPECT_TRUE(items[0]->x.SharesWith(items[1]->x));
    // Va and Vb have equal times and share one X even though they come from different leaves. Vc's
    // differ in the last point, 0.003 against 0.002.
    EXPECT_FALSE(items[1]->x.SharesWith(items[2]->x));

    const PlotableStackObject& va = *items[0];
    EXPECT_EQ(va.GetPath(), file.path);
    // The file name shown is the data source's name, while the path stays that of the file read.
    EXPECT_EQ(va.GetFile(), "Feeder");
    EXPECT_EQ(va.GetName1(), "Va AN");
    EXPECT_EQ(va.GetName2(), "Fault");
    EXPECT_EQ(va.GetName3(), "VOLTAGE");
    EXPECT_EQ(va.GetName4(), "2023-03-15 01:00:00");
    EXPECT_EQ(va.GetKindTag(), "WAVE");
    EXPECT_EQ(va.axes[1].prefixIndex, PREFIX_KILO);
    EXPECT_EQ(va.axes[1].multiplier, 1e3);
    EXPECT_EQ(va.axes[0].prefixIndex, PREFIX_NONE);
    EXPECT_NE(va.GetSummaryData(), nullptr);

    // Built up from a default origin and compared whole, so a field not set here must have kept
    // its default in the item too. That includes the trigger time, as Va is not the trigger.
    PQDIFOrigin origin;
    origin.originFlag = 1;
    origin.start = {kDay, kStartSeconds};
    origin.quantityType = ID_QT_WAVEFORM.bytes;
    origin.phase = ID_PHASE_AN;
    origin.quantityMeasured = ID_QM_VOLTAGE;
    // The three places are X, Y and Y2. The last stays empty here and in the two lists below,
    // since a waveform has no Y2.
    origin.valueType = {TIME.bytes, VAL.bytes, {}};
    origin.characteristic = {ID_QC_NONE.bytes, ID_QC_RMS.bytes, {}};
    origin.quantityUnits = {std::uint32_t(ID_QU_SECONDS), std::uint32_t(ID_QU_VOLTS), 0};
    EXPECT_EQ(va.origin, origin);
}

TEST_F(PQDIFLoadTest, HarmonicEntriesNameTheirItemsAndMissingChannelsAreSkipped) {
    ChannelDefn groups = Channel(ID_QT_VALUELOG, {Series(TIME), Series(VAL, ID_QC_SPECTRA_HGROUP)});
    groups.primarySeries = 1;
    const Node plain = Instance(0, {{0, 1}, {1, 2}});
    // The three observations use the same definition, but only the first gives its instance a
    // group ID, and the 5 shows up in the item's name. The second channel is defined without any
    // observation having an instance of it.
    const RecordList records = {
        kContainer, Source({groups, Wave("absent")}),
        Obs({Instance(0, {{0, 1}, {1, 2}}, {UInt4(tagChannelGroupID, 5)})}, {Named("H")}),
        Obs({plain}, {Named("P1")}), Obs({plain}, {Named("P2")})};
    std::chrono::steady_clock::time_point now{};
    ASSERT_TRUE(Read(reader, records));
    // Each reading of the clock is two seconds after the last, so the progress window doesn't
    // depend on how fast the test runs.
    LoadProgress::SetClockForTests([&] { return now += std::chrono::seconds(2); });
    ProgressWatch progress(env.dialogs);
    EXPECT_EQ(LoadAgain([](ScriptedDialog& d) {
                  d.Click(D::IDC_HARMONICS);
                  d.Click(D::IDC_TREE_ALL);
                  d.Click(D::IDC_OBSERVATIONS_ALL);
                  d.OK();
              }),
              IDOK);
    // The clock refers to the local `now`, so it must be removed before the test returns. Only an
    // EXPECT stands in between, which can't leave the function early.
    LoadProgress::SetClockForTests(nullptr);
    std::vector<std::string> names;
    for (const PlotableStackObject* item : Items()) names.push_back(item->GetName1() + "/" + item->GetName2());
    EXPECT_EQ(names, (std::vector<std::string>{"V1 AN (5)/H", "V1 AN/P1", "V1 AN/P2"}));
    EXPECT_TRUE(env.ui.messages.empty());
    // Items from several observations don't ask for a new graph, unlike the loads of a single
    // observation in the other tests.
    EXPECT_EQ(frame.newGraphs, 0);
    // One step for each observation and one for each chosen channel in it, loaded or not.
    EXPECT_EQ(progress.title, "KELM - Reading PQDIF Records");
    // Three observations with two chosen channels each: 3 + 3 * 2 = 9.
    EXPECT_EQ(progress.range, 9);
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 9);
}

TEST_F(PQDIFLoadTest, AnObservationWhoseRecordCannotBeReadIsSkipped) {
    using pqdif_bytes::LayOut;
    pqdif_bytes::FileImage image;
    image.Record(tagContainer, LayOut(Container()));
    image.Record(tagRecDataSource, LayOut(DataSource({Wave()})));
    image.Record(tagRecObservation, LayOut(Observation({Instance(0, {{0, 1}, {1, 2}})}, {Named("lost")})));
    image.Record(tagRecObservation, LayOut(Observation({Instance(0, {{0, 1}, {1, 2}})}, {Named("kept")})));
    // Records count from zero here: container, data source, then the observation named "lost".
    // Changing its header size spoils that record alone, and the record must already be in the
    // image.
    image.SetHeaderSize(2, 32);
    reader.SetMemoryImage(image.bytes.data(), image.bytes.size());
    ASSERT_TRUE(reader.ReadHeaders("image.pqd"));
    // Reading the headers still lists both observations, so the bad one comes to light only when
    // it is loaded.
    ASSERT_EQ(reader.GetObservations().size(), 2u);

    std::chrono::steady_clock::time_point now{};
    LoadProgress::SetClockForTests([&] { return now += std::chrono::seconds(2); });
    ProgressWatch progress(env.dialogs);
    EXPECT_EQ(LoadAgain(Choose(0, {0, 1})), IDOK);
    LoadProgress::SetClockForTests(nullptr);
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0]->GetName2(), "kept");
    // Two observations with one channel each give 4 steps. The last position is 4 as well, so the
    // skipped observation's channel counts as done and the bar still reaches its end.
    EXPECT_EQ(progress.range, 4);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 4);
}

TEST_F(PQDIFLoadTest, AnObservationReadsThroughItsOwnDataSource) {
    SeriesDefn volts = WithUnits(VAL, ID_QU_VOLTS);
    const RecordList records = {
        kContainer,
        Source({Channel(ID_QT_WAVEFORM, {Series(TIME), volts}, "Va")}, {Text(tagNameDS, "First")}),
        Obs({Instance(0, {{0, 1}, {1, 2}})}, {Named("a1")}),
        Obs({Instance(0, {{0, 1}, {3, 4}})}, {Named("a2")}),
        Source({Channel(ID_QT_VALUELOG, {Series(TIME), WithUnits(VAL, ID_QU_AMPS)}, "Ia")}, {Text(tagNameDS, "Second")}),
        Obs({Instance(0, {{0, 90}, {5, 6}})}, {Named("b1")})};
    // Row 1 of the first data source is a2. Both sources number their channels from 0, so a
    // channel looked up in the wrong source would show as a wrong name, kind or unit below.
    EXPECT_EQ(Load(records, Choose(0, {1})), IDOK);
    EXPECT_EQ(Load(records,
                   [](ScriptedDialog& d) {
                       // The data source is switched first, because the observation rows chosen
                       // next are those of the source on display: row 0 is now b1.
                       d.ClickRow(D::IDC_DATA_SOURCE, 1);
                       Choose(0, {0})(d);
                   }),
              IDOK);
    const std::vector<PlotableStackObject*> items = Items();
    // The second load opened the file again but left the stack alone, so the items of both loads
    // are there in loading order.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetName1() + "/" + items[0]->GetName2() + "/" + items[0]->GetFile(), "Va AN/a2/First");
    EXPECT_EQ(items[0]->kind, KIND_WAVE);
    EXPECT_EQ(items[0]->axes[1].unitId, UNIT_VOLTS);
    EXPECT_EQ(Floats(items[0]->YValues()), (std::vector<float>{3, 4}));
    EXPECT_EQ(items[1]->GetName1() + "/" + items[1]->GetName2() + "/" + items[1]->GetFile(), "Ia AN/b1/Second");
    EXPECT_EQ(items[1]->kind, KIND_TRND);
    EXPECT_EQ(items[1]->axes[1].unitId, UNIT_AMPS);
    // Each of the two loads took one observation and asked for a new graph once.
    EXPECT_EQ(frame.newGraphs, 2);
}

TEST_F(PQDIFLoadTest, CancelLoadsNothing) {
    // The second observation is there to make the dialog wait, since with one alone it would press
    // OK before the script could cancel.
    EXPECT_EQ(Load({kContainer, Source({Wave()}), Obs({Instance(0, {{0}, {1}})}), Obs()},
                   [](ScriptedDialog& d) { d.Cancel(); }),
              IDCANCEL);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(frame.newGraphs, 0);
}

}  // namespace
