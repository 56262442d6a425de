/*
 * Reads a PQDIF file in two passes. ReadHeaders opens it through a record controller and walks the
 * records in file order, filling the lists of data sources, observations and loadable channels.
 * Load then runs the dialog and makes one stack item per chosen observation and channel:
 * OpenObservation brings back the records, and MakeChannelItem reads the series and shapes them
 * for the item's kind. The current data source, monitor settings and observation view are shared
 * members, so ReadHeaders must succeed first, and the record pointers last no longer than the
 * controller that gave them.
 */
#include "pqdif/PQDIFDataFile.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "common/FrameServices.h"
#include "common/KelmHelpers.h"
#include "platform/BusyGate.h"
#include "platform/Controls.h"
#include "platform/Numbers.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_Factory.h"
#include "pqdif/CPQDIF_PC_FlatFile.h"
#include "pqdif/CPQDIF_R_DataSource.h"
#include "pqdif/CPQDIF_R_MonitorSettings.h"
#include "pqdif/CPQDIF_R_Observation.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/CPQDIFDialogT.h"
#include "pqdif/PQDIFElementReads.h"
#include "pqdif/PQDIFLimits.h"
#include "readers/DataFileFactory.h"
#include "readers/LoadDialog.h"
#include "res/StringIds.h"
#include "stack/Hist3DStackObject.h"
#include "stack/HistogramStackObject.h"
#include "stack/MagDurStackObject.h"
#include "stack/ProbabilityStackObject.h"
#include "stack/ScanStackObject.h"
#include "stack/SpectrumStackObject.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "stack/TrendStackObject.h"
#include "stack/WaveStackObject.h"
#include "stack/XYStackObject.h"

namespace {

CWnd* FrameWindow() {
    FrameServices* frame = GetFrameServices();
    return frame ? frame->GetFrameWindow() : nullptr;
}

// A null record gives a default GUID, so ReadHeaders can compare the result without a null test of
// its own.
PQDIFGuid TypeOf(const CPQDIFRecord* record) {
    PQDIFGuid type;
    if (record) record->GetTypeTag(type);
    return type;
}

// The text belongs to the dictionary's rows and outlives the call, so it can go straight into a
// format's %s.
const char* NameOf(const PQDIFGuid& id) { return g_TagDictionary.GetGuidIdName(id); }

// What ReadChannelDefinitions reads of one series definition.
struct SeriesFields {
    std::uint32_t units = 0;
    PQDIFGuid valueType;
    PQDIFGuid characteristic = ID_QC_NONE;
    std::uint32_t storageMethod = 0;
};

// The fields of one axis of a description from its series definition.
void SetAxis(PQDIFChannelDescription& d, int axis, const CPQDIF_R_DataSource& source, int channel, int series,
             const SeriesFields& fields) {
    const auto a = std::size_t(axis);
    d.unitTextId[a] = MapQuantityUnits(fields.units);
    std::uint32_t prefix = 0;
    // A series without a readable prefix gets PREFIX_NONE, not the 0 that prefix starts with.
    d.metricPrefix[a] = ReadUInt4(source.GetSeriesDefn(channel, series), tagHintGreekPrefixID, prefix) == PQDIFRead::Read
                            ? MapGreekPrefix(prefix)
                            : std::uint16_t(PREFIX_NONE);
    // A failed call gives 1.0; a successful one gives what nominal then holds, still -1.0 if it
    // was left alone. UsableBase later refuses -1.0, so the item's base stays 1.0 in both cases.
    double nominal = -1.0;
    d.nominalQuantity[a] = source.GetSeriesNominalQuantity(channel, series, nominal) ? nominal : 1.0;
    d.valueType[a] = fields.valueType;
    d.characteristic[a] = fields.characteristic;
    d.pqdifUnits[a] = fields.units;
}

}  // namespace

void ShowPQDIFError(const std::string& text) {
    GetUi().MessageBox(FrameWindow(), "PQDIF Error", text, MB_OK | MB_ICONEXCLAMATION);
}

void RegisterPQDIFReader() {
    // The maker ignores its argument; a new reader knows no file until ReadHeaders is called.
    RegisterDataFileMaker(ReaderKind::PQDIF, [](int) -> std::unique_ptr<DataFile> { return std::make_unique<PQDIFDataFile>(); });
}

// Starts at the largest body allowed; ReadHeaders passes the limit to the controller before it
// opens the file.
PQDIFDataFile::PQDIFDataFile() : decodedBodyLimit_(kPQDIFMaxDecodedBody) {}

PQDIFDataFile::~PQDIFDataFile() = default;

// Keeps the pointer, not a copy, so the bytes must stay in place while the reader may use them.
// Call it before ReadHeaders, which hands the image to the controller ahead of Open.
void PQDIFDataFile::SetMemoryImage(const std::uint8_t* image, std::size_t size) {
    image_ = image;
    imageSize_ = size;
}

// Gives one message per kind of warning and file: ReadHeaders clears the flags, and loading goes
// on with the same ones. A hundred empty series thus give one box.
void PQDIFDataFile::WarnOnce(Warning warning, const std::string& text) {
    if (warned_[warning]) return;
    ShowPQDIFError(text);
    warned_[warning] = true;
}

CPQDIFRecord* PQDIFDataFile::RecordAt(int index) const {
    if (!controller_) return nullptr;
    // A record whose body can't be had still comes back without it, so that its type can be told.
    CPQDIFRecord* record = controller_->GetRecordWithBody(index);
    return record ? record : controller_->GetRecord(index);
}

