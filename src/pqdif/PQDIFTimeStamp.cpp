/*
 * Converts a day-and-seconds stamp to and from file bytes and seconds since 1970, does arithmetic
 * on it and formats it. Whole seconds go through ToTimeT and SetFromTimeT, while the fraction
 * travels separately and is rounded to nanoseconds. Results outside the day range are held at the
 * earliest or latest stamp instead of wrapping. Stamps from FromBytes may hold seconds that are
 * not finite, so the calculations pass them through Finite first.
 */
#include "pqdif/PQDIFTimeStamp.h"

#include <cmath>
#include <ctime>

#include "platform/Numbers.h"
#include "pqdif/PQDIFBytes.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Seconds that are not finite count as 0.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Truncates toward zero, held far beyond any date (+-2^62) so that sums stay in 64 bits.
std::int64_t TruncToInt64(double v) {
    // This is 2^62. Converting a double that does not fit the integer is undefined, so the limits
    // are tested first; the negated comparisons also catch NaN, which gives the lower limit.
    constexpr double kLimit = 4611686018427387904.0;
    if (!(v > -kLimit)) return -std::int64_t(kLimit);
    if (!(v < kLimit)) return std::int64_t(kLimit);
    return std::int64_t(v);
}

double RoundToNanosecond(double s) { return std::floor(s * 1e9 + 0.5) * 1e-9; }

}  // namespace

PQDIFTimeStamp::PQDIFTimeStamp(std::uint32_t d, double s) : day(d), seconds(s) { Normalize(); }

PQDIFTimeStamp PQDIFTimeStamp::FromBytes(const std::uint8_t* bytes) {
    PQDIFTimeStamp t;
    t.day = LoadLE<std::uint32_t>(bytes);
    t.seconds = LoadLE<double>(bytes + 4);
    return t;
}

void PQDIFTimeStamp::ToBytes(std::uint8_t* bytes) const {
    StoreLE(bytes, day);
    StoreLE(bytes + 4, seconds);
}

std::int64_t PQDIFTimeStamp::ToTimeT() const {
    // The day is widened before the subtraction, so days before 1970 turn negative instead of
    // wrapping. Day 25570 with 1.9 s gives 86401.
    return (std::int64_t(day) - kDayOf1970) * kSecondsPerDay + TruncToInt64(Finite(seconds));
}

void PQDIFTimeStamp::SetFromTimeT(std::int64_t t) {
    const std::int64_t d = t / kSecondsPerDay + kDayOf1970;
    if (d < 0) {
        *this = PQDIFTimeStamp();
    } else if (d > std::int64_t(kLastDay)) {
        day = kLastDay;
        seconds = kLastSeconds;
    } else {
        day = std::uint32_t(d);
        seconds = double(t % kSecondsPerDay);
    }
}

void MakePQDIFTimeStamp(PQDIFTimeStamp& out, std::int64_t t) { out.SetFromTimeT(t); }

double PQDIFTimeStamp::GetSecondsOfMinute() const {
    // fmod is s - 60 x ((int)s / 60) exactly, without the integer conversion.
    return RoundToNanosecond(std::fmod(Finite(seconds), 60.0));
}

double PQDIFTimeStamp::ToDouble() const {
    // Only the fraction is taken from here: day 25570 with 61.25 s gives 86461 whole seconds plus
    // 0.25.
    const double s = GetSecondsOfMinute();
    return double(ToTimeT()) + (s - std::trunc(s));
}

void PQDIFTimeStamp::SetFromDouble(double v) {
    v = Finite(v);
    const std::int64_t i = TruncToInt64(v);
    SetFromTimeT(i);
    // Adding the fraction also repairs negative seconds left by SetFromTimeT. For -1.5 that call
    // leaves day 25569 with -1 s, and adding -0.5 gives day 25568 with 86398.5 s.
    AddSeconds(v - double(i));
}

