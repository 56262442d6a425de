// TZ set for the life of the object, then put back.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

// Swaps the process-wide TZ, calling tzset after each change, so overlapping objects must end in
// reverse order.
class ScopedTimeZone {
public:
    // Copies the old value first, since setenv may invalidate getenv's pointer.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Empty when TZ was unset, unlike TZ set to "".
    std::optional<std::string> old_;
};
