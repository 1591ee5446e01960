#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace runner {

// Nanoseconds per iteration of a measured benchmark.
struct BenchSamples {
    double median = 0;
    // Largest minus smallest sample.
    double deviation = 0;
    // Sum of all samples, for the JUnit time.
    double sum = 0;
    // MB/s; 0 when unknown.
    std::uint64_t mb_per_second = 0;
};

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
