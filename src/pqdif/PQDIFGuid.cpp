/*
 * Copies 16 bytes unreordered; the caller must supply all of them.
 */
#include "pqdif/PQDIFGuid.h"

#include <cstring>

PQDIFGuid PQDIFGuid::FromBytes(const std::uint8_t* bytes) {
    PQDIFGuid guid;
    std::memcpy(guid.bytes.data(), bytes, guid.bytes.size());
    return guid;
}
