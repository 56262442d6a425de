// An observation record read through the data source and monitor settings that describe it: its
// name, times and trigger, its channel instances, and any series as doubles (shares followed,
// storage methods expanded, scale, offset and the transducer ratio applied). It holds pointers
// to records the file's controller owns and changes none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pqdif/PQDIFGuid.h"

class CPQDIFRecord;
class CPQDIF_E_Collection;
class CPQDIF_E_Vector;
struct PQDIFTimeStamp;

class CPQDIF_R_Observation {
public:
    explicit CPQDIF_R_Observation(CPQDIFRecord* wrapped);

    void SetDataSource(CPQDIFRecord* dataSource) { dataSource_ = dataSource; }
    void SetMonitorSettings(CPQDIFRecord* monitorSettings) { monitorSettings_ = monitorSettings; }

    // Times zeroed and the name emptied first; false for a start or creation time that is not a
    // timestamp, or a name that is not text.
    bool GetObservationInfo(PQDIFTimeStamp& start, PQDIFTimeStamp& created, std::string& name) const;
    // Outputs cleared first. False without an UNS_INTEGER4 trigger method, and then without a
    // trigger time (the method is given out even so). For ID_TRIGGER_METH_CHANNEL the
    // UNS_INTEGER4 vector of triggering channel instances, when there is one.
    bool GetTriggerInfo(std::uint32_t& method, const CPQDIF_E_Vector*& channels, PQDIFTimeStamp& triggered) const;
    int GetChannelInstanceCount() const;
    // 0 unless the instance holds its UNS_INTEGER4 index; one beyond INT_MAX reads as -1.
    bool GetChannelDefnIdx(int instance, int& index) const;
    // Both through the instance's channel definition in the data-source record.
    bool GetPrimarySeriesIdx(int instance, std::uint32_t& index) const;
    bool GetSeriesInfo(int instance, int series, std::uint32_t& units, PQDIFGuid& characteristic,
                       PQDIFGuid& valueType) const;
    bool GetSeriesBaseQuantity(int instance, int series, double& value) const;
    // A scalar of the instance as a number, of any integer or real type.
    bool GetChannelScalar(int instance, const PQDIFGuid& tag, double& value) const;

    // The series' values, or null for a series that cannot be decoded; count is written only
    // when the decoding runs. A series sharing another's values gives that one's, decoded by its
    // own definition and instance, unless noFollow is set: shares are followed one level only.
    std::unique_ptr<double[]> GetSeriesValues(int instance, int series, int& count, bool noFollow = false) const;
    // The values vector under the storage method, scaled when the method says so or a
    // transducer ratio applies. Timestamps become seconds after the observation's start.
    std::unique_ptr<double[]> DecodeSeriesValues(int definition, std::uint32_t storageMethod, double scale,
                                                 double offset, const CPQDIF_E_Vector& values, int& count) const;
    // scale x monitor-side / system-side ratio of the first channel setting of the definition
    // with transducer information, when the monitor settings use calibration; false (scale
    // kept) otherwise, and for a ratio that is 0 or gives a scale that is not finite.
    bool ApplyTransducerRatio(int definition, double& scale) const;

    CPQDIF_E_Collection* GetChannelInstances() const;
    CPQDIF_E_Collection* GetChannelInstance(int instance) const;
    CPQDIF_E_Collection* GetSeriesInstance(int instance, int series) const;

private:
    CPQDIF_E_Collection* Root() const;
    // The instance's channel definition index, when it has one of 0 or more.
    bool DefinitionOf(int instance, int& definition) const;

    CPQDIFRecord* dataSource_ = nullptr;
    CPQDIFRecord* monitorSettings_ = nullptr;
    CPQDIFRecord* wrapped_;
};

// Values a vector stands for under a storage method: its count with ID_SERIES_METHOD_VALUES; the
// sum of its run lengths (values 1, 3, 5, ..., truncated, a negative one counting 0) with
// ID_SERIES_METHOD_INCREMENT; else 0. -1 when a length is not finite or the sum passes
// kMaxDerivedPoints: no array is made for it.
std::int64_t GetSeriesValueCount(std::uint32_t storageMethod, const CPQDIF_E_Vector& values);
