#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "runner/report/bench_samples.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// The kinds of outcome of one test.
namespace outcome {
struct Ok {};
struct Failed {
    // The panic's message when it was text, as the JUnit file shows it; the report formats show
    // the panic report in the captured output instead.
    std::string panic_message;
};
struct FailedWithMessage {
    std::string message;
};
struct Ignored {
    // Set when the test skipped itself at run time: the reason it gave, if any, is then its
    // ignore message in place of its marker's.
    bool at_run_time = false;
    std::optional<std::string> reason;
};
struct Bench {
    BenchSamples samples;
};
struct TimeLimitFailed {};
}  // namespace outcome

using TestOutcome = std::variant<outcome::Ok, outcome::Failed, outcome::FailedWithMessage,
                                 outcome::Ignored, outcome::Bench, outcome::TimeLimitFailed>;

// Calls the one of `cases` that takes the outcome's kind: a lambda per kind, or one taking
// `const auto&` for the kinds that share a case.
template <typename... Cases>
decltype(auto) visit_outcome(const TestOutcome& outcome, Cases&&... cases) {
    struct Overloaded : std::decay_t<Cases>... {
        using std::decay_t<Cases>::operator()...;
    };
    return std::visit(Overloaded{std::forward<Cases>(cases)...}, outcome);
}

// The ignore message that the reports show for an ignored test.
inline std::optional<std::string_view> ignore_message(const outcome::Ignored& ignored,
                                                      const TestDescriptor& test) {
    if (ignored.at_run_time) {
        return ignored.reason;
    }
    return test.ignore_message;
}

// Failed, failed with a message, or past its time limit.
inline bool is_failure(const TestOutcome& outcome) {
    return std::holds_alternative<outcome::Failed>(outcome) ||
           std::holds_alternative<outcome::FailedWithMessage>(outcome) ||
           std::holds_alternative<outcome::TimeLimitFailed>(outcome);
}

}  // namespace runner
