#include "runner/run/run_tests.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/propagate.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/hard_end/report_gate.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/launcher_pool.hpp"
#include "runner/run/run_loops.hpp"
#include "runner/run/run_report.hpp"
#include "runner/run/selection.hpp"
#include "runner/run/shuffle.hpp"
#include "runner/run/time_limit.hpp"
#include "runner/run/workers/worker_loop.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/stdio_capture.hpp"

namespace runner {
namespace {

// The threads a run of `test_count` tests can use of the `asked` ones: at least one, at most one
// per test.
std::size_t usable_thread_count(std::size_t asked, std::size_t test_count) {
    return std::max<std::size_t>(std::min(asked, test_count), 1);
}

// With --bench the benchmarks are measured after the tests: moves them out of `selection`, in
// their order. Without it a benchmark runs once as a plain test, in its place among the tests.
std::vector<SelectedTest> take_benchmarks(std::vector<SelectedTest>& selection) {
    std::vector<SelectedTest> benchmarks;
    for (const SelectedTest& test : selection) {
        if (test.entry->is_benchmark()) {
            benchmarks.push_back(test);
        }
    }
    std::erase_if(selection, [](const SelectedTest& test) { return test.entry->is_benchmark(); });
    return benchmarks;
}

// The tests of the selection whose functions the run calls, tests before benchmarks.
std::vector<const TestDescriptor*> called_tests(const std::vector<SelectedTest>& tests,
                                                const std::vector<SelectedTest>& benchmarks,
                                                const RunOptions& options) {
    std::vector<const TestDescriptor*> called;
    for (const SelectedTest& test : tests) {
        if (!test.ignore && options.run_tests) {
            called.push_back(test.entry);
        }
    }
    for (const SelectedTest& bench : benchmarks) {
        if (!bench.ignore) {
            called.push_back(bench.entry);
        }
    }
    return called;
}

// Abandoned tests no longer count as running once the run is over.
struct ReleaseAtEnd {
    platform::RunningTests& running;
    ~ReleaseAtEnd() { running.release_all(); }
};

IoResult run_benchmarks(const std::vector<SelectedTest>& benchmarks,
                        const ExecutionSettings& execution, RunReport& report) {
    for (const SelectedTest& bench : benchmarks) {
        // After a signal from outside no test starts.
        if (platform::outside_signal() != 0) {
            return {};
        }
        RUNNER_RETURN_IF_ERROR(report.test_started(bench));
        FinishedTest finished = bench.ignore
                                    ? FinishedTest{bench, bench.sequence, outcome::Ignored{},
                                                   std::nullopt, std::string()}
                                    : run_benchmark(bench, execution);
        RUNNER_RETURN_IF_ERROR(report.test_finished(std::move(finished)));
    }
    return {};
}

// The workers' program, and where each test is in the table that they hold too.
WorkerSettings worker_settings(std::span<const TestDescriptor* const> table,
                               const std::vector<SelectedTest>& tests, const RunSetup& setup) {
    WorkerSettings workers;
    workers.worker_count = setup.worker_count;
    workers.command = setup.worker_command;
    std::unordered_map<const TestDescriptor*, std::size_t> index_of;
    for (std::size_t i = 0; i < table.size(); ++i) {
        index_of.emplace(table[i], i);
    }
    workers.table_indices.reserve(tests.size());
    for (const SelectedTest& test : tests) {
        workers.table_indices.push_back(index_of.at(test.entry));
    }
    return workers;
}

}  // namespace

std::optional<std::uint64_t> shuffle_seed_for(const RunOptions& options) {
    if (options.shuffle_seed) {
        return options.shuffle_seed;
    }
    if (!options.shuffle) {
        return std::nullopt;
    }
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (since_epoch.count() < 0) {
        platform::fatal_panic("Failed to get system time");
    }
    return static_cast<std::uint64_t>(since_epoch.count());
}

std::expected<Verdict, IoError> run_tests(std::span<const TestDescriptor* const> table,
                                          const RunOptions& options, const RunSetup& setup,
                                          ReportFormatter& outputs) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<SelectedTest> tests = select_tests(table, options);
    // The other shards' tests count as filtered out.
    if (setup.shard) {
        keep_shard(tests, *setup.shard);
    }

