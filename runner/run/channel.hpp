#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "runner/report/finished_test.hpp"

namespace runner {

// Many test threads send, the coordinating thread receives. Shared by pointer, so that
// abandoned tests can still hand in their records after the coordinator stopped reading.
class FinishedChannel {
  public:
    void send(FinishedTest test) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(test));
        }
        ready_.notify_one();
    }

    FinishedTest receive() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        return take_front();
    }

    // Absent when nothing arrived before the deadline.
    std::optional<FinishedTest> receive_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
            return std::nullopt;
        }
        return take_front();
    }

  private:
    FinishedTest take_front() {
        FinishedTest front = std::move(queue_.front());
        queue_.pop_front();
        return front;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<FinishedTest> queue_;
};

}  // namespace runner
