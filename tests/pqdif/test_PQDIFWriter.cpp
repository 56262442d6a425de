// PQDIF export: the four records as the standard lays them out (checked by the independent
// walker), the identifiers of each kind, unit and phase, the series each kind writes in which
// order, the trigger, round trips through KELM's reader, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "common/Preferences.h"
#include "pqdif/PQDIFDeflate.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFSeriesInfo.h"
#include "stack/Hist3DStackObject.h"
#include "stack/HistogramStackObject.h"
#include "stack/MagDurStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "stack/XYStackObject.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/pqdif/PQDIFWriterTestSupport.h"

using namespace pqdif_writer_test;
using pqdif_walk::DictionaryGuid;
using pqdif_walk::Element;
using pqdif_walk::Walk;

namespace {

// The day and second of day that kNow must turn into wherever the writer stores the current time.
constexpr std::uint32_t kNowDay = 45000;
constexpr double kNowSeconds = 3600.0;

// Looks up a child by tag and reports a missing one under its name. It then returns a shared empty
// element, so that a chain of lookups goes on without a null pointer. That element is static
// because the caller receives a reference that outlives the call.
const Element& At(const Element& e, const char* tag) {
    const Element* c = e.Child(tag);
    static const Element none;
    EXPECT_NE(c, nullptr) << tag;
    return c ? *c : none;
}

// Needs a walk that holds the data source record, since the found record is used at once. Child i
// belongs to the i-th item passed to Write.
const Element& Channels(const Walk& w) { return At(w.Find("tagRecDataSource")->root, "tagChannelDefns"); }
const Element& Instances(const Walk& w) { return At(w.Find("tagRecObservation")->root, "tagChannelInstances"); }

// Per series definition of channel i: the value type's dictionary GUID.
std::vector<pqdif_walk::GuidBytes> ValueTypes(const Walk& w, std::size_t i) {
    std::vector<pqdif_walk::GuidBytes> types;
    // An index past the last channel throws from at(), which fails the test instead of reading
    // beyond the vector.
    for (const Element& s : At(Channels(w).children.at(i), "tagSeriesDefns").children)
        types.push_back(At(s, "tagValueTypeID").Guid());
    return types;
}
// The outer index is the series in the order of the file and the inner one the point, so a swapped
// series shows up as swapped rows.
std::vector<std::vector<double>> Values(const Walk& w, std::size_t i) {
    std::vector<std::vector<double>> values;
    for (const Element& s : At(Instances(w).children.at(i), "tagSeriesInstances").children)
        values.push_back(At(s, "tagSeriesValues").Reals());
    return values;
}

// Checks the name as well, so that a misspelt identifier in a test is reported as such and not
// only as a difference in the written file.
pqdif_walk::GuidBytes G(const char* name) {
    const pqdif_walk::GuidBytes g = DictionaryGuid(name);
    EXPECT_NE(g, pqdif_walk::GuidBytes{}) << name;
    return g;
}

class PQDIFWriterTest : public PQDIFExportTest {};

TEST_F(PQDIFWriterTest, WritesTheFourRecordsWithTheirFixedEntries) {
    // The trailing space is there to be dropped: the channel name is expected as "Va", and phase 1
    // follows from that name.
    auto wave = Make<WaveStackObject>("Va ", {{0, 0.001f, 0.002f}, {1, -2, 3}}, UNIT_SECONDS, UNIT_VOLTS);
    auto trend = Make<TrendStackObject>("Freq", {{0, 1}, {59.9f, 60.1f}}, UNIT_SECONDS, UNIT_HERTZ);
    Preferences prefs("");
    // Set here so that the nominal frequency in the settings record can be traced back to the
    // preferences.
    prefs.BaseFrequency = 50.0;
    const Walk w = Write({wave.get(), trend.get()}, &prefs);
    // Stops the test here, because the records are indexed by position from now on.
    ASSERT_EQ(w.records.size(), 4u);

    const Element& container = w.records[0].root;
    EXPECT_EQ(w.records[0].position, 0u);
    EXPECT_EQ(At(container, "tagFileName").Text(), path);
    EXPECT_EQ(At(container, "tagCreation").Day(), kNowDay);
    EXPECT_EQ(At(container, "tagCreation").Seconds(), kNowSeconds);
    EXPECT_EQ(At(container, "tagTimesSaved").UInt4(), 1u);

    const Element& source = w.records[1].root;
    EXPECT_EQ(At(source, "tagDataSourceTypeID").Guid(), G("ID_DS_TYPE_MANUAL"));
    EXPECT_EQ(At(source, "tagVendorID").Guid(), G("ID_VENDOR_BRANNOCK"));
    EXPECT_EQ(At(source, "tagEquipmentID").Guid(), G("ID_EQUIP_BRANNOCK_KELM"));
    EXPECT_EQ(At(source, "tagNameDS").Text(), "KELM Export");
    // Without time stamps the start is now.
    EXPECT_EQ(At(source, "tagEffective").Day(), kNowDay);
    ASSERT_EQ(Channels(w).children.size(), 2u);
    const Element& va = Channels(w).children[0];
    EXPECT_EQ(At(va, "tagChannelName").Text(), "Va");
    EXPECT_EQ(At(va, "tagPhaseID").UInt4(), 1u);
    EXPECT_EQ(At(va, "tagQuantityMeasuredID").UInt4(), 1u);
    EXPECT_EQ(At(va, "tagQuantityTypeID").Guid(), G("ID_QT_WAVEFORM"));
    // Series 0 is the time axis, so the characteristic, units and nominal value of the measured
    // quantity are looked up on series 1.
    const Element& y = At(va, "tagSeriesDefns").children.at(1);
    EXPECT_EQ(At(y, "tagQuantityCharacteristicID").Guid(), G("ID_QC_INSTANTANEOUS"));
    EXPECT_EQ(At(y, "tagQuantityUnitsID").UInt4(), 6u);
    EXPECT_EQ(At(y, "tagStorageMethodID").UInt4(), 1u);
    // No base was set on this item, and 1.0 is written. The round trip test sets 120 and expects
    // that value to come back.
    EXPECT_EQ(At(y, "tagSeriesNominalQuantity").Real8(), 1.0);
    EXPECT_EQ(ValueTypes(w, 1), (std::vector{G("ID_SERIES_VALUE_TYPE_TIME"), G("ID_SERIES_VALUE_TYPE_VAL")}));
    EXPECT_EQ(At(Channels(w).children[1], "tagQuantityTypeID").Guid(), G("ID_QT_VALUELOG"));

    EXPECT_EQ(At(w.records[2].root, "tagNominalFrequency").Real8(), 50.0);
    EXPECT_EQ(At(w.records[2].root, "tagChannelSettingsArray").children.size(), 2u);

    const Element& obs = w.records[3].root;
    // Without a trigger the observation has five entries. A triggered item adds two more, its
    // channel index and the trigger time.
    EXPECT_EQ(obs.children.size(), 5u);
    EXPECT_EQ(At(obs, "tagObservationName").Text(), "rec");
    EXPECT_EQ(At(obs, "tagTriggerMethodID").UInt4(), 0u);
    // The items store floats, so the expected values are widened floats: double(0.001f) is not the
    // same number as 0.001.
    EXPECT_EQ(Values(w, 0), (std::vector<std::vector<double>>{{0, double(0.001f), double(0.002f)}, {1, -2, 3}}));
    EXPECT_EQ(Values(w, 1)[1], (std::vector<double>{double(59.9f), double(60.1f)}));
}

TEST_F(PQDIFWriterTest, EachKindWritesItsSeriesInItsOrder) {
    const auto TIME = G("ID_SERIES_VALUE_TYPE_TIME"), VAL = G("ID_SERIES_VALUE_TYPE_VAL");
    // X, Y and Y2 differ in all their values, so that each possible order of the three series can
    // be told apart.
    const Points three{{0, 10}, {3, 4}, {0.1f, 0.2f}};
    struct Case {
        const char* what;
        std::unique_ptr<PlotableStackObject> item;
        const char* quantity;
        std::vector<pqdif_walk::GuidBytes> valueTypes;
        std::vector<const char*> characteristics;
        std::vector<std::vector<double>> values;
    };
    // Filled one by one, since a Case owns its item through a unique_ptr and cannot be copied out
    // of an initializer list.
    std::vector<Case> cases;
    // The item holds values 1, 2 as X and probabilities 50, 100 as Y. The file has them the other
    // way round, as MapSeriesIndex gives 1 for the first series of this kind.
    cases.push_back({"probabilities first", Make<ProbabilityStackObject>("P", {{1, 2}, {50, 100}}), "ID_QT_CPF",
                     {G("ID_SERIES_VALUE_TYPE_PROB"), VAL}, {"ID_QC_NONE", "ID_QC_NONE"}, {{50, 100}, {1, 2}}});
    cases.push_back({"magnitudes as values, then durations", Make<MagDurStackObject>("M", {{0.02f, 1.5f}, {0.8f, 0.9f}}),
                     "ID_QT_MAGDUR", {VAL, G("ID_SERIES_VALUE_TYPE_DURATION")}, {"ID_QC_NONE", "ID_QC_NONE"},
                     {{double(0.8f), double(0.9f)}, {double(0.02f), 1.5}}});
    // File order 0, 2, 1: both bin edges come before the counts, although the counts are the
    // item's Y.
    cases.push_back({"X, Y2, then Y", Make<Hist3DStackObject>("H", three), "ID_QT_HISTOGRAM3D",
                     {G("ID_SERIES_VALUE_TYPE_XBINLOW"), G("ID_SERIES_VALUE_TYPE_YBINLOW"), G("ID_SERIES_VALUE_TYPE_COUNT")},
                     {"ID_QC_NONE", "ID_QC_NONE", "ID_QC_NONE"}, {{0, 10}, {double(0.1f), double(0.2f)}, {3, 4}}});
    // The centres 5, 15, 25 lie 10 apart, so each low edge is 5 below its centre: 0, 10, 20.
    cases.push_back({"bin centres as low edges", Make<HistogramStackObject>("B", {{5, 15, 25}, {1, 2, 3}}),
                     "ID_QT_HISTOGRAM", {G("ID_SERIES_VALUE_TYPE_BINLOW"), G("ID_SERIES_VALUE_TYPE_COUNT")},
                     {"ID_QC_NONE", "ID_QC_NONE"}, {{0, 10, 20}, {1, 2, 3}}});
    // A single centre has no neighbour to take a width from. The centre 10 is expected to give the
    // edge 5, as for a bin 10 wide.
    cases.push_back({"one bin", Make<HistogramStackObject>("B", {{10}, {4}}), "ID_QT_HISTOGRAM",
                     {G("ID_SERIES_VALUE_TYPE_BINLOW"), G("ID_SERIES_VALUE_TYPE_COUNT")}, {"ID_QC_NONE", "ID_QC_NONE"},
                     {{5}, {4}}});
    // An item without points still gets both series definitions, and its two value arrays are
    // empty.
    cases.push_back({"no bins", Make<HistogramStackObject>("B", {}), "ID_QT_HISTOGRAM",
                     {G("ID_SERIES_VALUE_TYPE_BINLOW"), G("ID_SERIES_VALUE_TYPE_COUNT")}, {"ID_QC_NONE", "ID_QC_NONE"},
                     {{}, {}}});
    // The item keeps angles in radians even when its third unit is degrees, so 1.5707963 has to be
    // written as 90.
    cases.push_back({"angles in degrees", Make<SpectrumStackObject>("S", {{60, 180}, {1, 0.5f}, {1.5707963f, 0}},
                                                                     UNIT_HERTZ, UNIT_VOLTS, UNIT_DEGREES),
                     "ID_QT_RESPONSE", {VAL, VAL, G("ID_SERIES_VALUE_TYPE_PHASEANGLE")},
                     {"ID_QC_FREQUENCY", "ID_QC_SPECTRA", "ID_QC_SPECTRA"}, {{60, 180}, {1, 0.5}, {90, 0}}});
    // Here the third unit is left at its default, and 0.5 goes out unchanged. A scan also differs
    // from a spectrum in its characteristic, a transfer function instead of spectra.
    cases.push_back({"angles in another unit as they are", Make<ScanStackObject>("Z", {{60}, {2}, {0.5f}}),
                     "ID_QT_RESPONSE", {VAL, VAL, G("ID_SERIES_VALUE_TYPE_PHASEANGLE")},
                     {"ID_QC_FREQUENCY", "ID_QC_TRANSFERFUNC", "ID_QC_TRANSFERFUNC"}, {{60}, {2}, {0.5}}});
    cases.push_back({"an XY curve", Make<XYStackObject>("XY", {{1, 2}, {3, 4}}), "ID_QT_XY", {VAL, VAL},
                     {"ID_QC_NONE", "ID_QC_NONE"}, {{1, 2}, {3, 4}}});
    // Has the same points as the XY curve above but a time axis: the first series is typed as time
    // and not as a plain value.
    cases.push_back({"a trend", Make<TrendStackObject>("T", {{0, 1}, {3, 4}}), "ID_QT_VALUELOG", {TIME, VAL},
                     {"ID_QC_NONE", "ID_QC_NONE"}, {{0, 1}, {3, 4}}});
    // A tolerance curve carries no kind.
    cases.push_back({"any other kind", Make<PlotableStackObject>("CBEMA Lower", {{0.001f, 1}, {0.5f, 0.7f}}), "ID_QT_XYZ", {VAL, VAL}, {"ID_QC_NONE", "ID_QC_NONE"},
                     {{double(0.001f), 1}, {0.5, double(0.7f)}}});
    // A third series an item lacks is written as zeros, as long as the others.
    auto noPhase = Make<SpectrumStackObject>("S", {{60, 120}, {1, 2}});
    // Claims a third series that holds no data. The count decides how many series are defined, and
    // the missing values are filled with zeros to the length of X.
    noPhase->vectorCount = 3;
    cases.push_back({"a series the item lacks", std::move(noPhase), "ID_QT_RESPONSE",
                     {VAL, VAL, G("ID_SERIES_VALUE_TYPE_PHASEANGLE")},
                     {"ID_QC_FREQUENCY", "ID_QC_SPECTRA", "ID_QC_SPECTRA"}, {{60, 120}, {1, 2}, {0, 0}}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Walk w = Write({c.item.get()});
        // The lookups below need the data source and observation records, so a walk without them
        // goes on to the next case.
        if (w.records.size() != 4) continue;
        EXPECT_EQ(At(Channels(w).children.at(0), "tagQuantityTypeID").Guid(), G(c.quantity));
        EXPECT_EQ(ValueTypes(w, 0), c.valueTypes);
        std::vector<pqdif_walk::GuidBytes> characteristics;
        for (const Element& s : At(Channels(w).children.at(0), "tagSeriesDefns").children)
            characteristics.push_back(At(s, "tagQuantityCharacteristicID").Guid());
        std::vector<pqdif_walk::GuidBytes> expected;
        for (const char* name : c.characteristics) expected.push_back(G(name));
        EXPECT_EQ(characteristics, expected);
        const std::vector<std::vector<double>> values = Values(w, 0);
        // The sizes must agree before the loops index both tables with the same j and k.
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t j = 0; j < values.size(); ++j) {
            ASSERT_EQ(values[j].size(), c.values[j].size()) << j;
            // The tolerance covers the float angle: the nearest float to a quarter turn gives
            // about 90.0000025 degrees.
            for (std::size_t k = 0; k < values[j].size(); ++k) EXPECT_NEAR(values[j][k], c.values[j][k], 1e-5) << j << "," << k;
        }
    }
}

TEST_F(PQDIFWriterTest, TimeStampsStartTheObservationAndXCountsFromThere) {
    // X is zero throughout, so the 0, 30, 90 expected below can only come from the time stamps.
    auto trend = Make<TrendStackObject>("T", {{0, 0, 0}, {1, 2, 3}}, UNIT_TIME);
    trend->AllocateTimes();
    const double start = double(kNow) + 0.25;
    // The first stamp is kNow plus a quarter second. It becomes the start of the observation, and
    // the later stamps are written as distances from it.
    trend->times.Mutable() = {start, start + 30, start + 90};
    auto wave = Make<WaveStackObject>("W", {{0, 1, 2}, {1, 2, 3}});
    const Walk w = Write({trend.get(), wave.get()});
    const Element& obs = w.Find("tagRecObservation")->root;
    EXPECT_EQ(At(obs, "tagTimeStart").Day(), kNowDay);
    EXPECT_NEAR(At(obs, "tagTimeStart").Seconds(), kNowSeconds + 0.25, 1e-9);
    // The data source takes effect at the very moment the observation starts, not at the time of
    // the export.
    EXPECT_EQ(At(w.Find("tagRecDataSource")->root, "tagEffective").Seconds(), At(obs, "tagTimeStart").Seconds());
    // X of an item with time stamps counts from the start; X of one without is as stored.
    EXPECT_EQ(Values(w, 0)[0], (std::vector<double>{0, 30, 90}));
    EXPECT_EQ(Values(w, 1)[0], (std::vector<double>{0, 1, 2}));
}

TEST_F(PQDIFWriterTest, ATriggerOnTheSecondItemNamesItAndItsTime) {
    auto first = Make<WaveStackObject>("Va", {{0, 1}, {1, 2}});
    auto second = Make<WaveStackObject>("Vb", {{0, 1}, {3, 4}});
    // The flag is put on the second item so that the written index, which counts from 0, has to be
    // 1. An index left at 0 would go unnoticed with the first item.
    second->triggerFlag = 1;
    second->triggerOffset = 0.5;
    const Walk w = Write({first.get(), second.get()});
    const Element& obs = w.Find("tagRecObservation")->root;
    EXPECT_EQ(obs.children.size(), 7u);
    EXPECT_EQ(At(obs, "tagTriggerMethodID").UInt4(), 1u);
    EXPECT_EQ(At(obs, "tagChannelTriggerIdx").UInts(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(At(obs, "tagTimeTriggered").Day(), kNowDay);
    // Neither item has time stamps, so the observation starts at kNow and the trigger falls 0.5
    // seconds later, at 3600.5.
    EXPECT_EQ(At(obs, "tagTimeTriggered").Seconds(), kNowSeconds + 0.5);

    // Read back, the second item carries the trigger and its offset.
    const std::vector<PlotableStackObject*> loaded = RoundTrip({first.get(), second.get()});
    ASSERT_EQ(loaded.size(), 2u);
    // The items are told apart by name, so the check does not depend on the order in which the
    // reader returns them.
    for (const PlotableStackObject* item : loaded) {
        const bool isSecond = item->GetName1().starts_with("Vb");
        EXPECT_EQ(item->triggerFlag, isSecond ? 1u : 0u) << item->GetName1();
        EXPECT_EQ(item->triggerOffset, isSecond ? 0.5 : 0.0) << item->GetName1();
    }
}

TEST_F(PQDIFWriterTest, ItemsOfEveryKindComeBackThroughTheReader) {
    struct Case {
        const char* what;
        std::unique_ptr<PlotableStackObject> item;
        std::uint32_t kind, vectors;
        // What the reader should return, kept apart from the input because a trend with time
        // stamps comes back with a different X.
        Points back;
        std::uint16_t xUnit, yUnit;
        bool times = false;
    };
    std::vector<Case> cases;
    cases.push_back({"a waveform", Make<WaveStackObject>("Ia", {{0, 0.001f}, {-1, 1}}, UNIT_SECONDS, UNIT_AMPS), KIND_WAVE,
                     2, {{0, 0.001f}, {-1, 1}}, UNIT_SECONDS, UNIT_AMPS});
    // Goes out with X all zero and returns with 0, 30, 90, because the file stores the distance of
    // each stamp from the start. The stamps themselves must come back as well.
    auto trend = Make<TrendStackObject>("Vrms", {{0, 0, 0}, {1, 2, 3}}, UNIT_TIME, UNIT_VOLTS);
    trend->AllocateTimes();
    trend->times.Mutable() = {double(kNow), double(kNow) + 30, double(kNow) + 90};
    cases.push_back({"a trend with time stamps", std::move(trend), KIND_TRND, 2, {{0, 30, 90}, {1, 2, 3}}, UNIT_TIME,
                     UNIT_VOLTS, true});
    // The angles pass through degrees in the file and must be radians again afterwards. The
    // negative one shows that the sign survives both conversions.
    cases.push_back({"a spectrum in degrees",
                     Make<SpectrumStackObject>("S", {{60, 180}, {1, 0.5f}, {1.5707963f, -0.5f}}, UNIT_HERTZ, UNIT_VOLTS,
                                               UNIT_DEGREES),
                     KIND_SPEC, 3, {{60, 180}, {1, 0.5f}, {1.5707963f, -0.5f}}, UNIT_HERTZ, UNIT_VOLTS});
    cases.push_back({"a scan", Make<ScanStackObject>("Z", {{60, 120}, {2, 3}, {0.1f, 0.2f}}, UNIT_HERTZ, UNIT_OHMS,
                                                     UNIT_DEGREES),
                     KIND_SCAN, 3, {{60, 120}, {2, 3}, {0.1f, 0.2f}}, UNIT_HERTZ, UNIT_OHMS});
    // Writing swaps the two series, so X and Y are back in place only if the reader swaps them
    // again.
    cases.push_back({"a probability", Make<ProbabilityStackObject>("P", {{1, 2}, {50, 100}}, UNIT_VOLTS,
                                                                  UNIT_MAGNITUDE_PERCENT),
                     KIND_PROB, 2, {{1, 2}, {50, 100}}, UNIT_VOLTS, UNIT_MAGNITUDE_PERCENT});
    // Leaves as low edges 0, 10, 20 and must return as centres. The last centre, 25, has to be
    // found although no edge follows the 20.
    cases.push_back({"a histogram", Make<HistogramStackObject>("B", {{5, 15, 25}, {25, 75, 0}}, UNIT_MAGNITUDE,
                                                                UNIT_PROBABILITY_PERCENT),
                     KIND_HIST, 2, {{5, 15, 25}, {25, 75, 0}}, UNIT_MAGNITUDE, UNIT_PROBABILITY_PERCENT});
    cases.push_back({"an XY curve", Make<XYStackObject>("XY", {{1, 2}, {10, 20}}, UNIT_AMPS, UNIT_VOLTS), KIND_XY, 2,
                     {{1, 2}, {10, 20}}, UNIT_AMPS, UNIT_VOLTS});
    cases.push_back({"a magnitude-duration", Make<MagDurStackObject>("M", {{0.02f, 1.5f}, {0.8f, 0.9f}}, UNIT_SECONDS,
                                                                     UNIT_VOLTS),
                     KIND_MGDR, 2, {{0.02f, 1.5f}, {0.8f, 0.9f}}, UNIT_SECONDS, UNIT_VOLTS});
    cases.push_back({"a three-dimensional histogram", Make<Hist3DStackObject>("H", {{0, 10}, {3, 4}, {0.1f, 0.2f}}),
                     KIND_HST3, 3, {{0, 10}, {3, 4}, {0.1f, 0.2f}}, UNIT_MAGNITUDE, UNIT_MAGNITUDE});
    // A magnitude-duration graph's tolerance curve, which has no kind, comes back as an XY curve.
    cases.push_back({"a tolerance curve", Make<PlotableStackObject>("ITIC Upper", {{0.001f, 10}, {2, 1.1f}}), KIND_XY, 2, {{0.001f, 10}, {2, 1.1f}}, UNIT_MAGNITUDE,
                     UNIT_MAGNITUDE});

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Differs from the 1.0 that an item without a base writes, so a lost nominal value would
        // show.
        c.item->bases[1].base = 120.0;
        const std::vector<PlotableStackObject*> loaded = RoundTrip({c.item.get()});
        ASSERT_EQ(loaded.size(), 1u);
        const PlotableStackObject& back = *loaded[0];
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.vectorCount, c.vectors);
        // Compared exactly: a float stored as a double returns to the same float. Only Y2 below
        // gets a tolerance, as angles are converted on the way.
        EXPECT_EQ(Floats(back.XValues()), c.back.x);
        EXPECT_EQ(Floats(back.YValues()), c.back.y);
        ASSERT_EQ(back.Y2Values().size(), c.back.y2.size());
        for (std::size_t k = 0; k < c.back.y2.size(); ++k) EXPECT_NEAR(back.Y2Values()[k], c.back.y2[k], 1e-6);
        EXPECT_EQ(back.axes[0].unitId, c.xUnit);
        EXPECT_EQ(back.axes[1].unitId, c.yUnit);
        // The base of Y is written as its nominal value and read back as the base.
        EXPECT_EQ(back.bases[1].base, 120.0);
        EXPECT_EQ(back.HasTimes(), c.times);
        if (c.times) {
            EXPECT_EQ(std::vector<double>(back.TimeValues().begin(), back.TimeValues().end()),
                      (std::vector<double>{double(kNow), double(kNow) + 30, double(kNow) + 90}));
        }
    }
}

TEST_F(PQDIFWriterTest, ChannelsLoadedFromPQDIFKeepTheirIdentifiers) {
    using namespace pqdif_records;
    SeriesDefn seconds = Series(ID_SERIES_VALUE_TYPE_TIME);
    seconds.units = ID_QU_SECONDS;
    // An average on a phasor channel cannot come from the tables for item kinds, which give a
    // waveform or trend plain values. It survives only if the loaded identifier is kept.
    SeriesDefn average = Series(ID_SERIES_VALUE_TYPE_AVG, ID_QC_RMS);
    average.units = ID_QU_VOLTS;
    // Amps measured as a voltage: mapping would not give these back.
    SeriesDefn amps = Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_RMS);
    amps.units = ID_QU_AMPS;
    ChannelDefn phasor = Channel(ID_QT_PHASOR, {seconds, average}, "Vx");
    // The phase is one that the name Vx does not spell, so deriving it from the name would lose
    // it.
    phasor.phase = ID_PHASE_CA;
    ChannelDefn wave = Channel(ID_QT_WAVEFORM, {seconds, amps}, "Ix");
    wave.phase = ID_PHASE_NET;
    // Both channels share the X values 0 and 0.5, and only Y differs. The index ties the instance
    // to its channel definition.
    auto instance = [](std::uint32_t i, std::vector<double> y) {
        return ChannelInstance(i, {SeriesInstance({Real8s(tagSeriesValues, {0, 0.5})}), SeriesInstance({Real8s(tagSeriesValues, y)})});
    };
    // Creates an empty file first to obtain its path. WriteRecords then fills it with a container,
    // a source and one observation.
    const std::string loadedFrom = folder.Write("source.pqd", "");
    ASSERT_TRUE(WriteRecords(loadedFrom,
                             {pqdif_reader_test::kContainer, pqdif_reader_test::Source({phasor, wave}),
                              pqdif_reader_test::Obs({instance(0, {5, 6}), instance(1, {7, 8})},
                                                     {Time(tagTimeStart, 44000, 100.0),
                                                      pqdif_bytes::Text(tagObservationName, "Sag 7")})}));
    PQDIFDataFile source;
    ASSERT_TRUE(source.ReadHeaders(loadedFrom));
    // The handler runs only if the load dialog comes up and waits, and then it fails the test.
    // Load has to finish without it.
    env.dialogs.Expect("CPQDIFDialogT", [](ScriptedDialog&) { ADD_FAILURE() << "the load dialog waited"; });
    source.Load(&frame);
    std::vector<PlotableStackObject*> loaded;
    for (StackObject* item : stack.GetAllItems()) loaded.push_back(dynamic_cast<PlotableStackObject*>(item));
    ASSERT_EQ(loaded.size(), 2u);

