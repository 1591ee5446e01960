/*
 * Splits a parameterised string into tokens and renders the numbers and texts that its format
 * tokens ask for. Tokenizer walks the text with position_ as its cursor: run cuts literals at each
 * %, operation decodes what follows, and integer_constant and format read the longer forms. A
 * helper that meets bad input returns nothing, and the whole string is then refused. format_number
 * and format_text turn a value into its body and leave width and alignment to pad.
 */
#include "runner/format/terminal/parameterized_tokens.hpp"

#include <charconv>

#include "runner/format/terminal/parameterized_string.hpp"

namespace runner::terminfo {
namespace {

Token make_token(TokenKind kind, char symbol = 0, std::int32_t number = 0) {
    Token token{};
    token.kind = kind;
    token.symbol = symbol;
    token.number = number;
    return token;
}

Token literal_token(std::string_view text) {
    Token token = make_token(TokenKind::literal);
    token.text = text;
    return token;
}

bool is_binary_operator(char c) {
    return std::string_view("+-*/m&|^=><AO").find(c) != std::string_view::npos;
}

class Tokenizer {
  public:
    // Literal tokens refer to these characters, so the text must outlive the tokens.
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // Absent when the capability is malformed anywhere, also in a branch that would not run.
    std::optional<std::vector<Token>> run() {
        std::vector<Token> tokens;
        while (position_ < text_.size()) {
            // npos differs from position_ too, so text without a further % becomes one last
            // literal.
            const std::size_t percent = text_.find('%', position_);
            if (percent != position_) {
                const std::size_t end = percent == std::string_view::npos ? text_.size() : percent;
                tokens.push_back(literal_token(text_.substr(position_, end - position_)));
                position_ = end;
                continue;
            }
            // Steps over the %. One at the very end has no operation behind it and makes the
            // string malformed.
            ++position_;
            auto token = operation();
            if (!token) {
                return std::nullopt;
            }
            tokens.push_back(*token);
        }
        return tokens;
    }

  private:
    std::optional<char> next() {
        if (position_ >= text_.size()) {
            return std::nullopt;
        }
        return text_[position_++];
    }

    std::optional<char> peek() const {
        if (position_ >= text_.size()) {
            return std::nullopt;
        }
        return text_[position_];
    }

    // Expects position_ just behind the % and, on success, leaves it behind the whole operation.
    std::optional<Token> operation() {
        const auto c = next();
        if (!c) {
            return std::nullopt;
        }
        switch (*c) {
            case '%':
                return literal_token("%");
            case 'c':
                return make_token(TokenKind::char_out);
            case 'p': {
                const auto digit = next();
                if (!digit || *digit < '1' || *digit > '9') {
                    return std::nullopt;
                }
                // Stored as a zero-based index: %p1 gives 0 and %p9 gives 8, the last of Machine's
                // nine slots. %p0 is refused.
                return make_token(TokenKind::push_param, 0, *digit - '1');
            }
            case 'P':
            case 'g': {
                const auto letter = next();
                // Only ASCII letters pass, since Machine computes an array index from the letter.
                if (!letter ||
                    !((*letter >= 'a' && *letter <= 'z') || (*letter >= 'A' && *letter <= 'Z'))) {
                    return std::nullopt;
                }
                return make_token(*c == 'P' ? TokenKind::set_variable : TokenKind::get_variable,
                                  *letter);
            }
            case '\'': {
                const auto value = next();
                // At the end of the text next() is absent, which does not equal the quote either,
                // so "%'x" fails.
                if (!value || next() != '\'') {
                    return std::nullopt;
                }
                // Through unsigned char, a byte from 0x80 up becomes 128 to 255 and not a negative
                // number.
                return make_token(TokenKind::constant, 0, static_cast<unsigned char>(*value));
            }
            case '{':
                return integer_constant();
            case 'l':
                return make_token(TokenKind::text_length);
            case '!':
            case '~':
                return make_token(TokenKind::unary, *c);
            case 'i':
                return make_token(TokenKind::increment);
            case '?':
                return make_token(TokenKind::if_start);
            case 't':
                return make_token(TokenKind::then_part);
            case 'e':
                return make_token(TokenKind::else_part);
            case ';':
                return make_token(TokenKind::if_end);
            default:
                break;
        }
        // Operators are tried before formats, so %+ adds, while a plus flag has to be written as
        // in %:+d.
        if (is_binary_operator(*c)) {
            return make_token(TokenKind::binary, *c);
        }
        // Gives the character back, since it may be a colon, a flag, a digit or the conversion
        // itself.
        --position_;
        return format();
    }

