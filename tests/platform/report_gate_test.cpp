#include "runner/hard_end/report_gate.hpp"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "thread_state.hpp"

// Closing the gate is for good, so every case runs in a child process of its own.
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using platform_test::thread_state;

// Waits until `sleeping` holds for the thread ids in `tids`, each read once set; false after
// 30 seconds, which only keeps a broken gate from hanging the test.
template <typename Sleeping>
bool wait_until_asleep(Sleeping sleeping) {
    const auto give_up = Clock::now() + 30s;
    while (!sleeping()) {
        if (Clock::now() > give_up) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

bool asleep(const std::atomic<pid_t>& tid) {
    return tid.load() != 0 && thread_state(tid.load()) == 'S';
}

// The hard end waits for the event being written, then writes alone; once more on its own
// thread it is told so. The writer leaves the gate only once the hard end sleeps in its wait.
[[noreturn]] void closing_waits_for_the_writer() {
    std::atomic<pid_t> closer{0};
    std::atomic<bool> entered{false};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        platform::enter_report_gate();
        entered = true;
        wait_until_asleep([&] { return asleep(closer); });
        done = true;
        platform::leave_report_gate();
    });
    while (!entered) {
    }
    closer = ::gettid();
    const bool first = platform::close_report_gate();
    const bool waited = done;
    const bool again = platform::close_report_gate();
    writer.join();
    ::_exit(first && waited && !again ? 0 : 1);
}

// A writer that never finishes holds the hard end up for REPORT_GATE_MAX_WAIT, no longer.
[[noreturn]] void closing_waits_no_longer_than_its_most() {
    std::atomic<bool> entered{false};
    std::thread([&entered] {
        platform::enter_report_gate();
        entered = true;
        for (;;) {
            ::pause();
        }
    }).detach();
    while (!entered) {
    }
    const auto started = Clock::now();
    const bool first = platform::close_report_gate();
    const auto waited = Clock::now() - started;
    // Twice the most only against a machine too loaded to wake the wait on time.
    ::_exit(first && waited >= platform::REPORT_GATE_MAX_WAIT - 100ms &&
                    waited < 2 * platform::REPORT_GATE_MAX_WAIT
                ? 0
                : 1);
}

// A second hard end never returns, and the coordinator writes nothing more: both sleep at the
// gate, and neither got through.
[[noreturn]] void after_the_first_hard_end_nobody_else_gets_through() {
    platform::close_report_gate();
    std::atomic<bool> got_through{false};
    std::atomic<pid_t> second_end{0};
    std::atomic<pid_t> writer{0};
    std::thread([&] {
        second_end = ::gettid();
        platform::close_report_gate();
        got_through = true;
    }).detach();
    std::thread([&] {
        writer = ::gettid();
        platform::enter_report_gate();
        got_through = true;
    }).detach();
    const bool both_asleep =
        wait_until_asleep([&] { return got_through || (asleep(second_end) && asleep(writer)); });
    ::_exit(both_asleep && !got_through ? 0 : 1);
}

TEST(ReportGate, AHardEndWaitsForTheEventBeingWrittenThenWritesAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closing_waits_for_the_writer(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(closing_waits_no_longer_than_its_most(), ::testing::ExitedWithCode(0), "");
}

TEST(ReportGate, OneHardEndAtATime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(after_the_first_hard_end_nobody_else_gets_through(), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
