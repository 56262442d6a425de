// Files of Fortran records built from their layout: length-framed (each record's data between two
// 4-byte little-endian lengths) and segmented ('K', then each record cut into segments of at most
// 128 bytes between two equal length bytes, 129 for a segment the record goes on after, then 130).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace record_fixtures {

inline void PutWord(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The little-endian bytes of values.
template <class T>
std::string Le(std::initializer_list<T> values) {
    std::string out;
    for (T v : values) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(reinterpret_cast<const char*>(b), sizeof(T));
    }
    return out;
}
inline std::string I32(std::initializer_list<std::int32_t> v) { return Le<std::int32_t>(v); }
inline std::string F32(std::initializer_list<float> v) { return Le<float>(v); }
inline std::string F64(std::initializer_list<double> v) { return Le<double>(v); }

inline std::string FramedRecord(const std::string& data) {
    std::string out;
    PutWord(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    PutWord(out, static_cast<std::uint32_t>(data.size()));
    return out;
}

inline std::string Framed(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += FramedRecord(r);
    return out;
}

// One record's segments, without the leading 'K' and the closing 130.
inline std::string Segments(const std::string& data) {
    std::string out;
    std::size_t at = 0;
    while (data.size() - at > 128) {
        out += '\x81';
        out.append(data, at, 128);
        out += '\x81';
        at += 128;
    }
    const char last = static_cast<char>(data.size() - at);
    out += last;
    out.append(data, at, std::string::npos);
    out += last;
    return out;
}

inline std::string Segmented(const std::vector<std::string>& records, bool closed = true) {
    std::string out = "K";
    for (const std::string& r : records) out += Segments(r);
    if (closed) out += '\x82';
    return out;
}

}  // namespace record_fixtures
