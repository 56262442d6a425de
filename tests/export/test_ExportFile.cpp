// The number text of the exports is printf's %.*g / %.*G exactly, also on its fast path: compared
// with the exact conversion on values of every size, near ties and at the powers of ten.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "export/ExportFile.h"

namespace {

constexpr double kTieScale[5] = {1.0, 1e-3, 1e3, 1e-6, 0.1};

std::string Exact(double value, int precision, bool upper) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    std::string s(text, end);
    if (upper)
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void ExpectExact(double value) {
    for (int precision : {1, 2, 6, 9, 12})
        for (bool upper : {false, true})
            ASSERT_EQ(FormatG(value, precision, upper), Exact(value, precision, upper))
                << std::hexfloat << value << " precision " << precision;
}

TEST(ExportNumbers, GeneralFormIsPrintfsOnEveryValue) {
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 2.5, 1.5, 0.125, 1e-5, 1e-4, 9.99999e-5, 0.0001234567, 123456.5, 1234565.0,
        999999.5, 9.999995, 99999.95, 1e5, 1e6, 1e15, 1e22, 1e23, 1e-22, 1e-30, 1e300, 5e-324,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        double(0.001f) * double(999.99994f), double(0.1f), 617283.500005, 1234567.0, -2e-7};
    for (double v : cases) ExpectExact(v);

    std::mt19937_64 random(20);
    for (int i = 0; i < 10000; ++i) {
        // Any bit pattern with an exponent within about 1e-40 .. 1e40.
        std::uint64_t bits = random();
        bits = (bits & ~(std::uint64_t(0x7FF) << 52)) | (std::uint64_t(1023 - 133 + random() % 266) << 52);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        ExpectExact(v);
        // Floats as the items hold them, times a display scale.
        ExpectExact(double(float(v)) * double(float(1.0 / double(1 + random() % 2000))));
        // Values at and next to ties of 6 and 9 digits.
        const double tie = (double(random() % 2000000) + 0.5) * kTieScale[random() % 5];
        ExpectExact(tie);
        ExpectExact(std::nextafter(tie, 0.0));
        ExpectExact(std::nextafter(tie, 1e300));
    }
}

}  // namespace
