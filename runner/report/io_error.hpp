#pragma once

#include <expected>
#include <string>

namespace runner {

// An output error: its kind, and the operating system's code and message when it has them.
struct IoError {
    std::string kind;
    int os_code = 0;

    static IoError from_errno(int code);
    static IoError other(std::string kind);

    // "{kind} (os error {code}: {message})", or the kind alone.
    std::string describe() const;
};

using IoResult = std::expected<void, IoError>;

}  // namespace runner
