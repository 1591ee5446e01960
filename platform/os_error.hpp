#pragma once

#include <string>

namespace platform {

// The system's text for an errno value ("Resource temporarily unavailable"); safe to call from
// any thread.
std::string os_error_message(int code);

}  // namespace platform