void PQDIFDataFile::SetCurrentObservation(CPQDIFRecord* record) {
    // Drops the old view before the new one is made; the assignment alone would build the new one
    // first.
    observation_.reset();
    observation_ = std::make_unique<CPQDIF_R_Observation>(record);
    // The view gets whatever source and settings are current, so callers set dataSource_ and
    // monitorSettings_ before calling.
    if (dataSource_) observation_->SetDataSource(dataSource_);
    if (monitorSettings_) observation_->SetMonitorSettings(monitorSettings_);
}

// Makes an entry's observation current again, with the data source and monitor settings that were
// in force when ReadHeaders met it. The entry is an index into observations_; one out of range
// gives null.
CPQDIF_R_Observation* PQDIFDataFile::OpenObservation(int entry) {
    if (!controller_ || entry < 0 || std::size_t(entry) >= observations_.size()) return nullptr;
    const PQDIFObservationInfo& e = observations_[std::size_t(entry)];
    // -1 means no settings and 0 is the container, so neither is fetched.
    const bool hasSettings = e.monitorSettingsRecord > 0;
    CPQDIFRecord* settings = hasSettings ? controller_->GetRecordWithBody(e.monitorSettingsRecord) : nullptr;
    CPQDIFRecord* source = controller_->GetRecordWithBody(e.dataSourceRecord);
    CPQDIFRecord* record = controller_->GetRecordWithBody(e.observationRecord);
    // Without the records whose bodies say what the values are, there is nothing to read.
    if ((hasSettings && !settings) || !source || !record) return nullptr;
    // The members change once the needed records are in hand, so a failure leaves the former
    // observation in place. Null settings are stored too, which clears those of the observation
    // before.
    monitorSettings_ = settings;
    dataSource_ = source;
    SetCurrentObservation(record);
    return observation_.get();
}

// Finds which instance of the current observation carries a channel definition. Several harmonic
// instances can share one definition, so the listed instance is tried first: with definition 2 at
// instances 4 and 5, hint 5 gives 5 where a plain search would stop at 4.
bool PQDIFDataFile::FindChannelInstance(int definition, int hint, int& instance) const {
    if (!observation_) return false;
    const int count = observation_->GetChannelInstanceCount();
    // An instance without its definition index reads as definition 0, as the view gives it.
    auto definitionOf = [&](int k) {
        int index = 0;
        observation_->GetChannelDefnIdx(k, index);
        return index;
    };
    if (hint >= 0 && hint < count && definitionOf(hint) == definition) {
        instance = hint;
        return true;
    }
    // A hint that belongs to another definition falls back to the first instance that fits. If
    // there is none, the result is false and instance is unchanged.
    for (int k = 0; k < count; ++k) {
        if (definitionOf(k) == definition) {
            instance = k;
            return true;
        }
    }
    return false;
}

void PQDIFDataFile::FillDataSourceCombo(CComboBox& combo) const {
    combo.ResetContent();
    // The row carries the record index as item data, so OnDataSourceChanged doesn't depend on the
    // order of the rows.
    for (const PQDIFDataSourceInfo& source : dataSources_)
        combo.SetItemData(combo.AddString(source.description), source.recordIndex);
}

void PQDIFDataFile::OnDataSourceChanged(const CComboBox& combo, CEdit& name) {
    const int row = combo.GetCurSel();
    // With no row selected the value is CB_ERR, which matches no source because their record
    // indexes start at 1; the name then ends up empty.
    const std::intptr_t record = row >= 0 ? combo.GetItemData(row) : std::intptr_t(CB_ERR);
    dataSourceName_.clear();
    for (const PQDIFDataSourceInfo& source : dataSources_) {
        if (source.recordIndex != record) continue;
        dataSourceName_ = source.name.empty() ? LoadString(IDS_UNNAMED) : source.name;
        break;
    }
    name.SetWindowText(dataSourceName_);
}

void PQDIFDataFile::SetSelectedObservations(const CListBox& list) {
    selectedObservations_.clear();
    // Takes the item data and not the row number. OpenObservation later uses the value as an index
    // into observations_ and checks its range.
    for (int row : list.GetSelItems()) selectedObservations_.push_back(int(list.GetItemData(row)));
}

