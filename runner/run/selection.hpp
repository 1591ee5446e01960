#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "runner/options/run_options.hpp"
#include "runner/options/test_protocol.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// A copy of a table entry that passed the selection. Tests and benchmarks share one
// sequence counter, numbered in selection order.
struct SelectedTest {
    TestDescriptor descriptor;
    std::size_t sequence = 0;
};

struct Selection {
    std::vector<SelectedTest> tests;
    std::vector<SelectedTest> benchmarks;

    std::size_t size() const { return tests.size() + benchmarks.size(); }
};

// Exact: equal byte for byte; otherwise the pattern occurs in the name.
bool name_matches(std::string_view name, std::string_view pattern, bool exact);

// Filters, skip patterns, should-panic exclusion and the ignored-test policy, in table order.
Selection select_tests(std::span<const TestDescriptor* const> table, const RunOptions& options);

// Keeps this shard's part: the entries whose sequence number leaves the shard's index when
// divided by the number of shards. The numbers stay as they were.
void keep_shard(Selection& selection, Shard shard);

}  // namespace runner
