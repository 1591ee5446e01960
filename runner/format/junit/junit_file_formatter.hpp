#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::junit {

// The suite element's totals, `errors="{e}" failures="{f}" tests="{t}" skipped="{s}"`, padded
// with spaces to a fixed width so that they can be rewritten in place as tests finish.
inline constexpr std::size_t TOTALS_WIDTH = 128;

struct Totals {
    std::uint64_t errors = 0;
    std::uint64_t failures = 0;
    std::uint64_t tests = 0;
    std::uint64_t skipped = 0;
};

// The totals' text, in `room`. Allocates nothing, so signal handlers may use it.
std::string_view totals_text(const Totals& totals, std::span<char, TOTALS_WIDTH> room) noexcept;

// What follows the testcases: the document's end.
inline constexpr std::string_view SUITE_CLOSING =
    "<system-out/><system-err/></testsuite></testsuites>\n";

// Where the file stands after the last finished test, for a hard end that completes it: written
// by the coordinator while it holds the report gate, read by a hard end once it has closed it.
struct JunitFileProgress {
    // Where the suite element's totals start; 0 until the document has begun.
    std::atomic<std::uint64_t> totals_at{0};
    // Where the closing pieces start, after the last testcase.
    std::atomic<std::uint64_t> cases_end{0};
    std::atomic<std::uint64_t> tests{0};
    std::atomic<std::uint64_t> failures{0};
    std::atomic<std::uint64_t> skipped{0};
};

// The JUnit document of the file that Bazel reads (XML_OUTPUT_FILE), kept a complete document
// after every test, so that a run that ends early still leaves one: every finished test is a
// testcase (an ignored one with its skipped element), then the closing pieces; after each test
// its case and the closing pieces are written where the closing pieces stood, and the totals
// again in place. tests counts the testcases, so the totals always match the cases.
class JunitFileFormatter final : public ReportFormatter {
  public:
    JunitFileFormatter(PositionalWriter& out, JunitFileProgress& progress)
        : out_(out), progress_(progress) {}

    IoResult on_run_started(std::size_t test_count,
                            std::optional<std::uint64_t> shuffle_seed) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;

  private:
    IoResult write_totals();

    PositionalWriter& out_;
    JunitFileProgress& progress_;
    Totals totals_;
    std::uint64_t totals_at_ = 0;
    std::uint64_t cases_end_ = 0;
};

}  // namespace runner::junit
