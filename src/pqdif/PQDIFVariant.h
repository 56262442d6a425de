// A value of a PQDIF element for display: one kind and its value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum class PQDIFVariantType {
    Empty,
    Bool,       // boolValue: 0 false, any other value true
    I1,         // i1
    I2,         // i2
    I4,         // i4
    R4,         // r4
    R8,         // r8
    Text,       // text
    Date,       // days since 30 December 1899 00:00, with the fraction
    Int4Array,  // int4Array: a GUID's 16 bytes in file order as four 32-bit integers
};

struct PQDIFVariant {
    PQDIFVariantType type = PQDIFVariantType::Empty;
    std::int16_t boolValue = 0;
    std::int8_t i1 = 0;
    std::int16_t i2 = 0;
    std::int32_t i4 = 0;
    float r4 = 0.0f;
    double r8 = 0.0;
    double days = 0.0;
    std::string text;
    std::array<std::int32_t, 4> int4Array{};

    void Clear() { *this = PQDIFVariant(); }
};
