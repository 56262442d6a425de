/*
 * Builds PQDIF records as in-memory trees and checks what the data source, monitor settings and
 * observation views read from them. Most decoding cases go through Views, which links the records
 * to one observation view and renders a decoded series as text, so a table row can give its result
 * as a string. The view needs a data source before it can decode, because storage methods and
 * units sit in the channel definitions; monitor settings are optional and only add a ratio. Other
 * checks call the views directly and pin down which outputs a failing call still writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/PQDIFRecordBuilders.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_R_DataSource.h"
#include "pqdif/CPQDIF_R_MonitorSettings.h"
#include "pqdif/CPQDIF_R_Observation.h"
#include "pqdif/PQDIFTimeStamp.h"

using namespace pqdif_records;
using pqdif_bytes::UInt4;

namespace {

// Records built in memory and an observation view linked to them.
struct Views {
    // The view is handed raw pointers to these records. Members are destroyed in reverse order, so
    // the view, declared after them, goes before the records it was given.
    std::unique_ptr<CPQDIF_R_General> dataSource, monitorSettings, observation;
    std::unique_ptr<CPQDIF_R_Observation> view;

    Views(const std::vector<ChannelDefn>& channels, std::vector<Node> instances, std::optional<Node> settings = {},
          std::vector<Node> observationExtra = {}) {
        dataSource = pqdif_trees::RecordOf(tagRecDataSource, DataSource(channels));
        observation = pqdif_trees::RecordOf(tagRecObservation, Observation(std::move(instances), std::move(observationExtra)));
        view = std::make_unique<CPQDIF_R_Observation>(observation.get());
        view->SetDataSource(dataSource.get());
        if (settings) {
            monitorSettings = pqdif_trees::RecordOf(tagRecMonitorSettings, *settings);
            view->SetMonitorSettings(monitorSettings.get());
        }
    }

    // The series' values, "null" when there are none.
    std::string Values(int instance, int series) const {
        // A starting count that no decoding gives: were values returned with the count left
        // unwritten, the loop would not run and the empty text would match no expectation.
        int count = -7;
        std::unique_ptr<double[]> values = view->GetSeriesValues(instance, series, count);
        if (!values) return "null";
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? " " : "") + Number(values[std::size_t(i)]);
        return text;
    }
    static std::string Number(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", v);
        return text;
    }
};

ChannelDefn OneSeries(std::optional<std::uint32_t> storageMethod) {
    SeriesDefn s;
    s.storageMethod = storageMethod;
    return Channel(ID_QT_WAVEFORM, {s});
}

Node ValuesOf(std::vector<double> v) { return Real8s(tagSeriesValues, v); }

// The storage method is tested as bits: 1 is plain values, 2 asks for scaling, 4 is runs of
// increments. Method 5 has bits 1 and 4, and plain values win; 2 and 8 name no layout of values,
// so nothing decodes.
TEST(SeriesDecodingTest, StorageMethodsScaleAndValueTypes) {
    const Node scale2 = Real8(tagSeriesScale, 2.0);
    const Node offset100 = Real8(tagSeriesOffset, 100.0);
    // Increment rows hold a run count, then pairs of length and step. A running sum starts at 0
    // and is output before each step is added: {2, 3, 1.5, 2, 10} gives 0, 1.5, 3 from the first
    // pair, then 4.5 and 14.5 from the second. Method 6 scales these afterwards, so 14.5 becomes
    // 14.5 * 2 + 100 = 129.
    struct Case {
        const char* what;
        std::optional<std::uint32_t> method;
        std::vector<Node> instance;
        // The run count in front of increments does not limit the output: {1, 2, 1, 2, 10} names
        // one run, yet both pairs are used and give 0, 1, 2, 12. A missing last step counts as 0,
        // so {1, 3} gives three zeros. Lengths that are too large or not a number give null, not a
        // partial series.
        const char* expected;
    } cases[] = {
        {"no method: plain values", std::nullopt, {ValuesOf({1, 2, 3})}, "1 2 3"},
        {"values and increment: plain values", 5, {ValuesOf({1, 2, 3})}, "1 2 3"},
        {"scaled alone: nothing", 2, {ValuesOf({1, 2, 3})}, "null"},
        {"no method bit at all", 8, {ValuesOf({1, 2, 3})}, "null"},
        {"two runs", 4, {ValuesOf({2, 3, 1.5, 2, 10})}, "0 1.5 3 4.5 14.5"},
        {"two runs scaled", 6, {ValuesOf({2, 3, 1.5, 2, 10}), scale2, offset100}, "100 103 106 109 129"},
        {"scale under method 1 is not applied", 1, {ValuesOf({1, 2}), scale2, offset100}, "1 2"},
        {"scale under method 3 is", 3, {ValuesOf({1, 2}), scale2, offset100}, "102 104"},
        {"INT2 values", 1, {Values<std::int16_t>(tagSeriesValues, ID_PHYS_TYPE_INTEGER2, {-3, 7})}, "-3 7"},
        {"REAL4 values scaled by a REAL4", 3,
         {Values<float>(tagSeriesValues, ID_PHYS_TYPE_REAL4, {0.5f, 1.25f}),
          pqdif_bytes::Scalar(tagSeriesScale, ID_PHYS_TYPE_REAL4, pqdif_bytes::LE(4.0f))},
         "2 5"},
        // An integer scale scales: it used to count as 0 and zero the series.
        {"INT4 scale", 3, {ValuesOf({1, 2}), pqdif_bytes::Scalar(tagSeriesScale, ID_PHYS_TYPE_INTEGER4, pqdif_bytes::LE(std::int32_t(3)))}, "3 6"},
        {"a GUID scale counts as 0", 3, {ValuesOf({1, 2}), GuidValue(tagSeriesScale, ID_QT_WAVEFORM), offset100}, "100 100"},
        {"the last values vector wins", 1, {ValuesOf({1}), ValuesOf({5, 6})}, "5 6"},
        {"no values vector", 1, {scale2}, "null"},
        {"an empty vector", 1, {ValuesOf({})}, "null"},
        // Increment vectors that do not agree with themselves fill exactly what their lengths add to.
        {"more runs named than pairs", 4, {ValuesOf({5, 2, 1})}, "0 1"},
        {"fewer runs named than pairs", 4, {ValuesOf({1, 2, 1, 2, 10})}, "0 1 2 12"},
        {"a negative length counts 0", 4, {ValuesOf({2, -3, 1, 2, 1})}, "0 1"},
        {"a negative run count", 4, {ValuesOf({-1, 2, 5})}, "0 5"},
        {"a fractional length truncates", 4, {ValuesOf({1, 2.9, 1})}, "0 1"},
        {"a last length without its step", 4, {ValuesOf({1, 3})}, "0 0 0"},
        {"one value only", 4, {ValuesOf({1})}, "null"},
        {"a length of 1e12", 4, {ValuesOf({1, 1e12, 1})}, "null"},
        {"a length of 1e300", 4, {ValuesOf({1, 1e300, 1})}, "null"},
        {"lengths adding up past the limit", 4, {ValuesOf({2, 1e8, 1, 1e8, 1})}, "null"},
        {"a length that is not a number", 4, {ValuesOf({1, std::nan(""), 1})}, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Views v({OneSeries(c.method)}, {ChannelInstance(0, {SeriesInstance(c.instance)})});
        EXPECT_EQ(v.Values(0, 0), c.expected);
    }
}

// The caller's count tells two kinds of null apart: 0 when the definition was found but its method
// yields nothing, unchanged when there was no definition to decode with.
TEST(SeriesDecodingTest, CountIsWrittenOnlyWhenTheDecodingRuns) {
    Views v({OneSeries(2)}, {ChannelInstance(0, {SeriesInstance({ValuesOf({1, 2})}), SeriesInstance({})})});
    int count = -7;
    EXPECT_EQ(v.view->GetSeriesValues(0, 0, count), nullptr);
    EXPECT_EQ(count, 0);  // decoded: method 2 counts nothing
    count = -7;
    EXPECT_EQ(v.view->GetSeriesValues(0, 1, count), nullptr);  // no series definition 1
    EXPECT_EQ(count, -7);
    EXPECT_EQ(GetSeriesValueCount(4, CPQDIF_E_Vector()), 0);
}

// A stamp is a day number and seconds within that day; decoding turns each into (day - start day)
// * 86400 + seconds - start seconds.
TEST(SeriesDecodingTest, TimestampsAreSecondsAfterTheObservationStart) {
    const Bytes stamps = pqdif_bytes::Concat({pqdif_bytes::Stamp(45000, 3601.5), pqdif_bytes::Stamp(45001, 0.0)});
    const Node values = pqdif_bytes::Vec(tagSeriesValues, ID_PHYS_TYPE_TIMESTAMPPQDIF, 2, stamps);
    SeriesDefn time = Series(ID_SERIES_VALUE_TYPE_TIME);
    time.units = ID_QU_TIMESTAMP;
    Views started({Channel(ID_QT_VALUELOG, {time})}, {ChannelInstance(0, {SeriesInstance({values})})}, std::nullopt,
                  {Time(tagTimeStart, 45000, 3600.0)});
    // On the start's own day 3601.5 - 3600 gives 1.5; the next day's midnight is 86400 - 3600 =
    // 82800 seconds after the start.
    EXPECT_EQ(started.Values(0, 0), "1.5 82800");
    // Without a start the zero stamp is the origin, so start + X still gives the stored times.
    Views unstarted({Channel(ID_QT_VALUELOG, {time})}, {ChannelInstance(0, {SeriesInstance({values})})});
    EXPECT_EQ(unstarted.Values(0, 0), Views::Number(45000 * 86400.0 + 3601.5) + " " + Views::Number(45001 * 86400.0));
}

// A series with both share indices takes its values, scale and storage method from the series it
// names. The target must hold its own data: when it is itself a share, the result is null rather
// than a second hop.
TEST(SeriesSharingTest, SharesAreFollowedOneLevelWithTheTargetsOwnDecoding) {
    SeriesDefn plain;
    plain.storageMethod = 1;
    SeriesDefn scaled;
    scaled.storageMethod = 3;
    // Only channel 1, series 1 is scaled, so the first row shows whose method is used: the sharing
    // series' own method 1 would give 1 2.
    const std::vector<ChannelDefn> channels = {Channel(ID_QT_WAVEFORM, {plain, plain}), Channel(ID_QT_WAVEFORM, {plain, scaled})};
    // Each share also carries a scale of 1000 and a value of 9 as decoys. Neither may show up in a
    // result, even when the share leads nowhere.
    auto share = [](std::uint32_t instance, std::uint32_t series) {
        return std::vector<Node>{UInt4(tagSeriesShareChannelIdx, instance), UInt4(tagSeriesShareSeriesIdx, series),
                                 Real8(tagSeriesScale, 1000.0), ValuesOf({9})};
    };
    struct Case {
        const char* what;
        std::vector<Node> instance0series0;
        const char* expected;
    } cases[] = {
        {"the target's scale and method", share(1, 1), "10 20"},
        {"a share of a share", share(1, 0), "null"},
        {"a self-share", share(0, 0), "null"},
        {"a share beyond the instances", share(5, 0), "null"},
        {"one index alone is no share", {UInt4(tagSeriesShareChannelIdx, 1), ValuesOf({7})}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Instance 1, series 0 shares instance 0, series 1, which holds a plain 3, so following
        // two levels would print 3. Series 1 beside it holds 1 and 2 with a scale of 10.
        Views v(channels, {ChannelInstance(0, {SeriesInstance(c.instance0series0), SeriesInstance({ValuesOf({3})})}),
                           ChannelInstance(1, {SeriesInstance(share(0, 1)),
                                               SeriesInstance({ValuesOf({1, 2}), Real8(tagSeriesScale, 10.0)})})});
        EXPECT_EQ(v.Values(0, 0), c.expected);
    }
}

// Under test is the factor monitor ratio / system ratio, applied to a stored 50: 1 / 100 gives
// 0.5, and 50 coming back unchanged means no factor was used.
TEST(TransducerRatioTest, CalibrationGatesTheMonitorOverSystemRatio) {
    struct Case {
        const char* what;
        // TransducerSetting takes the definition index, the system ratio, the monitor ratio and
        // the frequency response. With std::nullopt for the response the setting is passed over;
        // an empty vector still counts as present.
        std::optional<Node> settings;
        // With three settings for definition 0, the first lacks its response and is skipped, so
        // the second decides: 50 / 4 = 12.5. The third would have given 25.
        const char* expected;
    } cases[] = {
        {"no monitor settings", std::nullopt, "50"},
        {"ratio 1/100", MonitorSettings({TransducerSetting(0, 100.0, 1.0)}), "0.5"},
        {"without a frequency response", MonitorSettings({TransducerSetting(0, 100.0, 1.0, std::nullopt)}), "50"},
        {"an empty frequency response", MonitorSettings({TransducerSetting(0, 100.0, 1.0, std::vector<double>{})}), "0.5"},
        {"calibration off", MonitorSettings({TransducerSetting(0, 100.0, 1.0)}, false, true), "50"},
        {"transducer off does not gate", MonitorSettings({TransducerSetting(0, 100.0, 1.0)}, true, false), "0.5"},
        {"another definition's setting", MonitorSettings({TransducerSetting(1, 100.0, 1.0)}), "50"},
        {"the first setting with its information", MonitorSettings({TransducerSetting(0, 5.0, 1.0, std::nullopt),
                                                                    TransducerSetting(0, 4.0, 1.0), TransducerSetting(0, 2.0, 1.0)}),
         "12.5"},
        // A ratio over 0, or one past the doubles, would turn every value into inf or NaN.
        {"a system-side ratio of 0", MonitorSettings({TransducerSetting(0, 0.0, 1.0)}), "50"},
        {"a ratio that overflows", MonitorSettings({TransducerSetting(0, 1e-300, 1e300)}), "50"},
        {"no effective time", Coll(tagRecMonitorSettings, {Bool4(tagUseCalibration, true), Bool4(tagUseTransducer, true),
                                                           Coll(tagChannelSettingsArray, {TransducerSetting(0, 100.0, 1.0)})}),
         "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Views v({OneSeries(1)}, {ChannelInstance(0, {SeriesInstance({ValuesOf({50})})})}, c.settings);
        EXPECT_EQ(v.Values(0, 0), c.expected);
    }
    // The ratio scales a scaled series' scale, its offset added after.
    Views scaled({OneSeries(3)}, {ChannelInstance(0, {SeriesInstance({ValuesOf({50}), Real8(tagSeriesScale, 2.0),
                                                                      Real8(tagSeriesOffset, 1.0)})})},
                 MonitorSettings({TransducerSetting(0, 100.0, 1.0)}));
    // The sum is 50 * (2 * 0.01) + 1 = 2. Applying the ratio after the offset would give 101 *
    // 0.01 = 1.01.
    EXPECT_EQ(scaled.Values(0, 0), "2");
}

// GetChannelInfo and GetSeriesInfo read a definition's elements in a fixed order and stop at a
// required one that is missing or mistyped. Outputs before that point hold what was read, while
// those after it hold defaults.
TEST(DataSourceViewTest, DefaultsAndMistypedElements) {
    ChannelDefn noPhase = Channel(ID_QT_VALUELOG, {Series(ID_SERIES_VALUE_TYPE_TIME)}, "Ib");
    noPhase.phase.reset();
    SeriesDefn mistyped;
    mistyped.extra.push_back(Real8(tagQuantityCharacteristicID, 1.0));  // not a GUID
    mistyped.storageMethod = 4;
    mistyped.units = ID_QU_AMPS;
    SeriesDefn nominal;
    nominal.nominal = 120.0;
    SeriesDefn realFourNominal;
    // The nominal quantity is a REAL4 here, which GetSeriesNominalQuantity refuses, unlike the
    // series scale, which decodes from a REAL4 as well.
    realFourNominal.extra.push_back(pqdif_bytes::Scalar(tagSeriesNominalQuantity, ID_PHYS_TYPE_REAL4, pqdif_bytes::LE(120.0f)));
    ChannelDefn good = Channel(ID_QT_WAVEFORM, {Series(ID_SERIES_VALUE_TYPE_TIME), mistyped, nominal, realFourNominal}, "Va");
    good.primarySeries = 1;
    const auto record = pqdif_trees::RecordOf(tagRecDataSource, DataSource({noPhase, good}, {pqdif_bytes::Text(tagNameDS, "Site")}));
    const CPQDIF_R_DataSource ds(record.get());

    std::string name;
    std::uint32_t phase = 9, measured = 9;
    PQDIFGuid quantityType;
    EXPECT_FALSE(ds.GetChannelInfo(0, name, phase, quantityType, measured));
    EXPECT_EQ(name, "Ib");
    EXPECT_EQ(quantityType, ID_QT_WAVEFORM);  // not read past the missing phase
    EXPECT_TRUE(ds.GetChannelInfo(1, name, phase, quantityType, measured));
    EXPECT_EQ(phase, std::uint32_t(ID_PHASE_AN));
    EXPECT_FALSE(ds.GetChannelInfo(2, name, phase, quantityType, measured));

    std::uint32_t units = 0, method = 0;
    PQDIFGuid valueType, characteristic = ID_QC_NONE;
    EXPECT_FALSE(ds.GetSeriesInfo(1, 1, units, valueType, characteristic, method));
    EXPECT_EQ(units, std::uint32_t(ID_QU_AMPS));
    EXPECT_EQ(characteristic, ID_QC_NONE);
    // The definition stores 4 and the variable began at 0, so 1 is the default set by the call.
    EXPECT_EQ(method, 1u);  // the storage method after the mistyped element is not read
    EXPECT_EQ(ds.GetSeriesCount(1), 4);
    EXPECT_EQ(ds.GetSeriesCount(7), 0);

    double value = 0.0;
    // An absent nominal quantity is an answer, not a failure: true with -1. A mistyped one and a
    // series that does not exist both give false.
    EXPECT_TRUE(ds.GetSeriesNominalQuantity(1, 0, value));
    EXPECT_EQ(value, -1.0);
    EXPECT_TRUE(ds.GetSeriesNominalQuantity(1, 2, value));
    EXPECT_EQ(value, 120.0);
    EXPECT_FALSE(ds.GetSeriesNominalQuantity(1, 3, value));
    EXPECT_FALSE(ds.GetSeriesNominalQuantity(1, 9, value));

    std::uint32_t primary = 0;
    EXPECT_FALSE(ds.GetPrimarySeriesIdx(0, primary));
    EXPECT_TRUE(ds.GetPrimarySeriesIdx(1, primary));
    EXPECT_EQ(primary, 1u);

    PQDIFDataSourceFields fields;
    // Set beforehand because GetInfo leaves this field alone when its element is absent; a caller
    // that reuses the struct keeps the old contents.
    fields.owner = "kept";
    ASSERT_TRUE(ds.GetInfo(fields));
    EXPECT_EQ(fields.name, "Site");
    EXPECT_EQ(fields.owner, "kept");
    EXPECT_FALSE(fields.vendor);
    EXPECT_FALSE(CPQDIF_R_DataSource(nullptr).GetInfo(fields));

    // A series of a channel without its phase does not decode.
    Views v({noPhase}, {ChannelInstance(0, {SeriesInstance({ValuesOf({1})})})});
    EXPECT_EQ(v.Values(0, 0), "null");
}

// Positions count the children of the array whatever their tag, while the lookup by position
// checks the tag. A loop up to the count must therefore expect null in between.
TEST(RecordViewsTest, NumberedItemsMustCarryTheirTag) {
    // Children keep their order by tag; Tag(1) sorts first.
    Node defns = Coll(tagChannelDefns, {Coll(pqdif_trees::Tag(1)), Channel(ID_QT_WAVEFORM, {}).ToNode()});
    const auto record = pqdif_trees::RecordOf(tagRecDataSource, Coll(tagRecDataSource, {defns}));
    const CPQDIF_R_DataSource ds(record.get());
    EXPECT_EQ(ds.GetChannelCount(), 2);
    EXPECT_EQ(ds.GetChannelDefn(0), nullptr);
    EXPECT_NE(ds.GetChannelDefn(1), nullptr);
    EXPECT_EQ(ds.GetChannelDefn(2), nullptr);
    EXPECT_EQ(ds.GetChannelDefn(-1), nullptr);
    // Absent arrays read as empty without changing the record.
    const auto empty = pqdif_trees::RecordOf(tagRecDataSource, Coll(tagRecDataSource));
    // Cleared first, so that the final check proves the three lookups did not add an empty array
    // or otherwise touch the record.
    empty->SetModified(false);
    EXPECT_EQ(CPQDIF_R_DataSource(empty.get()).GetChannelCount(), 0);
    EXPECT_EQ(CPQDIF_R_MonitorSettings(empty.get()).GetChannelSettingCount(), 0);
    EXPECT_EQ(CPQDIF_R_Observation(empty.get()).GetChannelInstanceCount(), 0);
    EXPECT_FALSE(empty->IsModified());
}

// The two settings complement each other: apart from the definition index, setting 0 has
// calibration elements and setting 1 transducer elements, so each getter must succeed on one and
// fail on the other.
TEST(MonitorSettingsViewTest, EffectiveTransducerAndCalibrationInformation) {
    Node calibrated = Coll(tagOneChannelSetting, {UInt4(tagChannelDefnIdx, 3), Real8(tagCalTimeSkew, 0.1), Real8(tagCalOffset, 0.2),
                                                  Real8(tagCalRatio, 0.3), Bool4(tagCalMustUseARCal, true),
                                                  Real8s(tagCalApplied, {1, 2}), Real8s(tagCalRecorded, {3})});
    Node settings = MonitorSettings({calibrated, TransducerSetting(1, 100.0, 1.0, std::vector<double>{0.5, 0.25})});
    settings.children.push_back(Time(tagTimeInstalled, 44000, 1.0));
    const auto record = pqdif_trees::RecordOf(tagRecMonitorSettings, settings);
    const CPQDIF_R_MonitorSettings ms(record.get());

    // The removal time starts out nonzero so that the zero stamp expected below can come only from
    // the call.
    PQDIFTimeStamp effective, installed, removed(1, 1.0);
    bool calibration = false, transducer = false;
    ASSERT_TRUE(ms.GetEffectiveInfo(effective, installed, removed, calibration, transducer));
    EXPECT_EQ(effective, PQDIFTimeStamp(45000, 0.0));
    EXPECT_EQ(installed, PQDIFTimeStamp(44000, 1.0));
    EXPECT_EQ(removed, PQDIFTimeStamp());
    EXPECT_TRUE(calibration && transducer);
    EXPECT_EQ(ms.GetChannelSettingCount(), 2);

    std::uint32_t index = 0;
    EXPECT_TRUE(ms.GetChannelDefnIdx(0, index));
    EXPECT_EQ(index, 3u);
    // A failed lookup overwrites the index with 999999999, so the 3 from the call before does not
    // survive.
    EXPECT_FALSE(ms.GetChannelDefnIdx(5, index));
    EXPECT_EQ(index, 999999999u);

    double skew = 0, offset = 0, ratio = 0;
    bool ar = false;
    std::vector<double> applied, recorded;
    ASSERT_TRUE(ms.GetCalibrationInfo(0, skew, offset, ratio, ar, applied, recorded));
    EXPECT_TRUE(ar);
    EXPECT_EQ(applied, (std::vector<double>{1, 2}));
    EXPECT_EQ(recorded, (std::vector<double>{3}));
    EXPECT_FALSE(ms.GetCalibrationInfo(1, skew, offset, ratio, ar, applied, recorded));

    // The type is expected to stay at the caller's 77 while the call succeeds, so it needs a
    // sensible value before the call.
    std::uint32_t type = 77;
    double system = 0, monitor = 0;
    std::vector<double> response;
    ASSERT_TRUE(ms.GetTransducerInfo(1, type, system, monitor, response));
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(system, 100.0);
    EXPECT_EQ(response, (std::vector<double>{0.5, 0.25}));
    EXPECT_FALSE(ms.GetTransducerInfo(0, type, system, monitor, response));

    // Both flags are needed.
    Node oneFlag = Coll(tagRecMonitorSettings, {Time(tagEffective, 45000, 0.0), Bool4(tagUseCalibration, true)});
    const auto partial = pqdif_trees::RecordOf(tagRecMonitorSettings, oneFlag);
    EXPECT_FALSE(CPQDIF_R_MonitorSettings(partial.get()).GetEffectiveInfo(effective, installed, removed, calibration, transducer));
}

TEST(ObservationViewTest, InformationTriggerAndInstances) {
    const std::uint32_t triggering[] = {2, 0};
    Node list = pqdif_bytes::Vec(tagChannelTriggerIdx, ID_PHYS_TYPE_UNS_INTEGER4, 2,
                                 pqdif_bytes::Concat({pqdif_bytes::LE(triggering[0]), pqdif_bytes::LE(triggering[1])}));
    ChannelDefn spectrum = Channel(ID_QT_RESPONSE, {Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_FREQUENCY),
                                                    Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_SPECTRA)});
    spectrum.primarySeries = 1;
    // Instance 0 has one series although its definition lists two, so series 1 is known by
    // definition only. Instance 1 points at definition 0x80000000, which is 2147483648 and one
    // more than an int holds.
    Views v({spectrum},
            {ChannelInstance(0, {SeriesInstance({Real8(tagSeriesBaseQuantity, 60.0)})},
                             {pqdif_bytes::Scalar(tagChannelFrequency, ID_PHYS_TYPE_UNS_INTEGER4, pqdif_bytes::LE(4000000000u))}),
             ChannelInstance(0x80000000u, {})},
            std::nullopt,
            {pqdif_bytes::Text(tagObservationName, "Sag 1"), Time(tagTimeStart, 45000, 10.0), UInt4(tagTriggerMethodID, 1), list});

    PQDIFTimeStamp start, created;
    std::string name;
    ASSERT_TRUE(v.view->GetObservationInfo(start, created, name));
    EXPECT_EQ(name, "Sag 1");
    EXPECT_EQ(start, PQDIFTimeStamp(45000, 10.0));
    EXPECT_EQ(created, PQDIFTimeStamp());

    std::uint32_t method = 0;
    const CPQDIF_E_Vector* channels = nullptr;
    PQDIFTimeStamp triggered;
    EXPECT_FALSE(v.view->GetTriggerInfo(method, channels, triggered));  // no trigger time
    EXPECT_EQ(method, 1u);                                              // but the method is given
    ASSERT_NE(channels, nullptr);
    std::uint32_t read[2] = {};
    // Although the call returned false, the trigger list can still be read, and its order is kept:
    // 2 comes before 0.
    EXPECT_EQ(channels->GetUInt4Array(read, 2), 2);
    EXPECT_EQ(read[0], 2u);

    EXPECT_EQ(v.view->GetChannelInstanceCount(), 2);
    int definition = 5;
    // True with -1 says the instance has an index that cannot be used; false with 0 says there is
    // no such instance. The value alone is not enough, since 0 is also a valid definition index.
    EXPECT_TRUE(v.view->GetChannelDefnIdx(1, definition));
    EXPECT_EQ(definition, -1);  // beyond INT_MAX: no definition
    EXPECT_FALSE(v.view->GetChannelDefnIdx(2, definition));
    EXPECT_EQ(definition, 0);
    std::uint32_t primary = 0, units = 0;
    EXPECT_TRUE(v.view->GetPrimarySeriesIdx(0, primary));
    EXPECT_EQ(primary, 1u);
    EXPECT_FALSE(v.view->GetPrimarySeriesIdx(1, primary));
    PQDIFGuid characteristic = ID_QC_NONE, valueType;
    // Answered from the definition, as the instance itself holds no series 1.
    ASSERT_TRUE(v.view->GetSeriesInfo(0, 1, units, characteristic, valueType));
    EXPECT_EQ(characteristic, ID_QC_SPECTRA);
    EXPECT_EQ(valueType, ID_SERIES_VALUE_TYPE_VAL);
    double value = 0;
    EXPECT_TRUE(v.view->GetSeriesBaseQuantity(0, 0, value));
    EXPECT_EQ(value, 60.0);
    // The base quantity belongs to the instance's series, so the definition's second series is no
    // help here.
    EXPECT_FALSE(v.view->GetSeriesBaseQuantity(0, 1, value));
    EXPECT_TRUE(v.view->GetChannelScalar(0, tagChannelFrequency, value));
    // Read as signed, the same four bytes would be -294967296.
    EXPECT_EQ(value, 4000000000.0);  // unsigned stays unsigned
    EXPECT_FALSE(v.view->GetChannelScalar(0, tagChannelGroupID, value));

    // Without the data source nothing of a definition is known.
    CPQDIF_R_Observation alone(v.observation.get());
    // The primary series index lives in the channel definition, so the same record that answered
    // above now gives false.
    EXPECT_FALSE(alone.GetPrimarySeriesIdx(0, primary));
    int count = 0;
    EXPECT_EQ(alone.GetSeriesValues(0, 0, count), nullptr);

    Views misnamed({}, {}, std::nullopt, {UInt4(tagObservationName, 3)});
    EXPECT_FALSE(misnamed.view->GetObservationInfo(start, created, name));
}

}  // namespace
