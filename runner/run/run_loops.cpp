#include "runner/run/run_loops.hpp"

#include <algorithm>
#include <optional>

#include "platform/propagate.hpp"
#include "platform/signal_names.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/run/launcher_pool.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/time_limit.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

// A test in flight: reported slow once when it is still running at its slow deadline, abandoned
// when it is still running at its time limit.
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

// Reports the outcome; true when fail fast stops the run with it. `abandoned`: the ticket of a
// test whose thread runs on (RunReport::test_finished).
std::expected<bool, IoError> report_finished(FinishedTest finished, const LoopSettings& settings,
                                             RunReport& report,
                                             const platform::RunningTestTicket& abandoned = {}) {
    const bool stop = settings.fail_fast && is_failure(finished.outcome);
    RUNNER_RETURN_IF_ERROR(report.test_finished(std::move(finished), abandoned));
    return stop;
}

// The tests that no thread is left to run for: each is reported failed without running.
IoResult report_not_run(std::vector<SelectedTest>::const_iterator next,
                        std::vector<SelectedTest>::const_iterator end, RunReport& report) {
    for (; next != end; ++next) {
        RUNNER_RETURN_IF_ERROR(report.test_started(*next));
        RUNNER_RETURN_IF_ERROR(report.test_finished(FinishedTest{
            *next, next->sequence, outcome::FailedWithMessage{std::string(NOT_RUN_MESSAGE)},
            std::nullopt, std::string()}));
    }
    return {};
}

// After a signal from outside, every test still in flight is reported failed with what the run
// received, its thread left running. `Launching` is a Launcher or a LauncherPool.
template <typename Launching>
std::expected<LoopEnd, IoError> abandon_interrupted(std::vector<InFlight>& in_flight,
                                                    Launching& launching, RunReport& report) {
    const std::string message =
        "the run received " + std::string(platform::signal_name(platform::outside_signal()));
    for (const InFlight& watch : in_flight) {
        const std::size_t sequence = watch.test->sequence;
        FinishedTest abandoned = launching.abandon(sequence, message);
        RUNNER_RETURN_IF_ERROR(
            report.test_finished(std::move(abandoned), launching.abandoned_ticket(sequence)));
    }
    in_flight.clear();
    return LoopEnd::interrupted;
}

// After a signal from outside: the records handed in already are reported as they are, then
// the other tests in flight are abandoned.
std::expected<LoopEnd, IoError> report_interrupted(std::vector<InFlight>& in_flight,
                                                   Launcher& launcher, RunReport& report) {
    while (std::optional<FinishedTest> finished = launcher.try_next_finished()) {
        std::erase_if(in_flight, [&](const InFlight& watch) {
            return watch.test->sequence == finished->sequence;
        });
        RUNNER_RETURN_IF_ERROR(report.test_finished(std::move(*finished)));
    }
    return abandon_interrupted(in_flight, launcher, report);
}

// The same for the pool, whose launchers deal no test after the signal: the events so far are
// reported, then the tests in flight are abandoned.
std::expected<LoopEnd, IoError> report_pool_interrupted(LauncherPool& pool,
                                                        std::vector<InFlight>& in_flight,
                                                        std::vector<LaunchEvent>& events,
                                                        const LoopSettings& settings,
                                                        RunReport& report) {
    pool.wait_events(Clock::now(), events);
    for (const LaunchEvent& event : events) {
        TestSlot& slot = *event.slot;
        if (event.kind == LaunchEvent::Kind::started) {
            RUNNER_RETURN_IF_ERROR(report.test_started(*event.test, slot.ticket));
            in_flight.push_back(watch_from(*event.test, slot.started, settings));
        } else if (event.kind == LaunchEvent::Kind::finished && !slot.abandoned) {
            const std::size_t sequence = slot.test.sequence;
            std::erase_if(in_flight, [sequence](const InFlight& watch) {
                return watch.test->sequence == sequence;
            });
            RUNNER_RETURN_IF_ERROR(report.test_finished(pool.settle(slot)));
        }
        // A test that waits to run here never runs: it is abandoned.
    }
    return abandon_interrupted(in_flight, pool, report);
}

}  // namespace

