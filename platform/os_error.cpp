#include "platform/os_error.hpp"

#include <cstring>

namespace platform {

std::string os_error_message(int code) {
    char text[256];
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* message = ::strerror_r(code, text, sizeof text);
    return message;
}

}  // namespace platform
