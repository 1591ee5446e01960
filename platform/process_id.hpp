#pragma once

namespace platform {

// The calling process's id: a child that the process forks has another one. Async-signal-safe.
int current_process_id() noexcept;

}  // namespace platform
