/*
 * Turns an observation record's tree into times, trigger data and series of doubles. A series
 * request goes from the channel instance to its definition index, through the data source to the
 * storage method, then over the series instance's children for scale, offset, shares and the
 * values vector. DecodeSeriesValues sizes the array with GetSeriesValueCount and fills it by
 * storage method, after ApplyTransducerRatio has adjusted the scale. SetDataSource must come
 * before series are read; without monitor settings the ratio step is left out.
 */
#include "pqdif/CPQDIF_R_Observation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_R_DataSource.h"
#include "pqdif/CPQDIF_R_MonitorSettings.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFElementReads.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"
#include "stack/PlotableStackObject.h"

namespace {

constexpr std::uint32_t kValues = std::uint32_t(ID_SERIES_METHOD_VALUES);
constexpr std::uint32_t kScaled = std::uint32_t(ID_SERIES_METHOD_SCALED);
constexpr std::uint32_t kIncrement = std::uint32_t(ID_SERIES_METHOD_INCREMENT);

// Values are converted and scaled a block at a time, so the block is still in cache when scaled.
constexpr int kBlock = 4096;

// A run length: truncated, a negative one 0; -1 when it is not finite or above any series.
std::int64_t RunLength(double length) {
    // NaN and infinity go first, because converting either to an integer is undefined. 2.7 gives
    // 2; 0.9 and -5 give 0.
    if (!std::isfinite(length)) return -1;
    if (length < 1.0) return 0;
    if (length > double(kMaxDerivedPoints)) return -1;
    return std::int64_t(length);
}

double ValueAt(const CPQDIF_E_Vector& vector, int index) {
    double v = 0.0;
    vector.GetValueAsDouble(index, v);
    return v;
}

// Writes the run from start up, one step apart; the value after its last. Kept out of line so
// the running value stays in a register rather than in the caller's frame.
[[gnu::noinline]] double FillRun(std::span<double> run, double start, double step) {
    for (double& v : run) {
        v = start;
        start += step;
    }
    return start;
}

void Scale(std::span<double> values, double scale, double offset) {
    for (double& v : values) v = v * scale + offset;
}

}  // namespace

std::int64_t GetSeriesValueCount(std::uint32_t storageMethod, const CPQDIF_E_Vector& values) {
    // Tested first, so a method with both bits counts as plain values. DecodeSeriesValues tests in
    // the same order; if the two differed, the array would not fit what is written to it.
    if (storageMethod & kValues) return values.GetCount();
    if (!(storageMethod & kIncrement)) return 0;
    std::int64_t total = 0;
    for (int k = 1; k < values.GetCount(); k += 2) {
        const std::int64_t length = RunLength(ValueAt(values, k));
        if (length < 0) return -1;
        total += length;
        // Checked after each run, so the sum cannot climb towards overflow over a long vector.
        if (total > std::int64_t(kMaxDerivedPoints)) return -1;
    }
    return total;
}

CPQDIF_R_Observation::CPQDIF_R_Observation(CPQDIFRecord* wrapped) : wrapped_(wrapped) {}

CPQDIF_E_Collection* CPQDIF_R_Observation::Root() const { return wrapped_ ? wrapped_->GetCollection() : nullptr; }

bool CPQDIF_R_Observation::GetObservationInfo(PQDIFTimeStamp& start, PQDIFTimeStamp& created,
                                              std::string& name) const {
    start = created = PQDIFTimeStamp();
    name.clear();
    const CPQDIF_E_Collection* root = Root();
    // Only a mistyped element fails. The first failure ends the chain, so a mistyped start leaves
    // the creation time and name cleared.
    return ReadTimestamp(root, tagTimeStart, start) != PQDIFRead::Mistyped &&
           ReadTimestamp(root, tagTimeCreate, created) != PQDIFRead::Mistyped &&
           ReadText(root, tagObservationName, name) != PQDIFRead::Mistyped;
}

