/*
 * Turns a run's events into the cases, suites and totals that both report documents are written
 * from. A test's start time waits in started_ until its finish, when test_finished settles result,
 * failures and skip and appends one case to cases_. Suites and totals are not stored but worked
 * out from cases_ at each call, so they can be asked for in mid-run. The formatting helpers at the
 * top keep no state and also serve the hard end.
 */
#include "runner/format/gtest_report/report_cases.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <variant>

namespace runner::gtest_report {
namespace {

// The text of a failure that no assertion recorded: an exception, a panic, a time limit.
std::string unrecorded_failure(const TestOutcome& outcome) {
    // Each text opens with a place line, as recorded failures do, so readers of the report find
    // the same two-part shape.
    if (const auto* failed = std::get_if<outcome::FailedWithMessage>(&outcome)) {
        return "unknown file\n" + failed->message;
    }
    if (const auto* failed = std::get_if<outcome::Failed>(&outcome);
        failed != nullptr && !failed->panic_message.empty()) {
        return "unknown file\n" + failed->panic_message;
    }
    if (std::holds_alternative<outcome::TimeLimitFailed>(outcome)) {
        return "unknown file\nthe test ran past its time limit";
    }
    return "unknown file\nthe test failed";
}

}  // namespace

// Negative input gives "0". The text fits the room: the largest input leaves 16 digits of whole
// seconds, then a point and at most three digits. The result points into room and lives no longer
// than it.
std::string_view seconds_text(std::int64_t milliseconds, std::span<char, 32> room) noexcept {
    const std::uint64_t whole = milliseconds < 0 ? 0 : static_cast<std::uint64_t>(milliseconds);
    char* at = std::to_chars(room.data(), room.data() + 24, whole / 1000).ptr;
    std::uint64_t fraction = whole % 1000;
    if (fraction != 0) {
        *at++ = '.';
        // Writes digits until nothing is left, which drops trailing zeros. For 1503 the fraction
        // 503 gives 5, 0, 3 and so "1.503"; for 20 it gives 0, 2 and stops at "0.02". At unit 1
        // the remainder is 0, so unit never divides as 0.
        for (std::uint64_t unit = 100; fraction != 0; unit /= 10) {
            *at++ = static_cast<char>('0' + fraction / unit);
            fraction %= unit;
        }
    }
    return std::string_view(room.data(), static_cast<std::size_t>(at - room.data()));
}

std::string seconds_text(std::int64_t milliseconds) {
    char room[32];
    return std::string(seconds_text(milliseconds, room));
}

std::string timestamp_text(const platform::LocalTime& time, bool with_milliseconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    std::string shown = text;
    if (with_milliseconds) {
        std::snprintf(text, sizeof text, ".%03d", time.millisecond);
        shown += text;
    }
    return shown;
}

// Both views point into the descriptor's name, so nothing is allocated and they last as long as it
// does.
std::pair<std::string_view, std::string_view> suite_and_name(const TestDescriptor& test) {
    const std::string_view full = test.name;
    std::size_t length = test.junit_class_length;
    // A length that is zero or leaves no room for a separator is ignored, and the first dot splits
    // instead. "Math.Adds" with length 4 gives "Math" and "Adds"; a name with no dot gets an empty
    // suite.
    if (length == 0 || length >= full.size()) {
        length = full.find('.');
        if (length == std::string_view::npos) {
            return {"", full};
        }
    }
    return {full.substr(0, length), full.substr(length + 1)};
}

void ReportCases::run_started() {
    run_started_ms_ = clock_.now_ms();
}

void ReportCases::test_started(const TestRef& test) {
    started_[test.entry] = clock_.now_ms();
}

void ReportCases::test_finished(const FinishedTest& test) {
    const TestDescriptor& entry = *test.entry;
    const auto [suite, name] = suite_and_name(entry);
    ReportCase added{
        .sequence = test.sequence,
        .suite = std::string(suite),
        .name = std::string(name),
        .parameters = parameters_ != nullptr ? parameters_(entry) : LayerTestParameters{},
        .file = entry.source_path,
        .line = entry.start_line,
        .disabled = entry.ignore,
    };
    added.properties = test.properties;
    const auto* ignored = std::get_if<outcome::Ignored>(&test.outcome);
    // A test ignored without being run keeps zero times and no failures or skip text, which is why
    // the grouping leaves it out of a suite's start and time.
    if (ignored != nullptr && !ignored->at_run_time) {
        added.result = CaseResult::suppressed;
        cases_.push_back(std::move(added));
        return;
    }
    const auto started = started_.find(test.entry);
    // A test with no recorded start takes the present time, which keeps its start from reading as
    // 0, the mark of a test that did not run.
    added.started_ms = started != started_.end() ? started->second : clock_.now_ms();
    added.time_ms = std::chrono::duration_cast<std::chrono::milliseconds>(test.elapsed).count();
    for (const platform::TestPart& part : test.parts) {
        std::string text = part.place + "\n" + part.message;
        if (part.kind == platform::TestPart::Kind::failure) {
            // All failures are kept, but of the other parts only the first becomes the skip text.
            added.failures.push_back(std::move(text));
        } else if (!added.skip) {
            added.skip = std::move(text);
        }
    }
    // A failed test must list at least one failure, because the counts go by the list and not by
    // the outcome.
    if (is_failure(test.outcome) && added.failures.empty()) {
        added.failures.push_back(unrecorded_failure(test.outcome));
    }
    // A failure outweighs a skip: a test that recorded a failure and was then ignored stays
    // completed and loses its skip text. So skip is set exactly when the result is skipped.
    if (ignored != nullptr && added.failures.empty()) {
        added.result = CaseResult::skipped;
        if (!added.skip) {
            added.skip = "unknown file\n" + std::string(ignored->reason.value_or(""));
        }
    } else {
        added.skip.reset();
    }
    cases_.push_back(std::move(added));
}

void ReportCases::run_finished() {
    run_time_ms_ = clock_.now_ms() - run_started_ms_;
}

namespace {

// Cases arrive in the order they finished, so sorting comes first; suites then appear by their
// lowest sequence. Taking the vector by value lets each case be moved into its suite.
std::vector<ReportSuite> grouped(std::vector<ReportCase> ordered) {
    std::sort(ordered.begin(), ordered.end(),
              [](const ReportCase& a, const ReportCase& b) { return a.sequence < b.sequence; });
    std::vector<ReportSuite> suites;
    for (ReportCase& test : ordered) {
        auto suite = std::find_if(suites.begin(), suites.end(), [&test](const ReportSuite& found) {
            return found.name == test.suite;
        });
        if (suite == suites.end()) {
            suites.push_back(ReportSuite{.name = test.suite});
            // Looked up again because push_back may move the elements and invalidate iterators.
            suite = suites.end() - 1;
        }
        if (test.disabled) {
            ++suite->disabled;
        }
        if (test.result != CaseResult::suppressed) {
            // Zero means that no start is known yet, so the first test that ran sets it and later
            // ones can only lower it.
            if (suite->started_ms == 0 || test.started_ms < suite->started_ms) {
                suite->started_ms = test.started_ms;
            }
            // A sum of the tests' own times, not a span: two tests of 20 and 30 ms give 50 even if
            // they overlapped.
            suite->time_ms += test.time_ms;
            if (!test.failures.empty()) {
                ++suite->failures;
            } else if (test.result == CaseResult::skipped) {
                ++suite->skipped;
            }
        }
        suite->cases.push_back(std::move(test));
    }
    return suites;
}

}  // namespace

std::vector<ReportSuite> ReportCases::suites() const {
    return grouped(cases_);
}

ReportSuite ReportCases::suite_named(std::string_view name) const {
    // Filters before grouping, so only this suite's cases are copied and sorted.
    std::vector<ReportCase> found;
    for (const ReportCase& test : cases_) {
        if (test.suite == name) {
            found.push_back(test);
        }
    }
    std::vector<ReportSuite> suites = grouped(std::move(found));
    return suites.empty() ? ReportSuite{.name = std::string(name)} : std::move(suites.front());
}

ReportTotals ReportCases::totals() const {
    // Every finished test counts, suppressed ones included. The time is 0 until run_finished()
    // sets it.
    ReportTotals totals{
        .tests = cases_.size(), .started_ms = run_started_ms_, .time_ms = run_time_ms_};
    for (const ReportCase& test : cases_) {
        if (test.disabled) {
            ++totals.disabled;
        }
        if (test.result != CaseResult::suppressed && !test.failures.empty()) {
            ++totals.failures;
        }
    }
    return totals;
}

}  // namespace runner::gtest_report
