#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/running_tests.hpp"

namespace runner {

// "error: test `{name}` ran longer than {n} s\n"
std::string time_limit_message(std::string_view name, std::chrono::seconds limit);

// The running tests that started `limit` or longer before `now_ns`, in launch order.
std::vector<platform::RunningTestView> tests_past_limit(
    const std::vector<platform::RunningTestView>& running, std::int64_t now_ns,
    std::chrono::seconds limit);

// Watches the running tests on a thread of its own, from construction to destruction. When a
// test has run for `limit`, it ends the process: the captured output so far of every test past
// its time to standard output, each followed by the time-limit message on standard error, then
// status 101.
class Watchdog {
  public:
    Watchdog(std::shared_ptr<const platform::RunningTests> running, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    void watch(std::stop_token stop);

    std::shared_ptr<const platform::RunningTests> running_;
    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    // Last, so that it starts after the members it reads and stops before they go.
    std::jthread thread_;
};

}  // namespace runner
