/*
 * Hands a layer's tests on unsorted, with a table check picked by whether the layer allows
 * repeated names.
 */
#include "runner/layer_entry.hpp"

#include "runner/entry.hpp"
#include "runner/table_check.hpp"

namespace runner {
namespace {

// Takes the span only to match duplicate_name_message: check_of() chooses between both addresses
// in one conditional expression.
std::optional<std::string> no_fault(std::span<const TestDescriptor* const>) {
    return std::nullopt;
}

TableCheck check_of(const LayerEntry& layer) {
    return layer.allows_repeated_names ? &no_fault : &duplicate_name_message;
}

}  // namespace

void test_main_in_order(std::span<const TestDescriptor* const> tests, const LayerEntry& layer) {
    checked_test_main(tests, check_of(layer), layer);
}

LayerOutcome run_layer_entry(std::span<const TestDescriptor* const> tests,
                             const LayerEntry& layer) {
    return checked_outcome(tests, check_of(layer), layer);
}

}  // namespace runner