bool CPQDIF_R_Observation::GetTriggerInfo(std::uint32_t& method, const CPQDIF_E_Vector*& channels,
                                          PQDIFTimeStamp& triggered) const {
    method = 0;
    channels = nullptr;
    triggered = PQDIFTimeStamp();
    const CPQDIF_E_Collection* root = Root();
    if (ReadUInt4(root, tagTriggerMethodID, method) != PQDIFRead::Read) return false;
    if (method == std::uint32_t(ID_TRIGGER_METH_CHANNEL)) {
        const CPQDIF_E_Vector* list = FindVector(root, tagChannelTriggerIdx);
        // The list is optional: one of another physical type leaves channels null without failing
        // the call.
        if (list && list->GetPhysicalType() == ID_PHYS_TYPE_UNS_INTEGER4) channels = list;
    }
    return ReadTimestamp(root, tagTimeTriggered, triggered) == PQDIFRead::Read;
}

CPQDIF_E_Collection* CPQDIF_R_Observation::GetChannelInstances() const {
    return FindCollection(Root(), tagChannelInstances);
}

CPQDIF_E_Collection* CPQDIF_R_Observation::GetChannelInstance(int instance) const {
    return ArrayItem(GetChannelInstances(), instance, tagOneChannelInst);
}

CPQDIF_E_Collection* CPQDIF_R_Observation::GetSeriesInstance(int instance, int series) const {
    return ArrayItem(FindCollection(GetChannelInstance(instance), tagSeriesInstances), series, tagOneSeriesInstance);
}

int CPQDIF_R_Observation::GetChannelInstanceCount() const { return ChildCount(GetChannelInstances()); }

bool CPQDIF_R_Observation::GetChannelDefnIdx(int instance, int& index) const {
    index = 0;
    std::uint32_t value = 0;
    if (ReadUInt4(GetChannelInstance(instance), tagChannelDefnIdx, value) != PQDIFRead::Read) return false;
    // The call still succeeds with -1, as for 4294967295; DefinitionOf is what turns that into a
    // failure.
    index = value > std::uint32_t(INT_MAX) ? -1 : int(value);
    return true;
}

bool CPQDIF_R_Observation::DefinitionOf(int instance, int& definition) const {
    return GetChannelDefnIdx(instance, definition) && definition >= 0;
}

bool CPQDIF_R_Observation::GetPrimarySeriesIdx(int instance, std::uint32_t& index) const {
    int definition = 0;
    // Without a data source or a usable definition index the chain stops early and index keeps the
    // caller's value.
    return dataSource_ && DefinitionOf(instance, definition) &&
           CPQDIF_R_DataSource(dataSource_).GetPrimarySeriesIdx(definition, index);
}

bool CPQDIF_R_Observation::GetSeriesInfo(int instance, int series, std::uint32_t& units, PQDIFGuid& characteristic,
                                         PQDIFGuid& valueType) const {
    int definition = 0;
    std::uint32_t storageMethod = 0;
    // The data source takes the value type before the characteristic, the reverse of this method's
    // own order. Both are PQDIFGuid, so a swap would compile unnoticed.
    return dataSource_ && DefinitionOf(instance, definition) &&
           CPQDIF_R_DataSource(dataSource_).GetSeriesInfo(definition, series, units, valueType, characteristic,
                                                          storageMethod);
}

bool CPQDIF_R_Observation::GetSeriesBaseQuantity(int instance, int series, double& value) const {
    return ReadReal8(GetSeriesInstance(instance, series), tagSeriesBaseQuantity, value) == PQDIFRead::Read;
}

bool CPQDIF_R_Observation::GetChannelScalar(int instance, const PQDIFGuid& tag, double& value) const {
    const CPQDIF_E_Scalar* scalar = FindScalar(GetChannelInstance(instance), tag);
    return scalar && ScalarAsNumber(*scalar, value);
}

