#pragma once

#include <span>
#include <string>

#include "runner/gtest/registry.hpp"

namespace runner::gtest {

// --gtest_list_tests: each suite on a line of its own ending in '.', its tests below it
// indented by two, with the type and value parameters as comments.
std::string gtest_listing(std::span<const TestEntry* const> tests);

}  // namespace runner::gtest
