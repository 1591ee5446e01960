#pragma once

#include <string_view>

namespace bench {

// The lines that a writing test prints through std::cout.
inline constexpr int LINES_PER_TEST = 10;

// Prints LINES_PER_TEST numbered lines that name the test, through std::cout, as a test that
// logs its progress would.
void write_test_lines(std::string_view test_name);

}  // namespace bench
