#pragma once

namespace platform {

// Sleeps for the nanoseconds given (under a second); async-signal-safe, so a hard end can wait
// in steps for another thread's report.
void pause_for_ns(long nanoseconds) noexcept;

}  // namespace platform