    ReportState state;
    state.show_output = options.show_output;
    state.filtered_out = setup.filtered_out_before + table.size() - tests.size();
    state.total = tests.size();
    state.results.reserve(state.total);
    const std::vector<SelectedTest> benchmarks =
        options.run_benchmarks ? take_benchmarks(tests) : std::vector<SelectedTest>();
    const std::optional<std::uint64_t> seed = shuffle_seed_for(options);
    {
        const platform::ReportGateHold hold;
        RUNNER_RETURN_IF_ERROR(outputs.on_run_started(state.total, seed));
    }
    if (seed) {
        shuffle_tests(tests, *seed);
    }
    {
        std::vector<TestRef> order(tests.begin(), tests.end());
        order.insert(order.end(), benchmarks.begin(), benchmarks.end());
        const platform::ReportGateHold hold;
        RUNNER_RETURN_IF_ERROR(outputs.on_run_planned(order));
    }
    // In a run in worker processes each worker sets up and tears down around its own tests.
    const bool in_workers = setup.worker_count > 0;
    if (setup.on_run_planned != nullptr && !in_workers) {
        setup.on_run_planned(called_tests(tests, benchmarks, options));
    }

    LoopSettings loop;
    loop.launch.execution = ExecutionSettings{!options.no_capture, options.time_options};
    loop.launch.force_ignore = !options.run_tests;
    loop.fail_fast = options.fail_fast;
    loop.slow_after = setup.slow_after;
    loop.test_timeout = setup.test_timeout;

    // What tests write through C stdio joins their captured output for the time of the run.
    std::optional<platform::StdioCapture> stdio_capture;
    if (loop.launch.execution.capture) {
        stdio_capture.emplace();
    }

    // Read by the crash and exit reports; empty again however the run ends. Tests past their
    // time limit run on beside the others and keep their slots.
    const bool serial = setup.thread_count <= 1;
    if (setup.spawn) {
        loop.launch.spawn = setup.spawn;
    } else if (serial) {
        // The coordinator waits for each test's thread at once: the thread starts where it is.
        loop.launch.spawn = &platform::spawn_thread_near_creator;
    }
    // A run uses no more threads than it has tests: a larger count, however large, sizes
    // nothing. Whether the run is serial stays the count asked for.
    const std::size_t thread_count = usable_thread_count(setup.thread_count, tests.size());
    const std::size_t in_flight = std::min(thread_count, tests.size());
    const auto running = std::make_shared<platform::RunningTests>(
        serial ? in_flight + std::min(abandon_limit(thread_count), tests.size())
               : launcher_pool_slots(thread_count, tests.size()));
    platform::publish_running_tests(running);
    const ReleaseAtEnd release_at_end{*running};
    loop.launch.running = running;

    RunReport report(outputs, state);
    auto ended = in_workers
                     ? run_worker_loop(tests, worker_settings(table, tests, setup), loop, report)
                 : serial ? run_serial_loop(tests, loop, report)
                          : run_parallel_loop(tests, thread_count, loop, report);
    RUNNER_RETURN_IF_ERROR(ended);
    if (*ended == LoopEnd::finished && options.run_benchmarks) {
        RUNNER_RETURN_IF_ERROR(run_benchmarks(benchmarks, loop.launch.execution, report));
    }
    if (setup.on_tests_ended != nullptr && !in_workers) {
        setup.on_tests_ended();
    }

    state.exec_time =
        std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
    const std::size_t finished = state.passed + state.failed + state.ignored + state.measured;
    // A fail-fast stop and a signal from outside leave tests unreported.
    if (!options.fail_fast && platform::outside_signal() == 0 && finished != state.total) {
        platform::fatal_panic("internal error: " + std::to_string(finished) +
                              " tests finished, but " + std::to_string(state.total) +
                              " were selected");
    }
    const platform::ReportGateHold hold;
    RUNNER_RETURN_IF_ERROR(outputs.on_run_finished(state));
    return verdict_of(state);
}

}  // namespace runner
