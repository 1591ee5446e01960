#pragma once

#include <string>
#include <string_view>

namespace runner::junit {

// The bytes decoded as UTF-8 with each invalid sequence, and each character that XML 1.0
// cannot carry at all (control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF), replaced by U+FFFD. Not even CDATA or a character reference can hold those,
// so one colour code in a test's output would otherwise make the whole document unreadable.
std::string xml_chars(std::string_view bytes);

}  // namespace runner::junit
