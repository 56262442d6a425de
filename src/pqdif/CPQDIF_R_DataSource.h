// What a data-source record holds, read from its tree: who made the data, and the channel
// definitions with their series definitions. A view over a record it does not own; every
// operation reports a missing or mistyped element by its result. Absent arrays read as empty
// ones without changing the record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pqdif/PQDIFGuid.h"

class CPQDIFRecord;
class CPQDIF_E_Collection;

// The data source's identification. Each field is set only when its element is there with the
// right type; the texts keep what they held otherwise.
struct PQDIFDataSourceFields {
    std::optional<PQDIFGuid> dataSourceType, vendor, equipment;
    std::string serialNumber, version, name, owner, location, timeZone;
};

class CPQDIF_R_DataSource {
public:
    explicit CPQDIF_R_DataSource(const CPQDIFRecord* record);

    // False without a root.
    bool GetInfo(PQDIFDataSourceFields& out) const;
    int GetChannelCount() const;
    // 0 when the channel definition or its series array is absent.
    int GetSeriesCount(int channel) const;
    // Name "", phase 0, quantity type ID_QT_WAVEFORM and quantity measured 0 unless read. False
    // without the definition or its UNS_INTEGER4 phase, or with a mistyped quantity type or
    // quantity measured (read in that order, the name first).
    bool GetChannelInfo(int channel, std::string& name, std::uint32_t& phase, PQDIFGuid& quantityType,
                        std::uint32_t& quantityMeasured) const;
    bool GetPrimarySeriesIdx(int channel, std::uint32_t& index) const;
    // Units 0, value type ID_SERIES_VALUE_TYPE_VAL, storage method 1 unless read; the
    // characteristic keeps what the caller put there. False without the definition, or at the
    // first mistyped element (the later ones are not read).
    bool GetSeriesInfo(int channel, int series, std::uint32_t& units, PQDIFGuid& valueType,
                       PQDIFGuid& characteristic, std::uint32_t& storageMethod) const;
    // -1.0 unless read; false without the definition, true without the element, else true only
    // for a REAL8.
    bool GetSeriesNominalQuantity(int channel, int series, double& value) const;

    CPQDIF_E_Collection* GetChannelDefns() const;
    CPQDIF_E_Collection* GetChannelDefn(int channel) const;
    CPQDIF_E_Collection* GetSeriesDefn(int channel, int series) const;

private:
    const CPQDIFRecord* record_;
};
