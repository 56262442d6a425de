// The reader of PQDIF files (IEEE 1159.3). It opens its file itself: ReadHeaders reads every
// record with its body, checks the order of the records and builds the catalogue the load dialog
// shows. The file stays open, every record in memory, until the reader is deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pqdif/PQDIFCatalog.h"
#include "readers/DataFile.h"

class CListBox;
class CPQDIFRecord;
class CPQDIF_PC_FlatFile;
class CPQDIF_R_Observation;

// A message of the PQDIF reader: the frame's window, "PQDIF Error", the exclamation icon.
void ShowPQDIFError(const std::string& text);

class PQDIFDataFile : public PathOpenedDataFile {
public:
    PQDIFDataFile();
    ~PQDIFDataFile() override;

    // The whole catalogue; false, after one message, when the file cannot be used.
    bool ReadHeaders(const std::string& path) override;
    int Load(FrameServices* frame) override;

    // ReadHeaders reads this image instead of the named file; the caller keeps it alive as long
    // as the reader.
    void SetMemoryImage(const std::uint8_t* image, std::size_t size);
    // No body decodes to more bytes than this.
    void SetDecodedBodyLimit(std::int64_t bytes) { decodedBodyLimit_ = bytes; }

    std::vector<PQDIFChannelDescription> GetChannelDescriptions() const { return channels_; }
    std::vector<PQDIFObservationInfo> GetObservations() const { return observations_; }
    const std::vector<PQDIFDataSourceInfo>& GetDataSources() const { return dataSources_; }
    const std::string& GetDataSourceName() const { return dataSourceName_; }

    void SetSelectedChannels(std::vector<int> channels) { selectedChannels_ = std::move(channels); }
    // The item data of every selected row of the list, in list order.
    void SetSelectedObservations(const CListBox& list);
    const std::vector<int>& GetSelectedChannels() const { return selectedChannels_; }
    const std::vector<int>& GetSelectedObservations() const { return selectedObservations_; }

    // A new observation view over the record, linked to the current data-source and
    // monitor-settings records; the previous view is deleted.
    void SetCurrentObservation(CPQDIFRecord* record);
    CPQDIF_R_Observation* GetCurrentObservation() const { return observation_.get(); }
    // The view over an observation entry's record, linked to the records its entry names, as a
    // load reads it; null for an entry that does not exist.
    CPQDIF_R_Observation* OpenObservation(int entry);

private:
    // The warnings shown at most once per file opened.
    enum Warning {
        kWarnFewSeries,
        kWarnNoIndependent,
        kWarnNoFrequency,
        kWarnNoDependent,
        kWarnEmptySeries,
        kWarnPointMismatch,
        kWarningCount
    };
    // Shows the text unless the warning was shown before for this file.
    void WarnOnce(Warning warning, const std::string& text);
    // The record with its body, or, when the body cannot be read, as its header has it.
    CPQDIFRecord* RecordAt(int index) const;
    void ReadDataSource(int record);
    void ReadChannelDefinitions(int dataSourceRecord);
    void ReadMonitorSettings();
    void ReadObservation(int record, int monitorSettingsRecord, int dataSourceRecord);

    // Declared first, so it goes last: the records below belong to it.
    std::unique_ptr<CPQDIF_PC_FlatFile> controller_;
    CPQDIFRecord* dataSource_ = nullptr;
    CPQDIFRecord* monitorSettings_ = nullptr;
    std::unique_ptr<CPQDIF_R_Observation> observation_;
    std::vector<PQDIFDataSourceInfo> dataSources_;
    std::vector<PQDIFObservationInfo> observations_;
    std::vector<PQDIFChannelDescription> channels_;
    std::vector<int> selectedChannels_;
    std::vector<int> selectedObservations_;
    std::string dataSourceName_;  // of the last data source read
    bool warned_[kWarningCount] = {};

    const std::uint8_t* image_ = nullptr;
    std::size_t imageSize_ = 0;
    std::int64_t decodedBodyLimit_;
};
