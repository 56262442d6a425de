/*
 * Looks up data-source elements in a record's tree by tag. The accessors narrow step by step, from
 * the root to the channel definitions, to one channel, to its series definitions and to one
 * series, and the info methods read single elements from what they find. Nothing is cached, so
 * each call walks the tree again and sees its present state.
 */
#include "pqdif/CPQDIF_R_DataSource.h"

#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/PQDIFElementReads.h"
#include "pqdif/PQDIFIdentifiers.h"

// The record must outlive this view, and its body must have been read or built first: without a
// root GetInfo returns false. A null record is treated like one without a root.
CPQDIF_R_DataSource::CPQDIF_R_DataSource(const CPQDIFRecord* record) : record_(record) {}

bool CPQDIF_R_DataSource::GetInfo(PQDIFDataSourceFields& out) const {
    const CPQDIF_E_Collection* root = record_ ? record_->GetCollection() : nullptr;
    if (!root) return false;
    // One variable serves all three reads. Each field is assigned only after a successful read, so
    // a value left from the tag before never reaches the wrong field.
    PQDIFGuid guid;
    if (ReadGuid(root, tagDataSourceTypeID, guid) == PQDIFRead::Read) out.dataSourceType = guid;
    if (ReadGuid(root, tagVendorID, guid) == PQDIFRead::Read) out.vendor = guid;
    if (ReadGuid(root, tagEquipmentID, guid) == PQDIFRead::Read) out.equipment = guid;
    ReadText(root, tagSerialNumberDS, out.serialNumber);
    ReadText(root, tagVersionDS, out.version);
    ReadText(root, tagNameDS, out.name);
    ReadText(root, tagOwnerDS, out.owner);
    ReadText(root, tagLocationDS, out.location);
    ReadText(root, tagTimeZoneDS, out.timeZone);
    return true;
}

CPQDIF_E_Collection* CPQDIF_R_DataSource::GetChannelDefns() const {
    return FindCollection(record_ ? record_->GetCollection() : nullptr, tagChannelDefns);
}

CPQDIF_E_Collection* CPQDIF_R_DataSource::GetChannelDefn(int channel) const {
    return ArrayItem(GetChannelDefns(), channel, tagOneChannelDefn);
}

CPQDIF_E_Collection* CPQDIF_R_DataSource::GetSeriesDefn(int channel, int series) const {
    return ArrayItem(FindCollection(GetChannelDefn(channel), tagSeriesDefns), series, tagOneSeriesDefn);
}

int CPQDIF_R_DataSource::GetChannelCount() const { return ChildCount(GetChannelDefns()); }

int CPQDIF_R_DataSource::GetSeriesCount(int channel) const {
    return ChildCount(FindCollection(GetChannelDefn(channel), tagSeriesDefns));
}

bool CPQDIF_R_DataSource::GetChannelInfo(int channel, std::string& name, std::uint32_t& phase,
                                         PQDIFGuid& quantityType, std::uint32_t& quantityMeasured) const {
    // Defaults are set before the lookup, so the caller has defined values even when the channel
    // does not exist.
    name.clear();
    phase = 0;
    quantityType = ID_QT_WAVEFORM;
    quantityMeasured = 0;
    const CPQDIF_E_Collection* defn = GetChannelDefn(channel);
    if (!defn) return false;
    ReadText(defn, tagChannelName, name);
    // The phase is required, so a missing one fails too. The two reads after it fail only on a
    // wrong type, and a missing element leaves its default in place.
    if (ReadUInt4(defn, tagPhaseID, phase) != PQDIFRead::Read) return false;
    if (ReadGuid(defn, tagQuantityTypeID, quantityType) == PQDIFRead::Mistyped) return false;
    return ReadUInt4(defn, tagQuantityMeasuredID, quantityMeasured) != PQDIFRead::Mistyped;
}

bool CPQDIF_R_DataSource::GetPrimarySeriesIdx(int channel, std::uint32_t& index) const {
    // No default is set here, so the index means something only when the result is true.
    return ReadUInt4(GetChannelDefn(channel), tagPrimarySeriesIdx, index) == PQDIFRead::Read;
}

bool CPQDIF_R_DataSource::GetSeriesInfo(int channel, int series, std::uint32_t& units, PQDIFGuid& valueType,
                                        PQDIFGuid& characteristic, std::uint32_t& storageMethod) const {
    // The characteristic is the one output without a default; a caller that reuses the variable
    // for several series must reset it.
    units = 0;
    valueType = ID_SERIES_VALUE_TYPE_VAL;
    storageMethod = std::uint32_t(ID_SERIES_METHOD_VALUES);
    const CPQDIF_E_Collection* defn = GetSeriesDefn(channel, series);
    if (!defn) return false;
    return ReadUInt4(defn, tagQuantityUnitsID, units) != PQDIFRead::Mistyped &&
           ReadGuid(defn, tagValueTypeID, valueType) != PQDIFRead::Mistyped &&
           ReadGuid(defn, tagQuantityCharacteristicID, characteristic) != PQDIFRead::Mistyped &&
           ReadUInt4(defn, tagStorageMethodID, storageMethod) != PQDIFRead::Mistyped;
}

bool CPQDIF_R_DataSource::GetSeriesNominalQuantity(int channel, int series, double& value) const {
    // A true result with -1.0 can mean that the element is absent, so a caller that needs the
    // nominal value must check for -1.0 as well as the result.
    value = -1.0;
    const CPQDIF_E_Collection* defn = GetSeriesDefn(channel, series);
    if (!defn) return false;
    return ReadReal8(defn, tagSeriesNominalQuantity, value) != PQDIFRead::Mistyped;
}
