#include "runner/run/run_loops.hpp"

#include <deque>
#include <optional>

#include "platform/propagate.hpp"
#include "runner/run/outcome.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

bool stops_fail_fast(const LoopSettings& settings, const TestOutcome& outcome) {
    return settings.fail_fast && is_failure(outcome);
}

struct SlowWatch {
    std::size_t sequence;
    TestDescriptor descriptor;
    Clock::time_point deadline;
};

}  // namespace

std::expected<LoopEnd, IoError> run_serial_loop(const std::vector<SelectedTest>& tests,
                                                const LoopSettings& settings, RunReport& report) {
    Launcher launcher(settings.launch, 1);
    for (const SelectedTest& test : tests) {
        RETURN_IF_ERROR(report.test_started(test.descriptor));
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
    std::deque<SlowWatch> slow_queue;
    std::size_t pending = 0;
    auto next = tests.begin();

    while (pending > 0 || next != tests.end()) {
        while (pending < thread_count && next != tests.end()) {
            const SelectedTest& test = *next++;
            const auto deadline = Clock::now() + settings.slow_after;
            RETURN_IF_ERROR(report.test_started(test.descriptor));
            launcher.launch(test);
            slow_queue.push_back({test.sequence, test.descriptor, deadline});
            ++pending;
        }

        std::optional<FinishedTest> received;
        while (!received) {
            if (slow_queue.empty()) {
                received = launcher.next_finished();
                break;
            }
            received = launcher.next_finished_until(slow_queue.front().deadline);
            const auto now = Clock::now();
            while (!slow_queue.empty() && slow_queue.front().deadline <= now) {
                const SlowWatch watch = std::move(slow_queue.front());
                slow_queue.pop_front();
                if (launcher.in_flight(watch.sequence)) {
                    RETURN_IF_ERROR(report.test_slow(watch.descriptor));
                }
            }
        }

        const bool stop = stops_fail_fast(settings, received->outcome);
        RETURN_IF_ERROR(report.test_finished(std::move(*received)));
        --pending;
        if (stop) {
            return LoopEnd::failed_fast;
        }
    }
    return LoopEnd::finished;
}

}  // namespace runner
