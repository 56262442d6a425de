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
#include "stack/CopyOnWrite.h"
#include "stack/DataVector.h"

class CComboBox;
class CEdit;
class CListBox;
class CPQDIFRecord;
class CPQDIF_PC_FlatFile;
class CPQDIF_R_Observation;
class LoadProgress;
class PlotableStackObject;
class Stack;

// A message of the PQDIF reader: the frame's window, "PQDIF Error", the exclamation icon.
void ShowPQDIFError(const std::string& text);

// Has the factory open PQDIF files (type 2012, "*.pqd") with this reader; the program calls it at
// start-up.
void RegisterPQDIFReader();

class PQDIFDataFile : public PathOpenedDataFile {
public:
    PQDIFDataFile();
    ~PQDIFDataFile() override;

    // The whole catalogue; false, after one message, when the file cannot be used.
    bool ReadHeaders(const std::string& path) override;
    // The load dialog, then every chosen channel of every chosen observation onto the frame's
    // stack; one observation opens the new-graph selection afterwards. The dialog's result.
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
    // 0 none, 1 series level, 2 observation level: how loaded axes are per-unitised.
    int GetNormalization() const { return normalization_; }

    // The data sources' descriptions, each with its record index as item data.
    void FillDataSourceCombo(CComboBox& combo) const;
    // The data source chosen in the combo names the items: its name, "<Unnamed>" when it has none;
    // the edit shows it.
    void OnDataSourceChanged(const CComboBox& combo, CEdit& name);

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
    // load reads it; null for an entry that does not exist or a record whose body cannot be read.
    CPQDIF_R_Observation* OpenObservation(int entry);
    // The first channel instance of the current observation made from the definition, the hint
    // when it is one; false when there is none.
    bool FindChannelInstance(int definition, int hint, int& instance) const;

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
    // Every selected channel from one observation entry; the counter advances by one for the
    // entry and one per channel, loaded or not.
    void LoadObservation(int entry, LoadProgress& progress, int& counter, Stack* stack);
    // One channel description from the current observation, as an item of its kind.
    void LoadChannel(int description, const PQDIFObservationInfo& entry, LoadProgress& progress, int& counter,
                     Stack* stack);
    // The item, named and finished; null when the channel is skipped (after its message, if it
    // has one).
    std::unique_ptr<PlotableStackObject> MakeChannelItem(PQDIFChannelDescription d, const PQDIFObservationInfo& entry);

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
    // Of the last data source read; after the load dialog, the name the user confirmed.
    std::string dataSourceName_;
    int normalization_ = 0;
    // The X vectors (and time stamps) of the observation being loaded, which its next channels
    // share when their values are the same.
    std::vector<CopyOnWrite<DataVector>> observationX_;
    std::vector<CopyOnWrite<std::vector<double>>> observationTimes_;
    bool warned_[kWarningCount] = {};

    const std::uint8_t* image_ = nullptr;
    std::size_t imageSize_ = 0;
    std::int64_t decodedBodyLimit_;
};
