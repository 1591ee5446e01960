#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runner/run/selection.hpp"

namespace runner {

// The message of a test still running `limit` after its start: "test ran longer than {n} s".
std::string time_limit_message(std::chrono::seconds limit);

// The message of the tests left when every test thread is held by an overdue test.
inline constexpr std::string_view NOT_RUN_MESSAGE =
    "not run: every test thread is held by a test that ran out of time";

// How many threads of overdue tests a run leaves behind before it stops launching: as many as
// run at once, and never fewer than 4.
std::size_t abandon_limit(std::size_t thread_count);

// The time limit of one test, counted from its launch; absent when it has none. A limit of the
// test's own (its timeout(n) modifier) overrides the run's (RUNNER_TEST_TIMEOUT).
std::optional<std::chrono::seconds> time_limit_for(const SelectedTest& test,
                                                   std::optional<std::chrono::seconds> run_limit);

}  // namespace runner
