#pragma once

#include <cstddef>
#include <optional>

#include "runner/format/console/console_output.hpp"
#include "runner/options/run_options.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::console {

// The readable report: one line per test, then sections for output and failures, and the
// summary. Also the format of listings other than json.
class PrettyFormatter final : public ReportFormatter {
  public:
    // `time_display` is present when per-test durations are measured; its thresholds colour
    // the time suffix.
    PrettyFormatter(ConsoleOutput out, bool multithreaded, std::size_t name_width,
                    std::optional<TimeOptions> time_display);

    IoResult on_test_listed(const TestRef& test, std::string_view kind) override;
    IoResult on_listing_finished(const ListingState& state) override;

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_slow(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    IoResult write_result(const TestDescriptor& descriptor, const TestOutcome& outcome);
    IoResult write_time_suffix(const TestDescriptor& descriptor, Duration duration);

    ConsoleOutput out_;
    bool multithreaded_;
    std::size_t name_width_;
    std::optional<TimeOptions> time_display_;
};

}  // namespace runner::console
