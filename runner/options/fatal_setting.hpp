#pragma once

#include <source_location>
#include <string>

namespace runner {

// Thrown for a fatal environment value or argument; the entry turns it into a panic report of
// the main thread (platform::fatal_panic(message, location)) and exit status 101.
struct FatalSetting {
    std::string message;
    std::source_location location;
};

}  // namespace runner
