#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runner/format/writer.hpp"
#include "runner/options_overlay.hpp"
#include "runner/report/duration.hpp"
#include "runner/report/report_formatter.hpp"

namespace runner::gtest_console {

// GoogleTest's console report: the notes and the heading, a block per suite with a RUN line and
// a result line per test around its output, and the closing totals with the lists of skipped
// and failed tests. A parallel run writes each test's block whole when the test ends, and no
// suite lines. Colours are GoogleTest's own escape sequences, written as plain bytes.
class GTestConsoleFormatter final : public ReportFormatter {
  public:
    GTestConsoleFormatter(Writer& out, bool use_color, bool multithreaded,
                          OptionsOverlay::GTestConsole settings);

    IoResult on_run_planned(std::span<const TestRef> order) override;
    IoResult on_test_started(const TestRef& test) override;
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override;
    IoResult on_run_finished(const ReportState& state) override;

  private:
    // A run of consecutive planned tests of one suite.
    struct SuiteBlock {
        std::string_view suite;
        std::string_view type_param;
        std::size_t first = 0;
        std::size_t last = 0;
        std::size_t enabled = 0;
        Duration elapsed{};
    };

    void write_tag(std::string_view tag, std::string_view color);
    void write_colored_text(std::string_view text, std::string_view color);
    std::string where_text(const TestDescriptor& test) const;
    std::string time_text(Duration duration) const;
    // The plan's position of a test that a serial run starts now.
    std::size_t position_of(const TestRef& test);
    void write_suite_start(const SuiteBlock& block);
    void write_suite_end(const SuiteBlock& block);
    // `shows_block`: the test belongs to a suite block that the report shows.
    void write_result(const FinishedTest& test, bool shows_block);
    // The block of one ended test, left unflushed.
    IoResult write_test_end(const FinishedTest& test);
    void write_tear_down_line();

    Writer& out_;
    bool use_color_;
    bool multithreaded_;
    OptionsOverlay::GTestConsole settings_;
    std::vector<TestRef> plan_;
    std::vector<std::size_t> block_of_;
    std::vector<SuiteBlock> blocks_;
    std::size_t enabled_ = 0;
    std::size_t suites_ = 0;
    std::size_t disabled_ = 0;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    bool tear_down_shown_ = false;
    std::optional<std::size_t> open_block_;
    std::size_t passed_ = 0;
    // The skipped and failed tests with their places in the plan, listed in that order at the
    // end whatever order they ended in.
    std::unordered_map<const TestDescriptor*, std::size_t> place_in_plan_;
    std::vector<std::pair<std::size_t, std::string>> skipped_;
    std::vector<std::pair<std::size_t, std::string>> failed_;
};

}  // namespace runner::gtest_console
