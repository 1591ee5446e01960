#pragma once

namespace platform {

// Makes the calling process end (SIGKILL) when the thread that started it ends, and ends it at
// once if that parent has gone already: when the other end of the pipe on `message_fd`, which
// only the parent reads, is closed. For a child that must not outlive the process that waits
// for it. Called before the child starts any thread.
void end_with_parent(int message_fd) noexcept;

// The same for a worker whose parent told it its process id: the kernel's signal is asked
// for first, then the process ends at once if its parent is another one already (the told
// parent ended before the call, and the worker was taken over by another process).
void end_with_parent_process(int parent_process_id) noexcept;

}  // namespace platform
