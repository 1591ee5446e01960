#pragma once

namespace platform {

// The calling process's id: a child that the process forks has another one. Async-signal-safe.
int current_process_id() noexcept;

// Records the calling process as the run's. Called once by the platform's start-up, before any
// thread starts.
void record_run_process() noexcept;

// True in a process forked from the run's (by a test, say): a copy of the run, not the run, so
// that its crash, exit and panic touch none of the run's reports. False before the start-up
// recorded a process. Async-signal-safe.
bool in_forked_child() noexcept;

// Has every child that the process forks from now on call `hook` right after the fork, on its
// one thread, before fork returns there (pthread_atfork). The hook must be async-signal-safe.
void add_forked_child_hook(void (*hook)()) noexcept;

}  // namespace platform
