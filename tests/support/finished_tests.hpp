#pragma once

#include <optional>
#include <string>

#include "runner/report/finished_test.hpp"

namespace report_fixtures {

// The record a test hands back, as the formats' tests need it.
inline runner::FinishedTest finished(const runner::TestDescriptor& descriptor,
                                     runner::TestOutcome outcome, std::string output = {},
                                     std::optional<runner::Duration> duration = std::nullopt) {
    return runner::FinishedTest{.sequence = 0,
                                .descriptor = descriptor,
                                .outcome = std::move(outcome),
                                .duration = duration,
                                .captured_output = std::move(output)};
}

}  // namespace report_fixtures
