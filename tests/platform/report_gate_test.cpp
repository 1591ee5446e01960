#include "runner/hard_end/report_gate.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

// Closing the gate is for good, so every case runs in a child process of its own.
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The hard end waits for the event being written, then writes alone; once more on its own
// thread it is told so.
[[noreturn]] void closing_waits_for_the_writer() {
    std::atomic<bool> entered{false};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        platform::enter_report_gate();
        entered = true;
        std::this_thread::sleep_for(300ms);
        done = true;
        platform::leave_report_gate();
    });
    while (!entered) {
    }
    const bool first = platform::close_report_gate();
    const bool waited = done;
    const bool again = platform::close_report_gate();
    writer.join();
    ::_exit(first && waited && !again ? 0 : 1);
}

// A writer that never finishes holds the hard end up for 5 seconds, no longer.
[[noreturn]] void closing_waits_no_longer_than_5_seconds() {
    std::thread([] {
        platform::enter_report_gate();
        for (;;) {
            ::pause();
        }
    }).detach();
    std::this_thread::sleep_for(50ms);
    const auto started = Clock::now();
    const bool first = platform::close_report_gate();
    const auto waited = Clock::now() - started;
    ::_exit(first && waited >= 4900ms && waited < 10s ? 0 : 1);
}

// A second hard end never returns, and the coordinator writes nothing more.
[[noreturn]] void after_the_first_hard_end_nobody_else_gets_through() {
    platform::close_report_gate();
    std::atomic<bool> got_through{false};
    std::thread([&got_through] {
        platform::close_report_gate();
        got_through = true;
    }).detach();
    std::thread([&got_through] {
        platform::enter_report_gate();
        got_through = true;
    }).detach();
    std::this_thread::sleep_for(300ms);
    ::_exit(got_through ? 1 : 0);
}

TEST(ReportGate, AHardEndWaitsForTheEventBeingWrittenThenWritesAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closing_waits_for_the_writer(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(closing_waits_no_longer_than_5_seconds(), ::testing::ExitedWithCode(0), "");
}

TEST(ReportGate, OneHardEndAtATime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(after_the_first_hard_end_nobody_else_gets_through(), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
