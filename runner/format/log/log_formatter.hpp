#pragma once

#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner {

// The lines of the --logfile file: one per listed test, or one per outcome of a run.
class LogFormatter final : public ReportFormatter {
  public:
    explicit LogFormatter(Writer& out) : out_(out) {}

    IoResult on_test_listed(const TestRef& test, std::string_view kind) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;

  private:
    Writer& out_;
};

}  // namespace runner
