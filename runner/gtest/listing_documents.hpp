#pragma once

#include <span>
#include <string>

#include "runner/gtest/registry.hpp"

namespace runner::gtest {

// GoogleTest's listing documents, which --gtest_list_tests writes with --gtest_output: every
// suite of the program in order with the tests of `listed` that belong to it (each with its
// parameters, file and line), and the program's test count at the top.
std::string listing_xml(std::span<const TestEntry* const> all,
                        std::span<const TestEntry* const> listed);
std::string listing_json(std::span<const TestEntry* const> all,
                         std::span<const TestEntry* const> listed);

}  // namespace runner::gtest
