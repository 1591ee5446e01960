#pragma once

// The checks of a test body. A failed check panics with its message and with the position of
// the check's first character in the source, which the panic report shows.
//
//     CHECK(condition)
//         "assertion failed: {condition as written}"
//     CHECK_EQ(left, right), and CHECK_NE, CHECK_LT, CHECK_LE, CHECK_GT, CHECK_GE
//         "assertion `left == right` failed\n  left: {left}\n right: {right}", with the
//         operator as written ("!=", "<", "<=", ">", ">=")
//     CHECK_NEAR(left, right, tolerance)
//         "assertion `|left - right| <= tolerance` failed\n      left: {left}\n"
//         "     right: {right}\n tolerance: {tolerance}"
//     CHECK_THROWS(expression)
//         "assertion failed: {expression} did not throw"
//     CHECK_THROWS_AS(expression, Type)
//         "assertion failed: {expression} did not throw {Type}", or
//         "assertion failed: {expression} threw {thrown type}, not {Type}: {what()}"
//     CHECK_NOTHROW(expression)
//         "assertion failed: {expression} threw {thrown type}: {what()}"
//     CHECK_SOME(optional, "message"), CHECK_SOME(optional)
//         yields the value; fails with the message alone, or with EMPTY_OPTIONAL_MESSAGE
//     CHECK_CONTEXT(a, b, ...)
//         until the end of the scope, every panic raised on this thread ends with
//         "\n  with {a as written} = {a}", one line per argument
//
// ": {what()}" appears when the thrown object is a std::exception.
// The comparisons evaluate each operand once, left first, and compare integers of different
// types by value. Values print through runner::text_form (runner/text_form.hpp). A panic that
// the throw checks catch counts as a throw of platform::Panic; it writes no report.
//
// Each public name is an object-like macro whose own tokens take the position, so that GCC and
// Clang both report the name's line and column, also for a check spread over several lines (a
// function-like macro's position moves to its closing parenthesis on Clang). The name expands
// to a position followed by a function-like macro that takes the arguments; so every
// identifier CHECK, CHECK_EQ, ... in the program is replaced, wherever it stands.
//
// Each check also has its name prefixed with RUNNER_ (RUNNER_CHECK, RUNNER_CHECK_EQ, ...,
// RUNNER_CHECK_SOME, RUNNER_CHECK_CONTEXT). With RUNNER_NO_SHORT_NAMES defined, only those are
// defined, and no short name is defined or undefined here, so that another library's CHECK
// keeps its meaning. The runner's other macros end in "_" (or are RUNNER_PP_ steps), and the
// identifiers they generate go on in lower case after RUNNER_, so none is a public name.

#include <source_location>
#include <string_view>

#include "runner/check/check_at.hpp"
#include "runner/check/check_context.hpp"

// clang-format off
#define RUNNER_CHECK_AT_ ::runner::check_detail::CheckAt{::std::source_location::current()}
// clang-format on

#define RUNNER_CHECK RUNNER_CHECK_AT_ RUNNER_CHECK_
#define RUNNER_CHECK_(...) .condition(static_cast<bool>(__VA_ARGS__), #__VA_ARGS__)

#define RUNNER_COMPARE_(relation, ...)                    \
    .compare<::runner::check_detail::Relation::relation>( \
        ::runner::check_detail::Operands{__VA_ARGS__})

#define RUNNER_CHECK_EQ RUNNER_CHECK_AT_ RUNNER_CHECK_EQ_
#define RUNNER_CHECK_EQ_(...) RUNNER_COMPARE_(equal, __VA_ARGS__)
#define RUNNER_CHECK_NE RUNNER_CHECK_AT_ RUNNER_CHECK_NE_
#define RUNNER_CHECK_NE_(...) RUNNER_COMPARE_(not_equal, __VA_ARGS__)
#define RUNNER_CHECK_LT RUNNER_CHECK_AT_ RUNNER_CHECK_LT_
#define RUNNER_CHECK_LT_(...) RUNNER_COMPARE_(less, __VA_ARGS__)
#define RUNNER_CHECK_LE RUNNER_CHECK_AT_ RUNNER_CHECK_LE_
#define RUNNER_CHECK_LE_(...) RUNNER_COMPARE_(less_equal, __VA_ARGS__)
#define RUNNER_CHECK_GT RUNNER_CHECK_AT_ RUNNER_CHECK_GT_
#define RUNNER_CHECK_GT_(...) RUNNER_COMPARE_(greater, __VA_ARGS__)
#define RUNNER_CHECK_GE RUNNER_CHECK_AT_ RUNNER_CHECK_GE_
#define RUNNER_CHECK_GE_(...) RUNNER_COMPARE_(greater_equal, __VA_ARGS__)

#define RUNNER_CHECK_NEAR RUNNER_CHECK_AT_ RUNNER_CHECK_NEAR_
#define RUNNER_CHECK_NEAR_(...) .near(::runner::check_detail::NearOperands{__VA_ARGS__})

#define RUNNER_CHECK_THROWS RUNNER_CHECK_AT_ RUNNER_CHECK_THROWS_
#define RUNNER_CHECK_THROWS_(...) .throws([&] { static_cast<void>(__VA_ARGS__); }, #__VA_ARGS__)

#define RUNNER_CHECK_THROWS_AS RUNNER_CHECK_AT_ RUNNER_CHECK_THROWS_AS_
#define RUNNER_CHECK_THROWS_AS_(expression, ...) \
    .throws_as<__VA_ARGS__>([&] { static_cast<void>(expression); }, #expression, #__VA_ARGS__)

#define RUNNER_CHECK_NOTHROW RUNNER_CHECK_AT_ RUNNER_CHECK_NOTHROW_
#define RUNNER_CHECK_NOTHROW_(...) .nothrow([&] { static_cast<void>(__VA_ARGS__); }, #__VA_ARGS__)

#define RUNNER_CHECK_SOME RUNNER_CHECK_AT_.some

// The short names, unless the program asks for the prefixed ones only.
#ifndef RUNNER_NO_SHORT_NAMES
#define CHECK RUNNER_CHECK
#define CHECK_EQ RUNNER_CHECK_EQ
#define CHECK_NE RUNNER_CHECK_NE
#define CHECK_LT RUNNER_CHECK_LT
#define CHECK_LE RUNNER_CHECK_LE
#define CHECK_GT RUNNER_CHECK_GT
#define CHECK_GE RUNNER_CHECK_GE
#define CHECK_NEAR RUNNER_CHECK_NEAR
#define CHECK_THROWS RUNNER_CHECK_THROWS
#define CHECK_THROWS_AS RUNNER_CHECK_THROWS_AS
#define CHECK_NOTHROW RUNNER_CHECK_NOTHROW
#define CHECK_SOME RUNNER_CHECK_SOME
#endif
