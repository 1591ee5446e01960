#include "platform/semaphore.hpp"

#include <cerrno>

#include "platform/deadline.hpp"

namespace platform {

Semaphore::Semaphore() noexcept {
    ::sem_init(&semaphore_, 0, 0);
}

void Semaphore::post() noexcept {
    ::sem_post(&semaphore_);
}

bool Semaphore::wait_until(std::optional<std::chrono::steady_clock::time_point> deadline) noexcept {
    for (;;) {
        if (!deadline) {
            if (::sem_wait(&semaphore_) == 0 || errno == EINTR) {
                return true;
            }
            continue;
        }
        const timespec until = system_time_at(*deadline);
        if (::sem_timedwait(&semaphore_, &until) == 0 || errno == EINTR) {
            return true;
        }
        // The system clock may have been set meanwhile: the monotonic one tells whether the
        // deadline has come.
        if (std::chrono::steady_clock::now() >= *deadline) {
            return false;
        }
    }
}

}  // namespace platform
