#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The bytes of the regular file at `path` when it holds at most `max_size`; absent when it
// cannot be opened or is no such file. Opened without blocking, so that a FIFO or a device in
// the way cannot hang the reader. What a failing read leaves out, or a file that shrinks while
// it is read, is missing from the bytes.
std::optional<std::string> read_regular_file(const char* path, std::size_t max_size);

}  // namespace platform
