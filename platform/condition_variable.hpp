#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/mutex.hpp"
#include "platform/thread_safety.hpp"

namespace platform {

// A condition variable waited on while a Mutex is held.
class ConditionVariable {
  public:
    ConditionVariable() = default;
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    // Lets go of the mutex while it waits and holds it again when it returns, after a notify or
    // without one (a spurious wake-up).
    void wait(Mutex& mutex) RUNNER_REQUIRES(mutex) {
        std::unique_lock lock(mutex.mutex_, std::adopt_lock);
        condition_.wait(lock);
        // Still held, by the caller.
        lock.release();
    }
    void notify_all() noexcept { condition_.notify_all(); }

  private:
    std::condition_variable condition_;
};

}  // namespace platform
