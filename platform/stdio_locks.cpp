#include "platform/stdio_locks.hpp"

#include <stdio.h>

#include "platform/process.hpp"
#include "platform/process_id.hpp"

namespace platform {

bool flush_if_unlocked(std::FILE* stream) noexcept {
    if (::ftrylockfile(stream) != 0) {
        return false;
    }
    // The lock is recursive: fflush takes it again on this thread.
    std::fflush(stream);
    ::funlockfile(stream);
    return true;
}

namespace {

// A thread may hold a stream's lock for good: one of a test that still runs, or, in a forked
// child, one that was holding it in the parent at the fork and does not exist in the child.
bool locks_may_be_held() noexcept {
    return LiveThreadCount::any() || in_forked_child();
}

}  // namespace

void flush_before_own_write(std::FILE* stream) noexcept {
    if (locks_may_be_held()) {
        flush_if_unlocked(stream);
    } else {
        std::fflush(stream);
    }
}

void flush_stdio_at_end() noexcept {
    if (locks_may_be_held()) {
        flush_if_unlocked(stdout);
        flush_if_unlocked(stderr);
    } else {
        std::fflush(nullptr);
    }
}

}  // namespace platform
