#include "platform/environment.hpp"

#include <cstdlib>

#include "platform/utf8.hpp"

namespace platform {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> FakeEnvironment::get(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end() || !is_valid_utf8(found->second)) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace platform
