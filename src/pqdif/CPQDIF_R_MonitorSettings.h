// What a monitor-settings record holds, read from its tree: when the settings took effect, whether
// calibration and transducers apply, and one setting per channel. A view over a record it does
// not own; absent arrays read as empty ones without changing the record.
#pragma once

#include <cstdint>
#include <vector>

class CPQDIFRecord;
class CPQDIF_E_Collection;
struct PQDIFTimeStamp;

class CPQDIF_R_MonitorSettings {
public:
    explicit CPQDIF_R_MonitorSettings(const CPQDIFRecord* record);

    // Every output cleared first; false unless tagEffective is a timestamp and both flags are
    // BOOLEAN4. Installed and removed are taken when present.
    bool GetEffectiveInfo(PQDIFTimeStamp& effective, PQDIFTimeStamp& installed, PQDIFTimeStamp& removed,
                          bool& useCalibration, bool& useTransducer) const;
    int GetChannelSettingCount() const;
    // 999999999 unless the setting holds its UNS_INTEGER4 index.
    bool GetChannelDefnIdx(int setting, std::uint32_t& index) const;
    // Both ratios REAL8 and the frequency response a REAL8 vector (copied), or false; the
    // transformer type is taken when it is an UNS_INTEGER4.
    bool GetTransducerInfo(int setting, std::uint32_t& transformerType, double& systemSideRatio,
                           double& monitorSideRatio, std::vector<double>& frequencyResponse) const;
    // All six elements with their types, or false; both vectors copied.
    bool GetCalibrationInfo(int setting, double& timeSkew, double& offset, double& ratio, bool& mustUseARCal,
                            std::vector<double>& applied, std::vector<double>& recorded) const;

    CPQDIF_E_Collection* GetChannelSetting(int setting) const;

private:
    CPQDIF_E_Collection* Settings() const;

    const CPQDIFRecord* record_;
};