std::unique_ptr<double[]> CPQDIF_R_Observation::GetSeriesValues(int instance, int series, int& count,
                                                                bool noFollow) const {
    if (!wrapped_ || !dataSource_ || instance < 0 || series < 0) return nullptr;
    int definition = 0;
    if (!DefinitionOf(instance, definition)) return nullptr;
    const CPQDIF_R_DataSource dataSource(dataSource_);
    std::string name;
    std::uint32_t phase = 0, measured = 0, units = 0, storageMethod = 0;
    PQDIFGuid quantityType, valueType, characteristic;
    // Both reads must succeed, but only storageMethod is used afterwards; the other outputs just
    // satisfy the calls.
    if (!dataSource.GetChannelInfo(definition, name, phase, quantityType, measured) ||
        !dataSource.GetSeriesInfo(definition, series, units, valueType, characteristic, storageMethod))
        return nullptr;
    const CPQDIF_E_Collection* seriesInstance = GetSeriesInstance(instance, series);
    if (!seriesInstance) return nullptr;

    double scale = 1.0, offset = 0.0;
    bool sharesChannel = false, sharesSeries = false;
    std::uint32_t shareChannel = 0, shareSeries = 0;
    const CPQDIF_E_Vector* values = nullptr;
    // Collects everything before deciding, so the children may stand in any order; of two with the
    // same tag the later one wins.
    for (int k = 0; k < seriesInstance->GetCount(); ++k) {
        const CPQDIF_Element* child = seriesInstance->GetAt(k);
        const PQDIFGuid& tag = child->GetTag();
        if (const auto* scalar = dynamic_cast<const CPQDIF_E_Scalar*>(child)) {
            // Scale and offset of any numeric type: an integer scale must not zero the series.
            double number = 0.0;
            if (!ScalarAsNumber(*scalar, number)) number = 0.0;
            if (tag == tagSeriesScale) scale = number;
            if (tag == tagSeriesOffset) offset = number;
            // A flag records that the index is present, since 0 is itself a valid index.
            if (tag == tagSeriesShareChannelIdx) {
                sharesChannel = true;
                if (!scalar->GetUInt4(shareChannel)) shareChannel = 0;
            }
            if (tag == tagSeriesShareSeriesIdx) {
                sharesSeries = true;
                if (!scalar->GetUInt4(shareSeries)) shareSeries = 0;
            }
        } else if (const auto* vector = dynamic_cast<const CPQDIF_E_Vector*>(child); vector && tag == tagSeriesValues) {
            values = vector;
        }
    }
    if (sharesChannel && sharesSeries) {
        if (noFollow || shareChannel > std::uint32_t(INT_MAX) || shareSeries > std::uint32_t(INT_MAX)) return nullptr;
        // Scale and offset collected above are dropped, as the target applies its own. Passing
        // true makes a target that shares in turn give null, so two series naming each other end
        // after one step.
        return GetSeriesValues(int(shareChannel), int(shareSeries), count, true);
    }
    if (!values) return nullptr;
    return DecodeSeriesValues(definition, storageMethod, scale, offset, *values, count);
}

