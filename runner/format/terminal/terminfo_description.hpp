#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner::terminfo {

// A terminal description: its names and the capabilities it has, keyed by short name.
// Absent and cancelled capabilities are simply not in the maps.
struct TerminfoDescription {
    std::vector<std::string> names;
    std::map<std::string, bool, std::less<>> booleans;
    std::map<std::string, std::int32_t, std::less<>> numbers;
    std::map<std::string, std::string, std::less<>> strings;

    bool flag(std::string_view name) const;
    std::optional<std::int32_t> number(std::string_view name) const;
    const std::string* string(std::string_view name) const;
};

}  // namespace runner::terminfo
