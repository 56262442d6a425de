// Record trees of each kind for the PQDIF reader's tests, fuzz seeds and benchmarks: data sources
// with channel and series definitions, monitor settings, observations with channel and series
// instances, as the byte builder's nodes; and whole files written through the library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/PQDIFByteBuilder.h"
#include "support/PQDIFTestTrees.h"
#include "pqdif/CPQDIF_SP_Nothing.h"
#include "pqdif/CPQDIF_SP_ZLIB.h"
#include "pqdif/CPQDIF_S_FlatFile.h"
#include "pqdif/PQDIFIdentifiers.h"

namespace pqdif_records {

using pqdif_bytes::Bytes;
using pqdif_bytes::Coll;
using pqdif_bytes::Node;

// A GUID takes 16 bytes, more than the 8 an entry can embed, so LayOut stores it in a block of its
// own and links to it. Real8 and Bool4 values fit inside the entry.
inline Node GuidValue(const PQDIFGuid& tag, const PQDIFGuid& value) {
    return pqdif_bytes::Scalar(tag, ID_PHYS_TYPE_GUID, pqdif_bytes::GuidBytes(value));
}
inline Node Real8(const PQDIFGuid& tag, double v) { return pqdif_bytes::Scalar(tag, ID_PHYS_TYPE_REAL8, pqdif_bytes::LE(v)); }
// The flag is widened to 32 bits first, because LE writes as many bytes as its argument has: true
// becomes 01 00 00 00.
inline Node Bool4(const PQDIFGuid& tag, bool v) {
    return pqdif_bytes::Scalar(tag, ID_PHYS_TYPE_BOOLEAN4, pqdif_bytes::LE(std::uint32_t(v)));
}
inline Node Time(const PQDIFGuid& tag, std::uint32_t day, double seconds) {
    return pqdif_bytes::Scalar(tag, ID_PHYS_TYPE_TIMESTAMPPQDIF, pqdif_bytes::Stamp(day, seconds));
}
// A vector of values of type T stored as the physical type.
template <typename T>
Node Values(const PQDIFGuid& tag, std::uint32_t physicalType, const std::vector<T>& values) {
    // T must be as wide as the physical type, and nothing here checks it. The count is in values,
    // not bytes: three doubles give a count of 3 and 24 bytes.
    Bytes bytes;
    for (T v : values) pqdif_bytes::Append(bytes, pqdif_bytes::LE(v));
    return pqdif_bytes::Vec(tag, int(physicalType), std::int32_t(values.size()), bytes);
}
inline Node Real8s(const PQDIFGuid& tag, const std::vector<double>& values) {
    return Values(tag, ID_PHYS_TYPE_REAL8, values);
}

// A series definition; elements left unset are not written.
struct SeriesDefn {
    PQDIFGuid valueType = ID_SERIES_VALUE_TYPE_VAL;
    std::optional<PQDIFGuid> characteristic;
    std::optional<std::uint32_t> units, storageMethod, greekPrefix;
    std::optional<double> nominal;
    std::vector<Node> extra;

    Node ToNode() const {
        Node n = Coll(tagOneSeriesDefn, {GuidValue(tagValueTypeID, valueType)});
        if (characteristic) n.children.push_back(GuidValue(tagQuantityCharacteristicID, *characteristic));
        // These conditions ask whether the optional is set, not what it holds, so units set to 0
        // still writes an element with the value 0.
        if (units) n.children.push_back(pqdif_bytes::UInt4(tagQuantityUnitsID, *units));
        if (storageMethod) n.children.push_back(pqdif_bytes::UInt4(tagStorageMethodID, *storageMethod));
        if (greekPrefix) n.children.push_back(pqdif_bytes::UInt4(tagHintGreekPrefixID, *greekPrefix));
        if (nominal) n.children.push_back(Real8(tagSeriesNominalQuantity, *nominal));
        n.children.insert(n.children.end(), extra.begin(), extra.end());
        return n;
    }
};

inline SeriesDefn Series(const PQDIFGuid& valueType, std::optional<PQDIFGuid> characteristic = std::nullopt) {
    SeriesDefn s;
    s.valueType = valueType;
    s.characteristic = characteristic;
    return s;
}

// A channel left at its defaults is a voltage waveform on phase AN with no series. Reset an
// optional member to leave its element out of the definition.
struct ChannelDefn {
    std::string name = "V1";
    std::optional<std::uint32_t> phase = std::uint32_t(ID_PHASE_AN);
    std::optional<PQDIFGuid> quantityType = ID_QT_WAVEFORM;
    std::optional<std::uint32_t> measured = std::uint32_t(ID_QM_VOLTAGE);
    std::optional<std::uint32_t> primarySeries;
    std::vector<SeriesDefn> series;