std::unique_ptr<double[]> CPQDIF_R_Observation::DecodeSeriesValues(int definition, std::uint32_t storageMethod,
                                                                   double scale, double offset,
                                                                   const CPQDIF_E_Vector& values, int& count) const {
    const std::int64_t n = GetSeriesValueCount(storageMethod, values);
    // A count of -1 is given out as 0. Being set before the allocation, count can be above 0 with
    // a null result, so callers must test the pointer.
    count = n > 0 ? int(n) : 0;
    if (n < 1 || !(storageMethod & (kValues | kIncrement))) return nullptr;
    std::unique_ptr<double[]> out;
    // The array starts uninitialised, so each branch below has to write all n elements.
    if (!TryAllocating([&] { out = std::make_unique_for_overwrite<double[]>(std::size_t(n)); })) return nullptr;

    if (!(storageMethod & kScaled)) {
        scale = 1.0;
        offset = 0.0;
    }
    // The ratio call must stay on the left: it changes scale, and with the operands swapped a
    // method with the scaled bit would skip it.
    const bool scaled = ApplyTransducerRatio(definition, scale) || (storageMethod & kScaled);
    const std::span<double> all(out.get(), std::size_t(n));

    if ((storageMethod & kValues) && values.GetPhysicalType() == ID_PHYS_TYPE_TIMESTAMPPQDIF) {
        // Seconds after the observation's start: the load adds the start to each X value.
        PQDIFTimeStamp start;
        ReadTimestamp(Root(), tagTimeStart, start);
        for (int k = 0; k < count; ++k) {
            const PQDIFTimeStamp t = PQDIFTimeStamp::FromBytes(values.GetValuePtr(k));
            // Day and seconds are subtracted apart, so a series may cross midnight: from day 100
            // at 86390 s to day 101 at 10 s is 86400 + (10 - 86390) = 20 s. The signed 64-bit days
            // let a time before the start come out negative.
            all[std::size_t(k)] = double(std::int64_t(t.day) - std::int64_t(start.day)) * 86400.0 + (t.seconds - start.seconds);
        }
        if (scaled) Scale(all, scale, offset);
    } else if (storageMethod & kValues) {
        // 10000 values go as blocks of 4096, 4096 and 1808.
        for (int first = 0; first < count; first += kBlock) {
            const std::span<double> block = all.subspan(std::size_t(first), std::size_t(std::min(kBlock, count - first)));
            // A block that fails to convert is zeroed whole, as its contents may be indeterminate;
            // the other blocks are kept.
            if (!values.GetValuesAsDouble(first, block)) std::fill(block.begin(), block.end(), 0.0);
            if (scaled) Scale(block, scale, offset);
        }
    } else {
        // Each odd value is a run length, the next its step; the lengths made the count, so the
        // runs fill the array exactly.
        std::size_t written = 0;
        double current = 0.0;
        // Value 0 of the vector is not read. With 3, 0.5, 2, 1 from index 1 on, the first run
        // writes 0, 0.5, 1 and hands on 1.5; the second writes 1.5, 2.5. That makes five values,
        // the count found earlier. A length of -1 cannot occur here, since it would have made that
        // count fail, so the cast to size_t below is sound.
        for (int k = 1; k < values.GetCount() && written < all.size(); k += 2) {
            const std::int64_t length = RunLength(ValueAt(values, k));
            // A last run length with no step after it repeats the current value.
            const double step = k + 1 < values.GetCount() ? ValueAt(values, k + 1) : 0.0;
            const std::size_t n = std::min(all.size() - written, std::size_t(length));
            current = FillRun(all.subspan(written, n), current, step);
            written += n;
        }
        // Scaled only after the last run, because current has to carry the unscaled value from one
        // run to the next.
        if (scaled) Scale(all, scale, offset);
    }
    return out;
}

bool CPQDIF_R_Observation::ApplyTransducerRatio(int definition, double& scale) const {
    if (!monitorSettings_) return false;
    const CPQDIF_R_MonitorSettings settings(monitorSettings_);
    PQDIFTimeStamp effective, installed, removed;
    bool useCalibration = false, useTransducer = false;
    if (!settings.GetEffectiveInfo(effective, installed, removed, useCalibration, useTransducer) || !useCalibration)
        return false;
    for (int k = 0; k < settings.GetChannelSettingCount(); ++k) {
        std::uint32_t index = 0, transformerType = 0;
        double systemSide = 0.0, monitorSide = 0.0;
        std::vector<double> response;
        // Compared as 64-bit, so a large unsigned index cannot match by wrapping. A matching
        // setting without transducer information is passed over, and a later one may still serve.
        if (!settings.GetChannelDefnIdx(k, index) || std::int64_t(index) != definition ||
            !settings.GetTransducerInfo(k, transformerType, systemSide, monitorSide, response))
            continue;
        // A ratio over nothing, or one that overflows, would make the whole channel inf or NaN.
        if (systemSide == 0.0) return false;
        // A scale of 2 with a monitor side of 600 and a system side of 5 becomes 240. It is stored
        // only once known to be finite, so a false return leaves the caller's scale as it was.
        const double ratioed = scale * monitorSide / systemSide;
        if (!std::isfinite(ratioed)) return false;
        scale = ratioed;
        return true;
    }
    return false;
}
