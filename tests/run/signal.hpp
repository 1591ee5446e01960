#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace runner::test_support {

// A one-shot flag that test functions wait on and the test releases. Waiting gives up after a
// few seconds, so that a broken runner fails the test instead of hanging it.
class Signal {
  public:
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }

    void reset() {
        std::lock_guard lock(mutex_);
        released_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

}  // namespace runner::test_support
