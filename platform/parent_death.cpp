#include "platform/parent_death.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

void end_with_parent(int message_fd) noexcept {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before the call above sends nothing: its end of the pipe tells.
    pollfd pipe_end{message_fd, 0, 0};
    if (::poll(&pipe_end, 1, 0) == 1 && (pipe_end.revents & (POLLERR | POLLHUP)) != 0) {
        ::_exit(1);
    }
}

void end_with_parent_process(int parent_process_id) noexcept {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent_process_id) {
        ::_exit(1);
    }
}

}  // namespace platform
