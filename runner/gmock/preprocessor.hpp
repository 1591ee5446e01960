/*
 * Builds small computations out of macro expansion alone. Most of the work is done by laying the
 * caller's arguments in front of a fixed list and picking whatever lands in one set position.
 * Counting rests on that pick together with an emptiness test, and FOR_EACH_I pastes the count
 * onto a name to choose the expansion for that many arguments. Counting and repeating work for at
 * most 16 arguments. Several macros come in pairs because an operand of ## is not expanded first,
 * so an outer macro has to expand it before an inner one pastes it.
 */
#pragma once

// Preprocessor steps of the mock and matcher macros: counting arguments (none included),
// removing a pair of parentheses, and repeating a step over arguments with their index.

#define RUNNER_PP_CAT(a, b) RUNNER_PP_CAT_(a, b)
// Pastes its operands exactly as they arrive, so callers go through RUNNER_PP_CAT, which expands
// them first. Used directly with RUNNER_PP_COUNT(x), it would paste the macro's name and not the
// number.
#define RUNNER_PP_CAT_(a, b) a##b
#define RUNNER_PP_EXPAND(...) __VA_ARGS__

// `(a, b)` becomes `a, b`; `a` stays `a`.
#define RUNNER_PP_UNPAREN(x) RUNNER_PP_UNPAREN_DONE_(RUNNER_PP_UNPAREN_PROBE_ x)
// Runs only when `x` starts with a parenthesis, and puts its own name back in front of the
// contents. `(a, b)` gives `PROBE_ a, b`, while a plain `a` leaves `PROBE_ a` untouched, so both
// cases reach the next step with one leading PROBE_ token.
#define RUNNER_PP_UNPAREN_PROBE_(...) RUNNER_PP_UNPAREN_PROBE_ __VA_ARGS__
// This extra level lets the probe expand before the paste in DONE_2_, where ## would hold it back.
#define RUNNER_PP_UNPAREN_DONE_(...) RUNNER_PP_UNPAREN_DONE_2_(__VA_ARGS__)
// Pastes GONE_ onto the leading probe token. The resulting name is defined as nothing, so just the
// contents remain.
#define RUNNER_PP_UNPAREN_DONE_2_(...) RUNNER_PP_UNPAREN_GONE_##__VA_ARGS__
#define RUNNER_PP_UNPAREN_GONE_RUNNER_PP_UNPAREN_PROBE_

// Gives its 17th argument. Callers put their own arguments first, which shifts the list after them
// to the right by that many places.
#define RUNNER_PP_ARG_N_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, n, \
                         ...)                                                                      \
    n
// Counts 1 to 16 arguments. With `a, b` the 17th place falls on the 15th number of the descending
// list, which is 2. No arguments at all count as one empty argument and give 1, which is why
// RUNNER_PP_COUNT tests for emptiness first. The final `~` keeps something in the variadic part.
#define RUNNER_PP_NARG_(...) \
    RUNNER_PP_EXPAND(        \
        RUNNER_PP_ARG_N_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, ~))
// Gives 0 for a single argument, even an empty one, and 1 for 2 to 16: one argument puts the 0 in
// the 17th place, and each further argument moves a 1 there.
#define RUNNER_PP_HAS_COMMA(...) \
    RUNNER_PP_EXPAND(            \
        RUNNER_PP_ARG_N_(__VA_ARGS__, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, ~))
// Turns into a comma when a parenthesis follows it, so that RUNNER_PP_HAS_COMMA can detect the
// parenthesis.
#define RUNNER_PP_TRIGGER_PAREN_(...) ,
// 1 when the arguments are nothing at all.
#define RUNNER_PP_IS_EMPTY(...)                                                    \
    RUNNER_PP_IS_EMPTY_(RUNNER_PP_HAS_COMMA(__VA_ARGS__),                          \
                        RUNNER_PP_HAS_COMMA(RUNNER_PP_TRIGGER_PAREN_ __VA_ARGS__), \
                        RUNNER_PP_HAS_COMMA(__VA_ARGS__()),                        \
                        RUNNER_PP_HAS_COMMA(RUNNER_PP_TRIGGER_PAREN_ __VA_ARGS__()))
// Expands the four probes to digits before the next macro pastes them into a name.
#define RUNNER_PP_IS_EMPTY_(a, b, c, d) RUNNER_PP_IS_EMPTY_2_(a, b, c, d)
// Nothing at all gives 0, 0, 0, 1: a comma appears only when the trigger meets the added `()`.
// That forms CASE_0001, which is a comma, so the result is 1. `int` gives 0000 and `(a)` gives
// 0101; neither name is defined, so each stays a single token and the result is 0.
#define RUNNER_PP_IS_EMPTY_2_(a, b, c, d) RUNNER_PP_HAS_COMMA(RUNNER_PP_IS_EMPTY_CASE_##a##b##c##d)
#define RUNNER_PP_IS_EMPTY_CASE_0001 ,

// The number of arguments, 0 for none.
#define RUNNER_PP_COUNT(...) \
    RUNNER_PP_CAT(RUNNER_PP_COUNT_IF_EMPTY_, RUNNER_PP_IS_EMPTY(__VA_ARGS__))(__VA_ARGS__)
