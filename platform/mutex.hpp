#pragma once

#include <mutex>

#include "platform/thread_safety.hpp"

namespace platform {

class ConditionVariable;

// A mutex that the thread-safety analysis knows: members can be RUNNER_GUARDED_BY it and
// functions RUNNER_REQUIRES it. Held through a MutexLock.
class RUNNER_CAPABILITY("mutex") Mutex {
  public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() RUNNER_ACQUIRE() { mutex_.lock(); }
    void unlock() RUNNER_RELEASE() { mutex_.unlock(); }

  private:
    friend class ConditionVariable;
    std::mutex mutex_;
};

// Holds a mutex from its construction until its destruction, and may let go of it and take it
// again in between.
class RUNNER_SCOPED_CAPABILITY MutexLock {
  public:
    explicit MutexLock(Mutex& mutex) RUNNER_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexLock() RUNNER_RELEASE() {
        if (held_) {
            mutex_.unlock();
        }
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    void lock() RUNNER_ACQUIRE() {
        mutex_.lock();
        held_ = true;
    }
    void unlock() RUNNER_RELEASE() {
        mutex_.unlock();
        held_ = false;
    }

  private:
    Mutex& mutex_;
    bool held_ = true;
};

}  // namespace platform
