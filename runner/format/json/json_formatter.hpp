#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::json {

// Every listing and run event as one JSON object on one line, for programs that read the
// report. Each line is built whole and handed to the writer in a single write, so no other
// output of the runner can split it.
class JsonFormatter final : public ReportFormatter {
  public:
    explicit JsonFormatter(Writer& out) : out_(out) {}

    IoResult on_listing_started() override;
    IoResult on_test_listed(const TestRef& test, std::string_view kind) override;
    IoResult on_listing_finished(const ListingState& state) override;

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_slow(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    IoResult write_line(std::string line);

    Writer& out_;
};

}  // namespace runner::json
