// What the PQDIF reader lists of a file for its load dialog: the data sources, the observations
// (one entry per harmonic channel of an observation), and one channel description per quantity
// the program can load, with the item kind it loads as. Also the mapping from PQDIF quantity
// types to item kinds, and the texts the dialog shows for PQDIF identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pqdif/PQDIFGuid.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"
#include "stack/AxisDescriptor.h"

// Value-type markers of the program's own, never written to a file nor in the dictionary.
inline constexpr PQDIFGuid kNoThirdSeriesMarker = *PQDIFGuid::FromText("{EE505512-22D7-11D5-97A7-00609705E0DF}");
inline constexpr PQDIFGuid kAnyValueTypeMarker = *PQDIFGuid::FromText("{EE505511-22D7-11D5-97A7-00609705E0DF}");

// Observation categories.
inline constexpr int kPQDIFCategoryTrend = 1;      // tagTriggerMethodID is ID_TRIGGER_METH_PERIODIC
inline constexpr int kPQDIFCategoryHarmonic = 0x10;
inline constexpr int kPQDIFCategoryEvent = 0x100;  // any other trigger method, or none

// Axes of a channel description.
inline constexpr int kAxisX = 0;
inline constexpr int kAxisY = 1;
inline constexpr int kAxisThird = 2;

struct PQDIFDataSourceInfo {
    int recordIndex = 0;
    std::string description;  // the dialog's text
    std::string name;         // tagNameDS, "" when absent
};

struct PQDIFObservationInfo {
    int category = kPQDIFCategoryEvent;
    int channelInstance = 0;   // a harmonic entry's instance; 0 otherwise
    int observationRecord = 0;
    int dataSourceRecord = 0;  // the data source current when the observation was met
    int monitorSettingsRecord = -1;  // likewise; -1 when none
    std::string label;
    PQDIFTimeStamp start;
    std::string name;
    std::string startText;
    std::string harmonicText;  // "(50 Hz)", "(5)", "(3,4)" for harmonic entries
};

struct PQDIFChannelDescription {
    int dataSourceRecord = 0;
    int channelDefinition = 0;
    // Series definition indexes, -1 when none.
    int ySeries = -1;
    int xSeries = -1;
    int thirdSeries = -1;
    std::uint32_t kind = KIND_WAVE;
    // Per axis: X, Y, third.
    std::array<std::uint16_t, 3> metricPrefix{PREFIX_NONE, PREFIX_NONE, PREFIX_NONE};
    std::array<std::uint16_t, 3> unitTextId{UNIT_MAGNITUDE, UNIT_MAGNITUDE, UNIT_MAGNITUDE};
    std::array<double, 3> nominalQuantity{1.0, 1.0, 1.0};  // -1.0: the series has none
    std::string filePath;
    std::string displayName;
    std::string measuredName;
    std::string kindTag;
    PQDIFGuid quantityType = ID_QT_WAVEFORM;
    std::uint32_t phase = 0;
    std::uint32_t quantityMeasured = 0;
    std::array<PQDIFGuid, 3> valueType{ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_VAL, ID_SERIES_VALUE_TYPE_VAL};
    std::array<PQDIFGuid, 3> characteristic{ID_QC_NONE, ID_QC_NONE, ID_QC_NONE};
    std::array<std::uint32_t, 3> pqdifUnits{0, 0, 0};
};

// How a quantity type loads: the item kind, the value types its X, Y and third series must have
// (kAnyValueTypeMarker: any; kNoThirdSeriesMarker: no third series), and whether X must carry
// the characteristic ID_QC_FREQUENCY.
struct PQDIFQuantityClass {
    std::uint32_t kind = KIND_WAVE;
    PQDIFGuid xValueType, yValueType, thirdValueType;
    bool xNeedsFrequency = false;
};
// Nothing for a quantity type the program does not load.
std::optional<PQDIFQuantityClass> ClassifyQuantityType(const PQDIFGuid& quantityType);

// The text after the first occurrence of prefix anywhere in name; name when it does not occur.
std::string StripIdPrefix(std::string_view name, std::string_view prefix);
// The quantity measured's name after "ID_QM_", and for a MIN, MAX or AVG value type " (MIN)" etc.
std::string BuildMeasuredName(std::uint32_t quantityMeasured, const PQDIFGuid& valueType);
// The channel name ("NA" when empty), a blank and the phase's name after "ID_PHASE_".
std::string BuildChannelDisplayName(const std::string& channelName, std::uint32_t phase);
// "WAVE", "TRND", ... for the kinds a description can have; "UNKN" for any other.
std::string KindTag(std::uint32_t kind);
// ID_GREEK_PICO .. ID_GREEK_GIGA equal the program's prefix indexes; anything else is none (6).
std::uint16_t MapGreekPrefix(std::uint32_t prefix);
// The unit text id of a tagQuantityUnitsID; "Magnitude,Mag,Mag" for units without one.
std::uint16_t MapQuantityUnits(std::uint32_t units);
