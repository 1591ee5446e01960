#pragma once

#include <expected>
#include <string>
#include <vector>

namespace platform {

// A program started as a child of this process: its standard output and error, and one more
// descriptor for messages to its parent, each go to a pipe that this process reads.
struct ChildCommand {
    std::string program;
    // The child's argv, its name first.
    std::vector<std::string> arguments;
    // The child's whole environment, "NAME=value" each.
    std::vector<std::string> environment;
};

// The descriptor on which the child finds the pipe of its messages to the parent.
inline constexpr int CHILD_MESSAGE_FD = 3;

// In the child: the programs that it starts in turn do not inherit its message descriptor.
void withhold_message_fd_from_children();

struct ChildEnd {
    // As waitpid gives it: WIFEXITED, WEXITSTATUS, WIFSIGNALED and WTERMSIG read it.
    int wait_status = 0;
    std::string output;
    std::string error_output;
    std::string messages;
};

// Starts the child with posix_spawn, never fork: the calling process may run threads. Reads
// the three pipes together until the child and whatever it left behind close them, so that
// a full pipe stalls neither side, then waits for the child. Standard input is inherited. The
// error is the text of the call that failed.
std::expected<ChildEnd, std::string> run_child(const ChildCommand& command);

// Kills every child that run_child still waits for and reaps it, for a process that ends now.
// The waits of run_child then fail. Async-signal-safe.
void end_child_processes() noexcept;

// Children started elsewhere (worker processes) that end_child_processes kills too, from their
// start until they are reaped.
void track_child_process(int process_id) noexcept;
void untrack_child_process(int process_id) noexcept;

}  // namespace platform
