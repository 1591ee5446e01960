#pragma once

#include "runner/run/test_slots.hpp"

namespace runner {

// The body of a test's thread: runs the slot's test as the slot's running test, puts the record
// in the slot and hands the slot to its owner. When even that cannot be done, the process ends
// with an error and status 101 rather than leave the owner waiting.
void run_in_slot(TestSlot& slot);

}  // namespace runner