// Gives true when the file has a data source, an observation and a channel to load. False follows
// a message box, and the lists may then hold part of the file.
bool PQDIFDataFile::ReadHeaders(const std::string& path) {
    for (bool& w : warned_) w = false;
    SetPath(path);
    // The view and the two pointers refer to records of the controller, so they go before it does.
    observation_.reset();
    dataSource_ = monitorSettings_ = nullptr;
    controller_.reset();

    // The factory gives the base type. Ownership moves to controller_ once the cast succeeds; an
    // object of another type stays with made, and the null controller_ ends the read.
    std::unique_ptr<CPQDIF_PersistController> made = g_PQDIFFactory.CreatePersistController(0);
    if (auto* flat = dynamic_cast<CPQDIF_PC_FlatFile*>(made.get())) {
        made.release();
        controller_.reset(flat);
    }
    if (!controller_) {
        ShowPQDIFError("Can't create the file controller");
        return false;
    }
    // Name, image and limit have to be in place before Open reads.
    controller_->SetFileName(path);
    if (image_) controller_->SetMemoryImage(image_, imageSize_);
    controller_->SetDecodedBodyLimit(decodedBodyLimit_);
    // Whatever records Open managed to read are checked below; its result adds nothing.
    controller_->Open();

    const int count = controller_->GetRecordCount();
    LoadProgress progress(FrameWindow(), "KELM - Reading PQDIF Headers");
    progress.SetRange(count);
    progress.SetPos(0);
    progress.SetStatusText("container record");
    // The least that can load is a container, a data source and an observation.
    if (count < 3) {
        ShowPQDIFError("Not enough records in this file");
        return false;
    }
    if (TypeOf(RecordAt(0)) != tagContainer) {
        ShowPQDIFError("Missing container record");
        return false;
    }
    progress.SetPos(1);

    dataSources_.clear();
    observations_.clear();
    channels_.clear();
    // 0 is the container's index, so for the data source it stands for none met so far.
    int dataSourceRecord = 0, monitorSettingsRecord = 0;
    for (int i = 1; i < count; ++i) {
        CPQDIFRecord* record = RecordAt(i);
        const PQDIFGuid type = TypeOf(record);
        if (type == tagRecDataSource) {
            progress.SetStatusText("data source record");
            // Monitor settings count for the data source before them, so a new source starts with
            // none. dataSource_ is set ahead of ReadDataSource, which reads through it.
            monitorSettingsRecord = -1;
            monitorSettings_ = nullptr;
            dataSource_ = record;
            ReadDataSource(i);
            dataSourceRecord = i;
        } else if (type == tagRecMonitorSettings) {
            progress.SetStatusText("monitor settings record");
            monitorSettings_ = record;
            ReadMonitorSettings();
            monitorSettingsRecord = i;
        } else if (type == tagRecObservation) {
            progress.SetStatusText("observation record");
            // The view must exist before ReadObservation, which looks for harmonic instances
            // through it.
            SetCurrentObservation(record);
            ReadObservation(i, monitorSettingsRecord, dataSourceRecord);
        } else if (type == tagContainer) {
            ShowPQDIFError(
                "Another container record was found in the file.\nLoading may proceed, but please inform\nthe PQDIF "
                "writer about this problem.\nNote that multiple data sources should not\nhave separate container "
                "records in the file.");
        } else {
            ShowPQDIFError("Unrecognized record type");
            return false;
        }
        progress.SetPos(i + 1);
        // dataSourceRecord doesn't fall back to 0 once set, so this test can stop the loop at
        // record 1 alone.
        if (dataSourceRecord <= 0) {
            ShowPQDIFError("The first record (after container) must be a data source");
            return false;
        }
    }
    if (dataSources_.empty()) {
        ShowPQDIFError("No data source records");
        return false;
    }
    if (observations_.empty()) {
        ShowPQDIFError("No observation records");
        return false;
    }
    if (channels_.empty()) {
        ShowPQDIFError("No usable series definitions");
        return false;
    }
    return true;
}

// Adds the current source to the list with a one-line description, then reads its channels. Parts
// the file leaves out are left out here too; a full text has the form "Plant (date zone)  Loc:
// Hall  Type: MANUAL" with vendor and equipment after it.
void PQDIFDataFile::ReadDataSource(int record) {
    const CPQDIF_R_DataSource source(dataSource_);
    PQDIFDataSourceFields fields;
    source.GetInfo(fields);
    std::string description = fields.name;
    PQDIFTimeStamp effective;
    if (ReadTimestamp(dataSource_ ? dataSource_->GetCollection() : nullptr, tagEffective, effective) == PQDIFRead::Read) {
        std::string date;
        effective.FormatDate(date);
        description += " (" + date;
        if (!fields.timeZone.empty()) description += " " + fields.timeZone;
        description += ")";
    }
    if (!fields.location.empty()) description += "  Loc: " + fields.location;
    // An identifier the file leaves out says nothing; one the dictionary lacks shows as unknown.
    if (fields.dataSourceType) description += "  Type: " + StripIdPrefix(NameOf(*fields.dataSourceType), "ID_DS_TYPE_");
    if (fields.vendor) description += "  Vendor: " + StripIdPrefix(NameOf(*fields.vendor), "ID_VENDOR_");
    if (fields.equipment) description += "  Equip: " + StripIdPrefix(NameOf(*fields.equipment), "ID_EQUIP_");
    dataSources_.push_back({record, description, fields.name});
    // Holds the last source read until OnDataSourceChanged or Load sets another.
    dataSourceName_ = fields.name;
    ReadChannelDefinitions(record);
}

