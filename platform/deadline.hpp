#pragma once

#include <time.h>

#include <chrono>

namespace platform {

// The time of the system clock when the monotonic clock reaches `deadline`, as the timed waits
// of POSIX take it (pthread_timedjoin_np, sem_timedwait: the forms that sanitizers know).
timespec system_time_at(std::chrono::steady_clock::time_point deadline);

}  // namespace platform
