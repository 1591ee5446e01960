/*
 * Connects matchers to the assertion macros. EXPECT_THAT and ASSERT_THAT wrap the matcher in a
 * MatcherAssertion, which the predicate-format macros then call with the text of the expression
 * and its value. The substring predicates have the same calling form for two arguments and leave
 * the message to substring_result.
 */
#pragma once

#include <sstream>
#include <string>

#include "runner/gmock/comparison_matchers.hpp"
#include "runner/gmock/string_matchers.hpp"
#include "runner/gtest/assertions.hpp"

// EXPECT_THAT and ASSERT_THAT: "Value of: {expression}", "Expected: {description}",
// "  Actual: {value}{, explanation}"; and the predicate-formatters IsSubstring and
// IsNotSubstring.
namespace testing {
namespace internal {

template <typename M>
class MatcherAssertion {
  public:
    explicit MatcherAssertion(const M& matcher) : matcher_(matcher) {}

    template <typename T>
    AssertionResult operator()(const char* expression, const T& value) const {
        // The matcher gets its final type only here, where the type of the value is known, so one
        // assertion object fits different value types.
        const Matcher<const T&> matcher = MatcherCast<const T&>(matcher_);
        StringMatchResultListener listener;
        if (matcher.MatchAndExplain(value, &listener)) {
            return AssertionSuccess();
        }
        // The description and the printed value are built only after a mismatch; a passing check
        // returns before this work.
        std::ostringstream text;
        text << "Value of: " << expression << "\nExpected: ";
        matcher.DescribeTo(&text);
        text << "\n  Actual: " << print_text(value) << type_note<T>();
        explain_if_not_empty(listener.str(), &text);
        return AssertionFailure() << text.str();
    }

  private:
    M matcher_;
};

// A function, so that the macros can have M deduced from the matcher expression.
template <typename M>
MatcherAssertion<M> assert_that(const M& matcher) {
    return MatcherAssertion<M>(matcher);
}

AssertionResult substring_result(bool expect_found, const char* needle_expression,
                                 const char* haystack_expression, const std::string& needle,
                                 const std::string& haystack, bool found);

}  // namespace internal

template <typename Needle, typename Haystack>
AssertionResult IsSubstring(const char* needle_expression, const char* haystack_expression,
                            const Needle& needle, const Haystack& haystack) {
    // The search needs strings, so both arguments must convert to std::string, while the message
    // prints the originals. An empty needle is found in any haystack.
    const std::string needle_text(needle);
    const std::string haystack_text(haystack);
    return internal::substring_result(
        true, needle_expression, haystack_expression, ::testing::PrintToString(needle),
        ::testing::PrintToString(haystack), haystack_text.find(needle_text) != std::string::npos);
}

template <typename Needle, typename Haystack>
AssertionResult IsNotSubstring(const char* needle_expression, const char* haystack_expression,
                               const Needle& needle, const Haystack& haystack) {
    const std::string needle_text(needle);
    const std::string haystack_text(haystack);
    return internal::substring_result(
        false, needle_expression, haystack_expression, ::testing::PrintToString(needle),
        ::testing::PrintToString(haystack), haystack_text.find(needle_text) != std::string::npos);
}

}  // namespace testing

#define EXPECT_THAT(value, matcher) \
    EXPECT_PRED_FORMAT1(::testing::internal::assert_that(matcher), value)
#define ASSERT_THAT(value, matcher) \
    ASSERT_PRED_FORMAT1(::testing::internal::assert_that(matcher), value)
