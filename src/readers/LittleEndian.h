// Little-endian values at a place in a block of bytes, as the binary formats store them.
#pragma once

#include <cstdint>
#include <cstring>

// Built byte by byte, so p needs no alignment; the caller must have two bytes there. The bytes 34
// 12 (hex) give 0x1234.
inline std::uint16_t U16At(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::int16_t I16At(const unsigned char* p) { return std::int16_t(U16At(p)); }
// Each byte is widened before its shift, because a top byte of 0x80 or more would reach the sign
// bit of an int.
inline std::uint32_t U32At(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::int32_t I32At(const unsigned char* p) { return std::int32_t(U32At(p)); }
inline float F32At(const unsigned char* p) {
    const std::uint32_t bits = U32At(p);
    float value;
    // Copies the bit pattern; a cast would convert the number.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double F64At(const unsigned char* p) {
    const std::uint64_t bits = std::uint64_t(U32At(p)) | (std::uint64_t(U32At(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
