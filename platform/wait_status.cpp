/*
 * Decodes a wait status with the system's macros, testing first how the child ended, because the
 * exit code and the signal number have a meaning only for their own kind of ending.
 */
#include "platform/wait_status.hpp"

#include <sys/wait.h>

namespace platform {

std::optional<int> exit_code_of(int wait_status) {
    if (!WIFEXITED(wait_status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(wait_status);
}

std::optional<int> terminating_signal_of(int wait_status) {
    if (!WIFSIGNALED(wait_status)) {
        return std::nullopt;
    }
    return WTERMSIG(wait_status);
}

bool dumped_core(int wait_status) {
    return WIFSIGNALED(wait_status) && WCOREDUMP(wait_status);
}

}  // namespace platform