    const Walk w = Write(loaded);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const PQDIFOrigin& o = loaded[i]->origin;
        SCOPED_TRACE(loaded[i]->GetName1());
        // The comparisons with the origin below mean something only if the reader marked the item
        // as loaded from PQDIF.
        ASSERT_EQ(o.originFlag, 1u);
        const Element& c = Channels(w).children.at(i);
        EXPECT_EQ(At(c, "tagChannelName").Text(), loaded[i]->GetName1());
        EXPECT_EQ(At(c, "tagQuantityTypeID").Guid(), o.quantityType);
        EXPECT_EQ(At(c, "tagPhaseID").UInt4(), o.phase);
        EXPECT_EQ(At(c, "tagQuantityMeasuredID").UInt4(), o.quantityMeasured);
        const std::vector<Element>& series = At(c, "tagSeriesDefns").children;
        ASSERT_EQ(series.size(), 2u);
        for (std::size_t j = 0; j < 2; ++j) {
            EXPECT_EQ(At(series[j], "tagValueTypeID").Guid(), o.valueType[j]);
            EXPECT_EQ(At(series[j], "tagQuantityCharacteristicID").Guid(), o.characteristic[j]);
            EXPECT_EQ(At(series[j], "tagQuantityUnitsID").UInt4(), o.quantityUnits[j]);
        }
        // Without time stamps X is written as stored.
        EXPECT_EQ(Values(w, i)[0], (std::vector<double>{0, 0.5}));
        // Up to here the file was compared with the item's origin, which would also agree if
        // loading had changed both. These checks go back to the constants the source file was
        // built from.
        const bool isPhasor = loaded[i]->GetName1().starts_with("Vx");
        EXPECT_EQ(PQDIFGuid{o.quantityType}, isPhasor ? ID_QT_PHASOR : ID_QT_WAVEFORM);
        EXPECT_EQ(o.phase, std::uint32_t(isPhasor ? ID_PHASE_CA : ID_PHASE_NET));
        EXPECT_EQ(PQDIFGuid{o.characteristic[1]}, ID_QC_RMS);
        EXPECT_EQ(Values(w, i)[1], (isPhasor ? std::vector<double>{5, 6} : std::vector<double>{7, 8}));
    }
    const Element& obs = w.Find("tagRecObservation")->root;
    EXPECT_EQ(At(obs, "tagObservationName").Text(), "Sag 7");
    // Day 44000 comes from the source file. The current day, 45000, would mean that the loaded
    // start had been dropped.
    EXPECT_EQ(At(obs, "tagTimeStart").Day(), 44000u);
    EXPECT_EQ(At(obs, "tagTimeStart").Seconds(), 100.0);
}

