#pragma once

#include <optional>
#include <span>
#include <string>

#include "runner/layer_entry.hpp"
#include "runner/test_descriptor.hpp"

// The one entry behind runner.hpp's and layer_entry.hpp's: the runner's own entries take a layer
// entry with nothing in it but the process's arguments.
namespace runner {

// Says what is wrong with the tests handed over, if anything.
using TableCheck = std::optional<std::string> (*)(std::span<const TestDescriptor* const>);

// Reads the options from the entry's arguments and the process's environment, the entry's
// overlay over both, then prints the help, reports an error in the options or in the tests (what
// `check` finds), lists or runs. A fatal setting ends the process.
LayerOutcome checked_outcome(std::span<const TestDescriptor* const> tests, TableCheck check,
                             const LayerEntry& entry);

// The same, and the process ends unless with status 0.
void checked_test_main(std::span<const TestDescriptor* const> tests, TableCheck check,
                       const LayerEntry& entry);

}  // namespace runner
