/*
 * Picks the tests of a run from the table. select_tests keeps the entries that pass each check and
 * numbers them as it goes; keep_shard then thins that list by those numbers, so it has to come
 * second.
 */
#include "runner/run/selection.hpp"

#include <algorithm>
#include <vector>

namespace runner {
namespace {

bool matches_any(std::string_view name, const std::vector<std::string>& patterns, bool exact) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return name_matches(name, pattern, exact);
    });
}

// Each check can only reject, so a test that matches both a filter and a skip pattern is left out.
// An empty filter list rejects nothing.
bool is_selected(const TestDescriptor& test, const RunOptions& options) {
    if (!options.filters.empty() && !matches_any(test.name, options.filters, options.exact)) {
        return false;
    }
    if (!options.skip.empty() && matches_any(test.name, options.skip, options.exact)) {
        return false;
    }
    if (options.exclude_should_panic && !test.should_panic.is_no()) {
        return false;
    }
    if (options.ignored_policy == IgnoredPolicy::run_only_ignored && !test.ignore) {
        return false;
    }
    return true;
}

}  // namespace

// Without exact, an empty pattern occurs in every name and so matches every test.
bool name_matches(std::string_view name, std::string_view pattern, bool exact) {
    return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

std::vector<SelectedTest> select_tests(std::span<const TestDescriptor* const> table,
                                       const RunOptions& options) {
    // Under run_normally an ignored test is still selected but keeps its flag; the other policies
    // clear it.
    const bool clears_ignore = options.ignored_policy != IgnoredPolicy::run_normally;
    std::vector<SelectedTest> selection;
    // Room for the whole table at once, without regrowing; the room left unused is never
    // written, so it takes address space rather than memory.
    selection.reserve(table.size());
    std::size_t sequence = 0;
    for (const TestDescriptor* entry : table) {
        if (is_selected(*entry, options)) {
            selection.push_back({{entry, entry->ignore && !clears_ignore}, sequence++});
        }
    }
    return selection;
}

void keep_shard(std::vector<SelectedTest>& selection, Shard shard) {
    std::erase_if(selection, [shard](const SelectedTest& selected) {
        // With a total of 3 and index 1, the numbers 1, 4 and 7 stay. The total must not be 0.
        return selected.sequence % shard.total != shard.index;
    });
}

}  // namespace runner
