// PQDIF values as a file gives them. The first 12 bytes are a timestamp, run through every
// conversion and format; the next 8 a double of seconds to add and convert; then a physical type
// code (4 bytes) with 16 value bytes, read as a number and for display. Short inputs are padded
// with zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "pqdif/CPQDIF_E_Scalar.h"
#include "pqdif/CPQDIF_E_Vector.h"
#include "pqdif/CPQDIF_TagDictionary.h"
#include "pqdif/PQDIFBytes.h"
#include "pqdif/PQDIFTimeStamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t in[40] = {};
    std::memcpy(in, data, size < sizeof in ? size : sizeof in);

    PQDIFTimeStamp raw = PQDIFTimeStamp::FromBytes(in);
    const double delta = LoadLE<double>(in + 12);
    std::string text;
    int y, mo, d, h, mi;
    double s;
    volatile double sink = 0;
    for (PQDIFTimeStamp t : {raw, PQDIFTimeStamp(raw.day, raw.seconds)}) {
        sink = double(t.ToTimeT()) + t.ToDouble() + t.GetSecondsOfMinute();
        t.Split(y, mo, d, h, mi, s);
        t.FormatDate(text);
        t.FormatDateTime(text);
        (void)t.ToOriginTime();
        t.AddSeconds(delta);
        t.FormatDateTime(text);
        PQDIFTimeStamp back;
        back.SetFromDouble(t.ToDouble());
        back.SetFromDouble(delta);
        back.FormatDateTime(text);
        back.SetFromTimeT(t.ToTimeT());
        MakePQDIFTimeStamp(back, LoadLE<std::int64_t>(in + 12));
        back.Normalize();
        back.FormatDateTime(text);
    }

    const std::uint32_t type = LoadLE<std::uint32_t>(in + 20);
    const std::uint8_t* value = in + 24;
    CPQDIF_E_Scalar scalar;
    if (scalar.SetValue(type, value, 16)) {
        PQDIFVariant v;
        scalar.GetVariant(v);
        double number = 0;
        scalar.ValueToDouble(value, number);
        sink = number;
    }
    // The same bytes as a vector of that type, one value at a time and in bulk.
    CPQDIF_E_Vector vector({}, type);
    const int count = 16 / GetPhysicalTypeSize(type);
    if (vector.SetCount(count)) {
        std::memcpy(vector.GetBuffer(), value, std::size_t(count * vector.GetValueSize()));
        double numbers[16];
        vector.GetValuesAsDouble(0, std::span<double>(numbers, std::size_t(count)));
        for (int i = 0; i < count; ++i) vector.GetValueAsDouble(i, numbers[i]);
        std::string chars;
        vector.GetString(chars);
    }
    (void)sink;
    return 0;
}
