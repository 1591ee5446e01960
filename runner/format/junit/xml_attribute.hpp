#pragma once

#include <string>
#include <string_view>

namespace runner::junit {

// A value for a double-quoted XML attribute: & < " and line feed escaped, all else unchanged
// except what XML cannot carry (xml_chars).
std::string escape_attribute(std::string_view text);

}  // namespace runner::junit
