#include "runner/format/console/terse_formatter.hpp"

#include <string>
#include <type_traits>
#include <variant>

#include "runner/format/console/bench_samples_text.hpp"
#include "runner/format/console/console_lines.hpp"
#include "runner/format/console/report_sections.hpp"

namespace runner {
namespace {

// A row ends after 87 result characters; with the progress count it stays readable.
constexpr std::size_t ROW_PERIOD = 88;

}  // namespace

TerseFormatter::TerseFormatter(ConsoleOutput out, bool multithreaded, std::size_t name_width)
    : out_(out), multithreaded_(multithreaded), name_width_(name_width) {}

IoResult TerseFormatter::on_test_listed(const TestDescriptor& descriptor, std::string_view kind) {
    return out_.write_plain(console::listed_test_text(descriptor, kind));
}

IoResult TerseFormatter::on_run_started(std::size_t test_count,
                                        std::optional<std::uint64_t> shuffle_seed) {
    planned_total_ = test_count;
    return out_.write_plain(console::run_started_text(test_count, shuffle_seed));
}

IoResult TerseFormatter::on_test_started(const TestDescriptor& descriptor) {
    // Only benchmarks get a line of their own, and only when they cannot interleave.
    if (!descriptor.is_benchmark() || multithreaded_) {
        return {};
    }
    return out_.write_plain(console::name_part_text(descriptor, name_width_));
}

IoResult TerseFormatter::on_test_slow(const TestDescriptor& descriptor) {
    return out_.write_plain(console::slow_test_text(descriptor));
}

IoResult TerseFormatter::on_test_finished(const TestDescriptor& descriptor,
                                          const TestOutcome& outcome,
                                          std::optional<Duration> /*duration*/,
                                          std::string_view /*captured_output*/,
                                          const ReportState& /*state*/) {
    return std::visit(
        [&](const auto& kind) -> IoResult {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, outcome::Ok>) {
                return write_short_result(".", COLOR_GREEN);
            } else if constexpr (std::is_same_v<Kind, outcome::Ignored>) {
                return write_short_result("i", COLOR_YELLOW);
            } else if constexpr (std::is_same_v<Kind, outcome::Bench>) {
                if (multithreaded_) {
                    if (auto written =
                            out_.write_plain(console::name_part_text(descriptor, name_width_));
                        !written) {
                        return written;
                    }
                }
                if (auto written = out_.write_colored("bench", COLOR_CYAN); !written) {
                    return written;
                }
                return out_.write_plain(": " + bench_samples_text(kind.samples) + "\n");
            } else {
                return write_failure(descriptor);
            }
        },
        outcome);
}

IoResult TerseFormatter::write_short_result(std::string_view mark, unsigned color) {
    if (auto written = out_.write_colored(mark, color); !written) {
        return written;
    }
    ++results_written_;
    ++line_column_;
    if (line_column_ % ROW_PERIOD == ROW_PERIOD - 1) {
        return write_progress_line();
    }
    return {};
}

IoResult TerseFormatter::write_progress_line() {
    if (auto written = out_.write_plain(" " + std::to_string(results_written_) + "/" +
                                        std::to_string(planned_total_) + "\n");
        !written) {
        return written;
    }
    line_column_ = 0;
    return {};
}

IoResult TerseFormatter::write_failure(const TestDescriptor& descriptor) {
    if (line_column_ != 0) {
        if (auto written = write_progress_line(); !written) {
            return written;
        }
    }
    ++results_written_;
    if (auto written = out_.write_plain(std::string(descriptor.name) + " --- "); !written) {
        return written;
    }
    if (auto written = out_.write_colored("FAILED", COLOR_RED); !written) {
        return written;
    }
    return out_.write_plain("\n");
}

std::expected<bool, IoError> TerseFormatter::on_run_finished(const ReportState& state) {
    if (state.show_output) {
        if (auto written = console::write_section(out_, "\nsuccesses:\n", state.successes);
            !written) {
            return std::unexpected(written.error());
        }
    }
    // Failures past the time limit count as failed but are not listed in this format.
    if (state.failed != 0) {
        if (auto written = console::write_section(out_, "\nfailures:\n", state.failures);
            !written) {
            return std::unexpected(written.error());
        }
    }
    if (auto written = console::write_run_summary(out_, state); !written) {
        return std::unexpected(written.error());
    }
    if (planned_total_ == 1 && state.ignored_tests.size() == 1) {
        const TestDescriptor& ignored = state.ignored_tests.front().descriptor;
        if (ignored.ignore_message) {
            if (auto written =
                    out_.write_plain("test: " + std::string(ignored.name) + ", ignore_message: " +
                                     std::string(*ignored.ignore_message) + "\n\n");
                !written) {
                return std::unexpected(written.error());
            }
        }
    }
    return state.failed == 0;
}

}  // namespace runner
