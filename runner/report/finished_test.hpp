#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runner/report/duration.hpp"
#include "runner/report/test_outcome.hpp"
#include "runner/report/test_ref.hpp"
#include "runner/runtime/test_properties.hpp"

namespace runner {

// What a test hands back to the coordinating thread: the test it is, and how it went.
struct FinishedTest : TestRef {
    // The test's place in the selection, which tells apart tests of the same name.
    std::size_t sequence = 0;
    TestOutcome outcome;
    // Absent when durations are not measured.
    std::optional<Duration> duration;
    // What the test wrote while capture was on; empty when capture is off.
    std::string captured_output;
    // How long the test ran, always measured (zero for a test that did not run). Reports show
    // `duration`; only the JUnit file that Bazel reads shows this where `duration` is absent.
    Duration elapsed{};
    // What the test recorded about itself (runner::record_property), for the JUnit documents.
    platform::TestProperties properties{};
    // The failures and skips that a layer of checks recorded, for that layer's documents.
    platform::TestParts parts{};
};

}  // namespace runner
