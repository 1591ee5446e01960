#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Writes every byte to the file from `offset` on (pwrite), retrying short writes and EINTR; the
// descriptor's own position stays. 0, or the errno of the failure.
int write_all_at(int fd, std::uint64_t offset, std::string_view bytes);

}  // namespace platform
