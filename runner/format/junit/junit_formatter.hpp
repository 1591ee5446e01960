#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/format/report_formatter.hpp"
#include "runner/format/writer.hpp"

namespace runner::junit {

// One JUnit XML document on one line. The suite element carries the totals, so only the XML
// declaration is written when the run starts; the rest of the document is written from the
// report state when the run has finished. Listings never come here.
//
// A test's time is the duration the run reports (zero when the run is not timed), or, for the
// file that Bazel reads, the time the test was measured to take in any run.
enum class TestTimes { reported, measured };

class JunitFormatter final : public ReportFormatter {
  public:
    explicit JunitFormatter(Writer& out, TestTimes times = TestTimes::reported)
        : out_(out), times_(times) {}

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    IoResult write_testcase(const FinishedTest& test, bool show_output);

    Writer& out_;
    TestTimes times_;
};

}  // namespace runner::junit
