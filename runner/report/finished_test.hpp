#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runner/report/duration.hpp"
#include "runner/report/test_outcome.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// What a test hands back to the coordinating thread.
struct FinishedTest {
    std::size_t sequence = 0;
    TestDescriptor descriptor;
    TestOutcome outcome;
    std::optional<Duration> duration;
    std::string captured_output;
};

}  // namespace runner
