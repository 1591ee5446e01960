#include "runner/run/run_loops.hpp"

#include <algorithm>
#include <optional>

#include "platform/propagate.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/time_limit.hpp"

namespace runner {
namespace {

using Clock = std::chrono::steady_clock;

// A test in flight: reported slow once when it is still running at its slow deadline, given up
// on when it is still running at its time limit; `alone` when it runs alone.
struct InFlight {
    const SelectedTest* test;
    Clock::time_point slow_deadline;
    bool reported_slow;
    std::optional<Clock::time_point> limit_deadline;
    std::optional<std::chrono::seconds> limit;
    bool alone;
};

// `limit` after `now`, absent when the clock cannot reach it.
std::optional<Clock::time_point> deadline_after(Clock::time_point now, std::chrono::seconds limit) {
    if (limit > std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now)) {
        return std::nullopt;
    }
    return now + limit;
}

// An exclusive test that will run (an ignored one is only reported) starts when no other test
// is in flight, and none starts while it runs.
bool runs_alone(const SelectedTest& test, const LoopSettings& settings) {
    return test.entry->exclusive && !test.ignore && !settings.launch.force_ignore;
}

InFlight watch_from_now(const SelectedTest& test, const LoopSettings& settings) {
    const auto now = Clock::now();
    const std::optional<std::chrono::seconds> limit = time_limit_for(test, settings.test_timeout);
    return InFlight{.test = &test,
                    .slow_deadline = now + settings.slow_after,
                    .reported_slow = false,
                    .limit_deadline = limit ? deadline_after(now, *limit) : std::nullopt,
                    .limit = limit,
                    .alone = runs_alone(test, settings)};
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
        const InFlight watch = watch_from_now(test, settings);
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
    Launcher launcher(settings.launch, thread_count);
    const std::size_t may_abandon = abandon_limit(thread_count);
    // The tests in flight, in launch order, so that the first one not yet reported is the next
    // to become slow.
    std::vector<InFlight> in_flight;
    in_flight.reserve(thread_count);
    auto next = tests.begin();

    while (!in_flight.empty() || next != tests.end()) {
        if (launcher.abandoned() >= may_abandon && in_flight.empty()) {
            RETURN_IF_ERROR(report_not_run(next, tests.end(), report));
            break;
        }
        while (in_flight.size() < thread_count && next != tests.end() &&
               launcher.abandoned() < may_abandon) {
            // A test that runs alone is the only one in flight.
            if (!in_flight.empty() && (runs_alone(*next, settings) || in_flight.front().alone)) {
                break;
            }
            const SelectedTest& test = *next++;
            RETURN_IF_ERROR(report.test_started(test));
            in_flight.push_back(watch_from_now(test, settings));
            launcher.launch(test);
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
        std::optional<FinishedTest> received = launcher.next_finished_until(wake);
        const auto now = Clock::now();
        for (InFlight& watch : in_flight) {
            if (watch.reported_slow || watch.slow_deadline > now ||
                (received && received->sequence == watch.test->sequence)) {
                continue;
            }
            watch.reported_slow = true;
            RETURN_IF_ERROR(report.test_slow(*watch.test));
        }

        if (received) {
            std::erase_if(in_flight, [&](const InFlight& watch) {
                return watch.test->sequence == received->sequence;
            });
            const auto stop = report_finished(std::move(*received), settings, report);
            RETURN_IF_ERROR(stop);
            if (*stop) {
                return LoopEnd::failed_fast;
            }
        }

        // The tests past their time limit, given up on one by one in launch order.
        for (auto overdue = in_flight.begin(); overdue != in_flight.end();) {
            if (!overdue->limit_deadline || *overdue->limit_deadline > now) {
                ++overdue;
                continue;
            }
            FinishedTest given_up =
                launcher.abandon(overdue->test->sequence, time_limit_message(*overdue->limit));
            overdue = in_flight.erase(overdue);
            const auto stop = report_finished(std::move(given_up), settings, report);
            RETURN_IF_ERROR(stop);
            if (*stop) {
                return LoopEnd::failed_fast;
            }
        }
    }
    return LoopEnd::finished;
}

}  // namespace runner
