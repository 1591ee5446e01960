#pragma once

#include <string_view>

namespace platform {

// "SIGSEGV", "SIGINT" and the like for the signals that the runner reports (the fatal ones and
// those from outside, and SIGKILL, which ends a worker process); empty for others.
// Async-signal-safe: it reads a table of constants.
std::string_view signal_name(int signal) noexcept;

}  // namespace platform
