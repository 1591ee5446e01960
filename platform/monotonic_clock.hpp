#pragma once

#include <cstdint>

namespace platform {

// The monotonic clock in nanoseconds; async-signal-safe, so the hard-end reports read it too.
std::int64_t monotonic_now_ns() noexcept;

}  // namespace platform
