#pragma once

// The preprocessor's repetition, over the items of a table marker:
// RUNNER_PP_FOR_EACH(macro, context, items...) gives macro(context, item) for every item, up to
// 342 of them (what the rescans below allow for the two passes of a table marker); more leave
// unexpanded tokens behind, a compile error. An item is a row, "(label, values...)", or a
// modifier such as ignore("why"), told apart by RUNNER_PP_IS_ROW.

// Each level rescans four times what the level below does; every rescan takes one step.
#define RUNNER_PP_EXPAND(...) \
    RUNNER_PP_EXPAND4(RUNNER_PP_EXPAND4(RUNNER_PP_EXPAND4(RUNNER_PP_EXPAND4(__VA_ARGS__))))
#define RUNNER_PP_EXPAND4(...) \
    RUNNER_PP_EXPAND3(RUNNER_PP_EXPAND3(RUNNER_PP_EXPAND3(RUNNER_PP_EXPAND3(__VA_ARGS__))))
#define RUNNER_PP_EXPAND3(...) \
    RUNNER_PP_EXPAND2(RUNNER_PP_EXPAND2(RUNNER_PP_EXPAND2(RUNNER_PP_EXPAND2(__VA_ARGS__))))
#define RUNNER_PP_EXPAND2(...) \
    RUNNER_PP_EXPAND1(RUNNER_PP_EXPAND1(RUNNER_PP_EXPAND1(RUNNER_PP_EXPAND1(__VA_ARGS__))))
#define RUNNER_PP_EXPAND1(...) __VA_ARGS__

#define RUNNER_PP_PARENS ()
#define RUNNER_PP_FOR_EACH(macro, context, ...) \
    __VA_OPT__(RUNNER_PP_EXPAND(RUNNER_PP_FOR_EACH_STEP(macro, context, __VA_ARGS__)))
#define RUNNER_PP_FOR_EACH_STEP(macro, context, item, ...) \
    macro(context, item)                                   \
        __VA_OPT__(RUNNER_PP_FOR_EACH_AGAIN RUNNER_PP_PARENS(macro, context, __VA_ARGS__))
#define RUNNER_PP_FOR_EACH_AGAIN() RUNNER_PP_FOR_EACH_STEP

#define RUNNER_PP_CAT(a, b) RUNNER_PP_CAT_(a, b)
#define RUNNER_PP_CAT_(a, b) a##b

// 1 for an item in parentheses, 0 for anything else.
#define RUNNER_PP_IS_ROW(item) RUNNER_PP_SECOND(RUNNER_PP_ROW_PROBE item, 0, ~)
#define RUNNER_PP_ROW_PROBE(...) ~, 1
#define RUNNER_PP_SECOND(...) RUNNER_PP_SECOND_(__VA_ARGS__)
#define RUNNER_PP_SECOND_(first, second, ...) second

// Of a row (label, values...): the label, and the values in parentheses.
#define RUNNER_PP_ROW_LABEL(label, ...) label
#define RUNNER_PP_ROW_VALUES(label, ...) (__VA_ARGS__)
#define RUNNER_PP_UNPAREN(...) __VA_ARGS__
// The text of its argument after expansion, which a # in the caller would not give.
#define RUNNER_PP_STRING(text) #text
#define RUNNER_PP_COMMA_VALUES(...) __VA_OPT__(, ) __VA_ARGS__
