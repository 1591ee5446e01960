#pragma once

#include <cstddef>
#include <string_view>

#include "runner/check/source_text.hpp"

namespace runner {

// The source texts of a macro's arguments, stringized as one list ("row.input, f(a, b)"), and
// how many arguments the list holds. The list splits at the commas outside brackets, braces,
// parentheses and literals; a comma between template arguments splits it too, so such an
// argument is written in parentheses. Raw string literals are not told apart.
class ArgumentTexts {
  public:
    constexpr explicit ArgumentTexts(std::string_view list) : rest_(list) {}

    // The next argument's text without the spaces around it; empty after the last one.
    constexpr std::string_view next() {
        std::size_t depth = 0;
        char quote = 0;
        std::size_t end = 0;
        for (; end < rest_.size(); ++end) {
            const char c = rest_[end];
            if (quote != 0) {
                if (c == '\\') {
                    ++end;
                } else if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || (c == '\'' && !is_digit_separator(end))) {
                quote = c;
            } else if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        const std::string_view argument = trim_spaces(rest_.substr(0, end));
        rest_.remove_prefix(end < rest_.size() ? end + 1 : rest_.size());
        return argument;
    }

    static constexpr std::size_t count(std::string_view list) {
        ArgumentTexts texts(list);
        std::size_t count = 0;
        while (!texts.next().empty()) {
            ++count;
        }
        return count;
    }

  private:
    // The ' of 1'000 or 0xFF'FF, as opposed to the one that opens 'a' or u8'a'.
    constexpr bool is_digit_separator(std::size_t at) const {
        std::size_t start = at;
        while (start > 0 && is_identifier_char(rest_[start - 1])) {
            --start;
        }
        return start < at && rest_[start] >= '0' && rest_[start] <= '9';
    }

    std::string_view rest_;
};

}  // namespace runner
