/*
 * Turns listing and run events into lines of text and flushes at the end of each event. In a
 * serial run on_test_started writes the name part and on_test_finished completes that line; with
 * several threads on_test_finished writes both, so lines of different tests do not mix. The
 * result, the optional time and the newline are separate pieces, and the first one that fails ends
 * the event with its error.
 */
#include "runner/format/console/pretty_formatter.hpp"

#include <string>

#include "platform/propagate.hpp"
#include "runner/format/bench_samples_text.hpp"
#include "runner/format/console/console_lines.hpp"
#include "runner/format/console/report_sections.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::console {

PrettyFormatter::PrettyFormatter(ConsoleOutput out, bool multithreaded, std::size_t name_width,
                                 std::optional<TimeOptions> time_display)
    : out_(out),
      multithreaded_(multithreaded),
      name_width_(name_width),
      time_display_(time_display) {}

IoResult PrettyFormatter::on_test_listed(const TestRef& test, std::string_view kind) {
    return out_.write_event(listed_test_text(*test.entry, kind));
}

IoResult PrettyFormatter::on_listing_finished(const ListingState& state) {
    return out_.write_event(listing_summary_text(state));
}

IoResult PrettyFormatter::on_run_started(std::size_t test_count,
                                         std::optional<std::uint64_t> shuffle_seed) {
    return out_.write_event(run_started_text(test_count, shuffle_seed));
}

IoResult PrettyFormatter::on_test_started(const TestRef& test) {
    // With several threads the results arrive out of order, so the name waits for its result.
    if (multithreaded_) {
        return {};
    }
    return out_.write_event(name_part_text(test, name_width_));
}

IoResult PrettyFormatter::on_test_slow(const TestRef& test) {
    return out_.write_event(slow_test_text(*test.entry));
}

IoResult PrettyFormatter::on_test_finished(const FinishedTest& test, const ReportState& /*state*/) {
    // In a serial run the name part is already out since on_test_started, so writing it here as
    // well would show it twice.
    if (multithreaded_) {
        RUNNER_RETURN_IF_ERROR(out_.write_plain(name_part_text(test, name_width_)));
    }
    RUNNER_RETURN_IF_ERROR(write_result(*test.entry, test.outcome));
    // Both must be present: write_time_suffix reads time_display_ without a check, and a finished
    // test may carry no duration.
    if (time_display_ && test.duration) {
        RUNNER_RETURN_IF_ERROR(write_time_suffix(*test.entry, *test.duration));
    }
    RUNNER_RETURN_IF_ERROR(out_.write_plain("\n"));
    return out_.flush();
}

// Writes no newline, because on_test_finished may still add the time to the same line.
IoResult PrettyFormatter::write_result(const TestDescriptor& descriptor,
                                       const TestOutcome& outcome) {
    return visit_outcome(
        outcome, [&](const outcome::Ok&) { return out_.write_colored("ok", Color::GREEN); },
        [&](const outcome::Failed&) { return out_.write_colored("FAILED", Color::RED); },
        [&](const outcome::FailedWithMessage&) { return out_.write_colored("FAILED", Color::RED); },
        [&](const outcome::Ignored& ignored) {
            if (const auto message = ignore_message(ignored, descriptor)) {
                return out_.write_colored("ignored, " + std::string(*message), Color::YELLOW);
            }
            return out_.write_colored("ignored", Color::YELLOW);
        },
        [&](const outcome::Bench& bench) -> IoResult {
            // Only the word is coloured; the figures after it stay plain.
            RUNNER_RETURN_IF_ERROR(out_.write_colored("bench", Color::CYAN));
            return out_.write_plain(": " + bench_samples_text(bench.samples));
        },
        [&](const outcome::TimeLimitFailed&) {
            return out_.write_colored("FAILED (time limit exceeded)", Color::RED);
        });
}

IoResult PrettyFormatter::write_time_suffix(const TestDescriptor& descriptor, Duration duration) {
    const std::string suffix = " <" + seconds_with_decimals(duration, 3) + ">";
    const TimeThreshold threshold = time_display_->threshold_for(descriptor.test_kind);
    // The critical limit is tested first, since a duration that reaches it normally reaches the
    // warning limit too. With limits of 1 s and 2 s, a test of exactly 2 s is red, 1.5 s is yellow
    // and 0.5 s is plain.
    if (duration >= threshold.critical) {
        return out_.write_colored(suffix, Color::RED);
    }
    if (duration >= threshold.warn) {
        return out_.write_colored(suffix, Color::YELLOW);
    }
    return out_.write_plain(suffix);
}

IoResult PrettyFormatter::on_run_finished(const ReportState& state) {
    // write_run_end only writes its pieces, so the flush below is what ends the event.
    RUNNER_RETURN_IF_ERROR(write_run_end(out_, state, RunEndSections{}));
    return out_.flush();
}

}  // namespace runner::console
