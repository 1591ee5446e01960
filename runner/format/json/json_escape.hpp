#pragma once

#include <array>
#include <string>
#include <string_view>

namespace runner::json {

// The escape of a byte inside a JSON string, held in `room`; empty when the byte stands as it
// is. Bytes from 0x80 up stand as they are, so UTF-8 stays as it is.
std::string_view escape_of(unsigned char byte, std::array<char, 6>& room) noexcept;

// Calls out(piece) for `text` escaped for a JSON string, runs of plain bytes in one piece.
// Allocates nothing, so signal handlers may use it.
template <typename Out>
void escape_to(std::string_view text, Out&& out) {
    std::array<char, 6> room;
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view escape = escape_of(static_cast<unsigned char>(text[i]), room);
        if (!escape.empty()) {
            out(text.substr(plain_from, i - plain_from));
            out(escape);
            plain_from = i + 1;
        }
    }
    out(text.substr(plain_from));
}

// Appends `text` escaped for a JSON string, byte by byte.
void append_escaped(std::string& out, std::string_view text);

}  // namespace runner::json
