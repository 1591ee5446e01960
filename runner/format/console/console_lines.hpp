#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runner/report/listing_state.hpp"
#include "runner/report/test_ref.hpp"
#include "runner/test_descriptor.hpp"

// Lines that the pretty and terse formats share, built as text.
namespace runner::console {

// "\nrunning {count} test(s)", the shuffle seed when there is one, "\n".
std::string run_started_text(std::size_t count, std::optional<std::uint64_t> shuffle_seed);

// "test {name} ... ", or "test {name} - should panic ... " for a should-panic test that is not
// ignored. Benchmark names are padded to `name_width`.
std::string name_part_text(const TestRef& test, std::size_t name_width);

std::string slow_test_text(const TestDescriptor& descriptor);

// "{name}: {kind}\n".
std::string listed_test_text(const TestDescriptor& descriptor, std::string_view kind);

// "{n} test(s), {m} benchmark(s)\n", after an empty line when anything was listed.
std::string listing_summary_text(const ListingState& state);

}  // namespace runner::console
