#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/format/report_formatter.hpp"
#include "runner/format/writer.hpp"

namespace runner {

// One JUnit XML document on one line. The suite element carries the totals, so only the XML
// declaration is written when the run starts; the outcomes are kept and the rest of the
// document is written when the run has finished. Listings never come here.
class JunitFormatter final : public ReportFormatter {
  public:
    explicit JunitFormatter(Writer& out) : out_(out) {}

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_finished(const TestDescriptor& descriptor, const TestOutcome& outcome,
                              std::optional<Duration> duration, std::string_view captured_output,
                              const ReportState& state) override;
    std::expected<bool, IoError> on_run_finished(const ReportState& state) override;

  private:
    struct Record {
        TestDescriptor descriptor;
        TestOutcome outcome;
        // Zero when the duration was not measured.
        Duration duration;
        std::string captured_output;
    };

    IoResult write_testcase(const Record& record, bool show_output);

    Writer& out_;
    std::vector<Record> records_;
};

}  // namespace runner