TEST_F(PQDIFWriterTest, ItemsFromAnyFileAreWrittenWhole) {
    // Names of any length and bytes, values, times, bases and offsets that are not finite.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The zero byte sits near the front, so a name handled as a C string would end after one
    // character. The length of 1000 also forces the cut to kExportNameChars.
    std::string name(1000, 'x');
    name[1] = '\0';
    name[2] = '\n';
    name[3] = char(0xFF);
    auto wave = Make<WaveStackObject>(name, {{float(nan), float(inf)}, {float(-inf), float(nan)}});
    wave->AllocateTimes();
    wave->times.Mutable() = {nan, inf};
    wave->bases[1].base = nan;
    wave->triggerFlag = 1;
    wave->triggerOffset = inf;
    // An infinite centre leaves no finite bin width to work with, and the item must still be
    // written.
    auto hist = Make<HistogramStackObject>("", {{float(inf), 1}, {1, 2}});
    const Walk w = Write({wave.get(), hist.get()});
    ASSERT_EQ(w.records.size(), 4u);
    EXPECT_EQ(At(Channels(w).children.at(0), "tagChannelName").Text(), name.substr(0, kExportNameChars));
    EXPECT_EQ(At(Channels(w).children.at(1), "tagChannelName").Text(), "");
    const std::vector<std::vector<double>> values = Values(w, 0);
    ASSERT_EQ(values.size(), 2u);
    // Points that are not finite are neither skipped nor cut off, so both remain in the series.
    EXPECT_EQ(values[0].size(), 2u);
    // Needs isnan, because NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(values[1][1]));
}

