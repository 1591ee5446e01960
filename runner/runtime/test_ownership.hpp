#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Which test the current thread works for. A test's thread, the threads it starts through
// spawn_thread and every thread created while the test runs on one of its threads, by whatever
// means (std::thread, pthread_create, a library's pool), belong to the test.
struct ThreadOwner {
    enum class State {
        // No test created the thread.
        no_test,
        running,
        // The test's function has returned (or the run is over): what the thread does now
        // counts for no test.
        ended,
    };
    State state = State::no_test;
    // The test's name while it runs or has ended; empty for no_test.
    std::string_view test_name;
};

ThreadOwner current_thread_owner() noexcept;

// While alive on a thread, the threads it creates, by whatever means, belong to no test: they
// take neither its test nor its capture buffer. A resource that tests share builds so.
class NewThreadsOfNoTest {
  public:
    NewThreadsOfNoTest() noexcept;
    ~NewThreadsOfNoTest();
    NewThreadsOfNoTest(const NewThreadsOfNoTest&) = delete;
    NewThreadsOfNoTest& operator=(const NewThreadsOfNoTest&) = delete;

    // True while one is alive on the current thread.
    static bool active() noexcept;

  private:
    bool outer_;
};

// Fails the test that owns the current thread, without unwinding: the test's outcome is a
// failure however its function ends. Whatever the caller wants shown belongs in the test's
// captured output (std::cerr) first. On a thread whose test has ended or that no test owns, the
// failure counts for the run instead: after its report the run writes
// "error: a thread of test `{name}` {event} after the test had ended: {message}" (or
// "error: a thread of no test {event}: {message}") to standard error and ends with status 101;
// the event is "panicked", or "failed a check" for a failed expectation.
void fail_owning_test(std::string_view message, std::string_view event = "panicked") noexcept;

// For the thread's last catch: reports an exception that is no panic as a test's thread
// reports it, then fails the owning test by its message (fail_owning_test).
void fail_owning_test_by_current_exception() noexcept;

// The failures that counted for the run since the last call, one "error: ..." line each, in the
// order they came; they are taken, so that a later run reports only its own.
std::vector<std::string> take_late_failure_lines();

// Whether a failure counted for the run since the last take_late_failure_lines.
bool has_late_failures();

}  // namespace platform
