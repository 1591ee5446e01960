#pragma once

namespace platform {

// The descriptors of standard output and standard error, for the writes that go to them past
// C stdio (write_after_stdio, write_all_to_fd).
inline constexpr int STANDARD_OUTPUT_FD = 1;
inline constexpr int STANDARD_ERROR_FD = 2;

}  // namespace platform
