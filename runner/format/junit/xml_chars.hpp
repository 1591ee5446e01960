#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.hpp"

namespace runner::junit {

// Whether XML 1.0 can carry the UTF-8 character at all: not the control characters other than
// tab, line feed and carriage return, nor U+FFFE and U+FFFF. Not even CDATA or a character
// reference can hold those, so one colour code in a test's output would otherwise make the
// whole document unreadable.
bool is_xml_char(std::string_view character) noexcept;

// Calls out(character) for the bytes decoded as UTF-8, each invalid sequence and each character
// that XML cannot carry replaced by U+FFFD. Allocates nothing, so signal handlers may use it.
template <typename Out>
void for_each_xml_char(std::string_view bytes, Out&& out) {
    platform::for_each_utf8_character(bytes, [&out](std::string_view character) {
        out(is_xml_char(character) ? character : platform::REPLACEMENT_CHARACTER);
    });
}

// The bytes with for_each_xml_char's replacements, as one text.
std::string xml_chars(std::string_view bytes);

}  // namespace runner::junit
