/*
 * Turns assertion macros into statements that check, record a failure and accept a streamed
 * message. A public name first expands to RUNNER_GTEST_AT_, which stores the source place in
 * `runner_gtest_place`, and then to an inner macro that picks up the parenthesised arguments. The
 * inner macro calls a check that yields an AssertionResult and hands it to RUNNER_GTEST_NONFATAL_
 * or RUNNER_GTEST_FATAL_. On failure those two build an AssertHelper from the place and the
 * result's text, and assign a Message to it. The inner macros therefore work only after
 * RUNNER_GTEST_AT_, whose variable they use.
 */
#pragma once

#include "runner/gtest/comparisons.hpp"

// The column of the macro's own tokens. GCC has no column built-in: there it comes from
// std::source_location where the standard has it, and a C++17 file reports lines alone.
#if defined(__has_builtin)
#if __has_builtin(__builtin_COLUMN)
#define RUNNER_GTEST_COLUMN_() __builtin_COLUMN()
#endif
#endif
#ifndef RUNNER_GTEST_COLUMN_
#if __cplusplus >= 202002L && __has_include(<source_location>)
#include <source_location>
// The cast is needed because column() returns an unsigned type, which can't go into an int inside
// braces without a narrowing error.
#define RUNNER_GTEST_COLUMN_() static_cast<int>(::std::source_location::current().column())
#else
// Stands for an unknown column, the same value that ADD_FAILURE_AT passes.
#define RUNNER_GTEST_COLUMN_() 0
#endif
#endif

// The assertions. Each name is an object-like macro whose own tokens take the source position,
// which GCC and Clang give alike, followed by a function-like macro that takes the arguments.
// An EXPECT_ records the failure and goes on; an ASSERT_ records it and returns from the
// current function, so that it stands in functions returning void. Each takes `<< message`.

// clang-format off
// The switch keeps an `else` after the assertion from binding to its inner `if`.
#define RUNNER_GTEST_AT_                                                                    \
    switch (0) case 0: default:                                                             \
    if (const ::runner::gtest::SourcePlace runner_gtest_place =                             \
            {__builtin_FILE(), __builtin_LINE(), RUNNER_GTEST_COLUMN_()}; false) {}     \
    else

// Success takes the empty branch, and failure reaches the `else`, which ends in an open
// expression. Since << binds tighter than =, in `EXPECT_TRUE(x) << "why"` the text is streamed
// into the Message first and the finished Message is then assigned to the helper. The streamed
// operands are evaluated only on failure. Declaring the result in the `if` keeps it alive in the
// `else`, where the helper receives a pointer to its text.
#define RUNNER_GTEST_NONFATAL_(result)                                                      \
    if (const ::testing::AssertionResult runner_gtest_result = (result)) {}                 \
    else ::runner::gtest::AssertHelper(runner_gtest_place, false, runner_gtest_result.message()) \
        = ::testing::Message()

// Differs from the nonfatal form in the `true` passed to the helper and in the `return`. The whole
// assignment is the returned expression, so the message is still streamed and recorded before the
// function is left.
#define RUNNER_GTEST_FATAL_(result)                                                         \
    if (const ::testing::AssertionResult runner_gtest_result = (result)) {}                 \
    else return ::runner::gtest::AssertHelper(runner_gtest_place, true,                     \
                                              runner_gtest_result.message())                \
        = ::testing::Message()

