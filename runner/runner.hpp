#pragma once

#include <span>

#include "runner/test_descriptor.hpp"

namespace runner {

// The entry a suite's main routine calls with its table, in the order to keep. Reads the
// options from the process, then prints the help, reports an option error, lists or runs.
// Returns only when the process is to end with status 0; every other end exits the process.
// A table that is not sorted by name, names a test twice or holds a null entry is refused
// (status 101) before anything is listed or run.
void test_main_static(std::span<const TestDescriptor* const> tests);

// The same for every test that the markers registered in the process, sorted by name; two
// tests of one name are refused like a faulty table. The main routine that runner_main's
// `main` hands to platform::start.
void test_main();

}  // namespace runner
