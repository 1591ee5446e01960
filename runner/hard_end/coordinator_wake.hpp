#pragma once

#include <chrono>
#include <optional>

namespace platform {

// The coordinating thread's wake-up, one for the process: posted when a test thread hands in
// its record and when a signal from outside asks the run to end (outside_signals). A wake-up
// may be left over from an earlier wait, so whoever wakes looks at what it waits for and
// waits again when that is not there yet.
void wake_coordinator() noexcept;

// Waits for a wake-up until the deadline (without one when it is absent); false when the
// deadline came first.
bool wait_for_coordinator_wake(std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace platform
