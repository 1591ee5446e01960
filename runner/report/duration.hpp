#pragma once

#include <chrono>

namespace runner {

// Durations of tests and of the run, as measured by the steady clock.
using Duration = std::chrono::nanoseconds;

}  // namespace runner
