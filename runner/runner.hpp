#pragma once

#include <span>

#include "runner/test_descriptor.hpp"

namespace runner {

// The entry a suite's main routine calls with its table, in the order to keep. Reads the
// options from the process, then prints the help, reports an option error, lists or runs.
// Returns only when the process is to end with status 0; every other end exits the process.
void test_main_static(std::span<const TestDescriptor* const> tests);

}  // namespace runner
