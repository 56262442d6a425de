// A point in time as PQDIF holds it: a day number (day 25569 is 1 January 1970, day 0 is
// 30 December 1899) and the seconds into that day. Converts to and from seconds since 1970 in
// 64 bits, so dates before 1970 and after 2038 come out right, and formats dates in UTC.
#pragma once

#include <cstdint>
#include <string>

#include "stack/PQDIFOrigin.h"

struct PQDIFTimeStamp {
    static constexpr std::uint32_t kDayOf1970 = 25569;
    static constexpr std::uint32_t kLastDay = 4294967295u;
    static constexpr double kLastSeconds = 86399.999999;  // with kLastDay, the latest stamp
    static constexpr std::size_t kBytes = 12;              // u32 day, then a double, little-endian

    std::uint32_t day = 0;
    double seconds = 0.0;  // normally in [0, 86400]

    PQDIFTimeStamp() = default;
    // Stores both, then Normalize.
    PQDIFTimeStamp(std::uint32_t day, double seconds);

    // The 12 bytes of a file value, taken as they are (not normalized).
    static PQDIFTimeStamp FromBytes(const std::uint8_t* bytes);
    void ToBytes(std::uint8_t* bytes) const;

    std::int64_t ToTimeT() const;
    // Day and seconds by truncating division, without normalizing (a negative t gives negative
    // seconds); a day outside 0..kLastDay gives the earliest or the latest stamp.
    void SetFromTimeT(std::int64_t t);
    double GetSecondsOfMinute() const;
    double ToDouble() const;
    void SetFromDouble(double v);
    void Split(int& year, int& month, int& dayOfMonth, int& hour, int& minute, double& secs) const;
    void FormatDate(std::string& out) const;
    void FormatDateTime(std::string& out) const;
    void Normalize();
    void AddSeconds(double delta);

    PQDIFOriginTime ToOriginTime() const { return {day, seconds}; }
    static PQDIFTimeStamp FromOriginTime(const PQDIFOriginTime& t) {
        PQDIFTimeStamp s;
        s.day = t.day;
        s.seconds = t.seconds;
        return s;
    }

    bool operator==(const PQDIFTimeStamp&) const = default;
};

// As PQDIFTimeStamp::SetFromTimeT; the writer's "now".
void MakePQDIFTimeStamp(PQDIFTimeStamp& out, std::int64_t t);
