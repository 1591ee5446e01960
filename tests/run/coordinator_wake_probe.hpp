#pragma once

#include <cstdint>

namespace test_support {

// The binary that links coordinator_wake_probe.cpp replaces the coordinator's wake-up
// (runner/hard_end/coordinator_wake.hpp) with one that wakes as the runner's does and lets a
// test see the coordinator's waits.

// How many waits the coordinator has begun so far.
std::uint64_t coordinator_waits_begun() noexcept;
// Returns once the coordinator has begun more than `seen` waits.
void wait_for_a_coordinator_wait(std::uint64_t seen) noexcept;

// Whether the coordinator has an end to take that it has not taken; called on the coordinator's
// thread, in its wait.
using EndWaiting = bool (*)();

// While an observer is set, a wait that times out while an end is waiting is the wake of that
// end lost: the wait goes on for the wake, which a runner that lost none sends soon, and counts
// as lost only when the wake has not come within a bound that only a hang reaches; the first
// lost wake sets the observer back to none. Null for none, the default, which leaves the waits
// as the runner's.
void watch_for_lost_wakes(EndWaiting end_waiting) noexcept;
// The waits that timed out with an end waiting and got no wake for it.
std::uint64_t lost_wakes() noexcept;
// The waits that a wake ended.
std::uint64_t woken_waits() noexcept;

}  // namespace test_support
