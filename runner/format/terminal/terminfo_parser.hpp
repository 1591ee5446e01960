#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runner/format/terminal/terminfo_description.hpp"

namespace runner::terminfo {

// Magic numbers of the compiled format: 16-bit numbers, and the extended form with 32-bit ones.
inline constexpr std::uint16_t LEGACY_MAGIC = 0432;
inline constexpr std::uint16_t EXTENDED_NUMBER_MAGIC = 01036;

// Reads a compiled terminfo description, including its extended capabilities section.
// Absent for anything that is not a well-formed description; never reads outside `bytes`.
std::optional<TerminfoDescription> parse_terminfo(std::string_view bytes);

}  // namespace runner::terminfo
