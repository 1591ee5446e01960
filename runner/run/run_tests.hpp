#pragma once

#include <cstddef>
#include <expected>
#include <span>

#include "platform/child_process.hpp"
#include "runner/options/run_options.hpp"
#include "runner/options/test_protocol.hpp"
#include "runner/report/io_error.hpp"
#include "runner/report/report_formatter.hpp"
#include "runner/run/launcher.hpp"
#include "runner/run/verdict.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// What a run takes from outside besides the options: the thread count, and seams for tests.
struct RunSetup {
    std::size_t thread_count = 1;
    // Starts a test's thread; when empty, a new thread of the system's, which starts on the
    // coordinating thread's processor when one test runs at a time.
    SpawnFn spawn;
    std::chrono::steady_clock::duration slow_after = std::chrono::seconds(60);
    // RUNNER_TEST_TIMEOUT: a test running this long is reported failed, and the run goes on.
    std::optional<std::chrono::seconds> test_timeout;
    // Under Bazel's sharding, the part of the selected tests that this process runs.
    std::optional<Shard> shard;
    // Told, before the first test starts, every test that the run will call.
    void (*on_run_planned)(std::span<const TestDescriptor* const> called) = nullptr;
    // Told on the coordinating thread once the last test has ended, before the summary.
    void (*on_tests_ended)() = nullptr;
    // Tests that were left out before the table was handed over, counted as filtered out.
    std::size_t filtered_out_before = 0;
    // Above 0: the tests run in this many worker processes, started with `worker_command`,
    // and `thread_count` is theirs, for the formats.
    std::size_t worker_count = 0;
    platform::ChildCommand worker_command;
};

// Selects, announces, runs and reports the tests to the run's outputs, and tells the verdict.
// An output error ends the run at once, abandoning the tests still running.
std::expected<Verdict, IoError> run_tests(std::span<const TestDescriptor* const> table,
                                          const RunOptions& options, const RunSetup& setup,
                                          ReportFormatter& outputs);

// The seed that orders a run: the option, else a time-based one when shuffle is on.
std::optional<std::uint64_t> shuffle_seed_for(const RunOptions& options);

}  // namespace runner