// Tests the walker that the other tests rely on: it must accept a good file and find a fault after
// each single changed byte. Otherwise a clean walk would prove little.
TEST_F(PQDIFWriterTest, TheWalkerFindsWhatIsWrongWithAFile) {
    auto wave = Make<WaveStackObject>("Va", {{0, 1}, {1, 2}});
    ASSERT_TRUE(Write({wave.get()}).faults.empty());
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The link is little-endian. Its two low bytes are enough as long as the container record ends
    // below 65536.
    const std::uint32_t second = good[40] | good[41] << 8;  // the container's next link
    // Offsets such as 16, 36, 40 and 44 count from the start of a record header. The two sums go
    // past the container's 64-byte header, the 4-byte count and the first 28-byte element to reach
    // fields of the second element.
    struct Mutation {
        const char* what;
        std::size_t at;
        std::uint8_t add;
    } mutations[] = {
        {"a checksum", second + 44, 1},
        {"the container's next link", 40, 4},
        {"a body size", second + 36, 1},
        {"a block's link", 64 + 4 + 28 + 20, 4},
        {"an embedded flag", 64 + 4 + 28 + 18, 1},
        {"a record type", second + 16, 1},
    };
    for (const Mutation& m : mutations) {
        // Works on a fresh copy each time, so that a reported fault belongs to this one change.
        std::vector<std::uint8_t> bad = good;
        // The sum is cut back to a byte. Adding 1 or 4 modulo 256 always changes it, whatever the
        // byte held before.
        bad[m.at] = std::uint8_t(bad[m.at] + m.add);
        EXPECT_FALSE(pqdif_walk::WalkPQDIFBytes(bad).faults.empty()) << m.what;
    }
    std::vector<std::uint8_t> cut = good;
    // One missing byte at the end must be noticed too, although all that precedes it is intact.
    cut.pop_back();
    EXPECT_FALSE(pqdif_walk::WalkPQDIFBytes(cut).faults.empty());
}

