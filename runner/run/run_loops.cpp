#include "runner/run/run_loops.hpp"

#include <algorithm>
#include <optional>

#include "platform/propagate.hpp"
#include "runner/run/launcher_pool.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/time_limit.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

// A test in flight: reported slow once when it is still running at its slow deadline, given up
// on when it is still running at its time limit.
struct InFlight {
    const SelectedTest* test;
    Clock::time_point slow_deadline;
    bool reported_slow;
    std::optional<Clock::time_point> limit_deadline;
    std::optional<std::chrono::seconds> limit;
};

// `limit` after `now`, absent when the clock cannot reach it.
std::optional<Clock::time_point> deadline_after(Clock::time_point now, std::chrono::seconds limit) {
    if (limit > std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now)) {
        return std::nullopt;
    }
    return now + limit;
}

// The deadlines of a test launched at `launched`.
InFlight watch_from(const SelectedTest& test, Clock::time_point launched,
                    const LoopSettings& settings) {
    const std::optional<std::chrono::seconds> limit = time_limit_for(test, settings.test_timeout);
    return InFlight{.test = &test,
                    .slow_deadline = launched + settings.slow_after,
                    .reported_slow = false,
                    .limit_deadline = limit ? deadline_after(launched, *limit) : std::nullopt,
                    .limit = limit};
}

// Reports the outcome; true when fail fast stops the run with it.
std::expected<bool, IoError> report_finished(FinishedTest finished, const LoopSettings& settings,
                                             RunReport& report) {
    const bool stop = settings.fail_fast && is_failure(finished.outcome);
    RETURN_IF_ERROR(report.test_finished(std::move(finished)));
    return stop;
}

// The tests that no thread is left to run for: each is reported failed without running.
IoResult report_not_run(std::vector<SelectedTest>::const_iterator next,
                        std::vector<SelectedTest>::const_iterator end, RunReport& report) {
    for (; next != end; ++next) {
        RETURN_IF_ERROR(report.test_started(*next));
        RETURN_IF_ERROR(report.test_finished(FinishedTest{
            *next, next->sequence, outcome::FailedWithMessage{std::string(NOT_RUN_MESSAGE)},
            std::nullopt, std::string()}));
    }
    return {};
}

}  // namespace

std::expected<LoopEnd, IoError> run_serial_loop(const std::vector<SelectedTest>& tests,
                                                const LoopSettings& settings, RunReport& report) {
    Launcher launcher(settings.launch, 1);
    for (auto next = tests.begin(); next != tests.end(); ++next) {
        if (launcher.abandoned() >= abandon_limit(1)) {
            RETURN_IF_ERROR(report_not_run(next, tests.end(), report));
            break;
        }
        const SelectedTest& test = *next;
        RETURN_IF_ERROR(report.test_started(test));
        const InFlight watch = watch_from(test, Clock::now(), settings);
        launcher.launch(test);
        std::optional<FinishedTest> finished = launcher.next_finished_until(watch.limit_deadline);
        if (!finished) {
            finished = launcher.abandon(test.sequence, time_limit_message(*watch.limit));
        }
        const auto stop = report_finished(std::move(*finished), settings, report);
        RETURN_IF_ERROR(stop);
        if (*stop) {
            return LoopEnd::failed_fast;
        }
    }
    return LoopEnd::finished;
}

std::expected<LoopEnd, IoError> run_parallel_loop(const std::vector<SelectedTest>& tests,
                                                  std::size_t thread_count,
                                                  const LoopSettings& settings, RunReport& report) {
    if (tests.empty()) {
        return LoopEnd::finished;
    }
    LauncherPool pool(tests, settings.launch, thread_count, settings.fail_fast,
                      settings.test_timeout);
    if (!pool.start()) {
        // No thread for even one launcher: the tests are launched from here, one at a time.
        return run_serial_loop(tests, settings, report);
    }
    // The tests in flight, in launch order, so that the first one not yet reported is the next
    // to become slow.
    std::vector<InFlight> in_flight;
    in_flight.reserve(thread_count);
    std::vector<LaunchEvent> events;
    events.reserve(pool.event_capacity());
    std::size_t started = 0;
    std::size_t handled = 0;

    // Reports the record of a test that ended or was given up on; true when fail fast stops.
    const auto report_record = [&](FinishedTest finished) -> std::expected<bool, IoError> {
        const std::size_t sequence = finished.sequence;
        std::erase_if(in_flight, [sequence](const InFlight& watch) {
            return watch.test->sequence == sequence;
        });
        ++handled;
        return report_finished(std::move(finished), settings, report);
    };

    while (handled < tests.size()) {
        if (const std::optional<std::size_t> dealt = pool.dealt_when_stopped();
            dealt && in_flight.empty() && started == *dealt) {
            RETURN_IF_ERROR(report_not_run(tests.begin() + static_cast<std::ptrdiff_t>(*dealt),
                                           tests.end(), report));
            break;
        }

        std::optional<Clock::time_point> wake;
        for (const InFlight& watch : in_flight) {
            for (const auto deadline :
                 {watch.reported_slow ? std::nullopt : std::optional(watch.slow_deadline),
                  watch.limit_deadline}) {
                if (deadline && (!wake || *deadline < *wake)) {
                    wake = deadline;
                }
            }
        }
        pool.wait_events(wake, events);
        for (const LaunchEvent& event : events) {
            TestSlot& slot = *event.slot;
            switch (event.kind) {
                case LaunchEvent::Kind::started:
                    ++started;
                    RETURN_IF_ERROR(report.test_started(*event.test, slot.ticket));
                    in_flight.push_back(watch_from(*event.test, slot.started, settings));
                    break;
                case LaunchEvent::Kind::run_here:
                    pool.run_here(slot);
                    break;
                case LaunchEvent::Kind::finished: {
                    // A test given up on that ended after all has been reported already.
                    if (slot.abandoned) {
                        break;
                    }
                    const auto stop = report_record(pool.settle(slot));
                    RETURN_IF_ERROR(stop);
                    if (*stop) {
                        return LoopEnd::failed_fast;
                    }
                    break;
                }
            }
        }

        const auto now = Clock::now();
        for (InFlight& watch : in_flight) {
            if (watch.reported_slow || watch.slow_deadline > now) {
                continue;
            }
            watch.reported_slow = true;
            RETURN_IF_ERROR(report.test_slow(*watch.test));
        }

        // The tests past their time limit, given up on one by one in launch order.
        for (std::size_t i = 0; i < in_flight.size();) {
            const InFlight overdue = in_flight[i];
            if (!overdue.limit_deadline || *overdue.limit_deadline > now) {
                ++i;
                continue;
            }
            const auto stop = report_record(
                pool.abandon(overdue.test->sequence, time_limit_message(*overdue.limit)));
            RETURN_IF_ERROR(stop);
            if (*stop) {
                return LoopEnd::failed_fast;
            }
        }
    }
    return LoopEnd::finished;
}

}  // namespace runner
