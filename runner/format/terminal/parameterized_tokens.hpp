#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner::terminfo {

enum class TokenKind {
    literal,
    char_out,
    format,
    push_param,
    set_variable,
    get_variable,
    constant,
    text_length,
    binary,
    unary,
    increment,
    if_start,
    then_part,
    else_part,
    if_end,
};

// The printf-like part of %[[:]flags][width[.precision]][doxXs].
struct FormatSpec {
    bool left_align = false;
    bool plus_sign = false;
    bool space_sign = false;
    bool alternate = false;
    bool zero_pad = false;
    std::size_t width = 0;
    std::optional<std::size_t> precision;
    char conversion = 'd';
};

// One piece of a parameterised string: literal text, which points into the capability, or a
// % operation.
struct Token {
    TokenKind kind;
    std::string_view text;    // literal
    char symbol = 0;          // operator, variable letter
    std::int32_t number = 0;  // constant, parameter index
    FormatSpec format;
};

// The operations of a parameterised string in order; absent when it is malformed anywhere,
// also in a branch that would not run.
std::optional<std::vector<Token>> tokenize(std::string_view capability);

// The printf-like conversions of a format token.
std::string format_number(std::int32_t value, const FormatSpec& spec);
std::string format_text(const std::string& text, const FormatSpec& spec);

}  // namespace runner::terminfo
