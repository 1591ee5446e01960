#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace runner::terminfo {

// A parameter or stack value of a parameterised string: a number or a text.
using Param = std::variant<std::int32_t, std::string>;

// The static variables A to Z keep their values from one expansion to the next of the same
// terminal; the dynamic ones (a to z) start at 0 in every expansion.
struct StaticVariables {
    std::array<Param, 26> values{};
};

struct ExpandFailure {
    std::string reason;
};

using ExpandResult = std::variant<std::string, ExpandFailure>;

// Limits that keep a hostile capability from allocating without bound.
inline constexpr std::size_t MAX_FIELD_WIDTH = 4096;
inline constexpr std::size_t MAX_EXPANSION_SIZE = 64 * 1024;

// Expands a capability by the terminfo rules; at most nine parameters, missing ones are 0.
ExpandResult expand_parameterized(std::string_view capability, std::span<const Param> params,
                                  StaticVariables& statics);

}  // namespace runner::terminfo