    // Reads a constant such as %{42} up to its closing brace. A sign or an empty pair of braces is
    // refused.
    std::optional<Token> integer_constant() {
        std::int64_t value = 0;
        bool any_digit = false;
        while (true) {
            const auto c = next();
            if (!c) {
                return std::nullopt;
            }
            if (*c == '}') {
                break;
            }
            if (*c < '0' || *c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (*c - '0');
            // Tested at each digit, so the 64-bit value cannot overflow: 2147483647 passes and
            // 2147483648 is refused.
            if (value > INT32_MAX) {
                return std::nullopt;
            }
            any_digit = true;
        }
        if (!any_digit) {
            return std::nullopt;
        }
        return make_token(TokenKind::constant, 0, static_cast<std::int32_t>(value));
    }

    // Having no digits gives 0 and is no failure, so %d has width 0 and "%.d" has precision 0. The
    // limit is tested after each digit, which keeps value small and bounds the padding built from
    // it.
    std::optional<std::size_t> field_number() {
        std::size_t value = 0;
        while (peek() && *peek() >= '0' && *peek() <= '9') {
            value = value * 10 + static_cast<std::size_t>(*next() - '0');
            if (value > MAX_FIELD_WIDTH) {
                return std::nullopt;
            }
        }
        return value;
    }

    std::optional<Token> format() {
        FormatSpec spec;
        // After ':' the flags may include '-' and '+', which would otherwise be operators.
        const bool colon = peek() == ':';
        if (colon) {
            ++position_;
        }
        const std::string_view flags = colon ? "-+# 0" : "# 0";
        // Flags come before the width, so the 0 of %05d is zero padding and 5 is the width.
        while (peek() && flags.find(*peek()) != std::string_view::npos) {
            switch (*next()) {
                case '-':
                    spec.left_align = true;
                    break;
                case '+':
                    spec.plus_sign = true;
                    break;
                case '#':
                    spec.alternate = true;
                    break;
                case ' ':
                    spec.space_sign = true;
                    break;
                default:
                    spec.zero_pad = true;
                    break;
            }
        }
        const auto width = field_number();
        if (!width) {
            return std::nullopt;
        }
        spec.width = *width;
        if (peek() == '.') {
            ++position_;
            // Set only after a dot, because format_number treats a precision of 0 differently from
            // none.
            spec.precision = field_number();
            if (!spec.precision) {
                return std::nullopt;
            }
        }
        const auto conversion = next();
        if (!conversion || std::string_view("doxXs").find(*conversion) == std::string_view::npos) {
            return std::nullopt;
        }
        spec.conversion = *conversion;
        Token token = make_token(TokenKind::format);
        token.format = spec;
        return token;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// The width is a minimum, so longer text is not cut. The prefix comes separately because zeros
// belong between it and the digits: "-", "42" and width 6 give "-00042". Left alignment wins over
// zeros.
std::string pad(std::string prefix, std::string body, const FormatSpec& spec, bool zeros) {
    const std::size_t length = prefix.size() + body.size();
    if (length >= spec.width) {
        return prefix + body;
    }
    const std::size_t fill = spec.width - length;
    if (spec.left_align) {
        return prefix + body + std::string(fill, ' ');
    }
    if (zeros) {
        return prefix + std::string(fill, '0') + body;
    }
    return std::string(fill, ' ') + prefix + body;
}

}  // namespace

std::optional<std::vector<Token>> tokenize(std::string_view capability) {
    return Tokenizer(capability).run();
}

std::string format_number(std::int32_t value, const FormatSpec& spec) {
    // Only d is signed; with x the value -1 is taken as unsigned and gives ffffffff.
    const bool negative = spec.conversion == 'd' && value < 0;
    // Negating as unsigned also covers -2147483648, whose magnitude does not fit in an int32_t.
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int base = spec.conversion == 'd' ? 10 : spec.conversion == 'o' ? 8 : 16;
    // The longest result is octal with 11 digits, so the conversion cannot run out of room.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base).ptr;
    std::string digits(buffer, end);
    if (spec.conversion == 'X') {
        for (char& c : digits) {
            if (c >= 'a' && c <= 'f') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    // Precision is the least number of digits: 7 with precision 3 becomes 007. Zero with precision
    // 0 has no digits at all.
    if (spec.precision) {
        if (*spec.precision == 0 && magnitude == 0) {
            digits.clear();
        } else if (digits.size() < *spec.precision) {
            digits.insert(0, *spec.precision - digits.size(), '0');
        }
    }
    const char* prefix = "";
    if (spec.conversion == 'd') {
        prefix = negative ? "-" : spec.plus_sign ? "+" : spec.space_sign ? " " : "";
    } else if (spec.alternate && spec.conversion == 'o') {
        // The octal mark is a leading zero, added only where there is none yet: 8 becomes 010, and
        // a zero whose digits were cleared shows as 0 again.
        if (digits.empty() || digits.front() != '0') {
            digits.insert(0, 1, '0');
        }
    } else if (spec.alternate && magnitude != 0) {
        prefix = spec.conversion == 'x' ? "0x" : "0X";
    }
    // A precision or left alignment turns zero padding off: "%05.3d" of 7 gives two spaces and
    // 007.
    return pad(prefix, std::move(digits), spec,
               spec.zero_pad && !spec.left_align && !spec.precision);
}

std::string format_text(const std::string& text, const FormatSpec& spec) {
    // For text, precision is the most bytes kept: "%.3s" of "screen" gives "scr".
    std::string body = spec.precision ? text.substr(0, *spec.precision) : text;
    return pad({}, std::move(body), spec, false);
}

}  // namespace runner::terminfo
