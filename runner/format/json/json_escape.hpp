#pragma once

#include <string>
#include <string_view>

namespace runner::json {

// Appends `text` escaped for a JSON string, byte by byte. Bytes from 0x80 up pass unchanged,
// so UTF-8 stays as it is.
void append_escaped(std::string& out, std::string_view text);

}  // namespace runner::json
