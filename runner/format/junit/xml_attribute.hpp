#pragma once

#include <string>
#include <string_view>

#include "runner/format/junit/xml_chars.hpp"

namespace runner::junit {

// What one XML character stands as in a double-quoted attribute: & < " and line feed escaped,
// all else unchanged. In element text (`in_text`) > is escaped as well, so "]]>" cannot occur.
std::string_view attribute_form(std::string_view character, bool in_text = false) noexcept;

// Calls out(piece) for `text` as an attribute value or element text, after for_each_xml_char.
// Allocates nothing, so signal handlers may use it.
template <typename Out>
void escape_to(std::string_view text, Out&& out, bool in_text = false) {
    for_each_xml_char(text, [&out, in_text](std::string_view character) {
        out(attribute_form(character, in_text));
    });
}

// A value for a double-quoted XML attribute, as one text.
std::string escape_attribute(std::string_view text);

// Element text on one line: as an attribute, and > escaped.
std::string escape_text(std::string_view text);

}  // namespace runner::junit
