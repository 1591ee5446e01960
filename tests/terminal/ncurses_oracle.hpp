#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The ncurses library's own reading of a description, to compare ours against. It lives in
// its own file because <term.h> defines macros named after capabilities.
namespace oracle {

// Loads description `name` with TERMINFO pointing at `dir`; false when ncurses cannot.
bool load(const std::string& dir, const std::string& name);
bool flag(const std::string& cap);
std::optional<int> number(const std::string& cap);
std::optional<std::string> string(const std::string& cap);

std::string tiparm(const std::string& capability, const std::array<int, 9>& params);

std::vector<std::string> boolean_names();
std::vector<std::string> number_names();
std::vector<std::string> string_names();

}  // namespace oracle
