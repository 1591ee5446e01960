#include "runner/format/json/json_escape.hpp"

namespace runner::json {

void append_escaped(std::string& out, std::string_view text) {
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 0x08:
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case 0x0C:
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\u00";
                    out += HEX_DIGITS[byte >> 4];
                    out += HEX_DIGITS[byte & 0x0F];
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace runner::json