// Takes the arguments and drops them, since the call in RUNNER_PP_COUNT passes them whichever
// branch is chosen.
#define RUNNER_PP_COUNT_IF_EMPTY_1(...) 0
#define RUNNER_PP_COUNT_IF_EMPTY_0(...) RUNNER_PP_NARG_(__VA_ARGS__)

// Nothing for index 0 and a comma for 1 to 16. A step that begins with it produces a separated
// list without a leading comma: `a0 , a1 , a2`. The index has to expand to a plain number, because
// it becomes part of a macro name.
#define RUNNER_PP_COMMA_IF(i) RUNNER_PP_CAT(RUNNER_PP_COMMA_IF_, i)
#define RUNNER_PP_COMMA_IF_0
#define RUNNER_PP_COMMA_IF_1 ,
#define RUNNER_PP_COMMA_IF_2 ,
#define RUNNER_PP_COMMA_IF_3 ,
#define RUNNER_PP_COMMA_IF_4 ,
#define RUNNER_PP_COMMA_IF_5 ,
#define RUNNER_PP_COMMA_IF_6 ,
#define RUNNER_PP_COMMA_IF_7 ,
#define RUNNER_PP_COMMA_IF_8 ,
#define RUNNER_PP_COMMA_IF_9 ,
#define RUNNER_PP_COMMA_IF_10 ,
#define RUNNER_PP_COMMA_IF_11 ,
#define RUNNER_PP_COMMA_IF_12 ,
#define RUNNER_PP_COMMA_IF_13 ,
#define RUNNER_PP_COMMA_IF_14 ,
#define RUNNER_PP_COMMA_IF_15 ,
#define RUNNER_PP_COMMA_IF_16 ,

// step(i, data, argument) for each argument, in order.
#define RUNNER_PP_FOR_EACH_I(step, data, ...) \
    RUNNER_PP_CAT(RUNNER_PP_FOR_EACH_I_, RUNNER_PP_COUNT(__VA_ARGS__))(step, data, __VA_ARGS__)
// The variadic part absorbs the empty argument that RUNNER_PP_FOR_EACH_I still passes after `data`
// when there are none.
#define RUNNER_PP_FOR_EACH_I_0(step, data, ...)
#define RUNNER_PP_FOR_EACH_I_1(step, data, a0) step(0, data, a0)
// The steps follow one another with nothing between them, so a step supplies its own separators. A
// step can't use RUNNER_PP_FOR_EACH_I itself, because a macro is not expanded again inside its own
// expansion.
#define RUNNER_PP_FOR_EACH_I_2(step, data, a0, a1) step(0, data, a0) step(1, data, a1)
#define RUNNER_PP_FOR_EACH_I_3(step, data, a0, a1, a2) \
    step(0, data, a0) step(1, data, a1) step(2, data, a2)
#define RUNNER_PP_FOR_EACH_I_4(step, data, a0, a1, a2, a3) \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3)
#define RUNNER_PP_FOR_EACH_I_5(step, data, a0, a1, a2, a3, a4) \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)
#define RUNNER_PP_FOR_EACH_I_6(step, data, a0, a1, a2, a3, a4, a5)                            \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4) \
        step(5, data, a5)
#define RUNNER_PP_FOR_EACH_I_7(step, data, a0, a1, a2, a3, a4, a5, a6)                        \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4) \
        step(5, data, a5) step(6, data, a6)
#define RUNNER_PP_FOR_EACH_I_8(step, data, a0, a1, a2, a3, a4, a5, a6, a7)                    \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4) \
        step(5, data, a5) step(6, data, a6) step(7, data, a7)
#define RUNNER_PP_FOR_EACH_I_9(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8)                \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4) \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8)
#define RUNNER_PP_FOR_EACH_I_10(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)           \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4) \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9)
#define RUNNER_PP_FOR_EACH_I_11(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)          \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)     \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9) \
            step(10, data, a10)
#define RUNNER_PP_FOR_EACH_I_12(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)     \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)     \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9) \
            step(10, data, a10) step(11, data, a11)
#define RUNNER_PP_FOR_EACH_I_13(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)      \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9)  \
            step(10, data, a10) step(11, data, a11) step(12, data, a12)
#define RUNNER_PP_FOR_EACH_I_14(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, \
                                a13)                                                               \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)      \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9)  \
            step(10, data, a10) step(11, data, a11) step(12, data, a12) step(13, data, a13)
#define RUNNER_PP_FOR_EACH_I_15(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, \
                                a13, a14)                                                          \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)      \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9)  \
            step(10, data, a10) step(11, data, a11) step(12, data, a12) step(13, data, a13)        \
                step(14, data, a14)
// The longest form. Raising the limit means extending this family, the COMMA_IF_ names and both
// lists given to RUNNER_PP_ARG_N_ together.
#define RUNNER_PP_FOR_EACH_I_16(step, data, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, \
                                a13, a14, a15)                                                     \
    step(0, data, a0) step(1, data, a1) step(2, data, a2) step(3, data, a3) step(4, data, a4)      \
        step(5, data, a5) step(6, data, a6) step(7, data, a7) step(8, data, a8) step(9, data, a9)  \
            step(10, data, a10) step(11, data, a11) step(12, data, a12) step(13, data, a13)        \
                step(14, data, a14) step(15, data, a15)
