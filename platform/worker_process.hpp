#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/child_process.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

// Where a worker finds the pipe of its commands and the pipe of its messages.
inline constexpr int WORKER_COMMAND_FD = 3;
inline constexpr int WORKER_MESSAGE_FD = 4;

// A long-lived child that this process talks to: it reads commands on WORKER_COMMAND_FD and
// writes messages on WORKER_MESSAGE_FD; its standard input is /dev/null.
struct WorkerProcess {
    int process_id = 0;
    UniqueFd commands;
    UniqueFd messages;
    // The child's standard output, and its standard error unless that shares this pipe.
    UniqueFd output;
    // Invalid when the standard error goes to `output`.
    UniqueFd error_output;
};

// Starts the command with posix_spawn, never fork. With `joined_output` the child's standard
// output and error are one pipe, so that their bytes keep their order. The child is tracked
// for end_child_processes until reap_worker. The error is the text of the call that failed.
std::expected<WorkerProcess, std::string> spawn_worker(const ChildCommand& command,
                                                       bool joined_output);

// SIGKILL to the worker, which is still to be reaped.
void kill_worker(const WorkerProcess& worker) noexcept;

// Waits for the worker's end and gives its wait status (as waitpid gives it).
int reap_worker(WorkerProcess& worker);

// Waits until one of `fds` can be read, has closed, or the timeout passes; `ready` gets, for
// each descriptor, whether it can be read (or has closed). A negative descriptor is skipped.
void wait_readable(std::span<const int> fds, std::span<bool> ready,
                   std::chrono::milliseconds timeout);

// Reads what is there, up to 64 KiB; empty at the end of the file (or on an error).
std::string read_available(int fd);

// In the worker: its own descriptors close when it starts a program of its own.
void withhold_worker_fds_from_children();

}  // namespace platform
