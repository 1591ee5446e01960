#pragma once

#include <string_view>

namespace runner::gtest {

// Whether a test's full name passes a --gtest_filter value: one of the ':'-separated patterns
// before the first '-' (all names when there are none) and none of those after it; '*' stands
// for any text, '?' for any one character.
bool passes_filter(std::string_view filter, std::string_view name);

// One pattern against the whole name.
bool matches_pattern(std::string_view pattern, std::string_view name);

}  // namespace runner::gtest
