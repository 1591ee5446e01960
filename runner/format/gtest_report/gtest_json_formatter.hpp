#pragma once

#include "runner/format/gtest_report/report_cases.hpp"
#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::gtest_report {

// GoogleTest's JSON report document, written whole once the run has finished.
class GTestJsonFormatter final : public ReportFormatter {
  public:
    GTestJsonFormatter(Writer& out, LayerTestParameters (*parameters)(const TestDescriptor&),
                       ReportClock clock = {})
        : out_(out), cases_(parameters, clock) {}

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    Writer& out_;
    ReportCases cases_;
};

// The document for the cases gathered so far.
std::string json_document(const ReportCases& cases);

}  // namespace runner::gtest_report
