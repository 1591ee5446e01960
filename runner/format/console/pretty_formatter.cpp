#include "runner/format/console/pretty_formatter.hpp"

#include <string>
#include <type_traits>
#include <variant>

#include "runner/format/console/bench_samples_text.hpp"
#include "runner/format/console/console_lines.hpp"
#include "runner/format/console/report_sections.hpp"
#include "runner/text/text_forms.hpp"

namespace runner {

PrettyFormatter::PrettyFormatter(ConsoleOutput out, bool multithreaded, std::size_t name_width,
                                 std::optional<TimeOptions> time_display)
    : out_(out),
      multithreaded_(multithreaded),
      name_width_(name_width),
      time_display_(time_display) {}

IoResult PrettyFormatter::on_test_listed(const TestDescriptor& descriptor, std::string_view kind) {
    return out_.write_plain(console::listed_test_text(descriptor, kind));
}

IoResult PrettyFormatter::on_listing_finished(const ListingState& state) {
    return out_.write_plain(console::listing_summary_text(state));
}

IoResult PrettyFormatter::on_run_started(std::size_t test_count,
                                         std::optional<std::uint64_t> shuffle_seed) {
    return out_.write_plain(console::run_started_text(test_count, shuffle_seed));
}

IoResult PrettyFormatter::on_test_started(const TestDescriptor& descriptor) {
    // With several threads the results arrive out of order, so the name waits for its result.
    if (multithreaded_) {
        return {};
    }
    return out_.write_plain(console::name_part_text(descriptor, name_width_));
}

IoResult PrettyFormatter::on_test_slow(const TestDescriptor& descriptor) {
    return out_.write_plain(console::slow_test_text(descriptor));
}

IoResult PrettyFormatter::on_test_finished(const TestDescriptor& descriptor,
                                           const TestOutcome& outcome,
                                           std::optional<Duration> duration,
                                           std::string_view /*captured_output*/,
                                           const ReportState& /*state*/) {
    if (multithreaded_) {
        if (auto written = out_.write_plain(console::name_part_text(descriptor, name_width_));
            !written) {
            return written;
        }
    }
    if (auto written = write_result(descriptor, outcome); !written) {
        return written;
    }
    if (time_display_ && duration) {
        if (auto written = write_time_suffix(descriptor, *duration); !written) {
            return written;
        }
    }
    return out_.write_plain("\n");
}

IoResult PrettyFormatter::write_result(const TestDescriptor& descriptor,
                                       const TestOutcome& outcome) {
    return std::visit(
        [&](const auto& kind) -> IoResult {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, outcome::Ok>) {
                return out_.write_colored("ok", COLOR_GREEN);
            } else if constexpr (std::is_same_v<Kind, outcome::Failed> ||
                                 std::is_same_v<Kind, outcome::FailedWithMessage>) {
                return out_.write_colored("FAILED", COLOR_RED);
            } else if constexpr (std::is_same_v<Kind, outcome::Ignored>) {
                if (descriptor.ignore_message) {
                    return out_.write_colored("ignored, " + std::string(*descriptor.ignore_message),
                                              COLOR_YELLOW);
                }
                return out_.write_colored("ignored", COLOR_YELLOW);
            } else if constexpr (std::is_same_v<Kind, outcome::Bench>) {
                if (auto written = out_.write_colored("bench", COLOR_CYAN); !written) {
                    return written;
                }
                return out_.write_plain(": " + bench_samples_text(kind.samples));
            } else {
                static_assert(std::is_same_v<Kind, outcome::TimeLimitFailed>);
                return out_.write_colored("FAILED (time limit exceeded)", COLOR_RED);
            }
        },
        outcome);
}

IoResult PrettyFormatter::write_time_suffix(const TestDescriptor& descriptor, Duration duration) {
    const std::string suffix = " <" + seconds_with_decimals(duration, 3) + ">";
    const TimeThreshold threshold = time_display_->threshold_for(descriptor.test_kind);
    if (duration >= threshold.critical) {
        return out_.write_colored(suffix, COLOR_RED);
    }
    if (duration >= threshold.warn) {
        return out_.write_colored(suffix, COLOR_YELLOW);
    }
    return out_.write_plain(suffix);
}

std::expected<bool, IoError> PrettyFormatter::on_run_finished(const ReportState& state) {
    if (state.show_output) {
        if (auto written = console::write_section(out_, "\nsuccesses:\n", state.successes);
            !written) {
            return std::unexpected(written.error());
        }
    }
    if (state.failed != 0) {
        if (!state.failures.empty()) {
            if (auto written = console::write_section(out_, "\nfailures:\n", state.failures);
                !written) {
                return std::unexpected(written.error());
            }
        }
        if (!state.time_limit_failures.empty()) {
            if (auto written = console::write_section(out_, "\nfailures (time limit exceeded):\n",
                                                      state.time_limit_failures);
                !written) {
                return std::unexpected(written.error());
            }
        }
    }
    if (auto written = console::write_run_summary(out_, state); !written) {
        return std::unexpected(written.error());
    }
    return state.failed == 0;
}

}  // namespace runner