    Node ToNode() const {
        Node n = Coll(tagOneChannelDefn, {pqdif_bytes::Text(tagChannelName, name)});
        if (phase) n.children.push_back(pqdif_bytes::UInt4(tagPhaseID, *phase));
        if (quantityType) n.children.push_back(GuidValue(tagQuantityTypeID, *quantityType));
        if (measured) n.children.push_back(pqdif_bytes::UInt4(tagQuantityMeasuredID, *measured));
        if (primarySeries) n.children.push_back(pqdif_bytes::UInt4(tagPrimarySeriesIdx, *primarySeries));
        // The collection of series definitions is written even when there are no series, and then
        // it is empty.
        Node defns = Coll(tagSeriesDefns);
        for (const SeriesDefn& s : series) defns.children.push_back(s.ToNode());
        n.children.push_back(defns);
        return n;
    }
};

inline ChannelDefn Channel(const PQDIFGuid& quantityType, std::vector<SeriesDefn> series, std::string name = "V1") {
    ChannelDefn c;
    c.quantityType = quantityType;
    c.series = std::move(series);
    c.name = std::move(name);
    return c;
}

// The extra elements come before the channel definitions. Channels keep the order given, and that
// position is what ChannelInstance names by its definition index.
inline Node DataSource(const std::vector<ChannelDefn>& channels, std::vector<Node> extra = {}) {
    Node defns = Coll(tagChannelDefns);
    for (const ChannelDefn& c : channels) defns.children.push_back(c.ToNode());
    extra.push_back(defns);
    return Coll(tagRecDataSource, std::move(extra));
}

inline Node SeriesInstance(std::vector<Node> children) { return Coll(tagOneSeriesInstance, std::move(children)); }

// The index is written as given, without a check that the data source has such a channel, so a
// test can also build an instance that refers to a missing one.
inline Node ChannelInstance(std::uint32_t definition, std::vector<Node> seriesInstances, std::vector<Node> extra = {}) {
    extra.push_back(pqdif_bytes::UInt4(tagChannelDefnIdx, definition));
    extra.push_back(Coll(tagSeriesInstances, std::move(seriesInstances)));
    return Coll(tagOneChannelInst, std::move(extra));
}

inline Node Observation(std::vector<Node> instances, std::vector<Node> extra = {}) {
    extra.push_back(Coll(tagChannelInstances, std::move(instances)));
    return Coll(tagRecObservation, std::move(extra));
}

// A channel setting of a definition with a transducer ratio; no frequency response when empty.
inline Node TransducerSetting(std::uint32_t definition, double systemSide, double monitorSide,
                              std::optional<std::vector<double>> response = std::vector<double>{1.0}) {
    Node s = Coll(tagOneChannelSetting, {pqdif_bytes::UInt4(tagChannelDefnIdx, definition),
                                         Real8(tagXDSystemSideRatio, systemSide), Real8(tagXDMonitorSideRatio, monitorSide)});
    // Only std::nullopt leaves the element out; an empty vector still writes one, with a count of
    // 0.
    if (response) s.children.push_back(Real8s(tagXDFrequencyResponse, *response));
    return s;
}

// Each record made here takes effect at the same moment, the start of day 45000. Both flags are
// written even when false, as 0.
inline Node MonitorSettings(std::vector<Node> settings, bool useCalibration = true, bool useTransducer = true) {
    return Coll(tagRecMonitorSettings, {Time(tagEffective, 45000, 0.0), Bool4(tagUseCalibration, useCalibration),
                                        Bool4(tagUseTransducer, useTransducer),
                                        Coll(tagChannelSettingsArray, std::move(settings))});
}

inline Node Container(bool zlib = false) {
    Node c = Coll(tagContainer, {pqdif_bytes::Text(tagFileName, "test.pqd")});
    // These two elements only declare the compression. WriteRecords deflates the bodies by its own
    // zlib argument, so pass the same value to both for a file that matches its container.
    if (zlib) {
        c.children.push_back(pqdif_bytes::UInt4(tagCompressionStyleID, std::uint32_t(ID_COMP_STYLE_RECORDLEVEL)));
        c.children.push_back(pqdif_bytes::UInt4(tagCompressionAlgorithmID, std::uint32_t(ID_COMP_ALG_ZLIB)));
    }
    return c;
}

// Records of one file: each tree with its record type.
using RecordList = std::vector<std::pair<PQDIFGuid, Node>>;

// The records written through the library into an existing file; bodies after the first go
// through zlib when the container says so.
inline bool WriteRecords(const std::string& path, const RecordList& records, bool zlib = false) {
    // Owns the records until WriteFile has returned; pointers only borrows them, in list order.
    // Growing this vector moves the unique_ptrs but not the records, so the addresses already
    // taken stay valid.
    std::vector<std::unique_ptr<CPQDIF_R_General>> owned;
    std::vector<CPQDIF_R_General*> pointers;
    for (const auto& [type, root] : records) {
        // The root must be a collection node, because RecordOf casts the converted element to a
        // collection without checking its kind.
        owned.push_back(pqdif_trees::RecordOf(type, root));
        pointers.push_back(owned.back().get());
    }
    CPQDIF_S_FlatFile file;
    if (!file.Open(path, false)) return false;
    // Both processors are destroyed before file, which is declared above them. WriteFile clears
    // the stream's processor before it returns, so the file keeps no pointer to either.
    CPQDIF_SP_Nothing copy;
    CPQDIF_SP_ZLIB deflate;
    // The container belongs first in the list, since WriteFile copies the first body unchanged
    // whichever processor is passed. The cast gives both branches of the conditional the base
    // type.
    return pqdif_trees::WriteFile(file, pointers, zlib ? static_cast<CPQDIF_StreamProcessor&>(deflate) : copy);
}

}  // namespace pqdif_records
