#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

#include "runner/report/finished_test.hpp"

namespace runner {

// Many test threads send, the coordinating thread receives. Shared by pointer, so that
// abandoned tests can still hand in their records after the coordinator stopped reading.
class FinishedChannel {
  public:
    // Room for one record, made before a test starts, so that handing the record in takes no
    // memory: a test that ran out of it still reaches the coordinator.
    using Envelope = std::list<FinishedTest>;
    static Envelope envelope() { return Envelope(1); }

    // Moves the envelope's record into the queue without allocating.
    void send(Envelope envelope) {
        {
            std::lock_guard lock(mutex_);
            queue_.splice(queue_.end(), envelope);
        }
        ready_.notify_one();
    }

    void send(FinishedTest test) {
        Envelope one = envelope();
        one.front() = std::move(test);
        send(std::move(one));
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
    Envelope queue_;
};

}  // namespace runner
