#include "runner/markers/row_text.hpp"

#include <cstddef>
#include <string>

#include "runner/check/source_text.hpp"

namespace runner::markers {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Walks the text a character at a time, stepping over literals whole.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() const { return at_ >= text_.size(); }
    std::size_t position() const { return at_; }
    char current() const { return text_[at_]; }

    // Steps past the current character, or past the whole literal that starts there.
    void step() {
        const char c = text_[at_];
        if (c == '"' && raw_string_prefix()) {
            skip_raw_string();
        } else if (c == '"' || (c == '\'' && !digit_separator())) {
            skip_quoted(c);
        } else {
            ++at_;
        }
    }

  private:
    // A quote inside a number, as in 1'000.
    bool digit_separator() const {
        std::size_t start = at_;
        while (start > 0 && (is_identifier_char(text_[start - 1]) || text_[start - 1] == '\'')) {
            --start;
        }
        return start < at_ && is_digit(text_[start]);
    }

    // R"delimiter( ... )delimiter", perhaps after u8, u, U or L.
    bool raw_string_prefix() const {
        if (at_ == 0 || text_[at_ - 1] != 'R') {
            return false;
        }
        std::size_t start = at_ - 1;
        while (start > 0 && is_identifier_char(text_[start - 1])) {
            --start;
        }
        const std::string_view prefix = text_.substr(start, at_ - 1 - start);
        return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
    }

    void skip_raw_string() {
        const std::size_t open = text_.find('(', at_);
        if (open == std::string_view::npos) {
            at_ = text_.size();
            return;
        }
        std::string closing(1, ')');
        closing.append(text_.substr(at_ + 1, open - at_ - 1)).push_back('"');
        const std::size_t close = text_.find(closing, open);
        at_ = close == std::string_view::npos ? text_.size() : close + closing.size();
    }

    void skip_quoted(char quote) {
        ++at_;
        while (at_ < text_.size() && text_[at_] != quote) {
            at_ += text_[at_] == '\\' ? 2 : 1;
        }
        ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::string_view row_values_text(std::string_view rows, std::string_view label) {
    Scanner scanner(rows);
    std::size_t depth = 0;
    std::size_t row_start = 0;     // just inside the row's opening parenthesis
    std::size_t values_start = 0;  // just past the comma after the label; 0 before it
    bool in_row = false;           // a modifier's parentheses hold no row
    bool item_start = true;        // nothing but blanks since the last comma between items
    while (!scanner.done()) {
        const char c = scanner.current();
        const std::size_t at = scanner.position();
        if (c == '(' || c == '[' || c == '{') {
            if (++depth == 1) {
                in_row = c == '(' && item_start;
                row_start = at + 1;
                values_start = 0;
            }
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth-- == 1 && in_row) {
                const std::size_t label_end = values_start == 0 ? at : values_start - 1;
                if (trim_spaces(rows.substr(row_start, label_end - row_start)) == label) {
                    return values_start == 0
                               ? std::string_view()
                               : trim_spaces(rows.substr(values_start, at - values_start));
                }
            }
        } else if (c == ',' && depth == 1 && values_start == 0) {
            values_start = at + 1;
        }
        if (depth == 0 && c != ' ') {
            item_start = c == ',';
        }
        scanner.step();
    }
    return {};
}

}  // namespace runner::markers
