#pragma once

#include <string_view>

namespace platform {

// The exit status of a run with failures, of an option error and of a fatal error.
inline constexpr int FAILURE_STATUS = 101;

// Writes every byte, retrying short writes and EINTR. Returns 0 or the errno of the failure.
int write_all_to_fd(int fd, std::string_view bytes);

// Ends the process at once with the status: flushes the standard streams, then _exit, so that
// no static destructor runs while abandoned test threads may still be running.
[[noreturn]] void exit_process(int status);

}  // namespace platform
