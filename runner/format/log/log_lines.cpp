/*
 * Builds the log file's lines as complete strings, each ending in a line feed, so that a caller
 * can pass one on in a single write.
 */
#include "runner/format/log/log_lines.hpp"

#include "runner/format/bench_samples_text.hpp"
#include "runner/text/text_forms.hpp"

namespace runner {
namespace {

// A Failed outcome's panic message stays out of the line; only FailedWithMessage adds its text.
std::string result_text(const TestDescriptor& descriptor, const TestOutcome& outcome) {
    return visit_outcome(
        outcome, [](const outcome::Ok&) -> std::string { return "ok"; },
        [](const outcome::Failed&) -> std::string { return "failed"; },
        [](const outcome::FailedWithMessage& failed) { return "failed: " + failed.message; },
        [&](const outcome::Ignored& ignored) {
            // The descriptor is passed along for the lookup of the message; without one the result
            // is the bare word.
            if (const auto message = ignore_message(ignored, descriptor)) {
                return "ignored: " + std::string(*message);
            }
            return std::string("ignored");
        },
        [](const outcome::Bench& bench) { return bench_samples_text(bench.samples); },
        [](const outcome::TimeLimitFailed&) -> std::string {
            return "failed (time limit exceeded)";
        });
}

}  // namespace

std::string listing_log_line(const TestDescriptor& descriptor, std::string_view kind) {
    std::string line(kind);
    line += ' ';
    line += descriptor.name;
    line += '\n';
    return line;
}

std::string run_log_line(const FinishedTest& test) {
    std::string line = result_text(*test.entry, test.outcome);
    line += ' ';
    line += test.entry->name;
    // A passed test a::b that took 1.5 seconds gives "ok a::b <1.500>"; without a duration the
    // line ends after the name.
    if (test.duration) {
        line += " <";
        line += seconds_with_decimals(*test.duration, 3);
        line += '>';
    }
    line += '\n';
    return line;
}

}  // namespace runner
