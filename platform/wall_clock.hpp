#pragma once

#include <cstdint>

namespace platform {

// A moment of the wall clock in the local time zone, to the millisecond.
struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Milliseconds since the Unix epoch, by the wall clock.
std::int64_t wall_clock_ms() noexcept;

// That moment in the local time zone (as TZ sets it).
LocalTime local_time(std::int64_t unix_ms) noexcept;

}  // namespace platform