std::expected<LoopEnd, IoError> run_serial_loop(const std::vector<SelectedTest>& tests,
                                                const LoopSettings& settings, RunReport& report) {
    Launcher launcher(settings.launch);
    std::vector<InFlight> in_flight;
    in_flight.reserve(1);
    for (auto next = tests.begin(); next != tests.end(); ++next) {
        if (platform::outside_signal() != 0) {
            return LoopEnd::interrupted;
        }
        if (launcher.abandoned() >= abandon_limit(1)) {
            RUNNER_RETURN_IF_ERROR(report_not_run(next, tests.end(), report));
            break;
        }
        const SelectedTest& test = *next;
        RUNNER_RETURN_IF_ERROR(report.test_started(test));
        const InFlight watch = watch_from(test, Clock::now(), settings);
        launcher.launch(test);
        std::optional<FinishedTest> finished = launcher.next_finished_until(watch.limit_deadline);
        if (!finished && platform::outside_signal() != 0) {
            in_flight.push_back(watch);
            return report_interrupted(in_flight, launcher, report);
        }
        if (!finished) {
            finished = launcher.abandon(test.sequence, time_limit_message(*watch.limit));
        }
        const auto stop = report_finished(std::move(*finished), settings, report,
                                          launcher.abandoned_ticket(test.sequence));
        RUNNER_RETURN_IF_ERROR(stop);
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

    // Reports the record of a test that ended or was abandoned; true when fail fast stops.
    const auto report_record =
        [&](FinishedTest finished,
            const platform::RunningTestTicket& abandoned = {}) -> std::expected<bool, IoError> {
        const std::size_t sequence = finished.sequence;
        std::erase_if(in_flight, [sequence](const InFlight& watch) {
            return watch.test->sequence == sequence;
        });
        ++handled;
        return report_finished(std::move(finished), settings, report, abandoned);
    };

    while (handled < tests.size()) {
        if (platform::outside_signal() != 0) {
            return report_pool_interrupted(pool, in_flight, events, settings, report);
        }
        if (const std::optional<std::size_t> dealt = pool.dealt_when_stopped();
            dealt && in_flight.empty() && started == *dealt) {
            RUNNER_RETURN_IF_ERROR(report_not_run(
                tests.begin() + static_cast<std::ptrdiff_t>(*dealt), tests.end(), report));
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
                    RUNNER_RETURN_IF_ERROR(report.test_started(*event.test, slot.ticket));
                    in_flight.push_back(watch_from(*event.test, slot.started, settings));
                    break;
                case LaunchEvent::Kind::run_here:
                    pool.run_here(slot);
                    break;
                case LaunchEvent::Kind::finished: {
                    // An abandoned test that ended after all has been reported already.
                    if (slot.abandoned) {
                        break;
                    }
                    const auto stop = report_record(pool.settle(slot));
                    RUNNER_RETURN_IF_ERROR(stop);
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
            RUNNER_RETURN_IF_ERROR(report.test_slow(*watch.test));
        }

        // The tests past their time limit, abandoned one by one in launch order.
        for (std::size_t i = 0; i < in_flight.size();) {
            const InFlight overdue = in_flight[i];
            if (!overdue.limit_deadline || *overdue.limit_deadline > now) {
                ++i;
                continue;
            }
            const std::size_t sequence = overdue.test->sequence;
            FinishedTest abandoned = pool.abandon(sequence, time_limit_message(*overdue.limit));
            const auto stop = report_record(std::move(abandoned), pool.abandoned_ticket(sequence));
            RUNNER_RETURN_IF_ERROR(stop);
            if (*stop) {
                return LoopEnd::failed_fast;
            }
        }
    }
    return LoopEnd::finished;
}

}  // namespace runner
