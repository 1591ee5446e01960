/*
 * Turns raw text into forms that can stand in an XML attribute, a CDATA section or a JSON string.
 * The functions share no state, and each builds a new string byte by byte. Bytes of 0x80 and above
 * pass unchanged, so UTF-8 text stays as it is. The two XML functions drop the control characters
 * that XML 1.0 cannot hold, while the JSON one writes them as escapes.
 */
#include "runner/format/gtest_report/gtest_escapes.hpp"

namespace runner::gtest_report {
namespace {

// The cast matters where char is signed: without it a byte such as 0xC3 would be negative, compare
// below 0x20 and be dropped.
bool is_dropped_control(char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

std::string xml_attribute(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            // Line breaks and tabs become character references because an XML parser turns raw
            // ones in an attribute value into spaces.
            case '\n':
                escaped += "&#x0A;";
                break;
            case '\r':
                escaped += "&#x0D;";
                break;
            case '\t':
                escaped += "&#x09;";
                break;
            default:
                if (!is_dropped_control(c)) {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string cdata(std::string_view text) {
    std::string section = "<![CDATA[";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CDATA cannot hold its own end mark, so the section is closed, the mark written as
        // escaped text and a new section opened. The loop's own step skips the third character.
        if (text.substr(i, 3) == "]]>") {
            section += "]]>]]&gt;<![CDATA[";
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
