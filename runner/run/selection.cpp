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

bool name_matches(std::string_view name, std::string_view pattern, bool exact) {
    return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

Selection select_tests(std::span<const TestDescriptor* const> table, const RunOptions& options) {
    Selection selection;
    std::size_t sequence = 0;
    for (const TestDescriptor* entry : table) {
        if (!is_selected(*entry, options)) {
            continue;
        }
        SelectedTest selected{*entry, sequence++};
        if (options.ignored_policy != IgnoredPolicy::run_normally) {
            selected.descriptor.ignore = false;
        }
        auto& list = entry->is_benchmark() ? selection.benchmarks : selection.tests;
        list.push_back(selected);
    }
    return selection;
}

void keep_shard(Selection& selection, Shard shard) {
    const auto other_shard = [shard](const SelectedTest& selected) {
        return selected.sequence % shard.total != shard.index;
    };
    std::erase_if(selection.tests, other_shard);
    std::erase_if(selection.benchmarks, other_shard);
}

}  // namespace runner