void PQDIFTimeStamp::Split(int& year, int& month, int& dayOfMonth, int& hour, int& minute, double& secs) const {
    const std::time_t t = ToTimeT();
    std::tm tm{};
    if (gmtime_r(&t, &tm) || localtime_r(&t, &tm)) {
        year = tm.tm_year + 1900;
        month = tm.tm_mon + 1;
        dayOfMonth = tm.tm_mday;
        hour = tm.tm_hour;
        minute = tm.tm_min;
        // The tm holds whole seconds, so the seconds with their fraction come from the stamp.
        secs = GetSecondsOfMinute();
    } else {
        year = 2036;
        month = 1;
        dayOfMonth = 1;
        hour = 0;
        minute = 0;
        secs = 0.0;
    }
}

void PQDIFTimeStamp::FormatDate(std::string& out) const {
    int y, mo, d, h, mi;
    double s;
    Split(y, mo, d, h, mi, s);
    out = StrPrintf("%04d-%02d-%02d", y, mo, d);
}

void PQDIFTimeStamp::FormatDateTime(std::string& out) const {
    int y, mo, d, h, mi;
    double s;
    Split(y, mo, d, h, mi, s);
    // The microseconds are rounded but the whole seconds truncated, so 12.9999996 reads "12".
    const int micro = int(std::int64_t(s * 1e6 + 0.5) % 1000000);
    if (micro < 1)
        out = StrPrintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, int(s));
    else
        out = StrPrintf("%04d-%02d-%02d %02d:%02d:%02d.%06d", y, mo, d, h, mi, int(s), micro);
}

void PQDIFTimeStamp::Normalize() {
    double s = Finite(seconds);
    if (s > 86400.0 || s < -86400.0) {
        // The factor is 1 / 86400. Day 10 with -90000 s gives n = -1, so day 9 with -3600 s; the
        // step for negative seconds below then makes it day 8 with 82800 s.
        const std::int64_t n = TruncToInt64(s * 1.1574074074074073e-5);
        const std::int64_t d = std::int64_t(day) + n;
        if (d > std::int64_t(kLastDay)) {
            day = kLastDay;
            seconds = kLastSeconds;
            return;
        }
        if (d < 0) {
            *this = PQDIFTimeStamp();
            return;
        }
        day = std::uint32_t(d);
        s -= double(n) * 86400.0;
    }
    if (s < 0.0) {
        // The day is unsigned, so stepping back from day 0 would wrap to the last day.
        if (day == 0) {
            *this = PQDIFTimeStamp();
            return;
        }
        --day;
        s += 86400.0;
    }
    seconds = RoundToNanosecond(s);
}

void PQDIFTimeStamp::AddSeconds(double delta) {
    const double s = Finite(seconds) + Finite(delta);
    if (s > 86400.0) {
        const std::int64_t n = TruncToInt64(s / 86400.0);
        const std::int64_t d = std::int64_t(day) + n;
        // Two finite values can still add up to infinity. The range test also comes before n is
        // multiplied by 86400, which keeps that product in 64 bits.
        if (!std::isfinite(s) || d > std::int64_t(kLastDay)) {
            day = kLastDay;
            seconds = kLastSeconds;
            return;
        }
        day = std::uint32_t(d);
        seconds = s - double(n * kSecondsPerDay);
    } else if (s < 0.0) {
        const std::int64_t q = TruncToInt64(s) / kSecondsPerDay;
        // Goes one day further back than the whole days in s, so that the seconds come out
        // positive. Day 10 with -90000 s has q = -1 and gives day 8 with 172800 - 90000 = 82800 s.
        const std::int64_t d = std::int64_t(day) + q - 1;
        if (!std::isfinite(s) || d < 0) {
            *this = PQDIFTimeStamp();
            return;
        }
        day = std::uint32_t(d);
        seconds = double((1 - q) * kSecondsPerDay) + s;
    } else {
        seconds = s;
    }
    seconds = RoundToNanosecond(seconds);
}
