/*
 * Builds the text matchers from one implementation class, TextImpl, set up with an expected text,
 * a relation and whether that relation should hold. The public functions differ only in the values
 * they pass to text_matcher. When matching, the value is first turned into a view by as_text, then
 * tested by holds, and the answer is compared with the wanted one.
 */
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "runner/gmock/matcher.hpp"

// The matchers of texts: equality with or without case, substrings, prefixes, suffixes and
// regular expressions (POSIX extended, as GoogleMock reads them on Linux).
namespace testing {
namespace internal {

bool equal_ignoring_case(std::string_view a, std::string_view b);
// Whether `pattern` matches some part of `text`, or all of it when `whole`.
bool regex_matches(const std::string& pattern, const std::string& text, bool whole);

// A string, a string_view or a C string (never null here) as a view.
template <typename T>
bool as_text(const T& value, std::string_view& text) {
    // A null pointer can't be made into a string_view, so it returns false and leaves `text` as it
    // was.
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) {
            return false;
        }
        text = std::string_view(value);
    } else {
        // The view borrows the characters of `value` and must not outlive it. Unlike the pointer
        // case, which stops at the first NUL, a string keeps the NULs inside it.
        text = std::string_view(value);
    }
    return true;
}

enum class TextRelation {
    equal,
    equal_ignoring_case,
    substring,
    prefix,
    suffix,
    contains_regex,
    matches_regex
};

// One class for both a relation and its opposite: StrEq and StrNe share TextRelation::equal and
// differ in expect_true_.
class TextImpl {
  public:
    TextImpl(std::string expected, TextRelation relation, bool expect_true)
        : expected_(std::move(expected)), relation_(relation), expect_true_(expect_true) {}

    template <typename T>
    bool MatchAndExplain(const T& value, MatchResultListener*) const {
        std::string_view text;
        if (!as_text(value, text)) {
            // A null C string equals no text, so StrNe and StrCaseNe accept it and the other
            // matchers reject it.
            return !expect_true_ && (relation_ == TextRelation::equal ||
                                     relation_ == TextRelation::equal_ignoring_case);
        }
        // For StrNe("a") and the value "b", holds gives false, which equals expect_true_, so the
        // value matches.
        return holds(text) == expect_true_;
    }
    void DescribeTo(std::ostream* os) const { describe(os, expect_true_); }
    // Flipping expect_true_ makes the negation of StrNe read "is equal to".
    void DescribeNegationTo(std::ostream* os) const { describe(os, !expect_true_); }

  private:
    bool holds(std::string_view text) const;
    void describe(std::ostream* os, bool positive) const;

    // An owned copy, so the matcher doesn't depend on the string it was made from.
    std::string expected_;
    TextRelation relation_;
    bool expect_true_;
};

// The polymorphic wrapper leaves the value's type open until use, so one matcher can serve C
// strings, strings and views.
inline auto text_matcher(std::string expected, TextRelation relation, bool expect_true) {
    return MakePolymorphicMatcher(TextImpl(std::move(expected), relation, expect_true));
}

}  // namespace internal

inline auto StrEq(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::equal, true);
}
// The relation stays `equal`; the final false asks for it not to hold.
inline auto StrNe(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::equal, false);
}
inline auto StrCaseEq(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::equal_ignoring_case, true);
}
inline auto StrCaseNe(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::equal_ignoring_case, false);
}
inline auto HasSubstr(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::substring, true);
}
inline auto StartsWith(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::prefix, true);
}
inline auto EndsWith(const std::string& s) {
    return internal::text_matcher(s, internal::TextRelation::suffix, true);
}
inline auto ContainsRegex(const std::string& regex) {
    return internal::text_matcher(regex, internal::TextRelation::contains_regex, true);
}
// Unlike ContainsRegex, the pattern has to cover the whole text.
inline auto MatchesRegex(const std::string& regex) {
    return internal::text_matcher(regex, internal::TextRelation::matches_regex, true);
}

}  // namespace testing
