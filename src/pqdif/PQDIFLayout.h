// The layout of a PQDIF file (little-endian): the fixed 64-byte header in front of every record
// body, and the 28-byte element entries of a body's collection blocks.
#pragma once

#include <cstddef>

#include "pqdif/PQDIFGuid.h"

inline constexpr int kPQDIFHeaderSize = 64;

// Field offsets in the header.
inline constexpr std::size_t kPQDIFHeaderSignature = 0;   // 16 bytes
inline constexpr std::size_t kPQDIFHeaderType = 16;       // 16 bytes, the record type's tag
inline constexpr std::size_t kPQDIFHeaderHeaderSize = 32; // INT4
inline constexpr std::size_t kPQDIFHeaderBodySize = 36;   // INT4, bytes as stored
inline constexpr std::size_t kPQDIFHeaderNextLink = 40;   // INT4, absolute; 0 in the last record
inline constexpr std::size_t kPQDIFHeaderChecksum = 44;   // UINT4, never checked on reading

// Its last six bytes are "PQDIF" and a NUL.
inline constexpr PQDIFGuid kPQDIFSignature = *PQDIFGuid::FromText("{4A111440-E49F-11CF-9900-505144494600}");

// One entry of a collection block: tag, element type, physical type, embedded flag, a reserved
// byte, then a link and a size (or an embedded value).
inline constexpr int kPQDIFEntrySize = 28;
