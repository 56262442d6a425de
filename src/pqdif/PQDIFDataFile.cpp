#include "pqdif/PQDIFDataFile.h"

#include <climits>

#include "common/FrameServices.h"
#include "platform/Controls.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_Factory.h"
#include "pqdif/CPQDIF_PC_FlatFile.h"
#include "pqdif/CPQDIF_R_DataSource.h"
#include "pqdif/CPQDIF_R_MonitorSettings.h"
#include "pqdif/CPQDIF_R_Observation.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFElementReads.h"
#include "pqdif/PQDIFLimits.h"
#include "readers/LoadDialog.h"
#include "stack/StackObject.h"

namespace {

CWnd* FrameWindow() {
    FrameServices* frame = GetFrameServices();
    return frame ? frame->GetFrameWindow() : nullptr;
}

PQDIFGuid TypeOf(const CPQDIFRecord* record) {
    PQDIFGuid type;
    if (record) record->GetTypeTag(type);
    return type;
}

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
    d.metricPrefix[a] = ReadUInt4(source.GetSeriesDefn(channel, series), tagHintGreekPrefixID, prefix) == PQDIFRead::Read
                            ? MapGreekPrefix(prefix)
                            : std::uint16_t(PREFIX_NONE);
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

PQDIFDataFile::PQDIFDataFile() : decodedBodyLimit_(kPQDIFMaxDecodedBody) {}

PQDIFDataFile::~PQDIFDataFile() = default;

void PQDIFDataFile::SetMemoryImage(const std::uint8_t* image, std::size_t size) {
    image_ = image;
    imageSize_ = size;
}

int PQDIFDataFile::Load(FrameServices*) {
    // Loading PQDIF channels is not built yet (README): nothing is loaded.
    return IDCANCEL;
}

void PQDIFDataFile::WarnOnce(Warning warning, const std::string& text) {
    if (warned_[warning]) return;
    ShowPQDIFError(text);
    warned_[warning] = true;
}

CPQDIFRecord* PQDIFDataFile::RecordAt(int index) const {
    if (!controller_) return nullptr;
    CPQDIFRecord* record = controller_->GetRecordWithBody(index);
    return record ? record : controller_->GetRecord(index);
}

void PQDIFDataFile::SetCurrentObservation(CPQDIFRecord* record) {
    observation_.reset();
    observation_ = std::make_unique<CPQDIF_R_Observation>(record);
    if (dataSource_) observation_->SetDataSource(dataSource_);
    if (monitorSettings_) observation_->SetMonitorSettings(monitorSettings_);
}

CPQDIF_R_Observation* PQDIFDataFile::OpenObservation(int entry) {
    if (!controller_ || entry < 0 || std::size_t(entry) >= observations_.size()) return nullptr;
    const PQDIFObservationInfo& e = observations_[std::size_t(entry)];
    monitorSettings_ = e.monitorSettingsRecord > 0 ? RecordAt(e.monitorSettingsRecord) : nullptr;
    dataSource_ = RecordAt(e.dataSourceRecord);
    SetCurrentObservation(RecordAt(e.observationRecord));
    return observation_.get();
}

void PQDIFDataFile::SetSelectedObservations(const CListBox& list) {
    selectedObservations_.clear();
    for (int row : list.GetSelItems()) selectedObservations_.push_back(int(list.GetItemData(row)));
}

bool PQDIFDataFile::ReadHeaders(const std::string& path) {
    for (bool& w : warned_) w = false;
    SetPath(path);
    observation_.reset();
    dataSource_ = monitorSettings_ = nullptr;
    controller_.reset();

    std::unique_ptr<CPQDIF_PersistController> made = g_PQDIFFactory.CreatePersistController(0);
    if (auto* flat = dynamic_cast<CPQDIF_PC_FlatFile*>(made.get())) {
        made.release();
        controller_.reset(flat);
    }
    if (!controller_) {
        ShowPQDIFError("Can't create the file controller");
        return false;
    }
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
    int dataSourceRecord = 0, monitorSettingsRecord = 0;
    for (int i = 1; i < count; ++i) {
        CPQDIFRecord* record = RecordAt(i);
        const PQDIFGuid type = TypeOf(record);
        if (type == tagRecDataSource) {
            progress.SetStatusText("data source record");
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
    dataSourceName_ = fields.name;
    ReadChannelDefinitions(record);
}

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

        std::vector<SeriesFields> series(static_cast<std::size_t>(n));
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
            x = firstOfXType;
            WarnOnce(kWarnNoFrequency,
                     StrPrintf("ID_QT_RESPONSE requires ID_QC_FREQUENCY\non one of the series definitions.\nThis was not "
                               "found for '%s'\n\nKELM will continue loading, assuming that the first\nseries "
                               "definition is the frequency.",
                               name.c_str()));
        }
        d.channelDefinition = c;
        d.xSeries = x;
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
            if (y < 0 && (s.valueType == type->yValueType || type->yValueType == kAnyValueTypeMarker)) {
                y = j;
                axis = kAxisY;
            } else if (third < 0 && thirdWanted && s.valueType == type->thirdValueType) {
                third = j;
                axis = kAxisThird;
            }
            if (axis >= 0) {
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
            if (y < 0 || (thirdWanted && third < 0)) continue;
            channels_.push_back(d);
            y = third = -1;
            added = true;
        }
        if (added) continue;
        if (!thirdWanted) {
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

void PQDIFDataFile::ReadObservation(int record, int monitorSettingsRecord, int dataSourceRecord) {
    const CPQDIFRecord* observationRecord = controller_->GetRecord(record);
    const CPQDIF_E_Collection* root = observationRecord ? observationRecord->GetCollection() : nullptr;
    PQDIFObservationInfo base;
    ReadText(root, tagObservationName, base.name);
    ReadTimestamp(root, tagTimeStart, base.start);
    base.start.FormatDateTime(base.startText);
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
        if (!view.GetPrimarySeriesIdx(k, primary)) primary = 2;
        PQDIFGuid characteristic = ID_QC_NONE, valueType;
        if (primary > std::uint32_t(INT_MAX) || !view.GetSeriesInfo(k, int(primary), units, characteristic, valueType))
            continue;
        // An instance without its frequency or group says nothing to list it by: no entry.
        double value = 0.0;
        std::string text;
        if (characteristic == ID_QC_SPECTRA) {
            if (!view.GetChannelScalar(k, tagChannelFrequency, value)) continue;
            text = StrPrintf("(%.0f Hz)", value);
        } else if (characteristic == ID_QC_SPECTRA_HGROUP) {
            if (!view.GetChannelScalar(k, tagChannelGroupID, value)) continue;
            text = StrPrintf("(%.0f)", value);
        } else if (characteristic == ID_QC_SPECTRA_IGROUP) {
            if (!view.GetChannelScalar(k, tagChannelGroupID, value)) continue;
            text = StrPrintf("(%.0f,%.0f)", value, value + 1);
        } else {
            continue;
        }
        PQDIFObservationInfo entry = base;
        entry.category = kPQDIFCategoryHarmonic;
        entry.channelInstance = k;
        entry.label += "\t" + text;
        entry.harmonicText = text;
        observations_.push_back(std::move(entry));
        anyHarmonic = true;
    }
    if (!anyHarmonic) observations_.push_back(std::move(base));
}
