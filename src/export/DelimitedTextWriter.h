// File Export of a graph as one table of text, tab-separated (".txt") or comma-separated (".csv"):
// the first item's X (or its date stamps) in the first column, each item's Y after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

class Preferences;
class StackObject;

inline constexpr char kTabSeparator = '\t';
inline constexpr char kCommaSeparator = ',';

// Writes the header "X" plus each item's legend label (quoted with ','), then one row per point of
// the first item: its X with "%.9g", or its date stamp when it has time stamps and the preference
// DateExport is set (no preferences: the X), then the separator and "%.9g" of each item's stored Y
// (the separator alone past an item's end). Lines end in CR LF. commonX is 1 in every call: there
// is only the one X column. Returns 1 when written; 0 when the file cannot be created or a write
// fails, and then the file it was to replace is left as it was.
int WriteDelimitedText(const std::string& path, std::span<StackObject* const> items, std::uint32_t commonX,
                       char separator, const Preferences* preferences);

// The date stamp of a time in seconds since 1970, rounded to the nearest second, in UTC as
// "%m/%d/%y %H:%M:%S", in double quotes with ','. "" (or "\"\"") for a time that cannot be broken
// down.
std::string FormatTrendTime(double time, char separator);
// Writes it to the stream; false when the write failed.
bool WriteTrendTime(std::FILE* file, double time, char separator);
