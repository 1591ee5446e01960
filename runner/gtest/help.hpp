#pragma once

#include <span>
#include <string>
#include <string_view>

namespace runner::gtest {

// Whether an argument asks a GoogleTest program for its help: --help, -h, -? or --gtest_help.
bool is_help_request(std::string_view argument);

// Whether any argument after the program's name asks for the help.
bool asks_for_help(std::span<const std::string> arguments);

// The help of a program built on the layer: every --gtest_ flag the layer takes, the runner's
// options that such a program takes beside them, and the variables both read. IDE adapters
// recognise a GoogleTest program by its opening sentence and by the --gtest_list_tests entry.
std::string gtest_help_text(std::string_view program_name);

}  // namespace runner::gtest
