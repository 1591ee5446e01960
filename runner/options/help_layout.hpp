#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runner/options/option_table.hpp"

namespace runner {

// Column at which every option description starts.
inline constexpr std::size_t HELP_DESCRIPTION_COLUMN = 24;
// Widest row of a re-filled description.
inline constexpr std::size_t HELP_DESCRIPTION_WIDTH = 54;

// The rows of a description: each of its lines split into words and re-filled into rows of at
// most `width` characters; a longer word stands alone. Lines without words give no row.
std::vector<std::string> fill_description(std::string_view help, std::size_t width);

// One entry of the options listing, without a final line feed.
std::string layout_option_entry(const OptionRow& row);

}  // namespace runner