// Makes the channel descriptions of the current data source. Per channel it classifies the
// quantity type, reads the series definitions, picks one as X, and pairs the others into Y, or
// into Y and third. A channel that doesn't fit is left out and the loop goes on with the next.
void PQDIFDataFile::ReadChannelDefinitions(int dataSourceRecord) {
    const CPQDIF_R_DataSource source(dataSource_);
    const int channelCount = source.GetChannelCount();
    for (int c = 0; c < channelCount; ++c) {
        std::string name;
        std::uint32_t phase = 0, measured = 0;
        PQDIFGuid quantityType;
        source.GetChannelInfo(c, name, phase, quantityType, measured);
        const std::optional<PQDIFQuantityClass> type = ClassifyQuantityType(quantityType);
        if (!type) continue;

        PQDIFChannelDescription d;
        d.dataSourceRecord = dataSourceRecord;
        const int n = source.GetSeriesCount(c);
        if (n < 2) {
            WarnOnce(kWarnFewSeries, "Channel definition found with less than two series definitions\nThis channel will be ignored.");
            continue;
        }
        d.filePath = GetPath();
        d.kind = type->kind;
        d.kindTag = KindTag(d.kind);
        d.displayName = BuildChannelDisplayName(name, phase);

        // The fields of the whole channel are read before any pairing, since X may stand after its
        // Y series.
        std::vector<SeriesFields> series(static_cast<std::size_t>(n));
        // firstOfXType is the first series with X's value type, x the first that also has the
        // needed characteristic. They can differ when the kind needs ID_QC_FREQUENCY: a plain VAL
        // followed by a VAL with the frequency gives 0 and 1.
        int x = -1, firstOfXType = -1;
        for (int j = 0; j < n; ++j) {
            SeriesFields& s = series[std::size_t(j)];
            source.GetSeriesInfo(c, j, s.units, s.valueType, s.characteristic, s.storageMethod);
            if (s.valueType != type->xValueType) continue;
            if (firstOfXType < 0) firstOfXType = j;
            if (x < 0 && (!type->xNeedsFrequency || s.characteristic == ID_QC_FREQUENCY)) x = j;
        }
        if (firstOfXType < 0) {
            WarnOnce(kWarnNoIndependent,
                     StrPrintf("A quantity type %s\nrequires a value type %s\nfor the independent series definition.\n"
                               "This was not found for '%s'\n\nKELM must ignore this channel.",
                               NameOf(quantityType), NameOf(type->xValueType), name.c_str()));
            continue;
        }
        if (x < 0) {
            // Unlike the checks above, this one keeps the channel and takes the first series of
            // X's value type.
            x = firstOfXType;
            WarnOnce(kWarnNoFrequency,
                     StrPrintf("ID_QT_RESPONSE requires ID_QC_FREQUENCY\non one of the series definitions.\nThis was not "
                               "found for '%s'\n\nKELM will continue loading, assuming that the first\nseries "
                               "definition is the frequency.",
                               name.c_str()));
        }
        d.channelDefinition = c;
        d.xSeries = x;
        // Set once, ahead of the pairing: d is copied into the list below, so each description of
        // the channel carries this X.
        SetAxis(d, kAxisX, source, c, x, series[std::size_t(x)]);

        // Each dependent series (with its third, when the kind has one) makes a description of
        // its own; all share the X series.
        const bool thirdWanted = type->thirdValueType != kNoThirdSeriesMarker;
        int y = -1, third = -1;
        bool added = false;
        for (int j = 0; j < n; ++j) {
            if (j == x) continue;
            const SeriesFields& s = series[std::size_t(j)];
            int axis = -1;
            // Y is tried first, so a series that fits both roles becomes Y. With
            // kAnyValueTypeMarker, a log of TIME, MIN, MAX and AVG gives three descriptions, one
            // for each series after TIME.
            if (y < 0 && (s.valueType == type->yValueType || type->yValueType == kAnyValueTypeMarker)) {
                y = j;
                axis = kAxisY;
            } else if (third < 0 && thirdWanted && s.valueType == type->thirdValueType) {
                third = j;
                axis = kAxisThird;
            }
            if (axis >= 0) {
                // A transfer function in the Y or third series makes the item a scan, whatever
                // kind its quantity type gave.
                if (s.characteristic == ID_QC_TRANSFERFUNC) {
                    d.kind = KIND_SCAN;
                    d.kindTag = KindTag(KIND_SCAN);
                }
                SetAxis(d, axis, source, c, j, s);
                if (axis == kAxisY) {
                    d.ySeries = j;
                    d.measuredName = BuildMeasuredName(measured, s.valueType);
                    d.quantityType = quantityType;
                    d.phase = phase;
                    d.quantityMeasured = measured;
                } else {
                    d.thirdSeries = j;
                }
            }
            // Waits for the third series when the kind has one; the two may come in either order.
            if (y < 0 || (thirdWanted && third < 0)) continue;
            channels_.push_back(d);
            // Starts the next pair. A Y still without its third at the end is dropped, with no
            // message if an earlier pair was complete.
            y = third = -1;
            added = true;
        }
        if (added) continue;
        if (!thirdWanted) {
            // This text and the one below share a flag, so a file shows whichever comes up first.
            WarnOnce(kWarnNoDependent,
                     StrPrintf("Channel '%s' of quantity type %s\nis missing a value type %s\nfor the dependent "
                               "variable (Y).\n\nKELM must ignore this channel.",
                               name.c_str(), NameOf(quantityType), NameOf(type->yValueType)));
        } else {
            WarnOnce(kWarnNoDependent,
                     StrPrintf("Channel '%s' of quantity type %s\nneeds two value types for dependent variables (Y)\n"
                               "\t%s\n\t%s\nOne or both of these is missing.\n\nKELM must ignore this channel.",
                               name.c_str(), NameOf(quantityType), NameOf(type->yValueType),
                               NameOf(type->thirdValueType)));
        }
    }
}

