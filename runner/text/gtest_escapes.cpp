/*
 * Escapes text byte by byte for XML attributes, CDATA sections and JSON strings. Both XML forms
 * share one test for the control bytes they drop, while the JSON form keeps those bytes as
 * escapes. The attribute mapping stands apart from string building, so the header's template and
 * xml_attribute give the same output.
 */
#include "runner/text/gtest_escapes.hpp"

namespace runner::gtest_report {
namespace {

bool is_dropped_control(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be dropped.
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

std::string_view xml_attribute_form(const char& byte) noexcept {
    switch (byte) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '\'':
            return "&apos;";
        case '"':
            return "&quot;";
        case '\n':
            return "&#x0A;";
        case '\r':
            return "&#x0D;";
        case '\t':
            return "&#x09;";
        default:
            // The view points at the caller's own byte, hence the reference parameter: it is valid
            // only while that byte lives.
            return is_dropped_control(byte) ? std::string_view() : std::string_view(&byte, 1);
    }
}

std::string xml_attribute(std::string_view text) {
    std::string escaped;
    xml_attribute_to(text, [&escaped](std::string_view piece) { escaped += piece; });
    return escaped;
}

std::string cdata(std::string_view text) {
    std::string section = "<![CDATA[";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // substr shortens near the end of the text, so no bounds check is needed.
        if (text.substr(i, 3) == "]]>") {
            section += "]]>]]&gt;<![CDATA[";
            // With the loop's own step this passes all three characters: "a]]>b" gives
            // "<![CDATA[a]]>]]&gt;<![CDATA[b]]>".
            i += 2;
        } else if (!is_dropped_control(text[i])) {
            section += text[i];
        }
    }
    return section + "]]>";
}

std::string json_string(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '/':
                escaped += "\\/";
                break;
            case '\b':
                escaped += "\\b";
                break;
            case '\f':
                escaped += "\\f";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    escaped += "\\u00";
                    escaped += HEX[(c >> 4) & 0xf];
                    escaped += HEX[c & 0xf];
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

}  // namespace runner::gtest_report
