/*
 * Reads monitor settings from a record's tree: the dates and flags at the root, and the transducer
 * and calibration values of single channel settings. Settings finds the array, GetChannelSetting
 * picks one item, and the other methods read elements from it by tag. The record is not owned and
 * must outlive the view.
 */
#include "pqdif/CPQDIF_R_MonitorSettings.h"

#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_E_Collection.h"
#include "pqdif/PQDIFElementReads.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFTimeStamp.h"

CPQDIF_R_MonitorSettings::CPQDIF_R_MonitorSettings(const CPQDIFRecord* record) : record_(record) {}

CPQDIF_E_Collection* CPQDIF_R_MonitorSettings::Settings() const {
    return FindCollection(record_ ? record_->GetCollection() : nullptr, tagChannelSettingsArray);
}

bool CPQDIF_R_MonitorSettings::GetEffectiveInfo(PQDIFTimeStamp& effective, PQDIFTimeStamp& installed,
                                                PQDIFTimeStamp& removed, bool& useCalibration,
                                                bool& useTransducer) const {
    // All outputs are reset first, so a false result does not leave values from an earlier record.
    effective = installed = removed = PQDIFTimeStamp();
    useCalibration = useTransducer = false;
    const CPQDIF_E_Collection* root = record_ ? record_->GetCollection() : nullptr;
    // The effective time is required. The installed and removed times are optional: their results
    // are ignored, and without them the outputs stay at the reset value.
    if (ReadTimestamp(root, tagEffective, effective) != PQDIFRead::Read) return false;
    ReadTimestamp(root, tagTimeInstalled, installed);
    ReadTimestamp(root, tagTimeRemoved, removed);
    // Both flags must be present. If the calibration flag does not read, the transducer flag is
    // not tried and stays false.
    return ReadBool4(root, tagUseCalibration, useCalibration) == PQDIFRead::Read &&
           ReadBool4(root, tagUseTransducer, useTransducer) == PQDIFRead::Read;
}

int CPQDIF_R_MonitorSettings::GetChannelSettingCount() const { return ChildCount(Settings()); }

CPQDIF_E_Collection* CPQDIF_R_MonitorSettings::GetChannelSetting(int setting) const {
    return ArrayItem(Settings(), setting, tagOneChannelSetting);
}

bool CPQDIF_R_MonitorSettings::GetChannelDefnIdx(int setting, std::uint32_t& index) const {
    // Preset to a value other than 0, because 0 is a valid index and could be mistaken for a real
    // channel.
    index = 999999999;
    return ReadUInt4(GetChannelSetting(setting), tagChannelDefnIdx, index) == PQDIFRead::Read;
}

bool CPQDIF_R_MonitorSettings::GetTransducerInfo(int setting, std::uint32_t& transformerType, double& systemSideRatio,
                                                 double& monitorSideRatio,
                                                 std::vector<double>& frequencyResponse) const {
    const CPQDIF_E_Collection* s = GetChannelSetting(setting);
    if (!s) return false;
    // The type is optional and gets no default here, so the caller should preset it.
    ReadUInt4(s, tagXDTransformerTypeID, transformerType);
    // Reads stop at the first failure. If only the frequency response is missing, the result is
    // false although both ratios have been set.
    return ReadReal8(s, tagXDSystemSideRatio, systemSideRatio) == PQDIFRead::Read &&
           ReadReal8(s, tagXDMonitorSideRatio, monitorSideRatio) == PQDIFRead::Read &&
           ReadReal8Vector(s, tagXDFrequencyResponse, frequencyResponse) == PQDIFRead::Read;
}

bool CPQDIF_R_MonitorSettings::GetCalibrationInfo(int setting, double& timeSkew, double& offset, double& ratio,
                                                  bool& mustUseARCal, std::vector<double>& applied,
                                                  std::vector<double>& recorded) const {
    const CPQDIF_E_Collection* s = GetChannelSetting(setting);
    // All six elements are required and no output is preset. They are read in this order up to the
    // first failure, so a missing tagCalRecorded gives false with the five outputs before it
    // already filled.
    return ReadReal8(s, tagCalTimeSkew, timeSkew) == PQDIFRead::Read &&
           ReadReal8(s, tagCalOffset, offset) == PQDIFRead::Read && ReadReal8(s, tagCalRatio, ratio) == PQDIFRead::Read &&
           ReadBool4(s, tagCalMustUseARCal, mustUseARCal) == PQDIFRead::Read &&
           ReadReal8Vector(s, tagCalApplied, applied) == PQDIFRead::Read &&
           ReadReal8Vector(s, tagCalRecorded, recorded) == PQDIFRead::Read;
}
