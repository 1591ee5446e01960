#pragma once

#include <memory>
#include <string>

#include "runner/report/finished_test.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/test_slots.hpp"

namespace runner {

// The record of the slot's test, abandoned while it runs: failed with `message`, after its
// output so far. Its scratch directory stays, named in that output (on standard error without
// capture); the test's thread, should it end after all, finds the directory settled.
FinishedTest abandoned_record(const TestSlot& slot, std::string message,
                              const ExecutionSettings& execution);

// What abandoned tests may still use (their slots), kept for the rest of the process.
void keep_for_abandoned_tests(std::shared_ptr<void> kept);

}  // namespace runner
