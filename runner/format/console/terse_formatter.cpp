/*
 * Prints a run as compact rows of one-character marks, and spells out failures and benchmarks by
 * name. on_run_started has to come first, because it stores the total that the progress counts and
 * the closing ignore message depend on. Each finished test goes by its outcome to one write
 * helper. The helpers for marks and failures share results_written_, which runs on through the
 * whole run, and line_column_, which counts the marks in the open row.
 */
#include "runner/format/console/terse_formatter.hpp"

#include <string>

#include "platform/propagate.hpp"
#include "runner/format/bench_samples_text.hpp"
#include "runner/format/console/console_lines.hpp"
#include "runner/format/console/report_sections.hpp"

namespace runner::console {
namespace {

// A row ends after 87 result characters; with the progress count it stays readable.
constexpr std::size_t ROW_PERIOD = 88;

}  // namespace

TerseFormatter::TerseFormatter(ConsoleOutput out, bool multithreaded, std::size_t name_width)
    : out_(out), multithreaded_(multithreaded), name_width_(name_width) {}

IoResult TerseFormatter::on_test_listed(const TestRef& test, std::string_view kind) {
    return out_.write_event(listed_test_text(*test.entry, kind));
}

IoResult TerseFormatter::on_run_started(std::size_t test_count,
                                        std::optional<std::uint64_t> shuffle_seed) {
    planned_total_ = test_count;
    return out_.write_event(run_started_text(test_count, shuffle_seed));
}

IoResult TerseFormatter::on_test_started(const TestRef& test) {
    // Only benchmarks get a line of their own, and only when they cannot interleave.
    if (!test.entry->is_benchmark() || multithreaded_) {
        return {};
    }
    return out_.write_event(name_part_text(test, name_width_));
}

IoResult TerseFormatter::on_test_slow(const TestRef& test) {
    return out_.write_event(slow_test_text(*test.entry));
}

IoResult TerseFormatter::on_test_finished(const FinishedTest& test, const ReportState& /*state*/) {
    // The last handler takes every outcome that is not Ok, Ignored or Bench, so a newly added kind
    // of outcome would print as a failure.
    RUNNER_RETURN_IF_ERROR(visit_outcome(
        test.outcome, [&](const outcome::Ok&) { return write_short_result(".", Color::GREEN); },
        [&](const outcome::Ignored&) { return write_short_result("i", Color::YELLOW); },
        [&](const outcome::Bench& bench) { return write_bench(test, bench.samples); },
        [&](const auto&) { return write_failure(*test.entry); }));
    // A mark does not end its line, so the flush is what lets the row grow on screen test by test.
    return out_.flush();
}

IoResult TerseFormatter::write_short_result(std::string_view mark, Color color) {
    RUNNER_RETURN_IF_ERROR(out_.write_colored(mark, color));
    ++results_written_;
    ++line_column_;
    // The 87th mark makes 87 % 88 equal 87 and closes the row. write_progress_line then sets the
    // column back to 0, so the next row holds 87 marks too.
    if (line_column_ % ROW_PERIOD == ROW_PERIOD - 1) {
        return write_progress_line();
    }
    return {};
}

IoResult TerseFormatter::write_progress_line() {
    std::string line(1, ' ');
    line.append(std::to_string(results_written_)).append(1, '/');
    line.append(std::to_string(planned_total_)).push_back('\n');
    RUNNER_RETURN_IF_ERROR(out_.write_plain(line));
    line_column_ = 0;
    return {};
}

IoResult TerseFormatter::write_failure(const TestDescriptor& descriptor) {
    // An open row is closed first so that the name starts on a fresh line. This comes before the
    // failure is counted: five passes out of 20 and then a failure give "..... 5/20", and the
    // failure shows up in the next count.
    if (line_column_ != 0) {
        RUNNER_RETURN_IF_ERROR(write_progress_line());
    }
    ++results_written_;
    RUNNER_RETURN_IF_ERROR(out_.write_plain(std::string(descriptor.name) + " --- "));
    RUNNER_RETURN_IF_ERROR(out_.write_colored("FAILED", Color::RED));
    return out_.write_plain("\n");
}

IoResult TerseFormatter::write_bench(const TestRef& test, const BenchSamples& samples) {
    // With one thread on_test_started has already written the name and this only completes the
    // line. With several threads the name waits until now, so that it stands next to its result.
    if (multithreaded_) {
        RUNNER_RETURN_IF_ERROR(out_.write_plain(name_part_text(test, name_width_)));
    }
    RUNNER_RETURN_IF_ERROR(out_.write_colored("bench", Color::CYAN));
    return out_.write_plain(": " + bench_samples_text(samples) + "\n");
}

IoResult TerseFormatter::on_run_finished(const ReportState& state) {
    // Failures past the time limit count as failed but are not listed in this format.
    RUNNER_RETURN_IF_ERROR(write_run_end(
        out_, state, RunEndSections{.failures_when_empty = true, .time_limit_failures = false}));
    // A run planned with a single test that was ignored repeats its reason after the summary, if
    // it has one. std::get throws on another outcome, so ignored_tests() must hold only Ignored
    // ones.
    if (planned_total_ == 1) {
        if (const auto ignored = state.ignored_tests(); ignored.size() == 1) {
            const FinishedTest& test = ignored.front();
            if (const auto message =
                    ignore_message(std::get<outcome::Ignored>(test.outcome), *test.entry)) {
                RUNNER_RETURN_IF_ERROR(
                    out_.write_plain("test: " + std::string(test.entry->name) +
                                     ", ignore_message: " + std::string(*message) + "\n\n"));
            }
        }
    }
    return out_.flush();
}

}  // namespace runner::console
