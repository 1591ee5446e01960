#pragma once

#include <string_view>

namespace runner {

// What the checks and the markers share in reading the source text that a macro stringizes or
// that a compiler gives as a function's name.

// A letter, a digit or an underscore: a character of an identifier or of a number.
constexpr bool is_identifier_char(char c) noexcept {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The text without the spaces at either end.
constexpr std::string_view trim_spaces(std::string_view text) noexcept {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace runner