// Looks for settings the program can't apply and reports them; it changes no member. The record's
// two use flags decide first: with neither calibration nor transducer in use there is nothing to
// look at.
void PQDIFDataFile::ReadMonitorSettings() {
    const CPQDIF_R_MonitorSettings settings(monitorSettings_);
    PQDIFTimeStamp effective, installed, removed;
    bool useCalibration = false, useTransducer = false;
    settings.GetEffectiveInfo(effective, installed, removed, useCalibration, useTransducer);
    const int count = settings.GetChannelSettingCount();
    if (!(useCalibration || useTransducer) || count <= 0) return;
    // Only what the program cannot apply is looked at, each said once per record.
    bool toldAR = false, toldResponse = false;
    for (int k = 0; k < count; ++k) {
        double skew = 0.0, offset = 0.0, ratio = 0.0;
        bool mustUseAR = false;
        std::vector<double> applied, recorded;
        // The order matters: mustUseAR here, and response below, are looked at after their call
        // has succeeded, and a message already shown saves the call.
        if (useCalibration && !toldAR &&
            settings.GetCalibrationInfo(k, skew, offset, ratio, mustUseAR, applied, recorded) && mustUseAR) {
            ShowPQDIFError("AR calibration not supported in KELM");
            toldAR = true;
        }
        std::uint32_t transformerType = 0;
        double systemSide = 0.0, monitorSide = 0.0;
        std::vector<double> response;
        if (useTransducer && !toldResponse &&
            settings.GetTransducerInfo(k, transformerType, systemSide, monitorSide, response) && !response.empty()) {
            ShowPQDIFError("Transducer frequency response not supported in KELM");
            toldResponse = true;
        }
    }
}

// Lists the current observation: one entry per harmonic instance, or a single entry when there are
// none. The record numbers kept in an entry are what OpenObservation needs to bring the records
// back.
void PQDIFDataFile::ReadObservation(int record, int monitorSettingsRecord, int dataSourceRecord) {
    const CPQDIFRecord* observationRecord = controller_->GetRecord(record);
    const CPQDIF_E_Collection* root = observationRecord ? observationRecord->GetCollection() : nullptr;
    PQDIFObservationInfo base;
    ReadText(root, tagObservationName, base.name);
    ReadTimestamp(root, tagTimeStart, base.start);
    base.start.FormatDateTime(base.startText);
    // Tabs part the columns; the disturbance category and the harmonic text follow as further ones
    // when present.
    base.label = base.name + "\t" + base.startText;
    PQDIFGuid disturbance;
    if (ReadGuid(root, tagDisturbanceCategoryID, disturbance) == PQDIFRead::Read) {
        const std::string category = NameOf(disturbance);
        if (!category.empty()) base.label += "\t" + StripIdPrefix(category, "ID_DISTURB_1159_");
    }
    base.observationRecord = record;
    base.dataSourceRecord = dataSourceRecord;
    base.monitorSettingsRecord = monitorSettingsRecord;
    base.channelInstance = 0;
    // The method alone decides: a periodic observation without a trigger time is still a trend.
    std::uint32_t method = 0;
    base.category = ReadUInt4(root, tagTriggerMethodID, method) == PQDIFRead::Read &&
                            method == std::uint32_t(ID_TRIGGER_METH_PERIODIC)
                        ? kPQDIFCategoryTrend
                        : kPQDIFCategoryEvent;

    const CPQDIF_R_Observation& view = *observation_;
    bool anyHarmonic = false;
    for (int k = 0; k < view.GetChannelInstanceCount(); ++k) {
        std::uint32_t primary = 2, units = 0;
        // Series 2 counts as the primary one unless the file names another. It is set again here
        // in case the failed call wrote to it.
        if (!view.GetPrimarySeriesIdx(k, primary)) primary = 2;
        PQDIFGuid characteristic = ID_QC_NONE, valueType;
        // The range is tested ahead of the cast, which would turn a larger index negative.
        if (primary > std::uint32_t(INT_MAX) || !view.GetSeriesInfo(k, int(primary), units, characteristic, valueType))
            continue;
        // An instance without its frequency or group says nothing to list it by: no entry.
        double value = 0.0;
        std::string text;
        if (characteristic == ID_QC_SPECTRA) {
            if (!view.GetChannelScalar(k, tagChannelFrequency, value)) continue;
            // A frequency of 59.94 shows as (60 Hz).
            text = StrPrintf("(%.0f Hz)", value);
        } else if (characteristic == ID_QC_SPECTRA_HGROUP) {
            if (!view.GetChannelScalar(k, tagChannelGroupID, value)) continue;
            text = StrPrintf("(%.0f)", value);
        } else if (characteristic == ID_QC_SPECTRA_IGROUP) {
            if (!view.GetChannelScalar(k, tagChannelGroupID, value)) continue;
            // Group 3 shows as (3,4), the group and its successor.
            text = StrPrintf("(%.0f,%.0f)", value, value + 1);
        } else {
            continue;
        }
        // A copy, as base serves the following instances too. The harmonic category replaces trend
        // or event, and channelInstance later becomes the hint of FindChannelInstance.
        PQDIFObservationInfo entry = base;
        entry.category = kPQDIFCategoryHarmonic;
        entry.channelInstance = k;
        entry.label += "\t" + text;
        entry.harmonicText = text;
        observations_.push_back(std::move(entry));
        anyHarmonic = true;
    }
    // Also reached when harmonic instances were skipped for lack of a frequency or group; the
    // observation then still gets its plain entry.
    if (!anyHarmonic) observations_.push_back(std::move(base));
}

// ---- loading

namespace {

// The values of one series as the observation view decodes them; none (count 0) when it cannot.
struct SeriesValues {
    std::unique_ptr<double[]> values;
    int count = 0;

