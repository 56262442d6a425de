/*
 * Writes a list of items as one PQDIF file of four linked records: container, data source, monitor
 * settings and observation. Each record is built in memory by a PQDIFRecordBuilder, then written
 * at the position kept in Export, which moves on to where the next record begins. An item's index
 * in the list is its channel number throughout, and its series follow the order of MapSeriesIndex
 * in both the definitions and the values. The first failure ends the writing, and WritePQDIFFile
 * then abandons the file.
 */
#include "pqdif/PQDIFWriter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/Preferences.h"
#include "export/ExportFile.h"
#include "pqdif/PQDIFAlloc.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFLayout.h"
#include "pqdif/PQDIFRecordBuilder.h"
#include "pqdif/PQDIFSeriesInfo.h"
#include "stack/AxisDescriptor.h"
#include "stack/PlotableStackObject.h"

namespace {

// 180 / pi. Y2 values on an axis in degrees are multiplied by it, so a stored 1.5707963 is written
// as about 90.
constexpr double kDegreesPerRadian = 57.29577951;
// The preferences' default.
constexpr double kDefaultBaseFrequency = 60.0;

// Entry i of a collection's entry area; null stays null, so a failed build skips the rest.
std::uint8_t* Entry(std::uint8_t* area, std::uint32_t i) { return area ? area + std::size_t(i) * kPQDIFEntrySize : nullptr; }

// What the record functions share during one export. The file is borrowed from WritePQDIFFile. The
// start is that of the first item and serves as zero for the time values of the other items too.
// The position is where the next record's header goes.
struct Export {
    ExportFile& file;
    std::span<PlotableStackObject* const> items;
    PQDIFTimeStamp now;
    PQDIFTimeStamp start;
    double nominalFrequency = 60.0;
    std::uint32_t position = 0;
};

// The body at position + 64 as one zlib stream, then its header at position; position moves past
// the record. False when anything of that fails or the record would end past an INT4 link.
bool WriteCompressed(Export& e, PQDIFRecordBuilder& body, const PQDIFGuid& type, bool last) {
    if (body.Failed()) return false;
    const std::uint64_t bodyAt = std::uint64_t(e.position) + kPQDIFHeaderSize;
    // The body goes first, leaving room for the header, because the header needs the compressed
    // size and that is known only after the stream is written. With position 500 and 300
    // compressed bytes, the body lies at 564 and the record ends at 864, which is also the
    // header's next link.
    if (!e.file.Seek(bodyAt) || !body.WriteBlocks(e.file, true)) return false;
    const std::uint64_t end = bodyAt + body.RunningSize();
    // Links are signed 4-byte values, so a record may not end past 2147483647. The test also keeps
    // the cast to 32 bits below from losing anything.
    if (end > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
    PQDIFRecordBuilder header;
    header.WriteRecordHeader(body, type, last, e.position, body.ComputeChecksum(PQDIFRecordBuilder::kChecksumCrc32));
    // Goes back to the gap before the body. The file is then left behind the header, not behind
    // the record, so the next record must seek for itself, as this function does.
    if (!e.file.Seek(e.position) || !header.WriteBlocks(e.file, false)) return false;
    e.position = std::uint32_t(end);
    body.Free();
    return true;
}

// Writes at the file's current place without seeking, so it has to come first, on a new file with
// position 0. The entry count given to AllocCollection must cover the indexes used below.
bool WriteContainer(Export& e, const std::string& path) {
    PQDIFRecordBuilder body;
    std::uint8_t* root = body.AllocCollection(7);
    if (std::uint8_t* version = body.AddVectorUInt4(4, tagVersionInfo, Entry(root, 0))) {
        const std::uint32_t v[4] = {1, 5, 1, 5};
        for (int i = 0; i < 4; ++i) StoreLE(version + 4 * i, v[i]);
    }
    body.AddTimeStamp(e.now, tagCreation, Entry(root, 1));
    body.AddTimeStamp(e.now, tagLastSaved, Entry(root, 2));
    SetScalarUInt4(1, tagTimesSaved, Entry(root, 3));
    body.AddVectorString(path, tagFileName, Entry(root, 4));
    // This entry and the next tell a reader how to unpack the later records, which is why the
    // container must be readable without them.
    SetScalarUInt4(ID_COMP_STYLE_RECORDLEVEL, tagCompressionStyleID, Entry(root, 5));
    SetScalarUInt4(ID_COMP_ALG_ZLIB, tagCompressionAlgorithmID, Entry(root, 6));
    if (body.Failed()) return false;
    // Announced as compressed per record, the container itself stays plain, its header first.
    PQDIFRecordBuilder header;
    // No checksum is computed for this record; the field gets 0. The body is written plain, so its
    // running size is already final and the next link can be set before the body is written.
    header.WriteRecordHeader(body, tagContainer, false, e.position, body.ComputeChecksum(PQDIFRecordBuilder::kChecksumNone));
    if (!header.WriteBlocks(e.file, false) || !body.WriteBlocks(e.file, false)) return false;
    e.position += std::uint32_t(kPQDIFHeaderSize) + body.RunningSize();
    return true;
}

bool WriteContainerAndDataSource(Export& e, const std::string& path) {
    if (!WriteContainer(e, path)) return false;
    PQDIFRecordBuilder b;
    std::uint8_t* root = b.AllocCollection(6);
    b.AddGuid(ID_DS_TYPE_MANUAL, tagDataSourceTypeID, Entry(root, 0));
    b.AddGuid(ID_VENDOR_BRANNOCK, tagVendorID, Entry(root, 1));
    b.AddGuid(ID_EQUIP_BRANNOCK_KELM, tagEquipmentID, Entry(root, 2));
    b.AddVectorString("KELM Export", tagNameDS, Entry(root, 3));
    b.AddTimeStamp(e.start, tagEffective, Entry(root, 4));
    std::uint8_t* channels = b.AddCollection(tagChannelDefns, std::uint32_t(e.items.size()), Entry(root, 5));
    for (std::uint32_t i = 0; i < e.items.size(); ++i) {
        const PlotableStackObject* item = e.items[i];
        const std::string name = GetExportChannelName(item);
        // The channel is described by the series written second. That is Y for most kinds, but X
        // for KIND_PROB and KIND_MGDR, whose Y is written first, and Y2 for KIND_HST3.
        const PQDIFSeriesInfo info = GetPQDIFSeriesInfo(item, MapSeriesIndex(item->kind, 1), name);
        std::uint8_t* channel = b.AddCollection(tagOneChannelDefn, 5, Entry(channels, i));
        SetScalarUInt4(info.phase, tagPhaseID, Entry(channel, 0));
        SetScalarUInt4(info.quantityMeasured, tagQuantityMeasuredID, Entry(channel, 1));
        b.AddGuid(info.quantityType, tagQuantityTypeID, Entry(channel, 2));
        b.AddVectorString(name, tagChannelName, Entry(channel, 3));
        // WritePQDIFObservation adds its series instances with the same count and mapping. The two
        // loops must stay in step, or values would be read under another series' definition.
        std::uint8_t* series = b.AddCollection(tagSeriesDefns, item->vectorCount, Entry(channel, 4));
        for (std::uint32_t j = 0; j < item->vectorCount; ++j) {
            const PQDIFSeriesInfo s = GetPQDIFSeriesInfo(item, MapSeriesIndex(item->kind, int(j)), name);
            std::uint8_t* defn = b.AddCollection(tagOneSeriesDefn, 5, Entry(series, j));
            b.AddGuid(s.valueType, tagValueTypeID, Entry(defn, 0));
            b.AddGuid(s.characteristic, tagQuantityCharacteristicID, Entry(defn, 1));
            SetScalarUInt4(s.units, tagQuantityUnitsID, Entry(defn, 2));
            SetScalarUInt4(ID_SERIES_METHOD_VALUES, tagStorageMethodID, Entry(defn, 3));
            SetScalarReal8(s.base, tagSeriesNominalQuantity, Entry(defn, 4));
        }
    }
    return WriteCompressed(e, b, tagRecDataSource, false);
}

bool WritePQDIFMonitorSettings(Export& e) {
    PQDIFRecordBuilder b;
    std::uint8_t* root = b.AllocCollection(6);
    b.AddTimeStamp(e.start, tagEffective, Entry(root, 0));
    b.AddTimeStamp(e.start, tagTimeInstalled, Entry(root, 1));
    SetScalarBool4(0, tagUseCalibration, Entry(root, 2));
    SetScalarBool4(0, tagUseTransducer, Entry(root, 3));
    SetScalarReal8(e.nominalFrequency, tagNominalFrequency, Entry(root, 4));
    std::uint8_t* settings = b.AddCollection(tagChannelSettingsArray, std::uint32_t(e.items.size()), Entry(root, 5));
    for (std::uint32_t i = 0; i < e.items.size(); ++i) {
        std::uint8_t* setting = b.AddCollection(tagOneChannelSetting, 4, Entry(settings, i));
        // Points to the channel definition with the same index in the data source record.
        SetScalarUInt4(i, tagChannelDefnIdx, Entry(setting, 0));
        SetScalarUInt4(0, tagTriggerTypeID, Entry(setting, 1));
        SetScalarReal8(0.0, tagTriggerLow, Entry(setting, 2));
        SetScalarReal8(0.0, tagTriggerHigh, Entry(setting, 3));
    }
    return WriteCompressed(e, b, tagRecMonitorSettings, false);
}

// Item series s as written: the stored floats widened, X as seconds from the start when the item
// has time stamps, a histogram's bin centres as low edges, angles in degrees back to degrees. A
// series the item lacks (or holds fewer values of) reads as zeros, so every series keeps the
// point count.
void SeriesValues(const PlotableStackObject& item, int s, double start, double* out) {
    // The caller provides room for pointCount doubles in out. Exactly that many are written,
    // whichever branch is taken.
    const std::size_t m = item.pointCount;
    auto fill = [&](std::span<const float> v, double factor) {
        const std::size_t have = std::min(m, v.size());
        for (std::size_t k = 0; k < have; ++k) out[k] = double(v[k]) * factor;
        std::fill(out + have, out + m, 0.0);
    };
    if (m == 0) return;
    if (s == 0 && item.HasTimes()) {
        const std::span<const double> t = item.TimeValues();
        const std::size_t have = std::min(m, t.size());
        for (std::size_t k = 0; k < have; ++k) out[k] = t[k] - start;
        std::fill(out + have, out + m, 0.0);
    } else if (item.kind == KIND_HIST && s == 0) {
        // A single bin has no neighbour to take a width from, so its edge is put at half its
        // centre: a centre of 4 gives the edge 2.
        fill(item.XValues(), 1.0);
        // Each edge lies half way to the centre before; the first takes the first bin's width.
        const double h = m == 1 ? out[0] * 0.5 : (out[1] - out[0]) * 0.5;
        // Keeps the centre before, since out[k - 1] already holds an edge when it would be needed.
        // Centres 1, 3, 7 give h = 1 and become the edges 0, 2, 5.
        double previous = out[0];
        out[0] -= h;
        for (std::size_t k = 1; k < m; ++k) {
            const double centre = out[k];
            out[k] = centre - (centre - previous) * 0.5;
            previous = centre;
        }
    } else if (item.kind == KIND_HIST || s == 1) {
        fill(item.YValues(), 1.0);
    } else if (s == 0) {
        fill(item.XValues(), 1.0);
    } else {
        fill(item.Y2Values(), item.axes[2].unitId == UNIT_DEGREES ? kDegreesPerRadian : 1.0);
    }
}

bool WritePQDIFObservation(Export& e) {
    const std::uint32_t triggered = CountTriggerChannels(e.items);
    PQDIFRecordBuilder b;
    // A trigger adds two entries, its time and the channel indexes, at 4 and 5. The channel
    // instances then move from entry 4 to entry 6, so this count and the indexes below change
    // together.
    std::uint8_t* root = b.AllocCollection(triggered ? 7 : 5);
    b.AddVectorString(GetExportObservationName(e.items[0]), tagObservationName, Entry(root, 0));
    b.AddTimeStamp(e.now, tagTimeCreate, Entry(root, 1));
    b.AddTimeStamp(e.start, tagTimeStart, Entry(root, 2));
    SetScalarUInt4(triggered ? ID_TRIGGER_METH_CHANNEL : ID_TRIGGER_METH_NONE, tagTriggerMethodID, Entry(root, 3));
    if (triggered) {
        b.AddTimeStamp(GetTriggerTime(e.items, e.start), tagTimeTriggered, Entry(root, 4));
        // Holds exactly as many indexes as were counted, so the loop below fills the whole vector.
        const std::vector<std::uint32_t> indexes = CollectTriggerChannels(e.items, triggered);
        if (std::uint8_t* p = b.AddVectorUInt4(triggered, tagChannelTriggerIdx, Entry(root, 5)))
            for (std::size_t k = 0; k < indexes.size(); ++k) StoreLE(p + 4 * k, indexes[k]);
    }
    std::uint8_t* instances =
        b.AddCollection(tagChannelInstances, std::uint32_t(e.items.size()), Entry(root, triggered ? 6 : 4));

    std::size_t largest = 0;
    for (const PlotableStackObject* item : e.items) largest = std::max<std::size_t>(largest, item->pointCount);
    // One buffer, sized for the item with the most points, serves the series of every item in
    // turn.
    std::vector<double> work(largest);
    const double start = e.start.ToDouble();
    for (std::uint32_t i = 0; i < e.items.size(); ++i) {
        const PlotableStackObject& item = *e.items[i];
        std::uint8_t* instance = b.AddCollection(tagOneChannelInst, 2, Entry(instances, i));
        SetScalarUInt4(i, tagChannelDefnIdx, Entry(instance, 0));
        std::uint8_t* series = b.AddCollection(tagSeriesInstances, item.vectorCount, Entry(instance, 1));
        // Stops converting values once the builder has failed, as it would drop them anyway.
        // WriteCompressed then reports the failure.
        for (std::uint32_t j = 0; j < item.vectorCount && !b.Failed(); ++j) {
            const int s = MapSeriesIndex(item.kind, int(j));
            std::uint8_t* one = b.AddCollection(tagOneSeriesInstance, 2, Entry(series, j));
            SetScalarReal8(item.bases[s].base, tagSeriesBaseQuantity, Entry(one, 0));
            SeriesValues(item, s, start, work.data());
            // Every series of an item is written with the item's point count, since SeriesValues
            // fills up a shorter one with zeros.
            b.AddVectorReal8(item.pointCount, work.data(), tagSeriesValues, Entry(one, 1));
        }
    }
    return WriteCompressed(e, b, tagRecObservation, true);
}

}  // namespace

int WritePQDIFFile(const std::string& path, std::span<PlotableStackObject* const> items, const Preferences* prefs,
                   std::int64_t now) {
    ExportFile file;
    if (!file.Create(path)) return 0;
    // Stays true for an empty list, which skips the records and goes straight to Finish. The
    // records need at least one item, because the start time and the observation name come from
    // items[0].
    bool written = true;
    if (!items.empty()) {
        Export e{file, items, {}, {}, prefs ? prefs->BaseFrequency : kDefaultBaseFrequency, 0};
        MakePQDIFTimeStamp(e.now, now);
        e.start = GetExportStartTime(*items[0], now);
        const bool allocated = TryAllocating([&] {
            // The order is that of the records in the file, and a failure skips those after it.
            // The observation is last and closes the chain with a next link of 0.
            written = WriteContainerAndDataSource(e, path) && WritePQDIFMonitorSettings(e) && WritePQDIFObservation(e);
        });
        // If the lambda is left before its assignment, written still holds true, so the result of
        // TryAllocating must count as well.
        written = written && allocated;
    }
    if (!written) {
        file.Abandon();
        return 0;
    }
    return file.Finish() ? 1 : 0;
}
