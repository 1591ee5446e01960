#pragma once

#include <string>
#include <variant>

#include "runner/report/bench_samples.hpp"

namespace runner {

// The kinds of outcome of one test.
namespace outcome {
struct Ok {};
struct Failed {};
struct FailedWithMessage {
    std::string message;
};
struct Ignored {};
struct Bench {
    BenchSamples samples;
};
struct TimeLimitFailed {};
}  // namespace outcome

using TestOutcome = std::variant<outcome::Ok, outcome::Failed, outcome::FailedWithMessage,
                                 outcome::Ignored, outcome::Bench, outcome::TimeLimitFailed>;

inline bool is_failure(const TestOutcome& o) {
    return std::holds_alternative<outcome::Failed>(o) ||
           std::holds_alternative<outcome::FailedWithMessage>(o) ||
           std::holds_alternative<outcome::TimeLimitFailed>(o);
}

}  // namespace runner
