/*
 * Takes the kernel's thread id, not the pthread_t handle.
 */
#include "platform/thread_id.hpp"

#include <unistd.h>

namespace platform {

long current_thread_id() noexcept {
    return ::gettid();
}

}  // namespace platform
