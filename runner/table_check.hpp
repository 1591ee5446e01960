#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "runner/test_descriptor.hpp"

namespace runner {

// What breaks the contract of a hand-kept table: an entry that is null, or whose name does not
// come strictly after the name of the entry before it (the table is sorted by name and names
// each test once).
struct TableFault {
    enum class Kind { null_entry, out_of_order, name_twice };
    Kind kind;
    // The offending entry, counted from 0; out_of_order and name_twice concern it and the entry
    // before it.
    std::size_t index;
};

constexpr std::optional<TableFault> find_table_fault(std::span<const TestDescriptor* const> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == nullptr) {
            return TableFault{TableFault::Kind::null_entry, i};
        }
        if (i == 0) {
            continue;
        }
        if (table[i]->name == table[i - 1]->name) {
            return TableFault{TableFault::Kind::name_twice, i};
        }
        if (table[i]->name < table[i - 1]->name) {
            return TableFault{TableFault::Kind::out_of_order, i};
        }
    }
    return std::nullopt;
}

// For a constexpr table: static_assert(runner::is_valid_table(TABLE));
constexpr bool is_valid_table(std::span<const TestDescriptor* const> table) {
    return !find_table_fault(table).has_value();
}

// What test_main_static refuses a table for, said with the entries and their positions; empty
// for a valid table.
std::optional<std::string> table_fault_message(std::span<const TestDescriptor* const> table);

// The same for the registered tests, sorted by name: two tests of one name, with the positions
// of both.
std::optional<std::string> registry_fault_message(std::span<const TestDescriptor* const> sorted);

// The same for tests in any order.
std::optional<std::string> duplicate_name_message(std::span<const TestDescriptor* const> tests);

}  // namespace runner
