#pragma once

#include <expected>
#include <source_location>
#include <string>
#include <utility>

namespace runner {

// A fatal environment value or argument: the entry ends the process with a panic report of the
// main thread (platform::fatal_panic(message, location)) and exit status 101. The location is
// where the value was found bad, in the options code.
struct FatalSetting {
    std::string message;
    std::source_location location;
};

// A setting read from the environment or the arguments, or the reason it is fatal.
template <typename T>
using FatalOr = std::expected<T, FatalSetting>;

// The failure of a read, placed at the caller's position.
inline std::unexpected<FatalSetting> fatal_setting(
    std::string message, std::source_location location = std::source_location::current()) {
    return std::unexpected(FatalSetting{std::move(message), location});
}

}  // namespace runner
