/*
 * Generates mock methods from a declaration given to a macro. MOCK_METHOD and the numbered forms
 * both reduce their input to a parenthesised function type, a list with one entry for each
 * parameter, and a list of specs, then pass them with a fresh __COUNTER__ value to
 * RUNNER_GMOCK_METHOD_. The core macro emits an alias of the type, the method, two gmock_
 * functions and the FunctionMocker they share. Parameter types are read from the alias by index;
 * the list only sets how many times the loops run.
 */
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "runner/gmock/function_mocker.hpp"
#include "runner/gmock/preprocessor.hpp"

// MOCK_METHOD and the older MOCK_METHODn: the method, which hands the call to its
// FunctionMocker, and the gmock_{name} functions that EXPECT_CALL and ON_CALL call.
namespace testing::internal {

// A return type that the function type's syntax could not spell, as a function pointer.
template <typename T>
using IdentityType = T;

// Has no definition, so a type that is not a plain function type fails to compile when its parts
// are asked for.
template <typename F>
struct SignatureParts;
// Matches only signatures without const, reference or noexcept qualifiers, which is why those
// travel separately as specs. int(char, long) gives the tuple <char, long> and the result int.
template <typename R, typename... Args>
struct SignatureParts<R(Args...)> {
    using Arguments = std::tuple<Args...>;
    using Result = R;
};

// ArgumentOf<1, int(char, long)> is long; an index past the last parameter fails to compile.
template <std::size_t i, typename F>
using ArgumentOf = std::tuple_element_t<i, typename SignatureParts<F>::Arguments>;

template <typename F>
using ResultTypeOf = typename SignatureParts<F>::Result;

// The same matcher type that MockFunction::gmock_Call takes, so With receives a tuple of the same
// form from both.
template <std::size_t i, typename F>
using MatcherOf = Matcher<const Bare<ArgumentOf<i, F>>&>;

}  // namespace testing::internal

// clang-format off
#define RUNNER_GMOCK_ARGUMENT_TYPE_(i, data, argument) RUNNER_PP_COMMA_IF(i) RUNNER_PP_UNPAREN(argument)
// Here the loop's data slot carries the signature. The list's own entry goes unused, and
// parameters are named gmock_a0, gmock_a1 and so on, the names the forwarding macro repeats.
#define RUNNER_GMOCK_PARAMETER_(i, signature, argument)                                   \
    RUNNER_PP_COMMA_IF(i) ::testing::internal::ArgumentOf<i, signature> gmock_a##i
