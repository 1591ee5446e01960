#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runner/gtest/assertion_result.hpp"

// Failures caught while a statement runs, so that they do not count for the test but can be
// checked afterwards: what suites use to test their own assertions and matchers.
namespace runner::gtest {

struct CaughtFailure {
    std::string place;
    std::string message;
    bool fatal;
};

// While it lives, the failures reported on the thread that made it (or, for every thread, on
// any thread without a catcher of its own) are kept here instead of being counted. Catchers
// nest: the innermost one of a thread takes its failures.
class FailureCatcher {
  public:
    explicit FailureCatcher(bool every_thread);
    ~FailureCatcher();
    FailureCatcher(const FailureCatcher&) = delete;
    FailureCatcher& operator=(const FailureCatcher&) = delete;

    void keep(CaughtFailure failure);
    std::vector<CaughtFailure> failures() const;

  private:
    bool every_thread_;
    FailureCatcher* previous_;
    mutable std::mutex mutex_;
    std::vector<CaughtFailure> failures_;
};

// Hands a failure to the catcher that takes the current thread's failures; false when none does.
bool catch_failure(std::string_view place, std::string_view message, bool fatal);

// Success when exactly one failure was caught, of the given kind, whose message contains the
// substring; otherwise GoogleTest's text of what was expected and what was caught.
::testing::AssertionResult check_caught_failures(const FailureCatcher& catcher, bool fatal,
                                                 std::string_view substring);

}  // namespace runner::gtest
