#pragma once

#include <semaphore.h>

#include <chrono>
#include <optional>

namespace platform {

// A counting semaphore that a signal handler may post, unlike a condition variable. Its waits
// take the forms that sanitizers know (sem_wait, sem_timedwait). Never destroyed (POSIX lets
// sem_destroy be left out), so that one at namespace scope stays usable by threads and signal
// handlers while the process ends.
class Semaphore {
  public:
    Semaphore() noexcept;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Async-signal-safe.
    void post() noexcept;
    // Waits for a post until the deadline (without one when it is absent); false when the
    // deadline came first. A signal handled meanwhile counts as a post, so that the waiter can
    // look at what the handler recorded.
    bool wait_until(std::optional<std::chrono::steady_clock::time_point> deadline) noexcept;

  private:
    sem_t semaphore_;
};

}  // namespace platform
