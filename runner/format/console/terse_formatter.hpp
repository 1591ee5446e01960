#pragma once

#include <cstddef>

#include "runner/format/console/console_output.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::console {

// One character per passed or ignored test, rows of at most 87 with a progress count, a line
// of its own for each failure, then the sections and summary of the pretty format.
class TerseFormatter final : public ReportFormatter {
  public:
    TerseFormatter(ConsoleOutput out, bool multithreaded, std::size_t name_width);

    IoResult on_test_listed(const TestRef& test, std::string_view kind) override;

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_slow(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    IoResult write_short_result(std::string_view mark, Color color);
    IoResult write_progress_line();
    IoResult write_failure(const TestDescriptor& descriptor);
    IoResult write_bench(const TestRef& test, const BenchSamples& samples);

    ConsoleOutput out_;
    bool multithreaded_;
    std::size_t name_width_;
    std::size_t results_written_ = 0;
    std::size_t line_column_ = 0;
    std::size_t planned_total_ = 0;
};

}  // namespace runner::console