// Forwards with the declared type, so a by-value or && parameter is moved on, which move-only
// arguments need, while an & parameter stays an lvalue.
#define RUNNER_GMOCK_FORWARD_(i, signature, argument)                                     \
    RUNNER_PP_COMMA_IF(i) ::std::forward<::testing::internal::ArgumentOf<i, signature>>(gmock_a##i)
#define RUNNER_GMOCK_MATCHER_PARAMETER_(i, signature, argument)                           \
    RUNNER_PP_COMMA_IF(i) const ::testing::internal::MatcherOf<i, signature>& gmock_a##i
// Names the matcher parameters again for make_tuple, which copies them, so the tuple does not
// refer to the caller's matchers.
#define RUNNER_GMOCK_MATCHER_ARGUMENT_(i, signature, argument)                            \
    RUNNER_PP_COMMA_IF(i) gmock_a##i

// The qualifiers a spec gives at each place of the declaration. Each spec becomes its kind and
// its argument ("noexcept(e)" becomes KNOEXCEPT, (e)); each place keeps the kinds it takes.
#define RUNNER_GMOCK_KIND_const RUNNER_GMOCK_KCONST, ~
// The ~ is a filler that gives the variadic part of RUNNER_GMOCK_PLACE_3_ something to receive;
// the place macros for this kind ignore it.
#define RUNNER_GMOCK_KIND_override RUNNER_GMOCK_KOVERRIDE, ~
#define RUNNER_GMOCK_KIND_final RUNNER_GMOCK_KFINAL, ~
// Takes no macro parameters, because noexcept may come bare. The trailing comma makes whatever
// follows the word, nothing or (e), the argument.
#define RUNNER_GMOCK_KIND_noexcept RUNNER_GMOCK_KNOEXCEPT,
// Function-like, so the reference must be written in parentheses: ref(&&) gives the argument &&.
#define RUNNER_GMOCK_KIND_ref(...) RUNNER_GMOCK_KREF, __VA_ARGS__
#define RUNNER_GMOCK_KIND_Calltype(...) RUNNER_GMOCK_KCALLTYPE, __VA_ARGS__
// Pasting joins only the first token of the spec, so for ref(&) it forms RUNNER_GMOCK_KIND_ref and
// the (&) after it becomes the call's argument. That yields RUNNER_GMOCK_KREF, & and, in the
// reference place, ends as a lone &.
#define RUNNER_GMOCK_PLACE_(place, spec) \
    RUNNER_GMOCK_PLACE_2_(place, RUNNER_PP_CAT(RUNNER_GMOCK_KIND_, spec))
// This extra step is needed because the comma made by a kind macro separates arguments only when
// the text is scanned again. Without it, kind and argument would arrive as one.
#define RUNNER_GMOCK_PLACE_2_(place, ...) RUNNER_GMOCK_PLACE_3_(place, __VA_ARGS__)
// Calls the macro named by place and kind together. A spec with no kind macro leaves an undefined
// name in the declaration, which then fails to compile.
#define RUNNER_GMOCK_PLACE_3_(place, kind, ...) RUNNER_PP_CAT(place, kind)(__VA_ARGS__)

// Each of the five places has a line for each of the six kinds, and the empty ones swallow kinds
// that belong elsewhere. A new kind needs a line in all five groups, or its pasted name stays in
// the generated declaration.
#define RUNNER_GMOCK_CONST_(i, data, spec) RUNNER_GMOCK_PLACE_(RUNNER_GMOCK_CONST_OF_, spec)
#define RUNNER_GMOCK_CONST_OF_RUNNER_GMOCK_KCONST(...) const
#define RUNNER_GMOCK_CONST_OF_RUNNER_GMOCK_KOVERRIDE(...)
#define RUNNER_GMOCK_CONST_OF_RUNNER_GMOCK_KFINAL(...)
#define RUNNER_GMOCK_CONST_OF_RUNNER_GMOCK_KNOEXCEPT(...)
#define RUNNER_GMOCK_CONST_OF_RUNNER_GMOCK_KREF(...)
#define RUNNER_GMOCK_CONST_OF_RUNNER_GMOCK_KCALLTYPE(...)
// Kept apart from const because the language wants the reference qualifier after const and before
// noexcept.
#define RUNNER_GMOCK_REF_(i, data, spec) RUNNER_GMOCK_PLACE_(RUNNER_GMOCK_REF_OF_, spec)
#define RUNNER_GMOCK_REF_OF_RUNNER_GMOCK_KCONST(...)
#define RUNNER_GMOCK_REF_OF_RUNNER_GMOCK_KOVERRIDE(...)
#define RUNNER_GMOCK_REF_OF_RUNNER_GMOCK_KFINAL(...)
#define RUNNER_GMOCK_REF_OF_RUNNER_GMOCK_KNOEXCEPT(...)
#define RUNNER_GMOCK_REF_OF_RUNNER_GMOCK_KREF(...) __VA_ARGS__
#define RUNNER_GMOCK_REF_OF_RUNNER_GMOCK_KCALLTYPE(...)
#define RUNNER_GMOCK_NOEXCEPT_(i, data, spec) RUNNER_GMOCK_PLACE_(RUNNER_GMOCK_NOEXCEPT_OF_, spec)
#define RUNNER_GMOCK_NOEXCEPT_OF_RUNNER_GMOCK_KCONST(...)
#define RUNNER_GMOCK_NOEXCEPT_OF_RUNNER_GMOCK_KOVERRIDE(...)
#define RUNNER_GMOCK_NOEXCEPT_OF_RUNNER_GMOCK_KFINAL(...)
// Bare noexcept comes out as it is; noexcept(e) comes out with its parenthesised condition, since
// the argument still holds the parentheses.
#define RUNNER_GMOCK_NOEXCEPT_OF_RUNNER_GMOCK_KNOEXCEPT(...) noexcept __VA_ARGS__
#define RUNNER_GMOCK_NOEXCEPT_OF_RUNNER_GMOCK_KREF(...)
#define RUNNER_GMOCK_NOEXCEPT_OF_RUNNER_GMOCK_KCALLTYPE(...)
// override and final share the last place of the declaration, where the language takes them in
// either order.
#define RUNNER_GMOCK_OVERRIDE_(i, data, spec) RUNNER_GMOCK_PLACE_(RUNNER_GMOCK_OVERRIDE_OF_, spec)
#define RUNNER_GMOCK_OVERRIDE_OF_RUNNER_GMOCK_KCONST(...)
#define RUNNER_GMOCK_OVERRIDE_OF_RUNNER_GMOCK_KOVERRIDE(...) override
#define RUNNER_GMOCK_OVERRIDE_OF_RUNNER_GMOCK_KFINAL(...) final
#define RUNNER_GMOCK_OVERRIDE_OF_RUNNER_GMOCK_KNOEXCEPT(...)
#define RUNNER_GMOCK_OVERRIDE_OF_RUNNER_GMOCK_KREF(...)
#define RUNNER_GMOCK_OVERRIDE_OF_RUNNER_GMOCK_KCALLTYPE(...)
// Lands between the return type and the method's name, where a calling convention is written.
#define RUNNER_GMOCK_CALLTYPE_(i, data, spec) RUNNER_GMOCK_PLACE_(RUNNER_GMOCK_CALLTYPE_OF_, spec)
#define RUNNER_GMOCK_CALLTYPE_OF_RUNNER_GMOCK_KCONST(...)
#define RUNNER_GMOCK_CALLTYPE_OF_RUNNER_GMOCK_KOVERRIDE(...)
#define RUNNER_GMOCK_CALLTYPE_OF_RUNNER_GMOCK_KFINAL(...)
#define RUNNER_GMOCK_CALLTYPE_OF_RUNNER_GMOCK_KNOEXCEPT(...)
#define RUNNER_GMOCK_CALLTYPE_OF_RUNNER_GMOCK_KREF(...)
#define RUNNER_GMOCK_CALLTYPE_OF_RUNNER_GMOCK_KCALLTYPE(...) __VA_ARGS__

// Walks the whole list once for each place, so specs may come in any order: (override, const)
// still puts const before override.
#define RUNNER_GMOCK_SPECS_(step, specs) RUNNER_PP_FOR_EACH_I(step, ~, RUNNER_PP_UNPAREN(specs))

// For int and (int, int) this makes (IdentityType<int>(int, int)), the function type int(int,
// int). The outer parentheses keep its commas from splitting later macro arguments until the core
// macro removes them. A return type that has a comma itself comes in parentheses, which are
// dropped here.
#define RUNNER_GMOCK_SIGNATURE_(ret, args)                                                 \
    (::testing::internal::IdentityType<RUNNER_PP_UNPAREN(ret)>(                            \
        RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_ARGUMENT_TYPE_, ~, RUNNER_PP_UNPAREN(args))))
