#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/monotonic_clock.hpp"
#include "platform/wall_clock.hpp"
#include "runner/options_overlay.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/report/test_ref.hpp"

// What GoogleTest's report documents hold, gathered from a run's events: the tests grouped by
// suite, each with its place, result, times, failures, skip and properties.
namespace runner::gtest_report {

// Where the documents read the wall clock: the system's, or a test's fake.
struct ReportClock {
    std::int64_t (*now_ms)() = &platform::wall_clock_ms;
    platform::LocalTime (*local_time)(std::int64_t unix_ms) = &platform::local_time;
    std::int64_t (*monotonic_ns)() = &platform::monotonic_now_ns;
};

// Milliseconds as GoogleTest's documents give seconds: "1.503", "0.02", "0".
std::string seconds_text(std::int64_t milliseconds);

// The same in `room`, allocating nothing, for signal handlers.
std::string_view seconds_text(std::int64_t milliseconds, std::span<char, 32> room) noexcept;

// "2027-01-04T13:32:36.632", or without the milliseconds "2027-01-04T13:32:36".
std::string timestamp_text(const platform::LocalTime& time, bool with_milliseconds);

enum class CaseResult { completed, skipped, suppressed };

struct ReportCase {
    std::size_t sequence = 0;
    std::string suite;
    std::string name;
    LayerTestParameters parameters = {};
    std::string_view file;
    std::size_t line = 0;
    CaseResult result = CaseResult::completed;
    // Declared disabled (DISABLED_), whether or not the run runs it.
    bool disabled = false;
    // The wall clock when the test started; 0 for a test that did not run.
    std::int64_t started_ms = 0;
    std::int64_t time_ms = 0;
    // Each "{place}\n{text}".
    std::vector<std::string> failures = {};
    std::optional<std::string> skip = std::nullopt;
    platform::TestProperties properties = {};
};

struct ReportSuite {
    std::string name;
    std::vector<ReportCase> cases = {};
    std::size_t failures = 0;
    std::size_t disabled = 0;
    std::size_t skipped = 0;
    std::int64_t started_ms = 0;
    std::int64_t time_ms = 0;
};

struct ReportTotals {
    std::size_t tests = 0;
    std::size_t failures = 0;
    std::size_t disabled = 0;
    std::int64_t started_ms = 0;
    std::int64_t time_ms = 0;
};

// A test's suite and name, split where its descriptor says its class part ends.
std::pair<std::string_view, std::string_view> suite_and_name(const TestDescriptor& test);

class ReportCases {
  public:
    ReportCases(LayerTestParameters (*parameters)(const TestDescriptor&), ReportClock clock)
        : parameters_(parameters), clock_(clock) {}

    void run_started();
    void test_started(const TestRef& test);
    void test_finished(const FinishedTest& test);
    void run_finished();

    // The suites in the order of their first test in the run, each test in its run's order.
    std::vector<ReportSuite> suites() const;
    // The one suite of that name, as suites() gives it.
    ReportSuite suite_named(std::string_view name) const;
    ReportTotals totals() const;
    platform::LocalTime local_time(std::int64_t unix_ms) const {
        return clock_.local_time(unix_ms);
    }
    const ReportClock& clock() const { return clock_; }

  private:
    LayerTestParameters (*parameters_)(const TestDescriptor&);
    ReportClock clock_;
    std::int64_t run_started_ms_ = 0;
    std::int64_t run_time_ms_ = 0;
    std::unordered_map<const TestDescriptor*, std::int64_t> started_;
    std::vector<ReportCase> cases_;
};

}  // namespace runner::gtest_report
