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

}  // namespace platform
