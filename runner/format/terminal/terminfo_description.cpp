/*
 * Finds capabilities by short name in the maps of a description; their std::less<> comparison
 * takes a string_view directly, so no std::string is built for the search.
 */
#include "runner/format/terminal/terminfo_description.hpp"

namespace runner::terminfo {

bool TerminfoDescription::flag(std::string_view name) const {
    const auto found = booleans.find(name);
    return found != booleans.end() && found->second;
}

std::optional<std::int32_t> TerminfoDescription::number(std::string_view name) const {
    const auto found = numbers.find(name);
    if (found == numbers.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The pointer leads into the map and holds only while the description and that entry do.
const std::string* TerminfoDescription::string(std::string_view name) const {
    const auto found = strings.find(name);
    return found == strings.end() ? nullptr : &found->second;
}

}  // namespace runner::terminfo
