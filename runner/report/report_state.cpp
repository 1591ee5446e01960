#include "runner/report/report_state.hpp"

#include <type_traits>

namespace runner {

void ReportState::record(const TestDescriptor& descriptor, const TestOutcome& outcome,
                         std::string captured_output) {
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, outcome::Ok>) {
                ++passed;
                successes.push_back({descriptor, std::move(captured_output)});
            } else if constexpr (std::is_same_v<Kind, outcome::Failed>) {
                ++failed;
                failures.push_back({descriptor, std::move(captured_output)});
            } else if constexpr (std::is_same_v<Kind, outcome::FailedWithMessage>) {
                ++failed;
                captured_output += "note: ";
                captured_output += kind.message;
                failures.push_back({descriptor, std::move(captured_output)});
            } else if constexpr (std::is_same_v<Kind, outcome::Ignored>) {
                ++ignored;
                ignored_tests.push_back({descriptor, std::move(captured_output)});
            } else if constexpr (std::is_same_v<Kind, outcome::Bench>) {
                ++measured;
            } else if constexpr (std::is_same_v<Kind, outcome::TimeLimitFailed>) {
                ++failed;
                time_limit_failures.push_back({descriptor, std::move(captured_output)});
            }
        },
        outcome);
}

}  // namespace runner
