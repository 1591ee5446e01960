#pragma once

#include <deque>
#include <optional>
#include <string>

#include "runner/report/finished_test.hpp"
#include "runner/report/test_ref.hpp"

namespace report_fixtures {

// A copy of `descriptor` kept for the rest of the test program, as a table keeps its entries,
// referred to as a run that changes nothing refers to it.
inline runner::TestRef kept(const runner::TestDescriptor& descriptor) {
    static std::deque<runner::TestDescriptor> entries;
    return runner::TestRef::as_declared(entries.emplace_back(descriptor));
}

// The record a test hands back, as the formats' tests need it.
inline runner::FinishedTest finished(const runner::TestDescriptor& descriptor,
                                     runner::TestOutcome outcome, std::string output = {},
                                     std::optional<runner::Duration> duration = std::nullopt) {
    return runner::FinishedTest{kept(descriptor), 0, std::move(outcome), duration,
                                std::move(output)};
}

}  // namespace report_fixtures
