// File Export of a graph as a PQDIF file (IEEE 1159.3): a container, one data source with a
// channel per item, its monitor settings and one observation holding every item's values. The
// container's body is plain; the other three are each one zlib stream (level 9) whose header
// carries the CRC-32 of the body before compression.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>

class PlotableStackObject;
class Preferences;

// Writes the items in their order, the nominal frequency from the preferences (60 Hz without
// them), "now" for the creation times. No items give an empty file. 1 when written; 0 when the
// file cannot be created, a write, seek or compression fails, or the file would pass what PQDIF's
// 32-bit links reach: then no file is left and the file it was to replace stays as it was.
int WritePQDIFFile(const std::string& path, std::span<PlotableStackObject* const> items, const Preferences* prefs,
                   std::int64_t now = std::int64_t(std::time(nullptr)));
