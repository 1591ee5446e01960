/*
 * Tests a text against the expected one and writes the words that describe the test.
 * TextImpl::holds picks the comparison by relation_, handing case folding and regular expressions
 * to the two free functions. TextImpl::describe switches over the same relations, so a new
 * relation needs a case in both.
 */
#include "runner/gmock/string_matchers.hpp"

#include <cctype>

#include "runner/gtest/posix_regex.hpp"

namespace testing::internal {

// Compares byte by byte with the C library's tolower, so folding follows the current C locale and
// a character of several bytes is not folded as one letter.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The added parentheses keep alternatives together: `a|b` becomes `^(a|b)$`, whereas `^a|b$` would
// also accept "ax".
bool regex_matches(const std::string& pattern, const std::string& text, bool whole) {
    const auto compiled =
        runner::gtest::PosixRegex::compile(whole ? "^(" + pattern + ")$" : pattern);
    // A pattern that doesn't compile counts as no match.
    return compiled && compiled->found_in(text);
}

// Says whether the relation itself holds, before expect_true_ is applied. An empty expected_ is a
// substring, prefix and suffix of any text.
bool TextImpl::holds(std::string_view text) const {
    switch (relation_) {
        case TextRelation::equal:
            return text == expected_;
        case TextRelation::equal_ignoring_case:
            return equal_ignoring_case(text, expected_);
        case TextRelation::substring:
            return text.find(expected_) != std::string_view::npos;
        case TextRelation::prefix:
            // substr stops at the end of a shorter text: "ab" against "abc" compares "ab" with
            // "abc" and fails without a length check.
            return text.substr(0, expected_.size()) == expected_;
        case TextRelation::suffix:
            // The length has to be tested first, because the subtraction below would wrap around
            // for a shorter text and substr would throw.
            return text.size() >= expected_.size() &&
                   text.substr(text.size() - expected_.size()) == expected_;
        case TextRelation::contains_regex:
            return regex_matches(expected_, std::string(text), false);
        case TextRelation::matches_regex:
            return regex_matches(expected_, std::string(text), true);
    }
    return false;
}

// `positive` already includes expect_true_, which the callers in the header combine with the
// direction they want.
void TextImpl::describe(std::ostream* os, bool positive) const {
    switch (relation_) {
        case TextRelation::equal:
            *os << (positive ? "is equal to " : "isn't equal to ");
            break;
        case TextRelation::equal_ignoring_case:
            *os << (positive ? "is equal to (ignoring case) " : "isn't equal to (ignoring case) ");
            break;
        case TextRelation::substring:
            *os << (positive ? "has substring " : "has no substring ");
            break;
        case TextRelation::prefix:
            *os << (positive ? "starts with " : "doesn't start with ");
            break;
        case TextRelation::suffix:
            *os << (positive ? "ends with " : "doesn't end with ");
            break;
        case TextRelation::contains_regex:
            *os << (positive ? "contains regular expression "
                             : "doesn't contain regular expression ");
            break;
        case TextRelation::matches_regex:
            *os << (positive ? "matches regular expression " : "doesn't match regular expression ");
            break;
    }
    *os << print_text(expected_);
}

}  // namespace testing::internal
