#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

namespace platform {

// A check that lets the test go on. Its failure is reported at once and counted for the test
// that the failing thread works for (runner/runtime/test_ownership.hpp: the test's own thread and
// every thread started while it runs); when the test ends, one counted failure makes it failed. On
// a thread whose test has ended, or that no test owns, it fails the run instead.

// "\nthread '{thread}' ({id}) failed a check at {location}:\n{message}\n"
std::string expectation_report(std::string_view thread_name, long thread_id,
                               std::string_view location, std::string_view message);

// Reports a failed expectation and counts it. The message ends with the text of the thread's
// panic context frames, as a panic's does; the report goes to the thread's standard error
// (the test's capture buffer while capture is on), followed by a backtrace when
// RUNNER_BACKTRACE asks for one. Another layer of checks records its own failures through it.
void fail_expectation(std::string message,
                      std::source_location location = std::source_location::current());

// The same at a place given as "{file}:{line}" text, for a layer whose checks name a place
// other than their own (GoogleTest's ADD_FAILURE_AT).
void fail_expectation_at(std::string message, std::string_view location);

// The same with the report in a layer's own words, written whole to the thread's standard
// output (the test's capture buffer while capture is on); `message` is what a failure on a
// thread of no test reports when it fails the run.
void fail_expectation_reported(std::string message, std::string_view report);

// The failed expectations counted so far for the current thread's test. A thread of no test
// keeps a count of its own, so that a caller may compare the count before and after a call.
std::size_t failed_expectations();

// While alive on a thread of no test, the thread's failed expectations count only in its own
// count, for the caller to read, instead of failing the run: a test run without a slot, or a
// benchmark on the coordinating thread.
class CountedExpectations {
  public:
    CountedExpectations() noexcept;
    ~CountedExpectations();
    CountedExpectations(const CountedExpectations&) = delete;
    CountedExpectations& operator=(const CountedExpectations&) = delete;
};

}  // namespace platform
