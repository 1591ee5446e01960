#include "platform/stdio_locks.hpp"

#include <stdio.h>

#include "platform/process.hpp"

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

void flush_before_own_write(std::FILE* stream) noexcept {
    if (LiveThreadCount::any()) {
        flush_if_unlocked(stream);
    } else {
        std::fflush(stream);
    }
}

void flush_stdio_at_end() noexcept {
    if (LiveThreadCount::any()) {
        flush_if_unlocked(stdout);
        flush_if_unlocked(stderr);
    } else {
        std::fflush(nullptr);
    }
}

}  // namespace platform
