#include "runner/format/gtest_report/report_cases.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <variant>

namespace runner::gtest_report {
namespace {

// The text of a failure that no assertion recorded: an exception, a panic, a time limit.
std::string unrecorded_failure(const TestOutcome& outcome) {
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

std::string seconds_text(std::int64_t milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    std::int64_t fraction = milliseconds % 1000;
    if (fraction == 0) {
        return text;
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(fraction));
    std::string_view shown(digits, 3);
    while (shown.back() == '0') {
        shown.remove_suffix(1);
    }
    return text + "." + std::string(shown);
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

std::pair<std::string_view, std::string_view> suite_and_name(const TestDescriptor& test) {
    const std::string_view full = test.name;
    std::size_t length = test.junit_class_length;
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
    if (ignored != nullptr && !ignored->at_run_time) {
        added.result = CaseResult::suppressed;
        cases_.push_back(std::move(added));
        return;
    }
    const auto started = started_.find(test.entry);
    added.started_ms = started != started_.end() ? started->second : clock_.now_ms();
    added.time_ms = std::chrono::duration_cast<std::chrono::milliseconds>(test.elapsed).count();
    for (const platform::TestPart& part : test.parts) {
        std::string text = part.place + "\n" + part.message;
        if (part.kind == platform::TestPart::Kind::failure) {
            added.failures.push_back(std::move(text));
        } else if (!added.skip) {
            added.skip = std::move(text);
        }
    }
    if (is_failure(test.outcome) && added.failures.empty()) {
        added.failures.push_back(unrecorded_failure(test.outcome));
    }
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

std::vector<ReportSuite> ReportCases::suites() const {
    std::vector<ReportCase> ordered = cases_;
    std::stable_sort(ordered.begin(), ordered.end(), [](const ReportCase& a, const ReportCase& b) {
        return a.sequence < b.sequence;
    });
    std::vector<ReportSuite> suites;
    for (ReportCase& test : ordered) {
        auto suite = std::find_if(suites.begin(), suites.end(), [&test](const ReportSuite& found) {
            return found.name == test.suite;
        });
        if (suite == suites.end()) {
            suites.push_back(ReportSuite{.name = test.suite});
            suite = suites.end() - 1;
        }
        if (test.disabled) {
            ++suite->disabled;
        }
        if (test.result != CaseResult::suppressed) {
            if (suite->started_ms == 0 || test.started_ms < suite->started_ms) {
                suite->started_ms = test.started_ms;
            }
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

ReportTotals ReportCases::totals() const {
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
