#pragma once

#include <cstdint>

namespace platform {

// Cuts the file open for writing at `fd` to `length` bytes, or extends it with zeros to that
// length (ftruncate). 0, or the errno of the failure. Async-signal-safe.
int set_file_length(int fd, std::uint64_t length) noexcept;

}  // namespace platform
