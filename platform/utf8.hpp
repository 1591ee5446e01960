#pragma once

#include <string>
#include <string_view>

namespace platform {

bool is_valid_utf8(std::string_view bytes);

// The bytes decoded as UTF-8, each invalid sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace platform
