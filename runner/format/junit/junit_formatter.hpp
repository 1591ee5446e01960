#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::junit {

// One JUnit XML document on one line, on standard output. The suite element carries the totals,
// so only the XML declaration is written when the run starts; the rest of the document is
// written from the report state when the run has finished. Listings never come here.
class JunitFormatter final : public ReportFormatter {
  public:
    explicit JunitFormatter(Writer& out) : out_(out) {}

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    Writer& out_;
};

}  // namespace runner::junit