TEST(PQDIFExportIdentifiers, PhaseUnitsAndSeriesFollowTheirTables) {
    // The order of two phase letters does not matter: Vab and Vba both give 5. A letter paired
    // with n or g counts as the single phase, so Vbn is 2 and Vag is 1. A name that matches
    // nothing gives 0, as ES does where RES gives 8.
    const std::pair<const char*, std::uint32_t> phases[] = {
        {"Va", 1},  {"Ic", 3},  {"X NET", 9}, {"Ires", 8}, {"Vab", 5}, {"Vca", 7}, {"Vbn", 2}, {"Freq", 0},
        {"Vba", 5}, {"Vcb", 6}, {"Vag", 1},   {"Ing", 4},  {"b", 2},   {"", 0},    {"RES", 8}, {"ES", 0},
    };
    for (const auto& [name, phase] : phases) EXPECT_EQ(PhaseFromChannelName(name), phase) << name;

    // Several ids may share one PQDIF unit: 2130, 2131, 2134, 2135 and 2145 all map to 2. Ids
    // without an entry, such as 0 and 2146, give 0 for both results.
    struct Unit {
        std::uint16_t id;
        std::uint32_t measured, units;
    } units[] = {{2121, 0, 0},  {2122, 1, 6},  {2123, 2, 7},  {2124, 3, 8},  {2125, 3, 9},  {2126, 3, 10},
                 {2127, 4, 23}, {2128, 0, 11}, {2129, 4, 14}, {2130, 0, 2},  {2131, 0, 2},  {2134, 0, 2},
                 {2135, 0, 2},  {2145, 0, 2},  {2136, 0, 15}, {2137, 0, 15}, {2138, 0, 17}, {2139, 0, 18},
                 {2140, 0, 19}, {2141, 0, 19}, {2144, 0, 19}, {2142, 0, 20}, {2143, 0, 21}, {0, 0, 0},
                 {2146, 0, 0}};
    for (const Unit& u : units) {
        // Starts from 99, a value no row expects, to show that both results are set even for an
        // unknown id.
        std::uint32_t measured = 99, pqdifUnits = 99;
        MapUnitIdToPQDIF(u.id, measured, pqdifUnits);
        EXPECT_EQ(measured, u.measured) << u.id;
        EXPECT_EQ(pqdifUnits, u.units) << u.id;
    }

    constexpr int hst3[3] = {0, 2, 1};
    // -1 and 3 lie just outside the three possible series and must act like 0 and 2.
    for (int j : {-1, 0, 1, 2, 3}) {
        const int clamped = std::clamp(j, 0, 2);
        EXPECT_EQ(MapSeriesIndex(KIND_WAVE, j), clamped);
        // With only two series to swap, index 0 gives 1 and both 1 and 2 give 0.
        EXPECT_EQ(MapSeriesIndex(KIND_PROB, j), clamped == 0 ? 1 : 0);
        EXPECT_EQ(MapSeriesIndex(KIND_MGDR, j), clamped == 0 ? 1 : 0);
        EXPECT_EQ(MapSeriesIndex(KIND_HST3, j), hst3[clamped]);
    }
}

