/*
 * Reads and changes the process environment through the C library, and splits colon-separated
 * lists.
 */
#include "platform/environment.hpp"

#include <cstdlib>

extern char** environ;

#include "platform/utf8.hpp"

namespace platform {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
    // getenv needs a terminating NUL, which a string_view does not promise, hence the copy of the
    // name.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

std::vector<std::string> environment_entries() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

void unset_variable(std::string_view name) {
    ::unsetenv(std::string(name).c_str());
}

std::vector<std::string_view> colon_separated(std::string_view list) {
    std::vector<std::string_view> entries;
    for (;;) {
        const std::size_t colon = list.find(':');
        // Without a colon, substr takes the whole rest, so the last entry is stored before the
        // return; an empty list gives one empty entry.
        entries.push_back(list.substr(0, colon));
        if (colon == std::string_view::npos) {
            return entries;
        }
        list.remove_prefix(colon + 1);
    }
}

}  // namespace platform
