#pragma once

namespace platform {

// Sleeps for the nanoseconds given (under a second); async-signal-safe, so a hard end can wait
// in steps for another thread's report.
void pause_for_ns(long nanoseconds) noexcept;

// Sleeps until the process ends, for a thread that must wait for another one's end of it;
// signal handlers still run on it. Async-signal-safe.
[[noreturn]] void pause_forever() noexcept;

}  // namespace platform
