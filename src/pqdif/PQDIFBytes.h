// Little-endian values at any offset of a byte array: file values are not aligned.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Goes through memcpy because reading a T through an unaligned pointer is undefined. p needs
// sizeof(T) readable bytes.
template <typename T>
T LoadLE(const std::uint8_t* p) {
    T v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        std::uint8_t b[sizeof(T)];
        // Reverses the bytes: for a four-byte T, b[0] takes p[3].
        for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = p[sizeof(T) - 1 - i];
        std::memcpy(&v, b, sizeof v);
    }
    return v;
}

// Writes sizeof(T) bytes at p, the lowest first.
template <typename T>
void StoreLE(std::uint8_t* p, T v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);
        for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = b[sizeof(T) - 1 - i];
    }
}