// Passing __COUNTER__ as an argument expands it once, so both names end in the same number: 7 with
// Add gives gmock_signature_7 and gmock_Add_7. The number lets overloads of one name live in a
// class, each with its own mocker.
#define RUNNER_GMOCK_METHOD_(id, function_type, name, list, specs)                         \
    RUNNER_GMOCK_METHOD_CORE_(RUNNER_PP_CAT(gmock_signature_, id),                         \
                              RUNNER_PP_CAT(gmock_##name##_, id), function_type, name, list, specs)
// The mocker is mutable because const methods must also record calls. set_owner comes before
// Invoke, so the mocker knows its object and method name even when nothing was expected. The
// gmock_ functions repeat const and the reference qualifier, so that overloads differing only
// there stay distinct, but leave out override, which would need a base function of that name. The
// unused signature* parameter tells apart overloads by function type. The caller's semicolon ends
// the mocker's declaration.
#define RUNNER_GMOCK_METHOD_CORE_(signature, mocker, function_type, name, list, specs)     \
    using signature = RUNNER_PP_UNPAREN(function_type);                                    \
    ::testing::internal::ResultTypeOf<signature> RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_CALLTYPE_, specs) \
    name(RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_PARAMETER_, signature, RUNNER_PP_UNPAREN(list))) \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_CONST_, specs)                                    \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_REF_, specs)                                      \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_NOEXCEPT_, specs)                                 \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_OVERRIDE_, specs) {                               \
        mocker.set_owner(this, #name);                                                     \
        return mocker.Invoke(                                                              \
            RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_FORWARD_, signature, RUNNER_PP_UNPAREN(list))); \
    }                                                                                      \
    ::testing::internal::MockSpec<signature> gmock_##name(                                 \
        RUNNER_PP_FOR_EACH_I(RUNNER_GMOCK_MATCHER_PARAMETER_, signature,                   \
                             RUNNER_PP_UNPAREN(list)))                                     \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_CONST_, specs)                                    \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_REF_, specs) {                                    \
        return mocker.With(this, #name, ::std::make_tuple(RUNNER_PP_FOR_EACH_I(            \
            RUNNER_GMOCK_MATCHER_ARGUMENT_, signature, RUNNER_PP_UNPAREN(list))));         \
    }                                                                                      \
    ::testing::internal::MockSpec<signature> gmock_##name(                                 \
        const ::testing::internal::WithoutMatchers&, signature*)                           \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_CONST_, specs)                                    \
        RUNNER_GMOCK_SPECS_(RUNNER_GMOCK_REF_, specs) {                                    \
        return mocker.With(this, #name);                                                   \
    }                                                                                      \
    mutable ::testing::internal::FunctionMocker<signature> mocker

// Chooses by the number of arguments, three or four. MOCK_METHOD(int, Add, (int, int)) counts
// three, since commas inside parentheses do not split; a type with a bare comma, such as
// std::pair<int, int>, counts as two and must be parenthesised.
#define MOCK_METHOD(...)                                                                   \
    RUNNER_PP_CAT(RUNNER_GMOCK_MOCK_METHOD_ARITY_, RUNNER_PP_NARG_(__VA_ARGS__))(__VA_ARGS__)
// Without specs the empty list () makes each place expand to nothing.
#define RUNNER_GMOCK_MOCK_METHOD_ARITY_3(ret, name, args)                                  \
    RUNNER_GMOCK_METHOD_(__COUNTER__, RUNNER_GMOCK_SIGNATURE_(ret, args), name, args, ())
#define RUNNER_GMOCK_MOCK_METHOD_ARITY_4(ret, name, args, specs)                           \
    RUNNER_GMOCK_METHOD_(__COUNTER__, RUNNER_GMOCK_SIGNATURE_(ret, args), name, args, specs)

// MOCK_METHODn(name, type): the older form, with the function's type whole.
#define RUNNER_GMOCK_PLACES_0 ()
// The preprocessor cannot count the parameters of a function type, so the digit in the macro's
// name selects a list of that length. The x entries are never used: (x, x) just makes the loops
// produce gmock_a0 and gmock_a1.
#define RUNNER_GMOCK_PLACES_1 (x)
#define RUNNER_GMOCK_PLACES_2 (x, x)
#define RUNNER_GMOCK_PLACES_3 (x, x, x)
#define RUNNER_GMOCK_PLACES_4 (x, x, x, x)
#define RUNNER_GMOCK_PLACES_5 (x, x, x, x, x)
#define RUNNER_GMOCK_PLACES_6 (x, x, x, x, x, x)
#define RUNNER_GMOCK_PLACES_7 (x, x, x, x, x, x, x)
#define RUNNER_GMOCK_PLACES_8 (x, x, x, x, x, x, x, x)
#define RUNNER_GMOCK_PLACES_9 (x, x, x, x, x, x, x, x, x)
#define RUNNER_GMOCK_PLACES_10 (x, x, x, x, x, x, x, x, x, x)
// The type is variadic because one like std::map<int, int>() has a comma outside parentheses;
// __VA_ARGS__ joins the pieces again. A digit above the type's real number of parameters fails to
// compile in ArgumentOf.
#define RUNNER_GMOCK_LEGACY_(n, specs, name, ...)                                          \
    RUNNER_GMOCK_METHOD_(__COUNTER__, (__VA_ARGS__), name, RUNNER_GMOCK_PLACES_##n, specs)
#define MOCK_METHOD0(name, ...) RUNNER_GMOCK_LEGACY_(0, (), name, __VA_ARGS__)
// The CONST forms differ only in passing (const), as if it were MOCK_METHOD's fourth argument.
#define MOCK_CONST_METHOD0(name, ...) RUNNER_GMOCK_LEGACY_(0, (const), name, __VA_ARGS__)
// The _T forms, meant for class templates, expand to the same text: the types come through alias
// templates, which need no typename when they depend on a template parameter.
#define MOCK_METHOD0_T(name, ...) RUNNER_GMOCK_LEGACY_(0, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD0_T(name, ...) RUNNER_GMOCK_LEGACY_(0, (const), name, __VA_ARGS__)
#define MOCK_METHOD1(name, ...) RUNNER_GMOCK_LEGACY_(1, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD1(name, ...) RUNNER_GMOCK_LEGACY_(1, (const), name, __VA_ARGS__)
#define MOCK_METHOD1_T(name, ...) RUNNER_GMOCK_LEGACY_(1, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD1_T(name, ...) RUNNER_GMOCK_LEGACY_(1, (const), name, __VA_ARGS__)
#define MOCK_METHOD2(name, ...) RUNNER_GMOCK_LEGACY_(2, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD2(name, ...) RUNNER_GMOCK_LEGACY_(2, (const), name, __VA_ARGS__)
#define MOCK_METHOD2_T(name, ...) RUNNER_GMOCK_LEGACY_(2, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD2_T(name, ...) RUNNER_GMOCK_LEGACY_(2, (const), name, __VA_ARGS__)
#define MOCK_METHOD3(name, ...) RUNNER_GMOCK_LEGACY_(3, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD3(name, ...) RUNNER_GMOCK_LEGACY_(3, (const), name, __VA_ARGS__)
#define MOCK_METHOD3_T(name, ...) RUNNER_GMOCK_LEGACY_(3, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD3_T(name, ...) RUNNER_GMOCK_LEGACY_(3, (const), name, __VA_ARGS__)
#define MOCK_METHOD4(name, ...) RUNNER_GMOCK_LEGACY_(4, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD4(name, ...) RUNNER_GMOCK_LEGACY_(4, (const), name, __VA_ARGS__)
#define MOCK_METHOD4_T(name, ...) RUNNER_GMOCK_LEGACY_(4, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD4_T(name, ...) RUNNER_GMOCK_LEGACY_(4, (const), name, __VA_ARGS__)
#define MOCK_METHOD5(name, ...) RUNNER_GMOCK_LEGACY_(5, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD5(name, ...) RUNNER_GMOCK_LEGACY_(5, (const), name, __VA_ARGS__)
#define MOCK_METHOD5_T(name, ...) RUNNER_GMOCK_LEGACY_(5, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD5_T(name, ...) RUNNER_GMOCK_LEGACY_(5, (const), name, __VA_ARGS__)
#define MOCK_METHOD6(name, ...) RUNNER_GMOCK_LEGACY_(6, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD6(name, ...) RUNNER_GMOCK_LEGACY_(6, (const), name, __VA_ARGS__)
#define MOCK_METHOD6_T(name, ...) RUNNER_GMOCK_LEGACY_(6, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD6_T(name, ...) RUNNER_GMOCK_LEGACY_(6, (const), name, __VA_ARGS__)
#define MOCK_METHOD7(name, ...) RUNNER_GMOCK_LEGACY_(7, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD7(name, ...) RUNNER_GMOCK_LEGACY_(7, (const), name, __VA_ARGS__)
#define MOCK_METHOD7_T(name, ...) RUNNER_GMOCK_LEGACY_(7, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD7_T(name, ...) RUNNER_GMOCK_LEGACY_(7, (const), name, __VA_ARGS__)
#define MOCK_METHOD8(name, ...) RUNNER_GMOCK_LEGACY_(8, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD8(name, ...) RUNNER_GMOCK_LEGACY_(8, (const), name, __VA_ARGS__)
#define MOCK_METHOD8_T(name, ...) RUNNER_GMOCK_LEGACY_(8, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD8_T(name, ...) RUNNER_GMOCK_LEGACY_(8, (const), name, __VA_ARGS__)
#define MOCK_METHOD9(name, ...) RUNNER_GMOCK_LEGACY_(9, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD9(name, ...) RUNNER_GMOCK_LEGACY_(9, (const), name, __VA_ARGS__)
#define MOCK_METHOD9_T(name, ...) RUNNER_GMOCK_LEGACY_(9, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD9_T(name, ...) RUNNER_GMOCK_LEGACY_(9, (const), name, __VA_ARGS__)
// Ten is the highest count; a wider method would need another list of places and its own four
// macros.
#define MOCK_METHOD10(name, ...) RUNNER_GMOCK_LEGACY_(10, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD10(name, ...) RUNNER_GMOCK_LEGACY_(10, (const), name, __VA_ARGS__)
#define MOCK_METHOD10_T(name, ...) RUNNER_GMOCK_LEGACY_(10, (), name, __VA_ARGS__)
#define MOCK_CONST_METHOD10_T(name, ...) RUNNER_GMOCK_LEGACY_(10, (const), name, __VA_ARGS__)
// clang-format on
