#pragma once

#include <string_view>

namespace platform {

// The name that the program was started by, without its directories ("unit_tests" for
// "./bin/unit_tests").
std::string_view program_short_name() noexcept;

}  // namespace platform
