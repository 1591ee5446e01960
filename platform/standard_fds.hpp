#pragma once

#include <unistd.h>

namespace platform {

// The descriptors of standard output and standard error.
inline constexpr int STDOUT_FD = STDOUT_FILENO;
inline constexpr int STDERR_FD = STDERR_FILENO;

}  // namespace platform
