#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace runner::markers {

// The names of the parameters in a table's parameter list as the preprocessor spelt it:
// "(int input, const std::string& label)" gives "input" and "label". A parameter's name is the
// last token of its declaration when that is an identifier that is not a keyword, follows a
// type and is not part of a qualified name; attributes and template arguments (commas included)
// count for nothing. Absent when any parameter has no name that can be read this way: none at
// all, an array or an array reference, a function pointer, a pack.
std::optional<std::vector<std::string_view>> parameter_names(std::string_view parameters);

}  // namespace runner::markers
