/*
 * Ends the process when a running test reaches the time limit. The thread takes a snapshot of the
 * running tests, then either reports the overdue ones and exits, or sleeps until the earliest
 * moment at which one could be overdue. Destroying the Watchdog requests a stop, which cuts the
 * sleep short, and joins the thread.
 */
#include "runner/run/watchdog.hpp"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "platform/panic.hpp"
#include "platform/process.hpp"

namespace runner {
namespace {

std::int64_t limit_ns(std::chrono::seconds limit) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
}

// The test may be writing at this moment: a few tries, but never a wait on its lock.
void write_captured_output(const platform::CaptureBuffer& capture) {
    // The tries are spread over about a tenth of a second. If the lock is held throughout, the
    // output is given up so that the process still ends.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (capture.try_write_to_fd(STDOUT_FILENO)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

[[noreturn]] void end_for_time_limit(const std::vector<platform::RunningTestView>& past,
                                     std::chrono::seconds limit) {
    for (const platform::RunningTestView& test : past) {
        if (test.capture) {
            write_captured_output(*test.capture);
        }
        platform::write_all_to_fd(STDERR_FILENO, time_limit_message(test.name, limit));
    }
    platform::exit_process(platform::FAILURE_STATUS);
}

}  // namespace

std::string time_limit_message(std::string_view name, std::chrono::seconds limit) {
    std::string message = "error: test `";
    message += name;
    message += "` ran longer than ";
    message += std::to_string(limit.count());
    message += " s\n";
    return message;
}

std::vector<platform::RunningTestView> tests_past_limit(
    const std::vector<platform::RunningTestView>& running, std::int64_t now_ns,
    std::chrono::seconds limit) {
    std::vector<platform::RunningTestView> past;
    for (const platform::RunningTestView& test : running) {
        // Reaching the limit is enough: with a limit of 60 s, a test that started exactly 60 s ago
        // is past it.
        if (now_ns - test.started_ns >= limit_ns(limit)) {
            past.push_back(test);
        }
    }
    return past;
}

Watchdog::Watchdog(std::shared_ptr<const platform::RunningTests> running,
                   std::chrono::seconds limit)
    : running_(std::move(running)),
      limit_(limit),
      thread_([this](std::stop_token stop) { watch(std::move(stop)); }) {}

Watchdog::~Watchdog() = default;

void Watchdog::watch(std::stop_token stop) {
    platform::set_current_thread_name("watchdog");
    // Waits are cut to this, so that a very long limit cannot overflow the clock.
    constexpr std::int64_t MAX_WAIT_NS = 3'600'000'000'000;
    const std::int64_t limit = limit_ns(limit_);
    while (!stop.stop_requested()) {
        // Read before the snapshot: a test launched in between has a negative age, which neither
        // puts it past the limit nor shortens the wait.
        const std::int64_t now = platform::monotonic_now_ns();
        // A test launched from now on reaches the limit no sooner than this.
        std::int64_t wait = limit;
        try {
            const auto running = running_->snapshot();
            const auto past = tests_past_limit(running, now, limit_);
            if (!past.empty()) {
                end_for_time_limit(past, limit_);
            }
            for (const platform::RunningTestView& test : running) {
                // With a limit of 60 s and tests aged 10 s and 45 s, the wait comes to 15 s.
                wait = std::min(wait, limit - (now - test.started_ns));
            }
        } catch (const std::bad_alloc&) {
            // Memory may come back; look again soon.
            wait = 100'000'000;
        }
        // At least a millisecond, so that the loop does not spin when a test is just short of its
        // limit.
        wait = std::clamp<std::int64_t>(wait, 1'000'000, MAX_WAIT_NS);
        std::unique_lock lock(mutex_);
        // The predicate is always false, so only the timeout or a stop request ends the wait.
        wake_.wait_for(lock, stop, std::chrono::nanoseconds(wait), [] { return false; });
    }
}

}  // namespace runner
