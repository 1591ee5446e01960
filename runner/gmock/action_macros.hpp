/*
 * Turns a braced body in a test into an action object that a mock can run. ACTION and the ACTION_P
 * family each generate a struct derived from TypedActionTag, a factory function that returns it,
 * and the header of the member function whose body the user then writes. When the action runs, the
 * generated perform<R>() hands the call's arguments to call_action_body(), which fills the list up
 * to ten and calls gmock_body(). The body therefore has one fixed signature whatever function is
 * mocked, and names that it does not use cost nothing but a maybe_unused parameter.
 */
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "runner/gmock/actions.hpp"
#include "runner/gmock/matcher_macros.hpp"
#include "runner/gmock/preprocessor.hpp"

// ACTION(name) and ACTION_P to ACTION_P10: an action written as a body that sees the call's
// arguments as arg0 to arg9 (and their types arg0_type...), all of them as `args`, and the
// function's return_type.
namespace testing::internal {

// What stands for the arguments past the function's last.
struct ExcessiveArgument {};

// Calls the body with exactly ten arguments: the real ones, then one filler for each index in
// `pads`. For a function of two arguments `pads` is 0 to 7, so arg0 and arg1 are real and arg2 to
// arg9 are ExcessiveArgument. The body sees argN as a const reference, while the tuple `args`
// holds plain references, so a body that must change an argument does it through
// std::get<N>(args).
template <typename R, typename Impl, typename... Args, std::size_t... pads>
R call_action_body(const Impl& impl, std::index_sequence<pads...>, Args&... args) {
    // One object serves for all fillers, since each is passed by reference. It lives until the
    // body has returned.
    ExcessiveArgument excess;
    // `(void(pads), excess)` uses the index just to repeat `excess`; the cast to void rules out an
    // overloaded comma. It is an lvalue, so decltype gives ExcessiveArgument& as the type of each
    // filler. The `template` keyword is required because the type of `impl` depends on a template
    // parameter.
    return impl
        .template gmock_body<R, std::tuple<Args&...>, Args..., decltype((void(pads), excess))...>(
            std::tuple<Args&...>(args...), args..., (void(pads), excess)...);
}

}  // namespace testing::internal

// clang-format off
#define RUNNER_GMOCK_ACTION_BODY_DECLARATION_                                                 \
    template <typename return_type, typename args_type, typename arg0_type,                   \
              typename arg1_type, typename arg2_type, typename arg3_type, typename arg4_type, \
              typename arg5_type, typename arg6_type, typename arg7_type, typename arg8_type, \
              typename arg9_type>                                                             \
    return_type gmock_body([[maybe_unused]] const args_type& args,                            \
                           [[maybe_unused]] const arg0_type& arg0,                            \
                           [[maybe_unused]] const arg1_type& arg1,                            \
                           [[maybe_unused]] const arg2_type& arg2,                            \
                           [[maybe_unused]] const arg3_type& arg3,                            \
                           [[maybe_unused]] const arg4_type& arg4,                            \
                           [[maybe_unused]] const arg5_type& arg5,                            \
                           [[maybe_unused]] const arg6_type& arg6,                            \
                           [[maybe_unused]] const arg7_type& arg7,                            \
                           [[maybe_unused]] const arg8_type& arg8,                            \
                           [[maybe_unused]] const arg9_type& arg9) const

// The entry point that Action looks for in a typed action. Arguments come in as lvalues, so Args
// are deduced without references: an int& parameter gives arg0_type int. The assertion gives a
// readable error for eleven arguments, where the unsigned 10 - 11 would wrap to a huge sequence
// length.
#define RUNNER_GMOCK_ACTION_PERFORM_                                                          \
    template <typename R, typename... Args>                                                   \
    R perform(Args&... args) const {                                                          \
        static_assert(sizeof...(Args) <= 10, "an ACTION sees at most 10 arguments");          \
        return ::testing::internal::call_action_body<R>(                                      \
            *this, ::std::make_index_sequence<10 - sizeof...(Args)>(), args...);              \
    }

