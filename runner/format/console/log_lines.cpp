/*
 * Builds the log's lines, one for a listed test and one for a finished test, each ending in a
 * newline. A result line is put together from the outcome's text, the test's name and, when it was
 * measured, the duration. Nothing is written here; the caller gets the finished string.
 */
#include "runner/format/console/log_lines.hpp"

#include <type_traits>
#include <variant>

#include "runner/format/console/bench_samples_text.hpp"
#include "runner/text/text_forms.hpp"

namespace runner {
namespace {

std::string result_text(const TestDescriptor& descriptor, const TestOutcome& outcome) {
    // The branches are chosen at compile time by the type of the outcome held, so each may use
    // members that only its own type has.
    return std::visit(
        [&](const auto& kind) -> std::string {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, outcome::Ok>) {
                return "ok";
            } else if constexpr (std::is_same_v<Kind, outcome::Failed>) {
                return "failed";
            } else if constexpr (std::is_same_v<Kind, outcome::FailedWithMessage>) {
                return "failed: " + kind.message;
            } else if constexpr (std::is_same_v<Kind, outcome::Ignored>) {
                // The reason comes from the descriptor, not from the outcome; without one the bare
                // word is used.
                if (descriptor.ignore_message) {
                    return "ignored: " + std::string(*descriptor.ignore_message);
                }
                return "ignored";
            } else if constexpr (std::is_same_v<Kind, outcome::Bench>) {
                return bench_samples_text(kind.samples);
            } else {
                // The last branch takes what is left, and the assertion stops the build if a new
                // outcome type is added without a branch of its own.
                static_assert(std::is_same_v<Kind, outcome::TimeLimitFailed>);
                return "failed (time limit exceeded)";
            }
        },
        outcome);
}

}  // namespace

// The kind comes before the name, the reverse of the console listing's "{name}: {kind}".
std::string listing_log_line(const TestDescriptor& descriptor, std::string_view kind) {
    std::string line(kind);
    line += ' ';
    line += descriptor.name;
    line += '\n';
    return line;
}

std::string run_log_line(const TestDescriptor& descriptor, const TestOutcome& outcome,
                         std::optional<Duration> duration) {
    std::string line = result_text(descriptor, outcome);
    line += ' ';
    line += descriptor.name;
    // The time in angle brackets, with three decimals, is left out when no duration was measured.
    if (duration) {
        line += " <";
        line += seconds_with_decimals(*duration, 3);
        line += '>';
    }
    line += '\n';
    return line;
}

}  // namespace runner
