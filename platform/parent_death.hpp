#pragma once

namespace platform {

// Makes the calling process end (SIGKILL) when the thread that started it ends, and ends it at
// once if that parent has gone already: when the other end of the pipe on `message_fd`, which
// only the parent reads, is closed. For a child that must not outlive the process that waits
// for it. Called before the child starts any thread.
void end_with_parent(int message_fd) noexcept;

}  // namespace platform