// Ends in the header of gmock_body() so that the braces after the macro become its body; this
// needs namespace scope, as a member template cannot be defined inside a function. The template
// and parameter lists here must match RUNNER_GMOCK_ACTION_BODY_DECLARATION_ exactly, or the
// definition belongs to no declared member. With ACTION(Next) { return arg0 + 1; } and a mocked
// int(int) called with 4, Next() makes the object, perform<int>() passes arg0 = 4, and the call
// returns 5.
#define ACTION(name)                                                                          \
    struct name##Action_ : ::testing::internal::TypedActionTag {                              \
        RUNNER_GMOCK_ACTION_PERFORM_                                                          \
        RUNNER_GMOCK_ACTION_BODY_DECLARATION_;                                                \
    };                                                                                        \
    inline name##Action_ name() { return {}; }                                                \
    template <typename return_type, typename args_type, typename arg0_type,                   \
              typename arg1_type, typename arg2_type, typename arg3_type, typename arg4_type, \
              typename arg5_type, typename arg6_type, typename arg7_type, typename arg8_type, \
              typename arg9_type>                                                             \
    return_type name##Action_::gmock_body(                                                    \
        [[maybe_unused]] const args_type& args, [[maybe_unused]] const arg0_type& arg0,       \
        [[maybe_unused]] const arg1_type& arg1, [[maybe_unused]] const arg2_type& arg2,       \
        [[maybe_unused]] const arg3_type& arg3, [[maybe_unused]] const arg4_type& arg4,       \
        [[maybe_unused]] const arg5_type& arg5, [[maybe_unused]] const arg6_type& arg6,       \
        [[maybe_unused]] const arg7_type& arg7, [[maybe_unused]] const arg8_type& arg8,       \
        [[maybe_unused]] const arg9_type& arg9) const

// The form with parameters: `params` arrives in parentheses so that its commas do not split it
// into several macro arguments. The struct is a template over the parameter types, so the
// definition of gmock_body() needs two template headers, one for the struct and one for the body.
// In the factory's braces the leading {} initialises the TypedActionTag base, and the values
// follow in member order. As with ACTION, the lists must agree with the declaration, and the body
// is a const member function.
#define RUNNER_GMOCK_ACTION_P_(name, params)                                                  \
    template <RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))> \
    struct name##ActionP_ : ::testing::internal::TypedActionTag {                             \
        RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_MEMBER_, ~, RUNNER_PP_UNPAREN(params))              \
        RUNNER_GMOCK_ACTION_PERFORM_                                                          \
        RUNNER_GMOCK_ACTION_BODY_DECLARATION_;                                                \
    };                                                                                        \
    template <RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))> \
    auto name(RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_VALUE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))) { \
        return name##ActionP_<RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_ARGUMENT_, ~,        \
                                                   RUNNER_PP_UNPAREN(params))>{               \
            {}, RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_VALUE_ARGUMENT_, ~, RUNNER_PP_UNPAREN(params))}; \
    }                                                                                         \
    template <RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_PARAMETER_, ~, RUNNER_PP_UNPAREN(params))> \
    template <typename return_type, typename args_type, typename arg0_type,                   \
              typename arg1_type, typename arg2_type, typename arg3_type, typename arg4_type, \
              typename arg5_type, typename arg6_type, typename arg7_type, typename arg8_type, \
              typename arg9_type>                                                             \
    return_type name##ActionP_<RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_TEMPLATE_ARGUMENT_, ~,       \
                                                    RUNNER_PP_UNPAREN(params))>::gmock_body(  \
        [[maybe_unused]] const args_type& args, [[maybe_unused]] const arg0_type& arg0,       \
        [[maybe_unused]] const arg1_type& arg1, [[maybe_unused]] const arg2_type& arg2,       \
        [[maybe_unused]] const arg3_type& arg3, [[maybe_unused]] const arg4_type& arg4,       \
        [[maybe_unused]] const arg5_type& arg5, [[maybe_unused]] const arg6_type& arg6,       \
        [[maybe_unused]] const arg7_type& arg7, [[maybe_unused]] const arg8_type& arg8,       \
        [[maybe_unused]] const arg9_type& arg9) const

// The digit in each name is the number of parameters, and plain ACTION_P takes one. Each macro
// just wraps its names in parentheses: ACTION_P2(Add, a, b) passes (a, b) as the single argument
// `params`.
#define ACTION_P(name, p0) RUNNER_GMOCK_ACTION_P_(name, (p0))
#define ACTION_P2(name, p0, p1) RUNNER_GMOCK_ACTION_P_(name, (p0, p1))
#define ACTION_P3(name, p0, p1, p2) RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2))
#define ACTION_P4(name, p0, p1, p2, p3) RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3))
#define ACTION_P5(name, p0, p1, p2, p3, p4) RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3, p4))
#define ACTION_P6(name, p0, p1, p2, p3, p4, p5)                                               \
    RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3, p4, p5))
#define ACTION_P7(name, p0, p1, p2, p3, p4, p5, p6)                                           \
    RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3, p4, p5, p6))
#define ACTION_P8(name, p0, p1, p2, p3, p4, p5, p6, p7)                                       \
    RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3, p4, p5, p6, p7))
#define ACTION_P9(name, p0, p1, p2, p3, p4, p5, p6, p7, p8)                                   \
    RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3, p4, p5, p6, p7, p8))
#define ACTION_P10(name, p0, p1, p2, p3, p4, p5, p6, p7, p8, p9)                              \
    RUNNER_GMOCK_ACTION_P_(name, (p0, p1, p2, p3, p4, p5, p6, p7, p8, p9))
// clang-format on
