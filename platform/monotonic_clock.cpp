/*
 * Folds seconds and nanoseconds into one count: 2 s and 5 ns give 2'000'000'005.
 */
#include "platform/monotonic_clock.hpp"

#include <time.h>

namespace platform {

std::int64_t monotonic_now_ns() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace platform
