#pragma once

namespace platform {

// The system's id of the calling thread, unique among the process's live threads and never 0.
// Async-signal-safe.
long current_thread_id() noexcept;

}  // namespace platform