// Variadic, so a condition with a bare comma such as `std::is_same<A, B>::value` arrives whole,
// and the parentheses around it keep it a single argument of check_boolean. The # is applied right
// here, so the recorded text is the condition as written, with its macros unexpanded. The last
// argument is the value the condition should have.
#define RUNNER_GTEST_EXPECT_TRUE_(...) RUNNER_GTEST_NONFATAL_(                               \
    ::runner::gtest::check_boolean(#__VA_ARGS__, (__VA_ARGS__), true))
#define RUNNER_GTEST_EXPECT_FALSE_(...) RUNNER_GTEST_NONFATAL_(                              \
    ::runner::gtest::check_boolean(#__VA_ARGS__, (__VA_ARGS__), false))
#define RUNNER_GTEST_ASSERT_TRUE_(...) RUNNER_GTEST_FATAL_(                                  \
    ::runner::gtest::check_boolean(#__VA_ARGS__, (__VA_ARGS__), true))
#define RUNNER_GTEST_ASSERT_FALSE_(...) RUNNER_GTEST_FATAL_(                                 \
    ::runner::gtest::check_boolean(#__VA_ARGS__, (__VA_ARGS__), false))

// `kind` is pasted into a macro name and has to be NONFATAL or FATAL. Each operand appears twice,
// but # only makes text of it, so it is evaluated once. The operands have passed through another
// macro by now, so their text shows macros expanded: with LIMIT defined as 3, `EXPECT_EQ(x,
// LIMIT)` records "3".
#define RUNNER_GTEST_BINARY_(kind, check, a, b)                                             \
    RUNNER_GTEST_##kind##_(::runner::gtest::check(#a, #b, a, b))
#define RUNNER_GTEST_EXPECT_EQ_(a, b) RUNNER_GTEST_BINARY_(NONFATAL, check_equal, a, b)
#define RUNNER_GTEST_EXPECT_NE_(a, b) RUNNER_GTEST_BINARY_(NONFATAL, check_not_equal, a, b)
#define RUNNER_GTEST_EXPECT_LT_(a, b) RUNNER_GTEST_BINARY_(NONFATAL, check_less, a, b)
#define RUNNER_GTEST_EXPECT_LE_(a, b) RUNNER_GTEST_BINARY_(NONFATAL, check_less_equal, a, b)
#define RUNNER_GTEST_EXPECT_GT_(a, b) RUNNER_GTEST_BINARY_(NONFATAL, check_greater, a, b)
#define RUNNER_GTEST_EXPECT_GE_(a, b) RUNNER_GTEST_BINARY_(NONFATAL, check_greater_equal, a, b)
// The ASSERT_ forms use the same checks as the EXPECT_ forms, so a change to a check reaches both.
#define RUNNER_GTEST_ASSERT_EQ_(a, b) RUNNER_GTEST_BINARY_(FATAL, check_equal, a, b)
#define RUNNER_GTEST_ASSERT_NE_(a, b) RUNNER_GTEST_BINARY_(FATAL, check_not_equal, a, b)
#define RUNNER_GTEST_ASSERT_LT_(a, b) RUNNER_GTEST_BINARY_(FATAL, check_less, a, b)
#define RUNNER_GTEST_ASSERT_LE_(a, b) RUNNER_GTEST_BINARY_(FATAL, check_less_equal, a, b)
#define RUNNER_GTEST_ASSERT_GT_(a, b) RUNNER_GTEST_BINARY_(FATAL, check_greater, a, b)
#define RUNNER_GTEST_ASSERT_GE_(a, b) RUNNER_GTEST_BINARY_(FATAL, check_greater_equal, a, b)

// `equal` says whether the strings should be equal, and `ignoring_case` how they are compared.
// STRCASENE thus passes false, true: the strings should differ even when case is ignored.
#define RUNNER_GTEST_STRINGS_(kind, a, b, equal, ignoring_case)                             \
    RUNNER_GTEST_##kind##_(::runner::gtest::check_c_strings(#a, #b, a, b, equal, ignoring_case))
#define RUNNER_GTEST_EXPECT_STREQ_(a, b) RUNNER_GTEST_STRINGS_(NONFATAL, a, b, true, false)
#define RUNNER_GTEST_EXPECT_STRNE_(a, b) RUNNER_GTEST_STRINGS_(NONFATAL, a, b, false, false)
#define RUNNER_GTEST_EXPECT_STRCASEEQ_(a, b) RUNNER_GTEST_STRINGS_(NONFATAL, a, b, true, true)
#define RUNNER_GTEST_EXPECT_STRCASENE_(a, b) RUNNER_GTEST_STRINGS_(NONFATAL, a, b, false, true)
#define RUNNER_GTEST_ASSERT_STREQ_(a, b) RUNNER_GTEST_STRINGS_(FATAL, a, b, true, false)
#define RUNNER_GTEST_ASSERT_STRNE_(a, b) RUNNER_GTEST_STRINGS_(FATAL, a, b, false, false)
#define RUNNER_GTEST_ASSERT_STRCASEEQ_(a, b) RUNNER_GTEST_STRINGS_(FATAL, a, b, true, true)
#define RUNNER_GTEST_ASSERT_STRCASENE_(a, b) RUNNER_GTEST_STRINGS_(FATAL, a, b, false, true)

// The type is given as an explicit template argument and not deduced from the operands, so the
// macro's name decides between float and double.
#define RUNNER_GTEST_FLOATS_(kind, type, a, b)                                              \
    RUNNER_GTEST_##kind##_(::runner::gtest::check_float_equal<type>(#a, #b, a, b))
#define RUNNER_GTEST_EXPECT_FLOAT_EQ_(a, b) RUNNER_GTEST_FLOATS_(NONFATAL, float, a, b)
#define RUNNER_GTEST_EXPECT_DOUBLE_EQ_(a, b) RUNNER_GTEST_FLOATS_(NONFATAL, double, a, b)
#define RUNNER_GTEST_ASSERT_FLOAT_EQ_(a, b) RUNNER_GTEST_FLOATS_(FATAL, float, a, b)
#define RUNNER_GTEST_ASSERT_DOUBLE_EQ_(a, b) RUNNER_GTEST_FLOATS_(FATAL, double, a, b)
// The tolerance is passed as text too, so that the check has its source form as well as its value.
#define RUNNER_GTEST_EXPECT_NEAR_(a, b, tolerance)                                          \
    RUNNER_GTEST_NONFATAL_(::runner::gtest::check_near(#a, #b, #tolerance, a, b, tolerance))
#define RUNNER_GTEST_ASSERT_NEAR_(a, b, tolerance)                                          \
    RUNNER_GTEST_FATAL_(::runner::gtest::check_near(#a, #b, #tolerance, a, b, tolerance))

// The braces gather the argument texts into one list, so check_predicate receives any supported
// number of them as a single parameter, followed by the predicate and the values themselves.
#define RUNNER_GTEST_PRED_(kind, predicate, ...)                                            \
    RUNNER_GTEST_##kind##_(::runner::gtest::check_predicate(                                \
        #predicate, {RUNNER_GTEST_TEXTS_(__VA_ARGS__)}, predicate, __VA_ARGS__))
// Makes a comma-separated list of string literals, one per argument, for 1 to 5 arguments. The
// descending numbers place the count in the sixth position: `x, y, 5, 4, 3, 2, 1` has 2 there, so
// RUNNER_GTEST_TEXTS_2_ is chosen and gives "x", "y".
#define RUNNER_GTEST_TEXTS_(...) RUNNER_GTEST_TEXTS_N_(__VA_ARGS__, 5, 4, 3, 2, 1)(__VA_ARGS__)
// Yields just the name of a macro; the second pair of parentheses in RUNNER_GTEST_TEXTS_ then
// calls it with the original arguments.
#define RUNNER_GTEST_TEXTS_N_(a, b, c, d, e, n, ...) RUNNER_GTEST_TEXTS_##n##_
#define RUNNER_GTEST_TEXTS_1_(a) #a
#define RUNNER_GTEST_TEXTS_2_(a, b) #a, #b
#define RUNNER_GTEST_TEXTS_3_(a, b, c) #a, #b, #c
#define RUNNER_GTEST_TEXTS_4_(a, b, c, d) #a, #b, #c, #d
#define RUNNER_GTEST_TEXTS_5_(a, b, c, d, e) #a, #b, #c, #d, #e
#define RUNNER_GTEST_EXPECT_PRED_(predicate, ...) RUNNER_GTEST_PRED_(NONFATAL, predicate, __VA_ARGS__)
#define RUNNER_GTEST_ASSERT_PRED_(predicate, ...) RUNNER_GTEST_PRED_(FATAL, predicate, __VA_ARGS__)
// Calls `format` with all the texts first and then all the values, as in `format("a", "b", a, b)`.
// Its return value becomes the result directly, with no check function in between.
#define RUNNER_GTEST_EXPECT_PRED_FORMAT_(format, ...)                                       \
    RUNNER_GTEST_NONFATAL_(format(RUNNER_GTEST_TEXTS_(__VA_ARGS__), __VA_ARGS__))
#define RUNNER_GTEST_ASSERT_PRED_FORMAT_(format, ...)                                       \
    RUNNER_GTEST_FATAL_(format(RUNNER_GTEST_TEXTS_(__VA_ARGS__), __VA_ARGS__))

// Works in three stages tied together by conditions that are always false. The first `if` saves
// the count of fatal failures, the second runs the statement, and the last `else` compares the
// count with the saved one. The order matters, since a count taken after the statement would hide
// its failures. The statement runs in a lambda without a return value, so an ASSERT_ inside it
// leaves only the lambda and the comparison still takes place.
#define RUNNER_GTEST_NO_FATAL_FAILURE_(kind, ...)                                           \
    if (const ::std::size_t runner_gtest_fatal_before = ::runner::gtest::fatal_failures();  \
            false) {}                                                                      \
    else if ([&] { __VA_ARGS__; }(), false) {}                                             \
    else RUNNER_GTEST_##kind##_(::runner::gtest::check_no_new_fatal_failure(                \
        #__VA_ARGS__, runner_gtest_fatal_before))

#ifdef __cpp_exceptions
// A lambda called on the spot turns the try block into an expression, which the result macros
// need. Capturing by reference lets the statement use and change the caller's variables. The
// handler for `type` also accepts classes derived from it and has to come before the catch-all.
// Getting past the try block means nothing was thrown, which is a failure too. The lambda returns
// an AssertionResult, so an ASSERT_ can't stand directly in the statement.
#define RUNNER_GTEST_THROW_RESULT_(statement, type)                                         \
    [&]() -> ::testing::AssertionResult {                                                   \
        try {                                                                               \
            statement;                                                                      \
        } catch (const type&) {                                                             \
            return ::testing::AssertionSuccess();                                           \
        } catch (...) {                                                                     \
            return ::runner::gtest::failure(::runner::gtest::throw_other_message(           \
                #statement, #type, ::runner::gtest::current_exception_type(),               \
                ::runner::gtest::current_exception_description(),                           \
                ::runner::gtest::current_exception_is_std()));                              \
        }                                                                                   \
        return ::runner::gtest::failure(                                                    \
            ::runner::gtest::throw_nothing_message(#statement, #type));                     \
    }()
// No handler for a particular type is needed, as whatever is thrown means success; only reaching
// the end of the statement fails.
#define RUNNER_GTEST_ANY_THROW_RESULT_(statement)                                           \
    [&]() -> ::testing::AssertionResult {                                                   \
        try {                                                                               \
            statement;                                                                      \
        } catch (...) {                                                                     \
            return ::testing::AssertionSuccess();                                           \
        }                                                                                   \
        return ::runner::gtest::failure(::runner::gtest::any_throw_message(#statement));    \
    }()
// The reverse of the previous macro: finishing normally is the success. The details of the
// exception are read inside the handler, because only there is it the current exception.
#define RUNNER_GTEST_NO_THROW_RESULT_(statement)                                            \
    [&]() -> ::testing::AssertionResult {                                                   \
        try {                                                                               \
            statement;                                                                      \
        } catch (...) {                                                                     \
            return ::runner::gtest::failure(::runner::gtest::no_throw_message(              \
                #statement, ::runner::gtest::current_exception_type(),                      \
                ::runner::gtest::current_exception_description(),                           \
                ::runner::gtest::current_exception_is_std()));                              \
        }                                                                                   \
        return ::testing::AssertionSuccess();                                               \
    }()
// `statement` and `type` are separate parameters, so a comma outside parentheses in either one
// splits it. A type such as `std::pair<int, int>` needs an alias.
#define RUNNER_GTEST_EXPECT_THROW_(statement, type)                                         \
    RUNNER_GTEST_NONFATAL_(RUNNER_GTEST_THROW_RESULT_(statement, type))
#define RUNNER_GTEST_ASSERT_THROW_(statement, type)                                         \
    RUNNER_GTEST_FATAL_(RUNNER_GTEST_THROW_RESULT_(statement, type))
#define RUNNER_GTEST_EXPECT_ANY_THROW_(statement)                                           \
    RUNNER_GTEST_NONFATAL_(RUNNER_GTEST_ANY_THROW_RESULT_(statement))
#define RUNNER_GTEST_ASSERT_ANY_THROW_(statement)                                           \
    RUNNER_GTEST_FATAL_(RUNNER_GTEST_ANY_THROW_RESULT_(statement))
#define RUNNER_GTEST_EXPECT_NO_THROW_(statement)                                            \
    RUNNER_GTEST_NONFATAL_(RUNNER_GTEST_NO_THROW_RESULT_(statement))
#define RUNNER_GTEST_ASSERT_NO_THROW_(statement)                                            \
    RUNNER_GTEST_FATAL_(RUNNER_GTEST_NO_THROW_RESULT_(statement))
#endif

// Always fatal, with no condition to test: the `return` leaves the current function once the
// streamed message is recorded.
#define GTEST_FAIL() RUNNER_GTEST_AT_                                                       \
    return ::runner::gtest::AssertHelper(runner_gtest_place, true, "Failed") = ::testing::Message()
// Accepts a streamed message like the others but passes no place, so it has no need of
// RUNNER_GTEST_AT_.
#define GTEST_SUCCEED() ::runner::gtest::SuccessHelper() = ::testing::Message()
// Records a failure and lets the function continue, unlike GTEST_FAIL.
#define ADD_FAILURE() RUNNER_GTEST_AT_                                                      \
    ::runner::gtest::AssertHelper(runner_gtest_place, false, "Failed") = ::testing::Message()
// The caller supplies the file and line, so RUNNER_GTEST_AT_ is left out.
#define ADD_FAILURE_AT(file, line)                                                          \
    ::runner::gtest::AssertHelper(::runner::gtest::SourcePlace{file, line, 0}, false, "Failed") \
        = ::testing::Message()
// Declares a named object that lasts until the end of the enclosing block. RUNNER_GTEST_AT_ can't
// be used here, because the object would end with its `if` statement. The line number in the name
// lets one block hold several traces, as long as each is on its own line. The message becomes text
// at once, so later changes to the values it shows have no effect on it.
#define SCOPED_TRACE(message)                                                               \
    const ::runner::gtest::ScopedTrace RUNNER_GTEST_CONCAT_(runner_gtest_trace_, __LINE__)( \
        __FILE__, __LINE__, (::testing::Message() << (message)).GetString())
#define RUNNER_GTEST_CONCAT_(a, b) RUNNER_GTEST_CONCAT_INNER_(a, b)
#define RUNNER_GTEST_CONCAT_INNER_(a, b) a##b

// The public names take no parameters themselves. After the replacement, the inner macro's name
// stands right before the caller's parentheses and is expanded together with them. As object-like
// macros they are also replaced wherever the bare name appears, even without arguments.
#define EXPECT_TRUE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_TRUE_
#define EXPECT_FALSE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_FALSE_
#define ASSERT_TRUE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_TRUE_
#define ASSERT_FALSE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_FALSE_
#define EXPECT_EQ RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_EQ_
#define EXPECT_NE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_NE_
#define EXPECT_LT RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_LT_
#define EXPECT_LE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_LE_
#define EXPECT_GT RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_GT_
#define EXPECT_GE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_GE_
// These six comparisons carry a GTEST_ prefix because their short names are optional and defined
// at the end.
#define GTEST_ASSERT_EQ RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_EQ_
#define GTEST_ASSERT_NE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_NE_
#define GTEST_ASSERT_LT RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_LT_
#define GTEST_ASSERT_LE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_LE_
#define GTEST_ASSERT_GT RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_GT_
#define GTEST_ASSERT_GE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_GE_
#define EXPECT_STREQ RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_STREQ_
#define EXPECT_STRNE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_STRNE_
#define EXPECT_STRCASEEQ RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_STRCASEEQ_
#define EXPECT_STRCASENE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_STRCASENE_
#define ASSERT_STREQ RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_STREQ_
#define ASSERT_STRNE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_STRNE_
#define ASSERT_STRCASEEQ RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_STRCASEEQ_
#define ASSERT_STRCASENE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_STRCASENE_
#define EXPECT_FLOAT_EQ RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_FLOAT_EQ_
#define EXPECT_DOUBLE_EQ RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_DOUBLE_EQ_
#define ASSERT_FLOAT_EQ RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_FLOAT_EQ_
#define ASSERT_DOUBLE_EQ RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_DOUBLE_EQ_
#define EXPECT_NEAR RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_NEAR_
#define ASSERT_NEAR RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_NEAR_
// The digit in these names plays no part in the expansion. The number of arguments is counted by
// RUNNER_GTEST_TEXTS_, so all five share one inner macro.
#define EXPECT_PRED1 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_
#define EXPECT_PRED2 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_
#define EXPECT_PRED3 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_
#define EXPECT_PRED4 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_
#define EXPECT_PRED5 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_
#define ASSERT_PRED1 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_
#define ASSERT_PRED2 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_
#define ASSERT_PRED3 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_
#define ASSERT_PRED4 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_
#define ASSERT_PRED5 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_
// As with the plain predicates, the five names share one inner macro, but here the first argument
// is a function that returns the result itself.
#define EXPECT_PRED_FORMAT1 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_FORMAT_
#define EXPECT_PRED_FORMAT2 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_FORMAT_
#define EXPECT_PRED_FORMAT3 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_FORMAT_
#define EXPECT_PRED_FORMAT4 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_FORMAT_
#define EXPECT_PRED_FORMAT5 RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_PRED_FORMAT_
#define ASSERT_PRED_FORMAT1 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_FORMAT_
#define ASSERT_PRED_FORMAT2 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_FORMAT_
#define ASSERT_PRED_FORMAT3 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_FORMAT_
#define ASSERT_PRED_FORMAT4 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_FORMAT_
#define ASSERT_PRED_FORMAT5 RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_PRED_FORMAT_
#ifdef __cpp_exceptions
// Defined only when exceptions are enabled, like the inner macros they name.
#define EXPECT_THROW RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_THROW_
#define ASSERT_THROW RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_THROW_
#define EXPECT_ANY_THROW RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_ANY_THROW_
#define ASSERT_ANY_THROW RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_ANY_THROW_
#define EXPECT_NO_THROW RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_NO_THROW_
#define ASSERT_NO_THROW RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_NO_THROW_
#endif
#define EXPECT_NO_FATAL_FAILURE RUNNER_GTEST_AT_ RUNNER_GTEST_EXPECT_NO_FATAL_FAILURE_
#define ASSERT_NO_FATAL_FAILURE RUNNER_GTEST_AT_ RUNNER_GTEST_ASSERT_NO_FATAL_FAILURE_
// May follow the names that use it, since a macro's replacement is looked up where it is used and
// not where it is defined. The statement is variadic so that it may contain commas.
#define RUNNER_GTEST_EXPECT_NO_FATAL_FAILURE_(...) RUNNER_GTEST_NO_FATAL_FAILURE_(NONFATAL, __VA_ARGS__)
#define RUNNER_GTEST_ASSERT_NO_FATAL_FAILURE_(...) RUNNER_GTEST_NO_FATAL_FAILURE_(FATAL, __VA_ARGS__)

#if !GTEST_DONT_DEFINE_FAIL
// An undefined name counts as 0 in #if, so the short names exist by default. Code with its own
// FAIL defines GTEST_DONT_DEFINE_FAIL as 1 before including this header and uses GTEST_FAIL. The
// switches below work the same way.
#define FAIL() GTEST_FAIL()
#endif
#if !GTEST_DONT_DEFINE_SUCCEED
#define SUCCEED() GTEST_SUCCEED()
#endif
#if !GTEST_DONT_DEFINE_ASSERT_EQ
// Also without parameters, so the source place is still that of the name the caller wrote.
#define ASSERT_EQ GTEST_ASSERT_EQ
#endif
#if !GTEST_DONT_DEFINE_ASSERT_NE
#define ASSERT_NE GTEST_ASSERT_NE
#endif
#if !GTEST_DONT_DEFINE_ASSERT_LT
#define ASSERT_LT GTEST_ASSERT_LT
#endif
#if !GTEST_DONT_DEFINE_ASSERT_LE
#define ASSERT_LE GTEST_ASSERT_LE
#endif
#if !GTEST_DONT_DEFINE_ASSERT_GT
#define ASSERT_GT GTEST_ASSERT_GT
#endif
#if !GTEST_DONT_DEFINE_ASSERT_GE
#define ASSERT_GE GTEST_ASSERT_GE
#endif
// clang-format on
