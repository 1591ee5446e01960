/*
 * Turns a predicate body written by the user into a matcher. Each public macro expands to a
 * struct, a factory function that wraps the struct with MakePolymorphicMatcher, and the opening of
 * MatchAndExplain's definition, which the braces after the macro complete. Parameters travel as
 * one parenthesised list, and small per-parameter macros turn it into template parameters,
 * members, names and printed values. Both describe methods go through gmock_describe, which hands
 * matcher_description the negation flag and those names and values.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "runner/gmock/matcher.hpp"
#include "runner/gmock/preprocessor.hpp"

// MATCHER(name, description) and MATCHER_P to MATCHER_P10: a matcher written as the body of a
// predicate on `arg`, with its description, or one made from its name and parameters.
namespace testing::internal {

// "is divisible by (n: 3)" from IsDivisibleBy, its parameters' names and values; `description`
// when not empty; "not (...)" around either for the negation.
std::string matcher_description(bool negation, const char* name, const std::string& description,
                                const std::vector<const char*>& parameter_names,
                                const std::vector<std::string>& parameter_values);

}  // namespace testing::internal

// clang-format off
#define RUNNER_GMOCK_TEMPLATE_PARAMETER_(i, data, p) RUNNER_PP_COMMA_IF(i) typename p##_type
// Parameters (lo, hi) give lo_type, hi_type, the comma coming before each one but the first. The
// _type suffix must be the same in all of these helpers, since one declares the names the others
// use.
#define RUNNER_GMOCK_TEMPLATE_ARGUMENT_(i, data, p) RUNNER_PP_COMMA_IF(i) p##_type
// Members follow the order of the list, and the braced initialisation in RUNNER_GMOCK_MATCHER_P_
// relies on that order.
#define RUNNER_GMOCK_MEMBER_(i, data, p) p##_type p;
// Taken by value, so deduction decays the argument: a string literal becomes const char*, which
// can be stored as a member, where an array could not be initialised this way.
#define RUNNER_GMOCK_VALUE_PARAMETER_(i, data, p) RUNNER_PP_COMMA_IF(i) p##_type p
#define RUNNER_GMOCK_VALUE_ARGUMENT_(i, data, p) RUNNER_PP_COMMA_IF(i) p
#define RUNNER_GMOCK_NAME_TEXT_(i, data, p) RUNNER_PP_COMMA_IF(i) #p
// Expanded inside gmock_describe, where p names the struct's member, so values are printed when a
// description is asked for and not when the matcher is made.
#define RUNNER_GMOCK_VALUE_TEXT_(i, data, p) RUNNER_PP_COMMA_IF(i) ::testing::PrintToString(p)

// The part common to matchers with and without parameters. MatchAndExplain is only declared here,
// as its body comes from the user after the macro. The description is evaluated inside a const
// member function, so its expression may use `negation` and the parameters by name, as in negation
// ? "is odd" : "is even". For MATCHER the list is (), which leaves both braced lists empty.
#define RUNNER_GMOCK_MATCHER_BODY_(name, params, description)                                 \
    template <typename arg_type>                                                              \
    bool MatchAndExplain(const arg_type& arg,                                                 \
                         [[maybe_unused]] ::testing::MatchResultListener* result_listener) const; \
    std::string gmock_describe([[maybe_unused]] bool negation) const {                        \
        return ::testing::internal::matcher_description(                                      \
            negation, #name, ::std::string(description),                                      \
            {RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_NAME_TEXT_, ~, RUNNER_PP_UNPAREN(params))},    \
            {RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_VALUE_TEXT_, ~, RUNNER_PP_UNPAREN(params))});  \
    }                                                                                         \
    void DescribeTo(::std::ostream* gmock_os) const { *gmock_os << gmock_describe(false); }   \
    void DescribeNegationTo(::std::ostream* gmock_os) const {                                 \
        *gmock_os << gmock_describe(true);                                                    \
    }

// MATCHER(IsEven, "is even") { return arg % 2 == 0; } defines IsEven(). The macro must stand at
// namespace scope, because it defines a member template outside its struct. The body sees `arg`,
// `arg_type` and `result_listener`; the factory is inline so that a header included in several
// sources can hold it.
#define MATCHER(name, description)                                                            \
    struct name##MatcherImpl_ {                                                               \
        RUNNER_GMOCK_MATCHER_BODY_(name, (), description)                                     \
    };                                                                                        \
    inline auto name() { return ::testing::MakePolymorphicMatcher(name##MatcherImpl_{}); }    \
    template <typename arg_type>                                                              \
    bool name##MatcherImpl_::MatchAndExplain(                                                 \
        const arg_type& arg, [[maybe_unused]] ::testing::MatchResultListener* result_listener) const

// With name IsDivisibleBy and params (n), IsDivisibleBy(3) deduces n_type as int and wraps
// IsDivisibleByMatcherP_<int>{3}. MatchAndExplain needs two template headers, the first for the
// struct's parameters and the second for the argument's type. In the user's body n is a const
// member and n_type its type. The struct's name does not carry the number of parameters, so within
// one namespace a name goes with one number.
#define RUNNER_GMOCK_MATCHER_P_(name, params, description)                                    \
    template <RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))> \
    struct name##MatcherP_ {                                                                  \
        RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_MEMBER_, ~, RUNNER_PP_UNPAREN(params))              \
        RUNNER_GMOCK_MATCHER_BODY_(name, params, description)                                 \
    };                                                                                        \
    template <RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))> \
    auto name(RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_VALUE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))) { \
        return ::testing::MakePolymorphicMatcher(                                             \
            name##MatcherP_<RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_ARGUMENT_, ~,          \
                                                 RUNNER_PP_UNPAREN(params))>{                 \
                RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_VALUE_ARGUMENT_, ~, RUNNER_PP_UNPAREN(params))}); \
    }                                                                                         \
    template <RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))> \
    template <typename arg_type>                                                              \
    bool name##MatcherP_<RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_ARGUMENT_, ~,             \
                                              RUNNER_PP_UNPAREN(params))>::MatchAndExplain(   \
        const arg_type& arg, [[maybe_unused]] ::testing::MatchResultListener* result_listener) const

// The inner parentheses make the parameters a single macro argument, which is how one
// implementation serves every count.
#define MATCHER_P(name, p0, description) RUNNER_GMOCK_MATCHER_P_(name, (p0), description)
// MATCHER_P2(InRange, lo, hi, ...) passes (lo, hi). Each parameter has its own deduced type, so
// InRange(1, 2.5) holds an int and a double.
#define MATCHER_P2(name, p0, p1, description) RUNNER_GMOCK_MATCHER_P_(name, (p0, p1), description)
#define MATCHER_P3(name, p0, p1, p2, description)                                             \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2), description)
#define MATCHER_P4(name, p0, p1, p2, p3, description)                                         \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3), description)
#define MATCHER_P5(name, p0, p1, p2, p3, p4, description)                                     \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3, p4), description)
#define MATCHER_P6(name, p0, p1, p2, p3, p4, p5, description)                                 \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3, p4, p5), description)
#define MATCHER_P7(name, p0, p1, p2, p3, p4, p5, p6, description)                             \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3, p4, p5, p6), description)
#define MATCHER_P8(name, p0, p1, p2, p3, p4, p5, p6, p7, description)                         \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3, p4, p5, p6, p7), description)
#define MATCHER_P9(name, p0, p1, p2, p3, p4, p5, p6, p7, p8, description)                     \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3, p4, p5, p6, p7, p8), description)
#define MATCHER_P10(name, p0, p1, p2, p3, p4, p5, p6, p7, p8, p9, description)                \
    RUNNER_GMOCK_MATCHER_P_(name, (p0, p1, p2, p3, p4, p5, p6, p7, p8, p9), description)
// clang-format on
