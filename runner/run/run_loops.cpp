#include "runner/run/run_loops.hpp"

#include <deque>
#include <map>
#include <optional>

#include "platform/propagate.hpp"
#include "runner/run/outcome.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

bool stops_fail_fast(const LoopSettings& settings, const TestOutcome& outcome) {
    return settings.fail_fast && is_failure(outcome);
}

// Joins the test's thread, if it had one, and settles a panic that came after the record; the
// test no longer counts as running.
void join_test(const LoopSettings& settings, LaunchedTest& launched, FinishedTest& finished) {
    if (launched.thread) {
        finished.outcome = apply_thread_end(std::move(finished.outcome), launched.thread->join());
    }
    if (settings.launch.running) {
        settings.launch.running->release(launched.slot);
    }
}

struct SlowWatch {
    std::size_t sequence;
    TestDescriptor descriptor;
    Clock::time_point deadline;
};

}  // namespace

std::expected<LoopEnd, IoError> run_serial_loop(const std::vector<SelectedTest>& tests,
                                                const LoopSettings& settings, RunReport& report,
                                                const std::shared_ptr<FinishedChannel>& channel) {
    for (const SelectedTest& test : tests) {
        RETURN_IF_ERROR(report.test_started(test.descriptor));
        LaunchedTest launched = launch_test(test, settings.launch, channel);
        FinishedTest finished = channel->receive();
        join_test(settings, launched, finished);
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
                                                  const LoopSettings& settings, RunReport& report,
                                                  const std::shared_ptr<FinishedChannel>& channel) {
    // Launched tests whose record has not been received; the handle is absent for tests that
    // got no thread of their own.
    std::map<std::size_t, LaunchedTest> running;
    std::deque<SlowWatch> slow_queue;
    std::size_t pending = 0;
    auto next = tests.begin();

    while (pending > 0 || next != tests.end()) {
        while (pending < thread_count && next != tests.end()) {
            const SelectedTest& test = *next++;
            const auto deadline = Clock::now() + settings.slow_after;
            RETURN_IF_ERROR(report.test_started(test.descriptor));
            running.emplace(test.sequence, launch_test(test, settings.launch, channel));
            slow_queue.push_back({test.sequence, test.descriptor, deadline});
            ++pending;
        }

        std::optional<FinishedTest> received;
        while (!received) {
            if (slow_queue.empty()) {
                received = channel->receive();
                break;
            }
            received = channel->receive_until(slow_queue.front().deadline);
            const auto now = Clock::now();
            while (!slow_queue.empty() && slow_queue.front().deadline <= now) {
                const SlowWatch watch = std::move(slow_queue.front());
                slow_queue.pop_front();
                if (running.contains(watch.sequence)) {
                    RETURN_IF_ERROR(report.test_slow(watch.descriptor));
                }
            }
        }

        auto node = running.extract(received->sequence);
        if (!node.empty()) {
            join_test(settings, node.mapped(), *received);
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
