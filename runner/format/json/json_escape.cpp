/*
 * Escapes text for JSON strings: escape_of decides for one byte, and append_escaped collects the
 * pieces of escape_to in a string.
 */
#include "runner/format/json/json_escape.hpp"

namespace runner::json {

std::string_view escape_of(unsigned char byte, std::array<char, 6>& room) noexcept {
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    switch (byte) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case 0x08:
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case 0x0C:
            return "\\f";
        case '\r':
            return "\\r";
        default:
            if (byte < 0x20 || byte == 0x7F) {
                room = {'\\', 'u', '0', '0', HEX_DIGITS[byte >> 4], HEX_DIGITS[byte & 0x0F]};
                return std::string_view(room.data(), room.size());
            }
            return {};
    }
}

void append_escaped(std::string& out, std::string_view text) {
    escape_to(text, [&out](std::string_view piece) { out += piece; });
}

}  // namespace runner::json
