/*
 * Checks a time stamp kept as a day number and seconds within that day, where day 25569 is
 * 1970-01-01 and day 0 is 1899-12-30. Stamps are built by the normalizing constructor, by Raw,
 * which fills the fields as given, or by the setters, and then read back as 64-bit seconds,
 * doubles, text and file bytes. Most tests walk a table of inputs and expected fields, with edge
 * rows for values that are negative, not finite or far out of range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "pqdif/PQDIFTimeStamp.h"

namespace {

constexpr std::uint32_t kLast = PQDIFTimeStamp::kLastDay;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fills the fields directly, so that seconds such as -1.5 or NaN reach the method under test. The
// constructor would turn day 25569 with -10 seconds into day 25568 with 86390.
PQDIFTimeStamp Raw(std::uint32_t day, double seconds) {
    PQDIFTimeStamp t;
    t.day = day;
    t.seconds = seconds;
    return t;
}

std::string DateTime(const PQDIFTimeStamp& t) {
    std::string s;
    t.FormatDateTime(s);
    return s;
}

// Takes a label because a failure is reported at these lines, the same for each row. The checks do
// not stop the test, so the remaining rows still run.
void ExpectStamp(const PQDIFTimeStamp& t, std::uint32_t day, double seconds, const std::string& what) {
    EXPECT_EQ(t.day, day) << what;
    EXPECT_DOUBLE_EQ(t.seconds, seconds) << what;
}

TEST(PQDIFTimeStampTest, ConstructionNormalizes) {
    struct Case {
        std::uint32_t day;
        double seconds;
        std::uint32_t wantDay;
        double wantSeconds;
    };
    // Negative seconds borrow whole days: -172805 seconds from day 25569 go back three days to
    // 25566 and leave 259200 - 172805 = 86395.
    const Case cases[] = {
        {25569, 90000.0, 25570, 3600.0},
        {25569, -10.0, 25568, 86390.0},
        {25569, 86400.0, 25569, 86400.0},  // a whole day stays as it is
        {25569, -86400.0, 25568, 0.0},
        {25569, 3 * 86400.0 + 5.0, 25572, 5.0},
        {25569, -(2 * 86400.0 + 5.0), 25566, 86395.0},
        {25569, 1.0000000004, 25569, 1.0},  // to the nanosecond
        // Beyond 68 years of seconds the day count no longer fits a 32-bit product.
        {0, 3e9, 34722, 3e9 - 34722 * 86400.0},
        // The day count clamps as AddSeconds clamps it, rather than wrapping.
        {0, -10.0, 0, 0.0},
        {kLast, 90000.0, kLast, PQDIFTimeStamp::kLastSeconds},
        {25569, 1e300, kLast, PQDIFTimeStamp::kLastSeconds},
        {25569, -1e300, 0, 0.0},
        {25569, kNaN, 25569, 0.0},  // seconds that are not finite count as 0
        {25569, kInf, 25569, 0.0},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.day) + " " + std::to_string(c.seconds);
        ExpectStamp(PQDIFTimeStamp(c.day, c.seconds), c.wantDay, c.wantSeconds, what);
    }
}

TEST(PQDIFTimeStampTest, SecondsSince1970In64Bits) {
    EXPECT_EQ(Raw(25569, 0.0).ToTimeT(), 0);
    EXPECT_EQ(Raw(25569, 86399.9).ToTimeT(), 86399);
    EXPECT_EQ(Raw(25569, -1.5).ToTimeT(), -1);           // truncated toward zero
    // 25000 days are 2160000000 seconds, above the 2147483647 that a signed 32-bit count can hold.
    EXPECT_EQ(Raw(25569 + 25000, 0.0).ToTimeT(), 2160000000LL);  // after January 2038
    EXPECT_EQ(Raw(0, 0.0).ToTimeT(), -2209161600LL);     // 1899-12-30
    // The day is widened before the subtraction and the product, which would otherwise wrap in
    // 32-bit arithmetic.
    EXPECT_EQ(Raw(kLast, 0.0).ToTimeT(), (std::int64_t(kLast) - 25569) * 86400);
    EXPECT_EQ(Raw(25569, kNaN).ToTimeT(), 0);
    EXPECT_EQ(Raw(25569, 1e300).ToTimeT(), std::int64_t(1) << 62);  // held, not undefined

    EXPECT_DOUBLE_EQ(Raw(25570, 3600.25).ToDouble(), 90000.25);
    EXPECT_DOUBLE_EQ(Raw(25569, -0.25).ToDouble(), -0.25);
    // Whole minutes are taken off and the sign stays: 125.5 leaves 5.5 after two minutes, and -5.5
    // is not turned into 54.5.
    EXPECT_DOUBLE_EQ(Raw(25569, 125.5).GetSecondsOfMinute(), 5.5);
    EXPECT_DOUBLE_EQ(Raw(25569, -5.5).GetSecondsOfMinute(), -5.5);
    EXPECT_EQ(Raw(25569, kInf).ToDouble(), 0.0);
}

TEST(PQDIFTimeStampTest, FromSecondsSince1970) {
    struct Case {
        std::int64_t t;
        std::uint32_t day;
        double seconds;
    };
    // Unlike the constructor, this path keeps -10 on day 25569. Only times outside the range of
    // days are moved, to the earliest or the last stamp.
    const Case cases[] = {
        {0, 25569, 0.0},
        {86399, 25569, 86399.0},
        {-10, 25569, -10.0},  // not normalized
        {2160000000LL, 50569, 0.0},
        {4102444800LL, 73051, 0.0},  // 2100-01-01
        {-2209161600LL, 0, 0.0},
        {-2209161600LL - 86400, 0, 0.0},  // before day 0: the earliest stamp
        {std::numeric_limits<std::int64_t>::max(), kLast, PQDIFTimeStamp::kLastSeconds},
        {std::numeric_limits<std::int64_t>::min(), 0, 0.0},
    };
    for (const Case& c : cases) {
        // The member and the free function must give equal stamps, so each row runs both.
        PQDIFTimeStamp a, b;
        a.SetFromTimeT(c.t);
        MakePQDIFTimeStamp(b, c.t);
        ExpectStamp(a, c.day, c.seconds, std::to_string(c.t));
        EXPECT_EQ(a, b) << c.t;
    }
}

TEST(PQDIFTimeStampTest, FromDoubleAndRoundTrip) {
    PQDIFTimeStamp t;
    t.SetFromDouble(1.5);
    ExpectStamp(t, 25569, 1.5, "1.5");
    // A double is normalized where a 64-bit count is not: -0.25 becomes the last quarter second of
    // day 25568.
    t.SetFromDouble(-0.25);
    ExpectStamp(t, 25568, 86399.75, "-0.25");
    t.SetFromDouble(kNaN);
    ExpectStamp(t, 25569, 0.0, "NaN");
    t.SetFromDouble(1e300);
    ExpectStamp(t, kLast, PQDIFTimeStamp::kLastSeconds, "1e300");
    t.SetFromDouble(-1e300);
    ExpectStamp(t, 0, 0.0, "-1e300");

    // From 2^31 seconds on, neighbouring doubles lie about 4.8e-7 apart, so the seconds that come
    // back are compared within 1e-6 and only the day exactly.
    for (const PQDIFTimeStamp& start :
         {Raw(25569, 45296.5), Raw(50569, 45296.25), Raw(1000, 12.125), Raw(73051, 86399.0), Raw(25568, 0.5)}) {
        PQDIFTimeStamp back;
        back.SetFromDouble(start.ToDouble());
        EXPECT_EQ(back.day, start.day) << start.day;
        EXPECT_NEAR(back.seconds, start.seconds, 1e-6) << start.day;
    }
}

TEST(PQDIFTimeStampTest, AddSecondsCarriesAndClamps) {
    struct Case {
        PQDIFTimeStamp start;
        double delta;
        std::uint32_t day;
        double seconds;
    };
    // Two rows look alike but differ. 1e308 + 1e308 overflows to infinity and must still clamp to
    // the last stamp, while a NaN delta leaves the stamp unchanged. NaN already in the stamp
    // counts as 0 before the delta is added.
    const Case cases[] = {
        {Raw(25569, 0.25), -0.5, 25568, 86399.75},
        {Raw(25569, 86000.0), 1000.0, 25570, 600.0},
        {Raw(25569, 100.0), 86300.0, 25569, 86400.0},  // exactly a day is kept
        {Raw(25569, 10.0), -86400.0 * 2, 25567, 10.0},
        {Raw(25569, 0.0), 86400.0 * 30000 + 1.0, 55569, 1.0},  // a product beyond 32 bits
        {Raw(kLast, 86000.0), 1000.0, kLast, PQDIFTimeStamp::kLastSeconds},
        {Raw(0, 10.0), -20.0, 0, 0.0},
        {Raw(25569, 10.0), 1e300, kLast, PQDIFTimeStamp::kLastSeconds},
        {Raw(25569, 10.0), -1e300, 0, 0.0},
        {Raw(25569, 1e308), 1e308, kLast, PQDIFTimeStamp::kLastSeconds},
        {Raw(25569, 10.0), kNaN, 25569, 10.0},
        {Raw(25569, kNaN), 5.0, 25569, 5.0},
    };
    for (const Case& c : cases) {
        PQDIFTimeStamp t = c.start;
        t.AddSeconds(c.delta);
        ExpectStamp(t, c.day, c.seconds, std::to_string(c.start.day) + " + " + std::to_string(c.delta));
    }
}

TEST(PQDIFTimeStampTest, FormatsInUtc) {
    struct Case {
        PQDIFTimeStamp t;
        const char* dateTime;
        const char* date;
    };
    // 45296.5 is 12 * 3600 + 34 * 60 + 56.5. Six decimals are printed when there is a fraction and
    // none for a whole second, and 59.9999996 must not be carried into the next minute.
    const Case cases[] = {
        {Raw(25569, 45296.5), "1970-01-01 12:34:56.500000", "1970-01-01"},
        {Raw(25569, 45296.0), "1970-01-01 12:34:56", "1970-01-01"},
        {Raw(25569, 59.9999996), "1970-01-01 00:00:59", "1970-01-01"},  // seconds truncated
        {Raw(50569, 45296.25), "2038-06-13 12:34:56.250000", "2038-06-13"},
        {Raw(73051, 0.0), "2100-01-01 00:00:00", "2100-01-01"},
        {Raw(0, 0.0), "1899-12-30 00:00:00", "1899-12-30"},
        {Raw(25569, kNaN), "1970-01-01 00:00:00", "1970-01-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime(c.t), c.dateTime);
        std::string date;
        c.t.FormatDate(date);
        EXPECT_EQ(date, c.date);
    }
    int y, mo, d, h, mi;
    double s;
    Raw(50569, 45296.25).Split(y, mo, d, h, mi, s);
    EXPECT_EQ(y, 2038);
    EXPECT_EQ(mo, 6);
    EXPECT_EQ(d, 13);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(mi, 34);
    EXPECT_DOUBLE_EQ(s, 56.25);
}

TEST(PQDIFTimeStampTest, FileBytesAndOriginTime) {
    // Four different bytes in the day show the little-endian order, and 1.5 has its set bits in
    // the top two bytes of the double. The seconds follow the day without padding, 4 + 8 = 12
    // bytes.
    const PQDIFTimeStamp t = Raw(0x01020304, 1.5);
    std::uint8_t bytes[PQDIFTimeStamp::kBytes];
    t.ToBytes(bytes);
    const std::uint8_t expected[12] = {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
    EXPECT_EQ(PQDIFTimeStamp::FromBytes(bytes), t);

    const PQDIFOriginTime origin = Raw(50569, 45296.25).ToOriginTime();
    EXPECT_EQ(origin.day, 50569u);
    EXPECT_EQ(origin.seconds, 45296.25);
    EXPECT_EQ(PQDIFTimeStamp::FromOriginTime(origin), Raw(50569, 45296.25));
    // Raw values from a file are kept as they are, not normalized.
    EXPECT_EQ(PQDIFTimeStamp::FromOriginTime({25569, -10.0}).seconds, -10.0);
}

}  // namespace
