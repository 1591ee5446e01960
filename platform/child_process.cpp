#include "platform/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/unique_fd.hpp"

namespace platform {
namespace {

// The children that run_child waits for, for end_child_processes; lock-free, so that a signal
// handler can read it. A child that finds no free place still ends with its parent.
constexpr std::size_t TRACKED_CHILDREN = 64;
constinit std::array<std::atomic<pid_t>, TRACKED_CHILDREN> live_children{};

std::atomic<pid_t>* track_child(pid_t child) noexcept {
    for (std::atomic<pid_t>& place : live_children) {
        pid_t free = 0;
        if (place.compare_exchange_strong(free, child)) {
            return &place;
        }
    }
    return nullptr;
}

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

std::string failure_text(const char* call, int error) {
    return std::string(call) + ": " + std::strerror(error);
}

// Both ends close on exec, so that children started by other threads meanwhile hold neither.
// The write end sits above the child's descriptors 0 to 3, so that no dup2 onto one of those
// overwrites another that is still to be moved.
std::expected<Pipe, std::string> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::unexpected(failure_text("pipe2", errno));
    }
    Pipe made{UniqueFd(ends[0]), UniqueFd(ends[1])};
    if (made.write_end.get() <= CHILD_MESSAGE_FD) {
        const int moved = ::fcntl(made.write_end.get(), F_DUPFD_CLOEXEC, CHILD_MESSAGE_FD + 1);
        if (moved < 0) {
            return std::unexpected(failure_text("fcntl", errno));
        }
        made.write_end = UniqueFd(moved);
    }
    return made;
}

std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The file actions and attributes of one spawn, released however the spawn ends.
class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child starts as a shell would start it: no signal blocked, SIGPIPE at its default,
    // whatever the calling thread blocks or the process ignores.
    void connect(int output, int error_output, int messages) {
        ::posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions_, error_output, STDERR_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions_, messages, CHILD_MESSAGE_FD);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Reads every pipe to its end, whichever fills first.
std::expected<void, std::string> drain(std::array<UniqueFd*, 3> sources,
                                       std::array<std::string*, 3> sinks) {
    std::array<pollfd, 3> polled{};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        polled[i] = {sources[i]->get(), POLLIN, 0};
    }
    std::size_t open = sources.size();
    char buffer[65536];
    while (open > 0) {
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            // Closed, so that a child blocked on a full pipe ends instead of stalling the wait.
            for (UniqueFd* source : sources) {
                *source = UniqueFd();
            }
            return std::unexpected(failure_text("poll", error));
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // A negative fd is one that poll skips.
                polled[i].fd = -1;
                *sources[i] = UniqueFd();
                --open;
            }
        }
    }
    return {};
}

}  // namespace

std::expected<ChildEnd, std::string> run_child(const ChildCommand& command) {
    auto output = make_pipe();
    auto error_output = make_pipe();
    auto messages = make_pipe();
    for (const auto* made : {&output, &error_output, &messages}) {
        if (!*made) {
            return std::unexpected(made->error());
        }
    }
    SpawnSetup setup;
    setup.connect(output->write_end.get(), error_output->write_end.get(),
                  messages->write_end.get());
    const std::vector<char*> argv = pointers_to(command.arguments);
    const std::vector<char*> envp = pointers_to(command.environment);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, command.program.c_str(), setup.actions(),
                                      setup.attributes(), argv.data(), envp.data());
    if (spawned != 0) {
        return std::unexpected(failure_text("posix_spawn", spawned));
    }
    std::atomic<pid_t>* const tracked = track_child(child);
    // Only the child writes now: the pipes end when it (and what it started) closes them.
    output->write_end = UniqueFd();
    error_output->write_end = UniqueFd();
    messages->write_end = UniqueFd();
    ChildEnd end;
    const auto drained = drain({&output->read_end, &error_output->read_end, &messages->read_end},
                               {&end.output, &end.error_output, &end.messages});
    // The child is waited for without being reaped first: until it is untracked its process id
    // stays its own, so that end_child_processes never signals a stranger that took it over.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    if (tracked != nullptr) {
        tracked->store(0);
    }
    while (::waitpid(child, &end.wait_status, 0) < 0) {
        if (errno != EINTR) {
            return std::unexpected(failure_text("waitpid", errno));
        }
    }
    if (!drained) {
        return std::unexpected(drained.error());
    }
    return end;
}

void end_child_processes() noexcept {
    for (std::atomic<pid_t>& place : live_children) {
        const pid_t child = place.load();
        if (child != 0) {
            ::kill(child, SIGKILL);
        }
    }
    for (std::atomic<pid_t>& place : live_children) {
        const pid_t child = place.exchange(0);
        if (child != 0) {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

void track_child_process(int process_id) noexcept {
    track_child(process_id);
}

void untrack_child_process(int process_id) noexcept {
    for (std::atomic<pid_t>& place : live_children) {
        pid_t tracked = process_id;
        if (place.compare_exchange_strong(tracked, 0)) {
            return;
        }
    }
}

void withhold_message_fd_from_children() {
    ::fcntl(CHILD_MESSAGE_FD, F_SETFD, FD_CLOEXEC);
}

}  // namespace platform
