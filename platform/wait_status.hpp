#pragma once

#include <optional>

namespace platform {

// How a child process ended, read from the status that waiting for it gave
// (ChildEnd::wait_status).

// The status it exited with; absent when it did not exit.
std::optional<int> exit_code_of(int wait_status);

// The signal that ended it; absent when no signal did.
std::optional<int> terminating_signal_of(int wait_status);

// Whether a signal ended it and left a core dump.
bool dumped_core(int wait_status);

}  // namespace platform
