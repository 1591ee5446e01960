#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "runner/report/io_error.hpp"
#include "runner/run/launcher.hpp"
#include "runner/run/run_report.hpp"
#include "runner/run/selection.hpp"

namespace runner {

struct LoopSettings {
    LaunchSettings launch;
    bool fail_fast = false;
    // A test still running this long after its launch is reported slow (parallel loop only).
    std::chrono::steady_clock::duration slow_after = std::chrono::seconds(60);
    // RUNNER_TEST_TIMEOUT: a test still running this long after its launch is reported failed
    // and its thread left behind (see time_limit_for).
    std::optional<std::chrono::seconds> test_timeout;
};

// interrupted: a signal from outside asked the run to end (platform/outside_signals); the tests
// running then are reported failed.
enum class LoopEnd { finished, failed_fast, interrupted };

// One test at a time: each on_test_started comes directly before that test's on_test_finished.
// A test past its time limit is reported failed and the next one starts while it runs on; once
// abandon_limit(1) tests are left running so, the rest are reported failed without running.
// After a signal from outside no test starts, and the one running is reported failed.
std::expected<LoopEnd, IoError> run_serial_loop(const std::vector<SelectedTest>& tests,
                                                const LoopSettings& settings, RunReport& report);

// Up to `thread_count` tests launched and not yet handled; outcomes reported as they arrive.
// Tests past their time limit and signals as in the serial loop, up to
// abandon_limit(thread_count) tests left running. On a fail-fast stop or an output error the
// tests still running are abandoned.
std::expected<LoopEnd, IoError> run_parallel_loop(const std::vector<SelectedTest>& tests,
                                                  std::size_t thread_count,
                                                  const LoopSettings& settings, RunReport& report);

}  // namespace runner
