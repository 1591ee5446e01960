/*
 * Reads the system's real-time clock and splits such a moment into local calendar fields.
 */
#include "platform/wall_clock.hpp"

#include <time.h>

namespace platform {

std::int64_t wall_clock_ms() noexcept {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // 1 s and 250'000'000 ns give 1250.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

LocalTime local_time(std::int64_t unix_ms) noexcept {
    const time_t seconds = static_cast<time_t>(unix_ms / 1000);
    tm parts{};
    localtime_r(&seconds, &parts);
    // tm counts years from 1900 and months from 0. For 1500 the seconds passed on are 1 and the
    // millisecond is 500.
    return LocalTime{parts.tm_year + 1900,
                     parts.tm_mon + 1,
                     parts.tm_mday,
                     parts.tm_hour,
                     parts.tm_min,
                     parts.tm_sec,
                     static_cast<int>(unix_ms % 1000)};
}

}  // namespace platform
