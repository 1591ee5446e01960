#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

bool is_valid_utf8(std::string_view bytes);

// The bytes decoded as UTF-8, each invalid sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// The length of the valid UTF-8 sequence at the start of `bytes` (not empty), or 0 when it is
// invalid; then `invalid_length` is the length of the invalid prefix that one U+FFFD replaces.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t& invalid_length) noexcept;

inline constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Calls out(sequence) for every character of the bytes decoded as UTF-8, in order, each
// invalid sequence as U+FFFD. Allocates nothing, so signal handlers may use it.
template <typename Out>
void for_each_utf8_character(std::string_view bytes, Out&& out) {
    while (!bytes.empty()) {
        std::size_t invalid_length = 0;
        const std::size_t length = utf8_sequence_length(bytes, invalid_length);
        if (length == 0) {
            out(REPLACEMENT_CHARACTER);
            bytes.remove_prefix(invalid_length);
        } else {
            out(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
}

}  // namespace platform
