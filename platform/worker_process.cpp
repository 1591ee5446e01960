/*
 * Starts worker processes wired to the parent by pipes, reads from them and ends them.
 * spawn_worker gives the child /dev/null as input, pipes for its output, and one descriptor each
 * for commands and messages; the parent keeps the opposite ends in a WorkerProcess. The parent
 * waits with wait_readable before it calls read_available, since the pipes block. Each worker,
 * killed or not, has to go through reap_worker, which collects its status.
 */
#include "platform/worker_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::string failure_text(const char* call, int error) {
    return std::string(call) + ": " + std::strerror(error);
}

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

// Both ends close on exec and sit above the child's descriptors 0 to 4, so that no dup2 onto
// one of those overwrites another still to be moved.
std::expected<Pipe, std::string> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::unexpected(failure_text("pipe2", errno));
    }
    Pipe made{UniqueFd(ends[0]), UniqueFd(ends[1])};
    for (UniqueFd* end : {&made.read_end, &made.write_end}) {
        // If pipe2 gives 3 and 4, they are moved to the first free descriptors from
        // WORKER_MESSAGE_FD + 1 upwards.
        if (end->get() <= WORKER_MESSAGE_FD) {
            const int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, WORKER_MESSAGE_FD + 1);
            if (moved < 0) {
                return std::unexpected(failure_text("fcntl", errno));
            }
            *end = UniqueFd(moved);
        }
    }
    return made;
}

// The null-terminated array that posix_spawn expects. The pointers lead into the given strings,
// which must outlive the array and stay unchanged.
std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// On return the local pipes close the child's ends in the parent. This matters for the reads: a
// pipe reports its end only when no process holds its write end any more.
std::expected<WorkerProcess, std::string> spawn_worker(const ChildCommand& command,
                                                       bool joined_output) {
    auto commands = make_pipe();
    auto messages = make_pipe();
    auto output = make_pipe();
    // An empty Pipe passes the check below and owns nothing, so with joined output
    // worker.error_output stays without a descriptor.
    std::expected<Pipe, std::string> error_output = Pipe{};
    if (!joined_output) {
        error_output = make_pipe();
    }
    for (const auto* made : {&commands, &messages, &output, &error_output}) {
        if (!*made) {
            return std::unexpected(made->error());
        }
    }
    // The actions run in the child in the order they are added. A descriptor made by dup2 does not
    // close on exec, so the worker keeps just the copies at 0 to 4, while the pipe ends they came
    // from close.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, output->write_end.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(
        &actions, joined_output ? output->write_end.get() : error_output->write_end.get(),
        STDERR_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, commands->read_end.get(), WORKER_COMMAND_FD);
    ::posix_spawn_file_actions_adddup2(&actions, messages->write_end.get(), WORKER_MESSAGE_FD);
    // Started as a shell would start it: no signal blocked, SIGPIPE at its default.
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    // An ignored signal stays ignored across exec, so SIGPIPE has to be reset explicitly.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::vector<char*> argv = pointers_to(command.arguments);
    const std::vector<char*> envp = pointers_to(command.environment);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, command.program.c_str(), &actions, &attributes,
                                      argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error and need not set errno.
    if (spawned != 0) {
        return std::unexpected(failure_text("posix_spawn", spawned));
    }
    track_child_process(child);
    WorkerProcess worker;
    worker.process_id = child;
    worker.commands = std::move(commands->write_end);
    worker.messages = std::move(messages->read_end);
    worker.output = std::move(output->read_end);
    if (!joined_output) {
        worker.error_output = std::move(error_output->read_end);
    }
    return worker;
}

// The check matters because kill() with 0 would signal the caller's whole process group. The
// worker still has to be reaped afterwards.
void kill_worker(const WorkerProcess& worker) noexcept {
    if (worker.process_id > 0) {
        ::kill(worker.process_id, SIGKILL);
    }
}

// Blocks until the worker has ended and returns its raw wait status. WNOWAIT makes the first wait
// leave the ended child in place for waitpid to collect; both waits restart when a signal
// interrupts them.
int reap_worker(WorkerProcess& worker) {
    int status = 0;
    // Untracked only once it has ended and before it is reaped: its id stays its own until then.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(worker.process_id), &ended, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    untrack_child_process(worker.process_id);
    while (::waitpid(worker.process_id, &status, 0) < 0 && errno == EINTR) {
    }
    // From here on the id may belong to another process; 0 turns a later kill_worker into a no-op.
    worker.process_id = 0;
    return status;
}

// `ready` needs at least as many elements as `fds`. poll skips negative descriptors, so a missing
// error output can be passed as -1 and is never ready. A timeout or a failed poll marks none as
// ready.
void wait_readable(std::span<const int> fds, std::span<bool> ready,
                   std::chrono::milliseconds timeout) {
    std::vector<pollfd> polled;
    polled.reserve(fds.size());
    for (const int fd : fds) {
        polled.push_back({fd, POLLIN, 0});
    }
    const int count = ::poll(polled.data(), polled.size(), static_cast<int>(timeout.count()));
    for (std::size_t i = 0; i < fds.size(); ++i) {
        // Any event counts, not only POLLIN: a closed write end shows as POLLHUP, and the caller
        // must read to notice the end.
        ready[i] = count > 0 && polled[i].fd >= 0 && polled[i].revents != 0;
    }
}

// One read of at most 65536 bytes, so more may be left. An empty result means the end of the
// stream or an error.
std::string read_available(int fd) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got >= 0) {
            return std::string(buffer, static_cast<std::size_t>(got));
        }
        if (errno != EINTR) {
            return {};
        }
    }
}

// For the worker itself: its two descriptors had to survive its own exec, but a program it starts
// must not inherit them, or the pipes would stay open after the worker's end.
void withhold_worker_fds_from_children() {
    ::fcntl(WORKER_COMMAND_FD, F_SETFD, FD_CLOEXEC);
    ::fcntl(WORKER_MESSAGE_FD, F_SETFD, FD_CLOEXEC);
}

}  // namespace platform
