// Where a plotted item came from in a PQDIF file: filled by the PQDIF reader, read back by the
// PQDIF writer so that a channel is written out with the identifiers it was loaded with. Plain
// data; derived items copy it whole.
#pragma once

#include <array>
#include <cstdint>

// A PQDIF timestamp as the file holds it: a day number and the seconds into that day. The PQDIF
// code converts it; the item only keeps it.
struct PQDIFOriginTime {
    std::uint32_t day = 0;
    double seconds = 0.0;
    bool operator==(const PQDIFOriginTime&) const = default;
};

// A GUID's 16 bytes in memory and file order.
using PQDIFGuidBytes = std::array<std::uint8_t, 16>;

struct PQDIFOrigin {
    std::uint32_t originFlag = 0;  // 1: loaded from PQDIF
    PQDIFOriginTime start;         // the observation's start
    PQDIFOriginTime triggerTime;   // set only for the channel that triggered
    PQDIFGuidBytes quantityType{};
    std::uint32_t phase = 0;
    std::uint32_t quantityMeasured = 0;
    // Per series (X, Y, third); only the first vector-count entries are set.
    std::array<PQDIFGuidBytes, 3> valueType{};
    std::array<PQDIFGuidBytes, 3> characteristic{};
    std::array<std::uint32_t, 3> quantityUnits{};

    bool operator==(const PQDIFOrigin&) const = default;
};
