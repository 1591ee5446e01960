/*
 * Turns a faulty set of tests into one error text, or nullopt when nothing is wrong. The table
 * check words the first fault that find_table_fault meets. The registry check compares neighbours
 * for equal names, and the duplicate check sorts a copy and hands it to the registry check.
 */
#include "runner/table_check.hpp"

#include <vector>

#include "runner/registry.hpp"

namespace runner {
namespace {

std::string position_of(const TestDescriptor& test) {
    return std::string(test.source_path) + ":" + std::to_string(test.start_line) + ":" +
           std::to_string(test.start_col);
}

std::string quoted(std::string_view name) {
    std::string text(1, '`');
    text.append(name).push_back('`');
    return text;
}

// Entries are numbered from 1 for the reader.
std::string entry(std::size_t index) {
    return "entry " + std::to_string(index + 1);
}

}  // namespace

std::optional<std::string> table_fault_message(std::span<const TestDescriptor* const> table) {
    const std::optional<TableFault> fault = find_table_fault(table);
    if (!fault) {
        return std::nullopt;
    }
    // Faults between two entries start at index 1, so i - 1 below stays inside the table.
    const std::size_t i = fault->index;
    switch (fault->kind) {
        case TableFault::Kind::null_entry:
            return "the test table's " + entry(i) + " is null";
        case TableFault::Kind::name_twice:
            return "the test table names " + quoted(table[i]->name) + " twice: " + entry(i - 1) +
                   " at " + position_of(*table[i - 1]) + " and " + entry(i) + " at " +
                   position_of(*table[i]);
        case TableFault::Kind::out_of_order:
            break;
    }
    // Names b, a give index 1: entry 2, a, comes after entry 1, b.
    return "the test table is not sorted by name: " + entry(i) + ", " + quoted(table[i]->name) +
           " at " + position_of(*table[i]) + ", comes after " + entry(i - 1) + ", " +
           quoted(table[i - 1]->name) + " at " + position_of(*table[i - 1]);
}

// Equal names are sure to be neighbours only in sorted input; entries must not be null, as names
// are read unchecked.
std::optional<std::string> registry_fault_message(std::span<const TestDescriptor* const> sorted) {
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i]->name == sorted[i - 1]->name) {
            return "two tests are named " + quoted(sorted[i]->name) + ": at " +
                   position_of(*sorted[i - 1]) + " and at " + position_of(*sorted[i]);
        }
    }
    return std::nullopt;
}

std::optional<std::string> duplicate_name_message(std::span<const TestDescriptor* const> tests) {
    // Copies the pointers alone, so the caller's order survives the sort.
    std::vector<const TestDescriptor*> sorted(tests.begin(), tests.end());
    sort_by_name(sorted);
    return registry_fault_message(sorted);
}

}  // namespace runner
