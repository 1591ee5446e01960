/*
 * Checks that a plain std::thread belongs to the test whose thread started it. Each owned case
 * claims a ticket from a RunningTests table, puts the current thread to work for it with AsTest,
 * and starts a thread inside that scope. The new thread's output, name and failures must then go
 * to that ticket. A failure that comes after the test's end, or from a thread of no test, lands in
 * a process-wide list of late lines instead.
 */
#include "runner/runtime/test_ownership.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"

namespace {

// Makes the calling thread work for `ticket` with `buffer` until the scope ends.
class AsTest {
  public:
    // Both outer values are saved before the body runs: the outer test is read before it is
    // replaced, and set_thread_capture hands back the buffer that it replaces.
    AsTest(const platform::RunningTestTicket& ticket,
           std::shared_ptr<platform::CaptureBuffer> buffer)
        : outer_test_(platform::current_test()),
          outer_capture_(platform::set_thread_capture(std::move(buffer))) {
        platform::set_current_test(ticket);
    }
    ~AsTest() {
        platform::set_current_test(outer_test_);
        platform::set_thread_capture(std::move(outer_capture_));
    }
    // A copy would restore the outer test and capture a second time when it ends.
    AsTest(const AsTest&) = delete;
    AsTest& operator=(const AsTest&) = delete;

  private:
    platform::RunningTestTicket outer_test_;
    std::shared_ptr<platform::CaptureBuffer> outer_capture_;
};

// Filled on the new thread and read by the test only after join, so it needs no lock.
struct Seen {
    platform::ThreadOwner owner;
    std::string thread_name;
    bool signal_stack = false;
};

Seen look_around() {
    Seen seen;
    seen.owner = platform::current_thread_owner();
    seen.thread_name = platform::current_thread_name();
    stack_t stack{};
    ::sigaltstack(nullptr, &stack);
    // sigaltstack with a null first argument only reads the current setting; SS_DISABLE in the
    // answer means that the thread has no alternate signal stack.
    seen.signal_stack = (stack.ss_flags & SS_DISABLE) == 0;
    return seen;
}

TEST(TestOwnership, AStdThreadOfATestTakesOverItsTestCaptureAndName) {
    platform::RunningTests table(1);
    const auto buffer = std::make_shared<platform::CaptureBuffer>();
    const auto ticket = table.claim("owner", 0, 0, buffer);
    Seen seen;
    {
        const AsTest as_test(ticket, buffer);
        // Started and joined inside the scope of as_test, since the owner is taken from the thread
        // that starts it.
        std::thread([&seen] {
            seen = look_around();
            platform::write_thread_output(1, "from the thread\n");
        }).join();
    }
    EXPECT_EQ(seen.owner.state, platform::ThreadOwner::State::running);
    EXPECT_EQ(seen.owner.test_name, "owner");
    EXPECT_EQ(seen.thread_name, "owner");
    EXPECT_TRUE(seen.signal_stack);
    EXPECT_EQ(buffer->contents(), "from the thread\n");
    // mark_ended tells whether the test was failed by one of its threads: false here, true where
    // the thread throws.
    EXPECT_FALSE(table.mark_ended(ticket));
}

TEST(TestOwnership, AThreadOfNoTestStartsAsItAsked) {
    Seen seen;
    std::thread([&seen] { seen = look_around(); }).join();
    EXPECT_EQ(seen.owner.state, platform::ThreadOwner::State::no_test);
    EXPECT_EQ(seen.thread_name, "<unnamed>");
}

TEST(TestOwnership, AnExceptionLeavingAThreadFailsItsTestAndEndsOnlyTheThread) {
    platform::RunningTests table(1);
    const auto buffer = std::make_shared<platform::CaptureBuffer>();
    const auto ticket = table.claim("thrower", 0, 0, buffer);
    {
        const AsTest as_test(ticket, buffer);
        // By the language rules an exception that leaves a thread's function ends the process, so
        // getting past this join already shows that it was stopped inside the thread.
        std::thread([] { throw std::runtime_error("lost"); }).join();
    }
    EXPECT_TRUE(table.mark_ended(ticket));
    EXPECT_NE(
        buffer->contents().find("ended by an exception of type `std::runtime_error`:\nlost\n"),
        std::string::npos);
}

TEST(TestOwnership, AFailureAfterTheTestEndedFailsTheRunInstead) {
    platform::RunningTests table(1);
    const auto ticket = table.claim("ended_early", 0, 0, nullptr);
    // Ended before any thread starts, but the ticket still leads to the test's name, which the
    // late line needs.
    table.mark_ended(ticket);
    {
        const AsTest as_test(ticket, nullptr);
        EXPECT_EQ(platform::current_thread_owner().state, platform::ThreadOwner::State::ended);
        std::thread([] { platform::fail_owning_test("too late"); }).join();
    }
    const auto lines = platform::take_late_failure_lines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, so late lines left from earlier in the process do not
    // disturb the check.
    EXPECT_EQ(
        lines.back(),
        "error: a thread of test `ended_early` panicked after the test had ended: too late\n");
    // Taken lines are not given again: a later run reports only its own.
    std::thread([] { platform::fail_owning_test("no owner"); }).join();
    EXPECT_EQ(platform::take_late_failure_lines(),
              std::vector<std::string>{"error: a thread of no test panicked: no owner\n"});
    EXPECT_TRUE(platform::take_late_failure_lines().empty());
}

}  // namespace
