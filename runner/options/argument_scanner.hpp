#pragma once

#include <array>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "runner/options/option_table.hpp"

namespace runner {

// What the scan found: the free arguments, and for each row of the option table the values of
// its occurrences (an empty text per occurrence of a flag).
struct ScannedArguments {
    std::vector<std::string> free_arguments;
    std::array<std::vector<std::string>, OPTION_COUNT> occurrences;

    bool given(OptionId id) const { return !occurrences[static_cast<std::size_t>(id)].empty(); }
    const std::vector<std::string>& values(OptionId id) const {
        return occurrences[static_cast<std::size_t>(id)];
    }
    // The value of an option given once; call only when given(id).
    const std::string& value(OptionId id) const { return values(id).front(); }
};

// An option given by its row of the table rather than by its spelling: what a layer's overlay
// stands for. `value` is empty for a flag.
struct AddedOption {
    OptionId id;
    std::string value;
};

// Scans the arguments that follow the program name, then takes the added options as if they
// followed the arguments. The error is the message without "error: ": an unknown option, a
// missing value, a value given to a flag, or a duplicate (an added option that the arguments
// give as well among them).
std::expected<ScannedArguments, std::string> scan_arguments(
    std::span<const std::string> arguments, std::span<const AddedOption> added = {});

}  // namespace runner
