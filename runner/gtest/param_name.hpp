#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names that a value-parameterized test's name generator may give.
namespace runner::gtest {

// Why `name`, given by the name generator of the instantiation at `file` and `line`, cannot end
// a test's name, in GoogleTest's words: it is empty or holds a byte other than A-Z, a-z, 0-9
// and _. None for a name that may.
std::optional<std::string> param_name_fault(std::string_view name, const char* file, int line);

// At registration: a name that may not end a test's name ends the program with its reason as
// an error (status 101), before anything is listed or run.
void check_param_name(std::string_view name, const char* file, int line);

}  // namespace runner::gtest
