#include "runner/run/run_loops.hpp"

#include <algorithm>
#include <optional>

#include "platform/propagate.hpp"
#include "runner/run/outcome.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

bool stops_fail_fast(const LoopSettings& settings, const TestOutcome& outcome) {
    return settings.fail_fast && is_failure(outcome);
}

// A test in flight, reported slow once when it is still running at its deadline.
struct SlowWatch {
    const SelectedTest* test;
    Clock::time_point deadline;
    bool reported;
    bool alone;
};

// An exclusive test that will run (an ignored one is only reported) starts when no other test
// is in flight, and none starts while it runs.
bool runs_alone(const SelectedTest& test, const LoopSettings& settings) {
    return test.entry->exclusive && !test.ignore && !settings.launch.force_ignore;
}

}  // namespace

std::expected<LoopEnd, IoError> run_serial_loop(const std::vector<SelectedTest>& tests,
                                                const LoopSettings& settings, RunReport& report) {
    Launcher launcher(settings.launch, 1);
    for (const SelectedTest& test : tests) {
        RETURN_IF_ERROR(report.test_started(test));
        launcher.launch(test);
        FinishedTest finished = launcher.only_finished();
        const bool stop = stops_fail_fast(settings, finished.outcome);
        RETURN_IF_ERROR(report.test_finished(std::move(finished)));
        if (stop) {
            return LoopEnd::failed_fast;
        }
    }
    return LoopEnd::finished;
}

std::expected<LoopEnd, IoError> run_parallel_loop(const std::vector<SelectedTest>& tests,
                                                  std::size_t thread_count,
                                                  const LoopSettings& settings, RunReport& report) {
    Launcher launcher(settings.launch, thread_count);
    // The tests in flight, in launch order, so that the first one not yet reported is the next
    // to become slow.
    std::vector<SlowWatch> watching;
    watching.reserve(thread_count);
    auto next = tests.begin();

    while (!watching.empty() || next != tests.end()) {
        while (watching.size() < thread_count && next != tests.end()) {
            const bool alone = runs_alone(*next, settings);
            // A test that runs alone is the only one in flight.
            if (!watching.empty() && (alone || watching.front().alone)) {
                break;
            }
            const SelectedTest& test = *next++;
            const auto deadline = Clock::now() + settings.slow_after;
            RETURN_IF_ERROR(report.test_started(test));
            launcher.launch(test);
            watching.push_back({&test, deadline, false, alone});
        }

        std::optional<FinishedTest> received;
        while (!received) {
            const auto first_unreported =
                std::find_if(watching.begin(), watching.end(),
                             [](const SlowWatch& watch) { return !watch.reported; });
            if (first_unreported == watching.end()) {
                received = launcher.next_finished();
                break;
            }
            received = launcher.next_finished_until(first_unreported->deadline);
            const auto now = Clock::now();
            for (SlowWatch& watch : watching) {
                if (watch.reported || watch.deadline > now ||
                    (received && received->sequence == watch.test->sequence)) {
                    continue;
                }
                watch.reported = true;
                RETURN_IF_ERROR(report.test_slow(*watch.test));
            }
        }

        std::erase_if(watching, [&](const SlowWatch& watch) {
            return watch.test->sequence == received->sequence;
        });
        const bool stop = stops_fail_fast(settings, received->outcome);
        RETURN_IF_ERROR(report.test_finished(std::move(*received)));
        if (stop) {
            return LoopEnd::failed_fast;
        }
    }
    return LoopEnd::finished;
}

}  // namespace runner
