// File Export of a graph as an IEEE COMTRADE record of the 1999 revision in ASCII: a header ".hdr",
// a configuration ".cfg" and a data ".dat". Every item is one analog channel whose id is its stack
// name, so the COMTRADE reader gives our own channels their name parts back.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

class StackObject;

// The export was refused before any file was made; the writer has said why.
inline constexpr int kExportRefused = 2;

// The 16-bit scaling of one channel: a value v of the ".dat" stands for v x multiplier + offset.
struct ComtradeScaling {
    double multiplier = 0.0;  // 0 for a constant item: every value is written as 0
    double offset = 0.0;
    std::string multiplierText;  // as the ".cfg" gives them
    std::string offsetText;
};

// From the range of the item's stored Y (its finite values when the range is not finite):
// multiplier (maximum - minimum) / 65535, offset the minimum. Their texts are "%lg", or nine digits
// where six would not read back as the same 32-bit float, so every value comes back within one step.
ComtradeScaling ComtradeScalingOf(const StackObject* item);
// The ".dat" integer of a stored value: truncated toward zero, within 0..65535, 0 for NaN.
std::int64_t ComtradeScaledValue(double value, const ComtradeScaling& scaling);
// The channel id: the stack name with every ',' made '_', cut to 64 characters.
std::string ComtradeChannelId(const StackObject* item);

// Writes the three files beside one another: the path less its extension (of the file name only)
// with ".hdr", ".cfg" and ".dat", the two dates of the ".cfg" (day first) from `now` in local
// time. The first item gives the rows and the rate; with fewer than two points or times that do
// not increase the export is refused with a message and nothing is written (kExportRefused).
// Returns 1 when written, 0 when one of the files cannot be created or written: then none of the
// three replaces the file it was to replace.
int WriteComtrade(const std::string& path, std::span<StackObject* const> items, std::time_t now = std::time(nullptr));

// The ".dat": one row per point of the first item, "sample,microseconds" then ",value" per item (a
// lone ',' past an item's end), CR LF. 1 when written, 0 when the file cannot be created or
// written (and then the old file stays).
int WriteComtradeData(const std::string& path, std::span<StackObject* const> items,
                      std::span<const ComtradeScaling> scalings);
