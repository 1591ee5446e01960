#pragma once

#include <array>
#include <string_view>

namespace runner::terminfo {

// Short names of the standard capabilities, in the order a compiled description stores them.
extern const std::array<std::string_view, 44> BOOLEAN_NAMES;
extern const std::array<std::string_view, 39> NUMBER_NAMES;
extern const std::array<std::string_view, 414> STRING_NAMES;

}  // namespace runner::terminfo