TEST(PQDIFExportIdentifiers, NamesLoseTrailingWhiteSpaceAndAreCut) {
    WaveStackObject item;
    // The second argument supplies the observation name and the third the channel name. The file
    // name loses its space and tab, while a name of one space is kept.
    item.SetIdentity("/p", "file \t", " ", "", "", "", TAG_WAVE);
    // The first character stays, white or not.
    EXPECT_EQ(GetExportChannelName(&item), " ");
    EXPECT_EQ(GetExportObservationName(&item), "file");
    // The short label of two name parts.
    item.SetIdentity("/p", "f", "Va", "rms ", "", "", TAG_WAVE);
    EXPECT_EQ(GetExportChannelName(&item), "Va-rms");
    // Longer than the limit, so the name is cut to exactly kExportNameChars and its trailing space
    // is gone as well.
    item.SetIdentity("/p", "f", std::string(400, 'n') + " ", "", "", "", TAG_WAVE);
    EXPECT_EQ(GetExportChannelName(&item), std::string(kExportNameChars, 'n'));
    // Loaded from PQDIF: name1 and name2.
    item.SetIdentity("/p", "f", "Va AN  ", "Sag", "", "", TAG_WAVE);
    // The flag changes where the names come from. The channel is now named by name1 alone, not
    // joined with name2, and the observation by name2 instead of the file name.
    item.origin.originFlag = 1;
    EXPECT_EQ(GetExportChannelName(&item), "Va AN");
    EXPECT_EQ(GetExportObservationName(&item), "Sag");
}

