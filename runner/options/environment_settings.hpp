#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/environment.hpp"
#include "runner/options/fatal_setting.hpp"
#include "runner/options/run_options.hpp"

namespace runner {

inline constexpr std::string_view TEST_THREADS_VARIABLE = "RUNNER_TEST_THREADS";
inline constexpr std::string_view NOCAPTURE_VARIABLE = "RUNNER_NOCAPTURE";
inline constexpr std::string_view SHUFFLE_VARIABLE = "RUNNER_SHUFFLE";
inline constexpr std::string_view SHUFFLE_SEED_VARIABLE = "RUNNER_SHUFFLE_SEED";
inline constexpr std::string_view TIME_UNIT_VARIABLE = "RUNNER_TEST_TIME_UNIT";
inline constexpr std::string_view TIME_INTEGRATION_VARIABLE = "RUNNER_TEST_TIME_INTEGRATION";
inline constexpr std::string_view TIME_DOCTEST_VARIABLE = "RUNNER_TEST_TIME_DOCTEST";
inline constexpr std::string_view UNSTABLE_VARIABLE = "RUNNER_UNSTABLE";
inline constexpr std::string_view TEST_TIMEOUT_VARIABLE = "RUNNER_TEST_TIMEOUT";
inline constexpr std::string_view WORKERS_VARIABLE = "RUNNER_WORKERS";
// Set by a run in the environment of its worker processes; no user sets it.
inline constexpr std::string_view WORKER_ROLE_VARIABLE = "RUNNER_WORKER_ROLE";

// True when the variable is present with any value other than exactly "0".
bool switch_variable_on(const platform::Environment& env, std::string_view name);

// RUNNER_SHUFFLE_SEED; absent when unset. A value that is no number is fatal.
FatalOr<std::optional<std::uint64_t>> shuffle_seed_from_environment(
    const platform::Environment& env);

// The time options with the thresholds of the three time variables, read in the order unit,
// integration, documentation example. The first malformed value is fatal.
FatalOr<TimeOptions> time_options_from_environment(const platform::Environment& env, bool enforce);

// RUNNER_TEST_THREADS, read only when a run needs the default thread count; absent when unset.
// A value that is no positive integer is fatal.
FatalOr<std::optional<std::size_t>> thread_count_from_environment(const platform::Environment& env);

// RUNNER_WORKERS, read only when a run needs it and --workers is absent; absent when unset. A
// value that is no positive integer is fatal.
FatalOr<std::optional<std::size_t>> worker_count_from_environment(const platform::Environment& env);

// RUNNER_TEST_TIMEOUT, the watchdog's limit, read only for a run; absent when unset. A value
// that is no positive integer is fatal.
FatalOr<std::optional<std::chrono::seconds>> test_timeout_from_environment(
    const platform::Environment& env);

}  // namespace runner
