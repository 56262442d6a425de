// The PQDIF identifiers of what KELM exports: per item and series, the quantity, value type,
// characteristic, phase, quantity measured and units, with the item's trigger and per-unit base.
// Items loaded from PQDIF give back what they were loaded with; others get them from their kind,
// the unit of the series' axis and their channel name. Both the PQDIF writer and the
// text-to-PQDIF configuration writer use them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pqdif/PQDIFGuid.h"
#include "pqdif/PQDIFTimeStamp.h"

class PlotableStackObject;
class StackObject;

struct PQDIFSeriesInfo {
    PQDIFGuid quantityType;
    PQDIFGuid valueType;
    PQDIFGuid characteristic;
    std::uint32_t phase = 0;
    std::uint32_t quantityMeasured = 0;
    std::uint32_t units = 0;
    std::uint32_t triggerFlag = 0;
    double triggerOffset = 0.0;
    double one = 1.0;   // the scale the configuration writes
    double base = 1.0;  // the per-unit base value of the series' axis, per-unitised or not
};

// The identifiers of series s (0 X, 1 Y, 2 Y2) of the item: the stored ones when the item came
// from PQDIF, else the mapped ones; with the item's trigger and the axis' base.
PQDIFSeriesInfo GetPQDIFSeriesInfo(const StackObject* item, int s, const std::string& channelName);
// The identifiers the item's PQDIF origin holds for series s.
PQDIFSeriesInfo GetStoredPQDIFSeriesInfo(const PlotableStackObject& item, int s);
// The identifiers of a series of an item that did not come from PQDIF.
PQDIFSeriesInfo MapStackItemToPQDIF(const StackObject* item, int s, const std::string& channelName);

// Quantity measured and units of a unit id (UNIT_...); 0 and 0 for one without a PQDIF unit.
void MapUnitIdToPQDIF(std::uint16_t unitId, std::uint32_t& quantityMeasured, std::uint32_t& units);
// The phase a channel name ends in (case ignored): NET, RES; AB, CA, BC (either order), AN or AG,
// BN or BG, CN or CG, NG; A, B, C. 0 when none matches.
std::uint32_t PhaseFromChannelName(const std::string& name);

// Which item series is written as PQDIF series j (j taken within 0..2): probabilities and
// magnitude-durations put Y first, three-dimensional histograms their Y2 before their Y.
int MapSeriesIndex(std::uint32_t kind, int j);

// At most this many bytes of a channel or observation name are written.
inline constexpr std::size_t kExportNameChars = 337;

// The channel name: name1 of an item that came from PQDIF, else its short label, less trailing
// white space (never the first character), at most kExportNameChars bytes.
std::string GetExportChannelName(const StackObject* item);
// The same of name2 (from PQDIF) or the file.
std::string GetExportObservationName(const StackObject* item);

// The origin's start of an item from PQDIF; else its first time stamp; else now.
PQDIFTimeStamp GetExportStartTime(const PlotableStackObject& item, std::int64_t now);
std::uint32_t CountTriggerChannels(std::span<PlotableStackObject* const> items);
// The indexes of the triggered items in item order, at most max of them.
std::vector<std::uint32_t> CollectTriggerChannels(std::span<PlotableStackObject* const> items, std::size_t max);
// The first triggered item's trigger time: its origin's when it came from PQDIF, else start
// advanced by its trigger offset; start when no item is triggered.
PQDIFTimeStamp GetTriggerTime(std::span<PlotableStackObject* const> items, const PQDIFTimeStamp& start);
