/*
 * Carries a monotonic deadline over to the system clock by adding the time left to the current
 * system time.
 */
#include "platform/deadline.hpp"

#include <algorithm>

namespace platform {

timespec system_time_at(std::chrono::steady_clock::time_point deadline) {
    // A deadline already past counts as zero left, which gives the present time.
    const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration::zero());
    const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch() + left);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at);
    return timespec{.tv_sec = static_cast<time_t>(seconds.count()),
                    .tv_nsec = static_cast<long>((at - seconds).count())};
}

}  // namespace platform
