/*
 * Writes the text configuration of an export: the settings of the data source, then a count, then
 * eleven records per item in the order of the items. Each record goes through a WriteConfig
 * function, which puts the key line and then the value in the form for its type. NumSeries must
 * equal the number of item groups that follow it. A failed write shows in the result of Finish.
 */
#include "pqdif/PQDIFConfigWriter.h"

#include "common/Preferences.h"
#include "export/ExportFile.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFIdentifiers.h"
#include "pqdif/PQDIFSeriesInfo.h"
#include "stack/StackObject.h"

namespace {

constexpr double kDefaultBaseFrequency = 60.0;

void Line(ExportFile& file, std::string_view text) {
    file.Put(text);
    file.Put('\n');
}

// The letter goes with 32-bit values: 5 gives "5l" with it and "5" without.
void Unsigned(ExportFile& file, std::uint32_t value, bool letter) {
    file.PutInt(value);
    if (letter) file.Put('l');
    file.Put('\n');
}

// The identifiers of the item's values series.
PQDIFSeriesInfo ValuesSeriesInfo(const StackObject* item, std::string& name) {
    // The name is fetched first because GetPQDIFSeriesInfo takes it as well; the caller gets it
    // back for its Name record.
    name = GetExportChannelName(item);
    return GetPQDIFSeriesInfo(item, MapSeriesIndex(item->GetKind(), 1), name);
}

}  // namespace

void WriteConfigString(ExportFile& file, const char* key, const std::string& value) {
    Line(file, key);
    Line(file, value);
    Line(file, "&&&~~~-EOS-^^^&&&");
}

void WriteConfigInt(ExportFile& file, const char* key, std::int32_t value) {
    Line(file, key);
    file.PutInt(value);
    file.Put('\n');
}

void WriteConfigDouble(ExportFile& file, const char* key, double value) {
    Line(file, key);
    // Six significant digits: 1234567 becomes 1.23457E+06.
    file.PutG(value, 6, true);
    file.Put('\n');
}

void WriteConfigULong(ExportFile& file, const char* key, std::uint32_t value) {
    Line(file, key);
    Unsigned(file, value, true);
}

void WriteConfigGuid(ExportFile& file, const char* key, const PQDIFGuid& value) {
    const std::uint8_t* b = value.bytes.data();
    Line(file, key);
    // Taken low byte first: the bytes 01 02 00 00 give "513l". The two 16-bit parts and the last
    // eight bytes go without the letter.
    Unsigned(file, LoadLE<std::uint32_t>(b), true);
    Unsigned(file, LoadLE<std::uint16_t>(b + 4), false);
    Unsigned(file, LoadLE<std::uint16_t>(b + 6), false);
    for (int i = 8; i < 16; ++i) Unsigned(file, b[i], false);
}

int WritePQDIFConfig(const std::string& path, std::span<StackObject* const> items, const Preferences* prefs) {
    ExportFile file;
    if (!file.Create(path)) return 0;
    WriteConfigString(file, "Author", "User");
    WriteConfigString(file, "Title", "Title");
    WriteConfigString(file, "Comments", "Comments");
    WriteConfigString(file, "DSName", "KELM Export");
    WriteConfigGuid(file, "Vendor", ID_VENDOR_BRANNOCK);
    WriteConfigGuid(file, "Equipment", ID_EQUIP_BRANNOCK_KELM);
    WriteConfigGuid(file, "DSType", ID_DS_TYPE_MANUAL);
    std::string name;
    // The quantity type of the whole file is the first item's. The condition keeps items[0] from
    // being read on an empty span; name is scratch here and is set again for each item below.
    WriteConfigGuid(file, "QuantityType", items.empty() ? PQDIFGuid{} : ValuesSeriesInfo(items[0], name).quantityType);
    WriteConfigInt(file, "UseIncrement", 0);
    WriteConfigInt(file, "AutoRms", 0);
    WriteConfigInt(file, "NameOnFirstLine", 0);
    WriteConfigInt(file, "TimeOnSecondLine", 0);
    WriteConfigInt(file, "TriggerOnThirdLine", 0);
    WriteConfigDouble(file, "Increment", 1.0);
    // Without preferences the frequency is 60.
    WriteConfigDouble(file, "Frequency", prefs ? prefs->BaseFrequency : kDefaultBaseFrequency);
    WriteConfigInt(file, "NumSeries", std::int32_t(items.size()));
    for (const StackObject* item : items) {
        const PQDIFSeriesInfo info = ValuesSeriesInfo(item, name);
        WriteConfigString(file, "Name", name);
        WriteConfigGuid(file, "QuantityType", info.quantityType);
        WriteConfigGuid(file, "ValueType", info.valueType);
        WriteConfigGuid(file, "Characteristics", info.characteristic);
        WriteConfigULong(file, "Phase", info.phase);
        WriteConfigULong(file, "Measures", info.quantityMeasured);
        WriteConfigULong(file, "Units", info.units);
        WriteConfigDouble(file, "Scale", info.one);
        WriteConfigDouble(file, "Nominal", info.base);
        WriteConfigDouble(file, "LowTrigger", 0.0);
        WriteConfigDouble(file, "HighTrigger", 0.0);
    }
    // The result of Finish has to be used: until it succeeds, the new file hasn't taken the place
    // of an old one.
    return file.Finish() ? 1 : 0;
}