    std::uint32_t Count() const { return std::uint32_t(count); }
};

SeriesValues ReadSeries(const CPQDIF_R_Observation& view, int instance, int series) {
    SeriesValues s;
    s.values = view.GetSeriesValues(instance, series, s.count);
    // The count may have been written although the values are missing; with 0 the callers can test
    // the count alone.
    if (!s.values) s.count = 0;
    return s;
}

// An empty item of a description's kind.
std::unique_ptr<PlotableStackObject> NewItemOfKind(std::uint32_t kind) {
    // A kind without an item, KIND_STAT among them, gives null, and MakeChannelItem then makes
    // nothing.
    switch (kind) {
    case KIND_WAVE: return std::make_unique<WaveStackObject>();
    case KIND_TRND: return std::make_unique<TrendStackObject>();
    case KIND_SPEC: return std::make_unique<SpectrumStackObject>();
    case KIND_SCAN: return std::make_unique<ScanStackObject>();
    case KIND_HIST: return std::make_unique<HistogramStackObject>();
    case KIND_PROB: return std::make_unique<ProbabilityStackObject>();
    case KIND_XY: return std::make_unique<XYStackObject>();
    case KIND_MGDR: return std::make_unique<MagDurStackObject>();
    case KIND_HST3: return std::make_unique<Hist3DStackObject>();
    default: return nullptr;
    }
}

// A base from the file counts only as a positive finite number; any other leaves 1.0.
bool UsableBase(double base) { return std::isfinite(base) && base > 0.0; }

// Compares bits instead of using ==: a NaN then equals itself, so an axis with one can be shared,
// and 0.0 and -0.0 stay apart.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The doubles as floats under a finished header; the range is left to UpdateRanges.
DataVector FloatsOf(const double* values, std::uint32_t m) {
    // The vector starts without set values, so the loop must write all m of them before anything
    // reads it.
    DataVector v = DataVector::Unwritten(m);
    float* out = v.Values();
    for (std::uint32_t j = 0; j < m; ++j) out[j] = float(values[j]);
    FinishHeader(v, m);
    return v;
}

// X as floats: one of those given when it holds the same floats, so that channels of one time axis
// share it. A new one is ranged here, so that no item sharing it needs a header of its own.
CopyOnWrite<DataVector> SharedX(const double* values, std::uint32_t m, const std::vector<CopyOnWrite<DataVector>>& same) {
    for (const CopyOnWrite<DataVector>& held : same) {
        // Sizes are compared first, so the loop below stays within the held vector.
        if (held->Size() != m) continue;
        const float* floats = held->Values();
        std::uint32_t j = 0;
        while (j < m && SameBits(float(values[j]), floats[j])) ++j;
        if (j == m) return held;
    }
    DataVector v = FloatsOf(values, m);
    FinishDataVector(v, m);
    return CopyOnWrite<DataVector>(std::move(v));
}

// start + X of each point; stamps given when they are the same.
CopyOnWrite<std::vector<double>> TimeStamps(double start, const double* x, std::uint32_t m,
                                            const std::vector<CopyOnWrite<std::vector<double>>>& same) {
    for (const CopyOnWrite<std::vector<double>>& held : same) {
        if (held->size() != m) continue;
        std::uint32_t j = 0;
        while (j < m && SameBits(start + x[j], (*held)[j])) ++j;
        if (j == m) return held;
    }
    std::vector<double> times(m);
    // Summed in double from the unrounded X: near 1,000,000,000 neighbouring floats are 64 apart,
    // far too coarse for seconds.
    for (std::uint32_t j = 0; j < m; ++j) times[j] = start + x[j];
    return CopyOnWrite<std::vector<double>>(std::move(times));
}

// Keeps a vector the observation's next channels may share.
template <class T>
void Remember(std::vector<CopyOnWrite<T>>& held, const CopyOnWrite<T>& v) {
    // A vector that SharedX or TimeStamps found in the list comes back here and must not enter it
    // twice.
    for (const CopyOnWrite<T>& h : held)
        if (h.SharesWith(v)) return;
    held.push_back(v);
}

// Whether the instance is among the triggering channels.
bool Triggered(const CPQDIF_E_Vector& channels, int instance) {
    for (int i = 0; i < channels.GetCount(); ++i) {
        std::uint32_t k = 0;
        // Copied as bytes since the value may be unaligned; the vector has to hold four-byte
        // values.
        std::memcpy(&k, channels.GetValuePtr(i), sizeof k);
        // Widened to 64 bits so that a k above INT_MAX can't match by turning negative.
        if (std::int64_t(k) == instance) return true;
    }
    return false;
}

}  // namespace

