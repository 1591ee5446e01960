#include "runner/layer_entry.hpp"

#include "runner/entry.hpp"
#include "runner/table_check.hpp"

namespace runner {

void test_main_in_order(std::span<const TestDescriptor* const> tests, const LayerEntry& layer) {
    checked_test_main(tests, &duplicate_name_message, layer);
}

LayerOutcome run_layer_entry(std::span<const TestDescriptor* const> tests,
                             const LayerEntry& layer) {
    return checked_outcome(tests, &duplicate_name_message, layer);
}

}  // namespace runner