TEST_F(PQDIFWriterTest, FailuresLeaveNoFileAndNoItemsAnEmptyOne) {
    auto wave = Make<WaveStackObject>("Va", {{0, 1}, {1, 2}});
    const std::vector<PlotableStackObject*> items{wave.get()};
    // Three targets that cannot take the file: a path in a missing folder, a folder itself, and
    // the Linux device that reports a full disk on writing. Each returns 0.
    EXPECT_EQ(WritePQDIFFile(folder / "missing/x.pqd", items, nullptr, kNow), 0);
    EXPECT_EQ(WritePQDIFFile(folder.Path(), items, nullptr, kNow), 0);
    EXPECT_EQ(WritePQDIFFile("/dev/full", items, nullptr, kNow), 0);

    // No items: the file is made and left empty.
    EXPECT_EQ(WritePQDIFFile(path, {}, nullptr, kNow), 1);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // A write that fails as on a full disk: 0, no partial file, the old file as it was.
    const std::string old = folder.Write("old.pqd", "old");
    // Needs to outgrow the limit of 20000 bytes set below even after deflating, hence 30000
    // points.
    auto big = Make<WaveStackObject>("Vb", {export_test::Ramp(30000, 1e-4), std::vector<float>(30000, 1.0f)});
    // Replaces the constant ones with sines, which deflate far less well than a run of equal
    // values.
    for (std::size_t k = 0; k < 30000; ++k) big->y.Mutable().Values()[k] = float(std::sin(double(k)));
    {
        // Holds only inside this block, so the old file is read back and the folder counted
        // without the limit.
        export_test::ScopedFileSizeLimit limit(20000);
        EXPECT_EQ(WritePQDIFFile(old, std::vector<PlotableStackObject*>{big.get()}, nullptr, kNow), 0);
    }
    EXPECT_EQ(export_test::ReadFile(old), "old");
    // With the old contents intact, a count of one shows that no partial file was left beside it.
    EXPECT_EQ(export_test::Entries(folder, "old.pqd"), 1u);
}

