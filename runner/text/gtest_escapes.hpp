#pragma once

#include <string>
#include <string_view>

// Text as GoogleTest's documents escape it.
namespace runner::gtest_report {

// What one byte stands as in a double-quoted XML attribute: & < > ' " escaped, tab, line feed
// and carriage return as character references, the other control characters left out.
std::string_view xml_attribute_form(const char& byte) noexcept;

// Calls out(piece) for `text` as a double-quoted XML attribute holds it. Allocates nothing, so
// signal handlers may use it.
template <typename Out>
void xml_attribute_to(std::string_view text, Out&& out) {
    for (const char& byte : text) {
        out(xml_attribute_form(byte));
    }
}

// The same as one text.
std::string xml_attribute(std::string_view text);

// A CDATA section: "]]>" split as "]]>]]&gt;<![CDATA[", control characters but tab, line feed
// and carriage return left out.
std::string cdata(std::string_view text);

// The inside of a JSON string, '/' escaped as well.
std::string json_string(std::string_view text);

}  // namespace runner::gtest_report
