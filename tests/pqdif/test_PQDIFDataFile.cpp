/*
 * Builds small PQDIF files from lists of records, lets PQDIFDataFile read their headers and
 * compares what comes out: the messages shown, the channel descriptions, the data source texts and
 * the observation entries. Most tests go through the fixture's Read, which is told how many
 * messages to expect, and then compare Texts() with the full wording. Records are numbered from
 * the container as 0, so a list starting with container and data source has its data source at 1.
 * A data source or monitor settings record applies to the observations that follow it, so the
 * order within a list matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Numbers.h"
#include "pqdif/CPQDIF_R_Observation.h"
#include "pqdif/PQDIFDataFile.h"
#include "readers/LoadDialog.h"
#include "stack/StackObject.h"
#include "tests/pqdif/PQDIFReaderTestSupport.h"

using namespace pqdif_records;
using namespace pqdif_reader_test;
using pqdif_bytes::Text;
using pqdif_bytes::UInt4;

namespace {

// The messages are spelled out in full here, line breaks included, so that a change of wording in
// the reader fails these tests.
const std::string kFewSeries = "Channel definition found with less than two series definitions\nThis channel will be ignored.";
const std::string kNoUsable = "No usable series definitions";
const std::string kFirstNotDataSource = "The first record (after container) must be a data source";
const std::string kAnotherContainer =
    "Another container record was found in the file.\nLoading may proceed, but please inform\nthe PQDIF writer about "
    "this problem.\nNote that multiple data sources should not\nhave separate container records in the file.";

// The arguments follow the order of the text: the channel comes last here but first in
// NoDependent.
std::string NoIndependent(const char* type, const char* valueType, const char* channel) {
    return StrPrintf("A quantity type %s\nrequires a value type %s\nfor the independent series definition.\nThis was "
                     "not found for '%s'\n\nKELM must ignore this channel.",
                     type, valueType, channel);
}
// A warning only: the channel is still described, with its first series taken as the frequency.
std::string NoFrequency(const char* channel) {
    return StrPrintf("ID_QT_RESPONSE requires ID_QC_FREQUENCY\non one of the series definitions.\nThis was not found "
                     "for '%s'\n\nKELM will continue loading, assuming that the first\nseries definition is the frequency.",
                     channel);
}
std::string NoDependent(const char* channel, const char* type, const char* valueType) {
    return StrPrintf("Channel '%s' of quantity type %s\nis missing a value type %s\nfor the dependent variable "
                     "(Y).\n\nKELM must ignore this channel.",
                     channel, type, valueType);
}
// Both value types are named whichever of them is missing.
std::string NoDependentPair(const char* channel, const char* type, const char* y, const char* third) {
    return StrPrintf("Channel '%s' of quantity type %s\nneeds two value types for dependent variables (Y)\n\t%s\n\t%s\n"
                     "One or both of these is missing.\n\nKELM must ignore this channel.",
                     channel, type, y, third);
}

// "SPEC x0 y1 t2 VOLTAGE": kind tag, the three series and the measured name.
std::vector<std::string> Summaries(const PQDIFDataFile& reader) {
    // A t of -1 means that the description has no third series. Putting a description into one
    // line keeps the tables below readable and shows all of it when a comparison fails.
    std::vector<std::string> out;
    for (const PQDIFChannelDescription& d : reader.GetChannelDescriptions())
        out.push_back(StrPrintf("%s x%d y%d t%d %s", d.kindTag.c_str(), d.xSeries, d.ySeries, d.thirdSeries,
                                d.measuredName.c_str()));
    return out;
}

using PQDIFCatalogTest = PQDIFReaderTest;

// A file needs at least three records, with the container first and the data source before
// settings or observations. Most breaches end the reading with false. A further container merely
// warns, once for each one met, so two of them amid the records give the message twice and the
// file still loads.
TEST_F(PQDIFCatalogTest, RecordSequenceFailuresAndTheirMessages) {
    const auto source = Source({Wave()});
    const std::pair<PQDIFGuid, Node> settings{tagRecMonitorSettings, MonitorSettings({})};
    const std::pair<PQDIFGuid, Node> blank{tagBlank, Coll(tagBlank)};
    // The messages are listed in the order in which they appear. A second container ahead of the
    // data source gives two: the warning, and then the failure, because the record after the first
    // container is no data source.
    struct Case {
        const char* what;
        RecordList records;
        std::vector<std::string> messages;
        // Messages and success are separate: a file can warn and still load.
        bool ok;
    } cases[] = {
        {"two records", {kContainer, source}, {"Not enough records in this file"}, false},
        {"no container first", {source, source, Obs()}, {"Missing container record"}, false},
        {"monitor settings before the data source", {kContainer, settings, source, Obs()}, {kFirstNotDataSource}, false},
        {"an observation before the data source", {kContainer, Obs(), source}, {kFirstNotDataSource}, false},
        {"a second container before the data source", {kContainer, kContainer, source, Obs()},
         {kAnotherContainer, kFirstNotDataSource}, false},
        {"a record of no known type", {kContainer, source, blank, Obs()}, {"Unrecognized record type"}, false},
        {"no observation", {kContainer, source, settings}, {"No observation records"}, false},
        {"only channels of no loadable type",
         {kContainer, Source({Channel(ID_QT_FLASH, {}), Channel(ID_QT_MAGDURCOUNT, {}), Channel(PQDIFGuid{}, {})}), Obs()},
         {kNoUsable}, false},
        {"containers amid the records", {kContainer, source, kContainer, Obs(), kContainer},
         {kAnotherContainer, kAnotherContainer}, true},
        {"the smallest usable file", {kContainer, source, Obs()}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh reader for each case, so nothing learnt from an earlier file can help a later
        // one.
        PQDIFDataFile reader;
        EXPECT_EQ(Read(reader, c.records, c.messages.size()), c.ok);
        EXPECT_EQ(Texts(), c.messages);
    }
    // A file that does not open has no container to read.
    PQDIFDataFile reader;
    // ReadHeaders is called directly here and not through the fixture's Read, so the messages of
    // the last case are cleared and the answer to the message box is queued by hand.
    env.ui.messages.clear();
    env.ui.QueueAnswer(IDOK);
    EXPECT_FALSE(reader.ReadHeaders(file.path + "-missing"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Not enough records in this file"});
}

TEST_F(PQDIFCatalogTest, MessagesGoToTheFrameWindowUnderTheirCaption) {
    PQDIFDataFile reader;
    // Two records are too few, which is the shortest way to get exactly one message.
    EXPECT_FALSE(Read(reader, {kContainer, Source({Wave()})}, 1));
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].owner, &window);
    EXPECT_EQ(env.ui.messages[0].caption, "PQDIF Error");
    EXPECT_EQ(env.ui.messages[0].style, unsigned(MB_OK | MB_ICONEXCLAMATION));
    // The message box stands alone; no separate beep goes with it.
    EXPECT_TRUE(env.ui.beeps.empty());
}

TEST_F(PQDIFCatalogTest, ARecordWhoseBodyCannotBeReadReadsAsEmpty) {
    using namespace pqdif_bytes;
    // A header too short to have a body after it: the body cannot be reached.
    FileImage image;
    // The records take the indexes 0, 1 and 2, which SetHeaderSize uses below.
    image.Record(tagContainer, LayOut(Container()));
    image.Record(tagRecDataSource, LayOut(DataSource({Wave()}, {Text(tagNameDS, "Site")})));
    image.Record(tagRecObservation, LayOut(Observation({}, {Text(tagObservationName, "lost")})));
    image.SetHeaderSize(2, 32);
    PQDIFDataFile reader;
    // The bytes come from memory, so the name given to ReadHeaders needs no file behind it.
    reader.SetMemoryImage(image.bytes.data(), image.bytes.size());
    ASSERT_TRUE(reader.ReadHeaders("image.pqd"));
    ASSERT_EQ(reader.GetObservations().size(), 1u);
    // The observation keeps its entry and its record index. What its body would have told, such as
    // the name "lost", is simply absent.
    EXPECT_EQ(reader.GetObservations()[0].name, "");
    EXPECT_EQ(reader.GetObservations()[0].observationRecord, 2);

    // Puts the observation's header right again and shortens the data source's instead. Without
    // its body the data source has no channels, so the reading fails for want of usable series,
    // yet the data source itself stays listed.
    image.SetHeaderSize(2, 64);
    image.SetHeaderSize(1, 32);
    env.ui.QueueAnswer(IDOK);
    PQDIFDataFile unsourced;
    unsourced.SetMemoryImage(image.bytes.data(), image.bytes.size());
    EXPECT_FALSE(unsourced.ReadHeaders("image.pqd"));
    ASSERT_EQ(unsourced.GetDataSources().size(), 1u);
    EXPECT_EQ(unsourced.GetDataSources()[0].description, "");
    EXPECT_EQ(Texts(), std::vector<std::string>{kNoUsable});
}

// The quantity type decides which series is X, which are Y and whether a third belongs to them,
// going by value type and not by position. Each Y series gives a description of its own, so a
// waveform of TIME and two values yields two, both with x0.
TEST_F(PQDIFCatalogTest, QuantityTypesClassifyTheirSeriesIntoDescriptions) {
    const PQDIFGuid& TIME = ID_SERIES_VALUE_TYPE_TIME;
    const PQDIFGuid& VAL = ID_SERIES_VALUE_TYPE_VAL;
    const PQDIFGuid& ANGLE = ID_SERIES_VALUE_TYPE_PHASEANGLE;
    // This and the next series have the same value type. Only the characteristic tells a frequency
    // or a transfer function from a plain value.
    const SeriesDefn frequency = Series(VAL, ID_QC_FREQUENCY);
    const SeriesDefn transfer = Series(VAL, ID_QC_TRANSFERFUNC);
    // In a response each value is paired with a phase angle, whichever comes first: frequency,
    // angle, value gives x0 y2 t1. A transfer function turns the pair into SCAN, and later pairs
    // of that channel keep it even when their own value is plain.
    struct Case {
        const char* what;
        std::vector<ChannelDefn> channels;
        // The value type is added to the measured name in the value log of MIN, MAX and AVG, where
        // it tells the three trends apart.
        std::vector<std::string> descriptions;
        // A channel that cannot be used is left out and the others still load. When none is left,
        // the message about no usable series follows. A flash channel is skipped without a
        // message.
        std::vector<std::string> messages;
    } cases[] = {
        {"a value log of MIN, MAX and AVG",
         {Channel(ID_QT_VALUELOG, {Series(TIME), Series(ID_SERIES_VALUE_TYPE_MIN), Series(ID_SERIES_VALUE_TYPE_MAX),
                                   Series(ID_SERIES_VALUE_TYPE_AVG)})},
         {"TRND x0 y1 t-1 VOLTAGE (MIN)", "TRND x0 y2 t-1 VOLTAGE (MAX)", "TRND x0 y3 t-1 VOLTAGE (AVG)"}, {}},
        {"a phasor takes any value type", {Channel(ID_QT_PHASOR, {Series(TIME), Series(ANGLE)})}, {"TRND x0 y1 t-1 VOLTAGE"}, {}},
        {"a waveform of two values", {Channel(ID_QT_WAVEFORM, {Series(TIME), Series(VAL), Series(VAL)})},
         {"WAVE x0 y1 t-1 VOLTAGE", "WAVE x0 y2 t-1 VOLTAGE"}, {}},
        {"a response without FREQUENCY", {Channel(ID_QT_RESPONSE, {Series(VAL), Series(VAL), Series(ANGLE)})},
         {"SPEC x0 y1 t2 VOLTAGE"}, {NoFrequency("V1")}},
        {"a response's FREQUENCY picks X", {Channel(ID_QT_RESPONSE, {Series(VAL), frequency, Series(ANGLE)})},
         {"SPEC x1 y0 t2 VOLTAGE"}, {}},
        {"a phase angle before its value", {Channel(ID_QT_RESPONSE, {frequency, Series(ANGLE), Series(VAL)})},
         {"SPEC x0 y2 t1 VOLTAGE"}, {}},
        {"two value and angle pairs", {Channel(ID_QT_RESPONSE, {frequency, Series(VAL), Series(ANGLE), Series(VAL), Series(ANGLE)})},
         {"SPEC x0 y1 t2 VOLTAGE", "SPEC x0 y3 t4 VOLTAGE"}, {}},
        {"a transfer function is a scan, for the rest of the channel",
         {Channel(ID_QT_RESPONSE, {frequency, transfer, Series(ANGLE), Series(VAL), Series(ANGLE)})},
         {"SCAN x0 y1 t2 VOLTAGE", "SCAN x0 y3 t4 VOLTAGE"}, {}},
        {"a CPF", {Channel(ID_QT_CPF, {Series(VAL), Series(ID_SERIES_VALUE_TYPE_PROB)})}, {"PROB x0 y1 t-1 VOLTAGE"}, {}},
        {"a magnitude-duration", {Channel(ID_QT_MAGDUR, {Series(VAL), Series(ID_SERIES_VALUE_TYPE_DURATION)})},
         {"MGDR x1 y0 t-1 VOLTAGE"}, {}},
        {"a magnitude-duration-time", {Channel(ID_QT_MAGDURTIME, {Series(TIME), Series(VAL), Series(ID_SERIES_VALUE_TYPE_DURATION)})},
         {"TRND x0 y1 t2 VOLTAGE"}, {}},
        {"a histogram", {Channel(ID_QT_HISTOGRAM, {Series(ID_SERIES_VALUE_TYPE_BINLOW), Series(ID_SERIES_VALUE_TYPE_COUNT)})},
         {"HIST x0 y1 t-1 VOLTAGE"}, {}},
        {"a three-dimensional histogram",
         {Channel(ID_QT_HISTOGRAM3D, {Series(ID_SERIES_VALUE_TYPE_COUNT), Series(ID_SERIES_VALUE_TYPE_XBINLOW),
                                      Series(ID_SERIES_VALUE_TYPE_YBINLOW)})},
         {"HST3 x1 y0 t2 VOLTAGE"}, {}},
        {"an XY and an XYZ", {Channel(ID_QT_XY, {Series(VAL), Series(VAL)}), Channel(ID_QT_XYZ, {Series(VAL), Series(VAL)})},
         {"XY x0 y1 t-1 VOLTAGE", "XY x0 y1 t-1 VOLTAGE"}, {}},
        {"one series only, twice", {Channel(ID_QT_WAVEFORM, {Series(TIME)}), Channel(ID_QT_WAVEFORM, {Series(TIME)}), Wave()},
         {"WAVE x0 y1 t-1 VOLTAGE"}, {kFewSeries}},
        {"a waveform without TIME, twice",
         {Channel(ID_QT_WAVEFORM, {Series(VAL), Series(VAL)}, "Va"), Channel(ID_QT_WAVEFORM, {Series(VAL), Series(VAL)}, "Vb")},
         {}, {NoIndependent("ID_QT_WAVEFORM", "ID_SERIES_VALUE_TYPE_TIME", "Va"), kNoUsable}},
        {"a waveform without a value", {Channel(ID_QT_WAVEFORM, {Series(TIME), Series(ID_SERIES_VALUE_TYPE_COUNT)}), Wave()},
         {"WAVE x0 y1 t-1 VOLTAGE"}, {NoDependent("V1", "ID_QT_WAVEFORM", "ID_SERIES_VALUE_TYPE_VAL")}},
        {"a response without its angle", {Channel(ID_QT_RESPONSE, {frequency, Series(VAL)}), Wave()},
         {"WAVE x0 y1 t-1 VOLTAGE"},
         {NoDependentPair("V1", "ID_QT_RESPONSE", "ID_SERIES_VALUE_TYPE_VAL", "ID_SERIES_VALUE_TYPE_PHASEANGLE")}},
        {"flash only beside a waveform", {Channel(ID_QT_FLASH, {Series(TIME), Series(VAL)}), Wave()}, {"WAVE x0 y1 t-1 VOLTAGE"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PQDIFDataFile reader;
        // The result is not compared because some of these files fail by design. The descriptions
        // and messages say what happened.
        Read(reader, {kContainer, Source(c.channels), Obs()}, c.messages.size());
        EXPECT_EQ(Summaries(reader), c.descriptions);
        EXPECT_EQ(Texts(), c.messages);
    }
}

// Each kind of warning appears for the first channel that earns it, and later channels of the file
// with the same trouble stay silent.
TEST_F(PQDIFCatalogTest, EachChannelWarningOncePerFileOpened) {
    const SeriesDefn time = Series(ID_SERIES_VALUE_TYPE_TIME), value = Series(ID_SERIES_VALUE_TYPE_VAL);
    // Four troubles, two channels each: one series only, no TIME, no FREQUENCY, and an XY whose
    // other series is no value. The warnings name c, e and g but not d, f and h.
    const std::vector<ChannelDefn> channels = {
        Channel(ID_QT_WAVEFORM, {time}, "a"),          Channel(ID_QT_WAVEFORM, {time}, "b"),
        Channel(ID_QT_WAVEFORM, {value, value}, "c"),  Channel(ID_QT_WAVEFORM, {value, value}, "d"),
        Channel(ID_QT_RESPONSE, {value, value, Series(ID_SERIES_VALUE_TYPE_PHASEANGLE)}, "e"),
        Channel(ID_QT_RESPONSE, {value, value, Series(ID_SERIES_VALUE_TYPE_PHASEANGLE)}, "f"),
        Channel(ID_QT_XY, {value, time}, "g"),         Channel(ID_QT_XY, {value, time}, "h"),
    };
    const std::vector<std::string> once = {kFewSeries, NoIndependent("ID_QT_WAVEFORM", "ID_SERIES_VALUE_TYPE_TIME", "c"),
                                           NoFrequency("e"), NoDependent("g", "ID_QT_XY", "ID_SERIES_VALUE_TYPE_VAL")};
    PQDIFDataFile reader;
    ASSERT_TRUE(Read(reader, {kContainer, Source(channels), Obs()}, once.size()));
    EXPECT_EQ(Texts(), once);
    // Opening again starts afresh.
    ASSERT_TRUE(Read(reader, {kContainer, Source(channels), Obs()}, once.size()));
    EXPECT_EQ(Texts(), once);
    // The two responses without FREQUENCY are the ones that still load. Two, and not four, shows
    // that the second reading replaced the descriptions of the first.
    EXPECT_EQ(reader.GetChannelDescriptions().size(), 2u);
}

// Va has two value series and so gives two descriptions: one with units, prefix and nominal value
// that the program knows, and one where each of these falls back.
TEST_F(PQDIFCatalogTest, DescriptionsCarryTheirAxesAndNames) {
    SeriesDefn time = Series(ID_SERIES_VALUE_TYPE_TIME);
    time.units = ID_QU_SECONDS;
    SeriesDefn kilovolts = Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_RMS);
    kilovolts.units = ID_QU_VOLTS;
    kilovolts.greekPrefix = ID_GREEK_KILO;
    kilovolts.nominal = 7.2;
    SeriesDefn odd = Series(ID_SERIES_VALUE_TYPE_VAL);
    odd.units = 99;
    odd.greekPrefix = ID_GREEK_FEMTO;
    // The nominal quantity is stored as REAL4 here, a type the reader does not accept for it, so
    // the 1.5 must not turn up in the description.
    odd.extra.push_back(pqdif_bytes::Scalar(tagSeriesNominalQuantity, ID_PHYS_TYPE_REAL4, pqdif_bytes::LE(1.5f)));
    ChannelDefn va = Channel(ID_QT_WAVEFORM, {time, kilovolts, odd}, "Va");
    ChannelDefn unnamed = Wave("");
    unnamed.phase = ID_PHASE_NONE;
    unnamed.measured = ID_QM_CURRENT;

    PQDIFDataFile reader;
    ASSERT_TRUE(Read(reader, {kContainer, Source({unnamed, va}), Obs()}));
    const std::vector<PQDIFChannelDescription> d = reader.GetChannelDescriptions();
    // One for the first channel and two for Va, in the order of the definitions and then of the
    // series.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].displayName, "NA NONE");
    EXPECT_EQ(d[0].measuredName, "CURRENT");
    EXPECT_EQ(d[0].channelDefinition, 0);

    const PQDIFChannelDescription& kv = d[1];
    EXPECT_EQ(kv.dataSourceRecord, 1);
    // The index of the channel definition within its data source, so both descriptions of Va carry
    // 1.
    EXPECT_EQ(kv.channelDefinition, 1);
    EXPECT_EQ(kv.filePath, file.path);
    EXPECT_EQ(kv.displayName, "Va AN");
    EXPECT_EQ(kv.kind, KIND_WAVE);
    EXPECT_EQ(kv.quantityType, ID_QT_WAVEFORM);
    EXPECT_EQ(kv.phase, std::uint32_t(ID_PHASE_AN));
    EXPECT_EQ(kv.quantityMeasured, std::uint32_t(ID_QM_VOLTAGE));
    EXPECT_EQ(kv.unitTextId[0], UNIT_SECONDS);
    EXPECT_EQ(kv.unitTextId[1], UNIT_VOLTS);
    EXPECT_EQ(kv.metricPrefix[0], PREFIX_NONE);
    EXPECT_EQ(kv.metricPrefix[1], PREFIX_KILO);
    EXPECT_EQ(kv.nominalQuantity[0], -1.0);
    EXPECT_EQ(kv.nominalQuantity[1], 7.2);
    EXPECT_EQ(kv.nominalQuantity[2], 1.0);  // no third series: the default
    EXPECT_EQ(kv.valueType[0], ID_SERIES_VALUE_TYPE_TIME);
    EXPECT_EQ(kv.characteristic[0], ID_QC_NONE);
    EXPECT_EQ(kv.characteristic[1], ID_QC_RMS);
    EXPECT_EQ(kv.pqdifUnits[1], std::uint32_t(ID_QU_VOLTS));

    const PQDIFChannelDescription& other = d[2];
    EXPECT_EQ(other.ySeries, 2);
    // Unknown units fall back to the plain magnitude for display, while pqdifUnits below keeps the
    // number from the file.
    EXPECT_EQ(other.unitTextId[1], UNIT_MAGNITUDE);
    EXPECT_EQ(other.metricPrefix[1], PREFIX_NONE);  // femto has no program prefix
    EXPECT_EQ(other.nominalQuantity[1], 1.0);       // mistyped
    EXPECT_EQ(other.pqdifUnits[1], 99u);
}

// The description strings together what the record holds and leaves out what is missing, labels
// included. With a name alone it is just "Second"; with a date alone the space ahead of the
// bracket remains.
TEST_F(PQDIFCatalogTest, DataSourceDescriptions) {
    // A GUID outside the dictionary of names, to show the text that takes the place of a name.
    const PQDIFGuid unknown = *PQDIFGuid::FromText("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // Day 45000 counts from 1899-12-30 and falls on 2023-03-15. The 3600 seconds do not appear,
    // since just the date is shown, followed by the time zone.
    const std::vector<Node> full = {Text(tagNameDS, "Substation 4"), Time(tagEffective, 45000, 3600.0), Text(tagTimeZoneDS, "UTC+1"),
                                    Text(tagLocationDS, "Bay 3"), GuidValue(tagDataSourceTypeID, ID_DS_TYPE_MEASURE),
                                    GuidValue(tagVendorID, ID_VENDOR_BRANNOCK), GuidValue(tagEquipmentID, unknown)};
    PQDIFDataFile reader;
    ASSERT_TRUE(Read(reader, {kContainer, Source({Wave()}, full), Obs(), Source({Wave()}, {Text(tagNameDS, "Second")}),
                              Source({Wave()}, {Time(tagEffective, 45000, 0.0)}), Obs()}));
    const std::vector<PQDIFDataSourceInfo>& sources = reader.GetDataSources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].description,
              "Substation 4 (2023-03-15 UTC+1)  Loc: Bay 3  Type: MEASURE  Vendor: BRANNOCK  Equip: < Unrecognized >");
    EXPECT_EQ(sources[0].name, "Substation 4");
    EXPECT_EQ(sources[0].recordIndex, 1);
    EXPECT_EQ(sources[1].description, "Second");
    EXPECT_EQ(sources[1].recordIndex, 3);
    EXPECT_EQ(sources[2].description, " (2023-03-15)");
    EXPECT_EQ(reader.GetDataSourceName(), "");
    // Each data source's channels are described by their own record.
    ASSERT_EQ(reader.GetChannelDescriptions().size(), 3u);
    // The records are container 0, source 1, observation 2, source 3, source 4 and observation 5,
    // so the third channel belongs to record 4.
    EXPECT_EQ(reader.GetChannelDescriptions()[2].dataSourceRecord, 4);
}

// An observation normally gives one entry. Where the primary series of a channel holds spectra,
// its instances get an entry each instead, labelled with the frequency or the group, provided that
// number can be read.
TEST_F(PQDIFCatalogTest, ObservationEntries) {
    // Wraps one node as the extra content of a channel instance. It serves the group numbers as
    // well as the frequencies.
    auto frequency = [](Node value) { return std::vector<Node>{std::move(value)}; };
    auto scalar = [](const PQDIFGuid& tag, std::uint32_t type, Bytes value) { return pqdif_bytes::Scalar(tag, int(type), std::move(value)); };
    ChannelDefn spectra = Channel(ID_QT_VALUELOG, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL),
                                                   Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_SPECTRA)});  // primary 2 by default
    // These channels have two series, so the primary one must be named; the default of 2 would
    // point past the end.
    ChannelDefn hgroup = Channel(ID_QT_VALUELOG, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_SPECTRA_HGROUP)});
    hgroup.primarySeries = 1;
    ChannelDefn igroup = Channel(ID_QT_VALUELOG, {Series(ID_SERIES_VALUE_TYPE_TIME), Series(ID_SERIES_VALUE_TYPE_VAL, ID_QC_SPECTRA_IGROUP)});
    igroup.primarySeries = 1;
    const ChannelDefn wave = Wave();  // no series 2: no harmonic entry
    // Day 25569 is 1970-01-01, and 45296.5 seconds are 12 hours, 34 minutes and 56.5 seconds.
    const Node start = Time(tagTimeStart, 25569, 45296.5);
    const PQDIFGuid unknown = *PQDIFGuid::FromText("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    const std::pair<PQDIFGuid, Node> settings{tagRecMonitorSettings, MonitorSettings({}, false, false)};

    PQDIFDataFile reader;
    // The first observation stores its frequency as REAL8, REAL4 and INTEGER2, and all three are
    // read. Its instance 3 has no spectra, instance 4 no frequency and instance 5 a text for one,
    // so these give no entry. The group 4000000000 does not fit a signed 32-bit number and must
    // stay positive.
    ASSERT_TRUE(Read(
        reader,
        {kContainer, Source({spectra, hgroup, igroup, wave}), settings,
         Obs({ChannelInstance(0, {}, frequency(Real8(tagChannelFrequency, 50.0))),
              ChannelInstance(0, {}, frequency(scalar(tagChannelFrequency, ID_PHYS_TYPE_REAL4, pqdif_bytes::LE(100.0f)))),
              ChannelInstance(0, {}, frequency(scalar(tagChannelFrequency, ID_PHYS_TYPE_INTEGER2, pqdif_bytes::LE(std::int16_t(150))))),
              ChannelInstance(3, {}), ChannelInstance(0, {}),
              ChannelInstance(0, {}, frequency(Text(tagChannelFrequency, "fifty")))},
             {Text(tagObservationName, "Trend"), start, UInt4(tagTriggerMethodID, ID_TRIGGER_METH_PERIODIC)}),
         Obs({ChannelInstance(1, {}, frequency(scalar(tagChannelGroupID, ID_PHYS_TYPE_INTEGER4, pqdif_bytes::LE(std::int32_t(5))))),
              ChannelInstance(2, {}, frequency(UInt4(tagChannelGroupID, 3))),
              ChannelInstance(2, {}, frequency(UInt4(tagChannelGroupID, 4000000000u)))},
             {Text(tagObservationName, "Groups")}),
         Source({wave}),
         Obs({ChannelInstance(0, {}), ChannelInstance(0, {}, frequency(Real8(tagChannelFrequency, 60.0)))},
             {Text(tagObservationName, "Sag"), start, UInt4(tagTriggerMethodID, ID_TRIGGER_METH_CHANNEL),
              GuidValue(tagDisturbanceCategoryID, ID_DISTURB_1159_SHORTDUR_INSTANT_SAG)}),
         Obs({ChannelInstance(0, {})}, {GuidValue(tagDisturbanceCategoryID, unknown), UInt4(tagTriggerMethodID, 7)})}));

    const std::string when = "1970-01-01 12:34:56.500000";
    // The records run from container 0 to observation 7. The second data source, record 5, ends
    // the reach of the monitor settings in record 2, so the entries behind it have -1. A group of
    // the kind IGROUP is shown with its successor, 3 as "(3,4)". An event has a single entry,
    // labelled with its disturbance category, although the sag has two instances. An observation
    // without a start shows day zero, 1899-12-30.
    struct Expected {
        int category, instance, record, source, settings;
        std::string label, harmonic;
    } expected[] = {
        {0x10, 0, 3, 1, 2, "Trend\t" + when + "\t(50 Hz)", "(50 Hz)"},
        {0x10, 1, 3, 1, 2, "Trend\t" + when + "\t(100 Hz)", "(100 Hz)"},
        {0x10, 2, 3, 1, 2, "Trend\t" + when + "\t(150 Hz)", "(150 Hz)"},
        {0x10, 0, 4, 1, 2, "Groups\t1899-12-30 00:00:00\t(5)", "(5)"},
        {0x10, 1, 4, 1, 2, "Groups\t1899-12-30 00:00:00\t(3,4)", "(3,4)"},
        {0x10, 2, 4, 1, 2, "Groups\t1899-12-30 00:00:00\t(4000000000,4000000001)", "(4000000000,4000000001)"},
        {0x100, 0, 6, 5, -1, "Sag\t" + when + "\tSHORTDUR_INSTANT_SAG", ""},
        {0x100, 0, 7, 5, -1, "\t1899-12-30 00:00:00\t< Unrecognized >", ""},
    };
    const std::vector<PQDIFObservationInfo> entries = reader.GetObservations();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const PQDIFObservationInfo& e = entries[i];
        // 0x10 marks the harmonic entries and 0x100 the events. The groups get 0x10 although their
        // observation has no trigger method.
        EXPECT_EQ(e.category, expected[i].category);
        EXPECT_EQ(e.channelInstance, expected[i].instance);
        EXPECT_EQ(e.observationRecord, expected[i].record);
        EXPECT_EQ(e.dataSourceRecord, expected[i].source);
        EXPECT_EQ(e.monitorSettingsRecord, expected[i].settings);
        EXPECT_EQ(e.label, expected[i].label);
        EXPECT_EQ(e.harmonicText, expected[i].harmonic);
    }
    EXPECT_EQ(entries[0].name, "Trend");
    EXPECT_EQ(entries[0].start, PQDIFTimeStamp(25569, 45296.5));
    EXPECT_EQ(entries[0].startText, when);
}

// A periodic trigger makes a trend, category 1. Everything else here is an event, 0x100: no
// trigger method, a channel trigger, and a method stored as REAL8, which is not read as one.
TEST_F(PQDIFCatalogTest, TrendsAndEventsByTriggerMethod) {
    const ChannelDefn wave = Wave();
    PQDIFDataFile reader;
    ASSERT_TRUE(Read(reader, {kContainer, Source({wave}), Obs({}, {UInt4(tagTriggerMethodID, ID_TRIGGER_METH_PERIODIC)}),
                              Obs(), Obs({}, {UInt4(tagTriggerMethodID, ID_TRIGGER_METH_CHANNEL)}),
                              Obs({}, {Real8(tagTriggerMethodID, 2.0)})}));
    std::vector<int> categories;
    for (const PQDIFObservationInfo& e : reader.GetObservations()) categories.push_back(e.category);
    EXPECT_EQ(categories, (std::vector<int>{1, 0x100, 0x100, 0x100}));
}

TEST_F(PQDIFCatalogTest, MonitorSettingsWarnOncePerRecord) {
    // Each setting carries calibration data and a frequency response, so whether a warning appears
    // depends on the flags of the record and not on what the setting holds.
    auto setting = [](std::uint32_t definition) {
        Node s = TransducerSetting(definition, 100.0, 1.0, std::vector<double>{1.0, 0.9});
        for (Node n : {Real8(tagCalTimeSkew, 0.0), Real8(tagCalOffset, 0.0), Real8(tagCalRatio, 1.0),
                       Bool4(tagCalMustUseARCal, true), Real8s(tagCalApplied, {}), Real8s(tagCalRecorded, {})})
            s.children.push_back(n);
        return s;
    };
    // Two settings in one record give one pair of warnings, not two.
    const std::pair<PQDIFGuid, Node> both{tagRecMonitorSettings, MonitorSettings({setting(0), setting(1)})};
    const std::pair<PQDIFGuid, Node> neither{tagRecMonitorSettings, MonitorSettings({setting(0)}, false, false)};
    const std::pair<PQDIFGuid, Node> transducerOnly{tagRecMonitorSettings, MonitorSettings({setting(0)}, false, true)};
    const std::string ar = "AR calibration not supported in KELM";
    const std::string response = "Transducer frequency response not supported in KELM";
    PQDIFDataFile reader;
    // The record with both appears twice and warns twice, two messages each time. The one with
    // neither is silent, and the last adds one: five in all.
    ASSERT_TRUE(Read(reader, {kContainer, Source({Wave()}), both, Obs(), both, neither, transducerOnly}, 5));
    EXPECT_EQ(Texts(), (std::vector<std::string>{ar, response, ar, response, response}));
    // The observation takes the settings ahead of it, record 2, and not the later ones.
    EXPECT_EQ(reader.GetObservations()[0].monitorSettingsRecord, 2);
}

// The stored integers -2 and 4 times the scale of 0.5 give -1 and 2. The transducer ratio of 100
// then makes them -100 and 200 in the first observation.
TEST_F(PQDIFCatalogTest, ASeriesReadsThroughTheRecordsItsEntryNames) {
    SeriesDefn scaled = Series(ID_SERIES_VALUE_TYPE_VAL);
    scaled.storageMethod = 3;
    const ChannelDefn channel = Channel(ID_QT_WAVEFORM, {Series(ID_SERIES_VALUE_TYPE_TIME), scaled});
    const Node instance = ChannelInstance(
        0, {SeriesInstance({Real8s(tagSeriesValues, {0.0, 0.001})}),
            SeriesInstance({Values<std::int16_t>(tagSeriesValues, ID_PHYS_TYPE_INTEGER2, {-2, 4}), Real8(tagSeriesScale, 0.5)})});
    const std::pair<PQDIFGuid, Node> ratio{tagRecMonitorSettings, MonitorSettings({TransducerSetting(0, 1.0, 100.0)})};
    PQDIFDataFile reader;
    // The second data source has no settings record behind it, so the ratio must not carry over to
    // the second observation.
    ASSERT_TRUE(Read(reader, {kContainer, Source({channel}), ratio, Obs({instance}), Source({channel}), Obs({instance})}, 1, true));
    // The response cannot be applied and says so; the ratio still is.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Transducer frequency response not supported in KELM"});
    ASSERT_EQ(reader.GetObservations().size(), 2u);

    // Reads series 1 of the first channel instance. The view stays with the reader, while the
    // values belong to the caller. A missing view or missing values come back as an empty vector,
    // which fails the comparison instead of crashing.
    auto values = [&](int entry) {
        CPQDIF_R_Observation* view = reader.OpenObservation(entry);
        int count = 0;
        std::unique_ptr<double[]> y = view ? view->GetSeriesValues(0, 1, count) : nullptr;
        return y ? std::vector<double>(y.get(), y.get() + count) : std::vector<double>{};
    };
    EXPECT_EQ(values(0), (std::vector<double>{-100.0, 200.0}));  // the transducer ratio of its monitor settings
    EXPECT_EQ(values(1), (std::vector<double>{-1.0, 2.0}));      // its data source has none
    // There are two entries, so index 2 is the first one out of range.
    EXPECT_EQ(reader.OpenObservation(2), nullptr);
    CPQDIF_R_Observation* opened = reader.OpenObservation(1);
    EXPECT_EQ(reader.GetCurrentObservation(), opened);
}

TEST_F(PQDIFCatalogTest, ReadingShowsItsProgressOnceItTakesLong) {
    std::chrono::steady_clock::time_point now{};
    // Each look at the clock moves it on by 400 milliseconds, so the reading seems slow without
    // any waiting.
    LoadProgress::SetClockForTests([&] { return now += std::chrono::milliseconds(400); });
    PQDIFDataFile reader;
    // EXPECT and not ASSERT, so that a failure does not skip the next line. The clock refers to a
    // local variable and must be taken out before the test returns.
    EXPECT_TRUE(Read(reader, {kContainer, Source({Wave()}), Obs(), Obs(), Obs()}));
    LoadProgress::SetClockForTests(nullptr);
    EXPECT_EQ(env.dialogs.shown, std::vector<std::string>{"CProgressDialog"});
    // The progress dialog was shown and is gone again once the reading ends.
    EXPECT_TRUE(env.dialogs.modeless.empty());
}

// Rows 0 and 2 are selected, the later one first. The result holds their item data, 7 and 5, in
// the order of the list and not of the selecting.
TEST_F(PQDIFCatalogTest, SelectedObservationsAreTheListsItemData) {
    CDialog dialog("CNotifyTestDialog");
    dialog.BeginShow(nullptr, true);
    CListBox list;
    list.Attach(&dialog, 1011);  // a multiple-selection list
    for (int data : {7, 3, 5}) list.SetItemData(list.AddString("entry"), data);
    list.SetSel(2);
    list.SetSel(0);
    PQDIFDataFile reader;
    reader.SetSelectedObservations(list);
    EXPECT_EQ(reader.GetSelectedObservations(), (std::vector<int>{7, 5}));
}

}  // namespace
