/*
 * Feeds either a caller's table or the registered tests into the same checked run, each paired
 * with its own fault-message function.
 */
#include "runner/runner.hpp"

#include <vector>

#include "runner/entry.hpp"
#include "runner/hard_end/startup.hpp"
#include "runner/registry.hpp"
#include "runner/table_check.hpp"

namespace runner {

void test_main_static(std::span<const TestDescriptor* const> tests) {
    checked_test_main(tests, &table_fault_message, LayerEntry{.arguments = platform::arguments()});
}

void test_main() {
    // This local owns the pointer array, so it must outlive the call below.
    const std::vector<const TestDescriptor*> tests = registered_tests();
    checked_test_main(tests, &registry_fault_message,
                      LayerEntry{.arguments = platform::arguments()});
}

}  // namespace runner