// Lets the user choose, then loads the chosen channels of the chosen observations. A dialog not
// ended by OK gives its own result and loads nothing; otherwise the result is IDOK even if some
// items could not be made.
int PQDIFDataFile::Load(FrameServices* frame) {
    {
        CPQDIFDialogT dialog(frame, this);
        const int result = dialog.DoModal();
        if (result != IDOK) return result;
        // Copied out while the dialog still exists; it is destroyed with this block, before the
        // loading starts.
        normalization_ = dialog.GetNormalization();
        dataSourceName_ = dialog.GetDataSourceName();
    }
    Stack* stack = frame ? frame->GetStack() : nullptr;
    const std::int64_t observations = std::int64_t(selectedObservations_.size());
    const std::int64_t channels = std::int64_t(selectedChannels_.size());
    {
        BusyScope busy;
        WaitCursor wait;
        LoadProgress progress(frame ? frame->GetFrameWindow() : nullptr, "KELM - Reading PQDIF Records");
        // One step per observation and one per channel in it: 2 observations with 3 channels make
        // 8. Multiplied in 64 bits and capped, so a large choice doesn't overflow the int.
        progress.SetRange(int(std::min<std::int64_t>(observations * (channels + 1), INT_MAX)));
        progress.SetPos(0);
        int counter = 0;
        try {
            for (int entry : selectedObservations_) LoadObservation(entry, progress, counter, stack);
        } catch (const std::bad_alloc&) {
            // What was added stays, each item whole; the rest is not loaded.
            MessageBoxFromIds(frame ? frame->GetFrameWindow() : nullptr, BEEP_DEFAULT, IDS_LONG_NAME,
                              MB_OK | MB_ICONEXCLAMATION, 0);
        }
        // The items hold their own shares of these vectors, so the lists can go, also after a
        // failed allocation.
        observationX_.clear();
        observationTimes_.clear();
    }
    // One observation's channels are offered for a graph at once.
    if (observations == 1 && frame) frame->NewGraph();
    return IDOK;
}

void PQDIFDataFile::LoadObservation(int entry, LoadProgress& progress, int& counter, Stack* stack) {
    if (!OpenObservation(entry)) {
        // Counts the steps this observation would have taken, 4 for 3 channels, to keep the bar in
        // step with its range.
        counter += int(selectedChannels_.size()) + 1;
        progress.SetPos(counter);
        return;
    }
    const PQDIFObservationInfo e = observations_[std::size_t(entry)];
    progress.SetStatusText(e.name);
    // Vectors are shared within one observation; emptying the lists keeps the searches short and
    // frees what no item holds.
    observationX_.clear();
    observationTimes_.clear();
    progress.SetPos(++counter);
    for (int description : selectedChannels_) LoadChannel(description, e, progress, counter, stack);
}

// Adds one item to the stack. A description index out of range or a channel that can't be read
// adds nothing, yet the progress moves on.
void PQDIFDataFile::LoadChannel(int description, const PQDIFObservationInfo& entry, LoadProgress& progress,
                                int& counter, Stack* stack) {
    if (description >= 0 && std::size_t(description) < channels_.size()) {
        std::unique_ptr<PlotableStackObject> item = MakeChannelItem(channels_[std::size_t(description)], entry);
        // Finished by UpdateRanges, summary included.
        if (item && stack) stack->AddItem(std::move(item), false);
    }
    progress.SetPos(++counter);
}

