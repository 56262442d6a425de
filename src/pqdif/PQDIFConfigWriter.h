// File Export of a graph as a text-to-PQDIF configuration file: the data source and, per item, the
// PQDIF identifiers of its channel, for the conversion program that turns a text export of the
// same items into a PQDIF file. No values. Records of a key line and value lines, each line
// ended by one LF.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pqdif/PQDIFGuid.h"

class ExportFile;
class Preferences;
class StackObject;

// The record forms. A string record ends in the line "&&&~~~-EOS-^^^&&&"; an unsigned number is
// followed by the letter l ("5l"), as the conversion program reads it; a GUID is twelve lines:
// the key, Data1 with its l, Data2, Data3 and each byte of Data4.
void WriteConfigString(ExportFile& file, const char* key, const std::string& value);
void WriteConfigInt(ExportFile& file, const char* key, std::int32_t value);
void WriteConfigDouble(ExportFile& file, const char* key, double value);  // printf's "%G"
void WriteConfigULong(ExportFile& file, const char* key, std::uint32_t value);
void WriteConfigGuid(ExportFile& file, const char* key, const PQDIFGuid& value);

// 1 when written; 0 when the file cannot be created or a write fails, and then the file it was to
// replace stays as it was. Without items the first QuantityType is a zero GUID and NumSeries 0.
int WritePQDIFConfig(const std::string& path, std::span<StackObject* const> items, const Preferences* prefs);
