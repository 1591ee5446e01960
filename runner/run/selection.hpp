#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "runner/options/run_options.hpp"
#include "runner/options/test_protocol.hpp"
#include "runner/report/test_ref.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// A table entry that passed the selection, with the run's ignore flag and its number. Tests and
// benchmarks share one sequence counter, numbered in selection order.
struct SelectedTest : TestRef {
    std::size_t sequence = 0;
};

// Exact: equal byte for byte; otherwise the pattern occurs in the name.
bool name_matches(std::string_view name, std::string_view pattern, bool exact);

// Filters, skip patterns, should-panic exclusion and the ignored-test policy: the tests and
// benchmarks that pass, in table order.
std::vector<SelectedTest> select_tests(std::span<const TestDescriptor* const> table,
                                       const RunOptions& options);

// Keeps this shard's part: the entries whose sequence number leaves the shard's index when
// divided by the number of shards. The numbers stay as they were.
void keep_shard(std::vector<SelectedTest>& selection, Shard shard);

}  // namespace runner