// Builds the finished item of one channel, or gives null when the observation lacks the channel or
// its series don't fit together. Values are first rescaled as doubles for the kind, then stored as
// floats, then given units, bases, trigger and origin. d is a copy because a histogram changes its
// Y unit.
std::unique_ptr<PlotableStackObject> PQDIFDataFile::MakeChannelItem(PQDIFChannelDescription d,
                                                                     const PQDIFObservationInfo& entry) {
    const double startSeconds = entry.start.ToDouble();
    int instance = 0;
    if (!observation_ || !FindChannelInstance(d.channelDefinition, entry.channelInstance, instance)) return nullptr;
    const CPQDIF_R_Observation& view = *observation_;

    SeriesValues x, y, third;
    if (d.xSeries >= 0) x = ReadSeries(view, instance, d.xSeries);
    // Read without a test, since ReadChannelDefinitions lists no description before its Y is set.
    y = ReadSeries(view, instance, d.ySeries);
    if (d.thirdSeries >= 0) third = ReadSeries(view, instance, d.thirdSeries);

    std::uint32_t method = 0;
    const CPQDIF_E_Vector* triggering = nullptr;
    PQDIFTimeStamp triggerTime;
    // The item counts as triggered when the method isn't 0 and its instance is in the list. The
    // null test must stand before the list is used.
    const bool triggered = view.GetTriggerInfo(method, triggering, triggerTime) && method != 0 && triggering &&
                           triggering->GetCount() >= 1 && Triggered(*triggering, instance);

    // X sets the number of points the other series must match.
    const std::uint32_t m = x.Count();
    if (m < 1) {
        WarnOnce(kWarnEmptySeries, "Empty series");
        return nullptr;
    }
    // A three-dimensional histogram cannot do without its Y bins.
    if (y.Count() != m || (third.count >= 1 && third.Count() != m) || (d.kind == KIND_HST3 && third.count < 1)) {
        // A third series without values is let through for the other kinds; spectra and scans get
        // a Y2 made for them below.
        WarnOnce(kWarnPointMismatch, "Mismatch in the number of points in the series");
        return nullptr;
    }
    std::unique_ptr<PlotableStackObject> item = NewItemOfKind(d.kind);
    if (!item) return nullptr;

    // For these two kinds Y2 is an angle and must exist.
    const bool polar = d.kind == KIND_SPEC || d.kind == KIND_SCAN;
    bool withTimes = false;
    if (d.kind == KIND_TRND) {
        // The last X decides: a trend that ends at 3600 gets a time stamp per point, one that ends
        // at 30 keeps plain offsets from the start. m is at least 1 here, so the index is valid.
        withTimes = x.values[m - 1] > 60.0;
    } else if (d.kind == KIND_HIST) {
        d.unitTextId[kAxisY] = UNIT_PROBABILITY_PERCENT;
        // Counts become percent of their sum: 2, 3 and 5 add up to 10, and divided by 0.1 give 20,
        // 30 and 50. A sum of 0 leaves them as they are, which avoids a division by zero.
        double sum = 0.0;
        for (std::uint32_t j = 0; j < m; ++j) sum += y.values[j];
        if (sum > 0.0)
            for (std::uint32_t j = 0; j < m; ++j) y.values[j] /= sum * 0.01;
        // Low edges to bin centres, by the first bin's width.
        if (m > 1) {
            // Edges 0, 10 and 20 give a half width of 5 and centres 5, 15 and 25. It is worked out
            // ahead of the loop, which changes both values it comes from. A single bin has no
            // width to go by and keeps its edge.
            const double half = (x.values[1] - x.values[0]) * 0.5;
            for (std::uint32_t j = 0; j < m; ++j) x.values[j] += half;
        }
    }

    // Only a Y2 that got values counts; spectra and scans always have theirs.
    item->vectorCount = (third.count >= 1 || polar) ? 3 : 2;
    item->pointCount = m;
    // Must follow the shift to bin centres, so that the floats stored and shared are the final
    // ones.
    item->x = SharedX(x.values.get(), m, observationX_);
    Remember(observationX_, item->x);
    if (withTimes) {
        item->times = TimeStamps(startSeconds, x.values.get(), m, observationTimes_);
        Remember(observationTimes_, item->times);
    }
    item->y = FloatsOf(y.values.get(), m);
    if (third.count >= 1) {
        // Angles go from degrees to radians: 90 divided by 57.29577951 is 1.5708. This has to
        // happen before FloatsOf takes its copy.
        if (polar)
            for (std::uint32_t j = 0; j < m; ++j) third.values[j] /= 57.29577951;
        item->y2 = FloatsOf(third.values.get(), m);
    } else if (polar) {
        // Without a third series a spectrum or scan still gets a Y2 of m points, as its
        // vectorCount of 3 promises.
        DataVector zeros(m);
        FinishHeader(zeros, m);
        item->y2 = std::move(zeros);
    }

    const int series[3] = {d.xSeries, d.ySeries, d.thirdSeries};
    // Relies on the three label ids following one another from IDS_BASE_X_AXIS. The third is set
    // even when the item has two vectors.
    for (int a = 0; a < 3; ++a) item->bases[a].labelId = std::uint16_t(IDS_BASE_X_AXIS + a);
    for (int a = 0; a < int(item->vectorCount); ++a) {
        const auto i = std::size_t(a);
        SetUnitPrefix(item->axes[a], d.metricPrefix[i]);
        item->axes[a].unitId = d.unitTextId[i];
        PerUnitBase& base = item->bases[a];
        base.multiplierChoice = PU_MULT_ONE;
        base.base = 1.0;
        double quantity = 0.0;
        // Choice 0 records the nominal quantity without applying it, 1 applies it, and 2 applies
        // the base the observation gives. A nominal 120 under choice 1 gives base 120 and
        // perUnitize true; a base of 1.0 leaves perUnitize false, since dividing by it changes
        // nothing.
        if (normalization_ == 0 || normalization_ == 1) {
            if (UsableBase(d.nominalQuantity[i])) base.base = d.nominalQuantity[i];
        } else if (normalization_ == 2) {
            if (view.GetSeriesBaseQuantity(instance, series[a], quantity) && UsableBase(quantity)) base.base = quantity;
        }
        base.perUnitize = (normalization_ == 1 || normalization_ == 2) && base.base != 1.0;
    }
    // Stands after the loop, which would otherwise put the file's unit back.
    if (withTimes) item->axes[kAxisX].unitId = UNIT_TIME;

    if (triggered) {
        item->triggerFlag = 1;
        // Counted from the observation's start, so a trigger before it gives a negative offset.
        item->triggerOffset = triggerTime.ToDouble() - startSeconds;
    }
    PQDIFOrigin& origin = item->origin;
    // The origin keeps the file's own identifiers, which can't be told from the mapped units:
    // several PQDIF units may share UNIT_MAGNITUDE.
    origin.originFlag = 1;
    origin.start = entry.start.ToOriginTime();
    if (triggered) origin.triggerTime = triggerTime.ToOriginTime();
    origin.quantityType = d.quantityType.bytes;
    origin.phase = d.phase;
    origin.quantityMeasured = d.quantityMeasured;
    // Goes over the vectors the item has, so a missing third leaves its origin fields alone.
    for (std::size_t a = 0; a < item->vectorCount; ++a) {
        origin.valueType[a] = d.valueType[a].bytes;
        origin.characteristic[a] = d.characteristic[a].bytes;
        origin.quantityUnits[a] = d.pqdifUnits[a];
    }

    std::string name1 = d.displayName;
    // Tells apart the items that several harmonic entries make from one channel: the same name
    // ends in (50 Hz) for one and (60 Hz) for another.
    if (entry.category == kPQDIFCategoryHarmonic) name1 += " " + entry.harmonicText;
    item->SetIdentity(d.filePath, dataSourceName_, name1, entry.name, d.measuredName, entry.startText, d.kindTag);
    // Comes after the data are in place, since it works out the ranges that FloatsOf left open for
    // Y and Y2.
    item->UpdateRanges();
    return item;
}
