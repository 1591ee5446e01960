#pragma once

namespace platform {

// True when the descriptor is open on a terminal (isatty).
bool is_terminal(int fd) noexcept;

}  // namespace platform
