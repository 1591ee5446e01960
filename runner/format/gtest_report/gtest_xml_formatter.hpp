#pragma once

#include "runner/format/gtest_report/report_cases.hpp"
#include "runner/format/gtest_report/xml_file_hard_end.hpp"
#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::gtest_report {

// GoogleTest's XML report document, written whole once the run has finished. With `progress`,
// it keeps there after every event what a hard end needs to write the document itself.
class GTestXmlFormatter final : public ReportFormatter {
  public:
    GTestXmlFormatter(Writer& out, LayerTestParameters (*parameters)(const TestDescriptor&),
                      ReportClock clock = {}, XmlFileProgress* progress = nullptr)
        : out_(out), cases_(parameters, clock), progress_(progress) {}

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    void keep_suite(std::string_view name, std::size_t sequence);

    Writer& out_;
    ReportCases cases_;
    XmlFileProgress* progress_;
};

// The document for the cases gathered so far.
std::string xml_document(const ReportCases& cases);

}  // namespace runner::gtest_report
