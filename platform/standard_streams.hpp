#pragma once

namespace platform {

// The descriptors of the standard streams, which every process begins with.
inline constexpr int STDIN_FD = 0;
inline constexpr int STDOUT_FD = 1;
inline constexpr int STDERR_FD = 2;

}  // namespace platform