TEST_F(PQDIFWriterTest, AnObservationDeflatedInChunksComesBackWhole) {
    // Two series of doubles that together pass, several chunks over, the size deflated side by side.
    const std::size_t n = 2 * DeflateOptions{}.parallelFrom / 8;
    std::vector<float> ys(n);
    for (std::size_t k = 0; k < n; ++k) ys[k] = float(std::sin(double(k) * 0.01));
    const std::vector<float> xs = export_test::Ramp(n, 1e-4);
    auto wave = Make<WaveStackObject>("Va", {xs, ys}, UNIT_SECONDS, UNIT_VOLTS);
    // The walker inflates each body with plain zlib and checks it against its CRC-32.
    const std::vector<PlotableStackObject*> loaded = RoundTrip({wave.get()});
    ASSERT_EQ(loaded.size(), 1u);
    // Compares inside EXPECT_TRUE so that a failure does not try to print the long vectors.
    EXPECT_TRUE(Floats(loaded[0]->XValues()) == xs);
    EXPECT_TRUE(Floats(loaded[0]->YValues()) == ys);

    // A write that fails while the chunks are written: 0, the old file as it was.
    const std::uintmax_t whole = std::filesystem::file_size(path);
    const std::string old = folder.Write("old.pqd", "old");
    {
        export_test::ScopedFileSizeLimit limit(whole / 2);
        EXPECT_EQ(WritePQDIFFile(old, std::vector<PlotableStackObject*>{wave.get()}, nullptr, kNow), 0);
    }
    // The failure happens among the chunks here, but the outcome must match the small case: the
    // old bytes remain and no second file appears.
    EXPECT_EQ(export_test::ReadFile(old), "old");
    EXPECT_EQ(export_test::Entries(folder, "old.pqd"), 1u);
}

}  // namespace
