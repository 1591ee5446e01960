#pragma once

#include <type_traits>

#include "runner/runtime/exception_report.hpp"
#include "runner/runtime/test_skip.hpp"

namespace runner::markers {

// The class of a TC_WITH test's body: derived from the fixture, so that the body, a member
// function, reaches the fixture's public and protected members directly.
template <typename Fixture>
class FixtureTest : public Fixture {
  public:
    // The fixture's tear_down(), when it has one, public or protected.
    void runner_tear_down() {
        if constexpr (requires(FixtureTest & test) { test.tear_down(); }) {
            this->tear_down();
        }
    }
};

// Runs one TC_WITH test on the current thread: a fresh fixture (its constructor is the set-up:
// a failure there ends the test before the body), the body, then tear_down() however the body
// ended, then the destructor. When both the body and tear_down() fail, the body's failure ends
// the test and tear_down()'s is reported after it; after a skip, a failing tear_down() fails
// the test.
template <typename Test>
void run_fixture_test() {
    static_assert(std::is_default_constructible_v<Test>,
                  "TC_WITH: the fixture must be default-constructible: its constructor is the "
                  "test's set-up");
    if constexpr (std::is_default_constructible_v<Test>) {
        Test test;
        try {
            test.runner_fixture_body();
        } catch (const platform::TestSkip&) {
            test.runner_tear_down();
            throw;
        } catch (...) {
            try {
                test.runner_tear_down();
            } catch (...) {
                platform::report_current_exception();
            }
            throw;
        }
        test.runner_tear_down();
    }
}

}  // namespace runner::markers
