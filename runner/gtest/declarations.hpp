/*
 * Turns a test declaration into a class derived from its fixture, stopping at the header of
 * TestBody so that the braces written after the macro become its body. Plain, fixture and typed
 * tests are registered by the initializer of a static variable, while value-parameterized ones are
 * handed to ParamSuite as patterns, beside their instantiations. Type-parameterized ones take four
 * macros in turn, from TYPED_TEST_SUITE_P to INSTANTIATE_TYPED_TEST_SUITE_P, and only the last
 * makes a registering call. The typed macros of one suite find each other through names pasted
 * from the suite's name, so those names must be visible where the later macros stand.
 */
#pragma once

#include <optional>

#include "runner/gtest/param.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/gtest/typed.hpp"

// The macros that declare tests. They stay function-like, as GoogleTest's are; each test is a
// class named {suite}_{name}_Test (FRIEND_TEST counts on it) registered while the program
// starts.

// clang-format off
#define RUNNER_GTEST_NAME_(a, b) RUNNER_GTEST_NAME_INNER_(a, b)
#define RUNNER_GTEST_NAME_INNER_(a, b) a##b

// The class of one test: the fixture's suite hooks, the body to define after the macro.
#define RUNNER_GTEST_CLASS_(test_class, fixture)                                            \
    class test_class : public fixture {                                                     \
        RUNNER_GTEST_SUITE_HOOKS_(fixture)                                                  \
        test_class() = default;                                                             \
                                                                                            \
      private:                                                                              \
        void TestBody() override;                                                           \
    }

// The same for a typed test, a template over TypeParam with TestFixture naming its fixture.
#define RUNNER_GTEST_TYPED_CLASS_(test_class, fixture)                                      \
    template <typename gtest_TypeParam_>                                                    \
    class test_class : public fixture<gtest_TypeParam_> {                                   \
        using TestFixture = fixture<gtest_TypeParam_>;                                      \
        using TypeParam = gtest_TypeParam_;                                                 \
        RUNNER_GTEST_SUITE_HOOKS_(TestFixture)                                              \
                                                                                            \
      private:                                                                              \
        void TestBody() override;                                                           \
    }

// The class must be complete before make_test and suite_hooks are instantiated with it, so its
// declaration comes first and the body last. The pasted name does not keep suite and test apart:
// (A_B, C) and (A, B_C) both give A_B_C_Test, which cannot be defined twice in one namespace.
#define RUNNER_GTEST_TEST_(suite, name, parent)                                             \
    RUNNER_GTEST_CLASS_(suite##_##name##_Test, parent);                                     \
    [[maybe_unused]] static const ::testing::TestInfo* const                                \
        RUNNER_GTEST_NAME_(runner_gtest_info_##suite##_##name##_, __LINE__) =               \
            ::runner::gtest::register_test(                                                 \
                {#suite, #name, ::std::nullopt, ::std::nullopt, nullptr, __FILE__, __LINE__, \
                 &::runner::gtest::make_test<suite##_##name##_Test>,                        \
                 ::runner::gtest::suite_hooks<suite##_##name##_Test>()});                   \
    void suite##_##name##_Test::TestBody()

#define GTEST_TEST(suite, name) RUNNER_GTEST_TEST_(suite, name, ::testing::Test)
#if !GTEST_DONT_DEFINE_TEST
// An undefined GTEST_DONT_DEFINE_TEST counts as 0 in the condition above, so TEST exists by
// default; GTEST_TEST stays available either way.
#define TEST(suite, name) GTEST_TEST(suite, name)
#endif
// The fixture's name serves as base class, suite name and part of pasted identifiers, so it must
// be a plain identifier, not a qualified one such as ns::Fixture.
#define TEST_F(fixture, name) RUNNER_GTEST_TEST_(fixture, name, fixture)

// Registers no test by itself: the variable exists so that its initializer calls add_pattern at
// start-up. INSTANTIATE_TEST_SUITE_P reaches the same ParamSuite through the same fixture type.
#define TEST_P(suite, name)                                                                 \
    RUNNER_GTEST_CLASS_(suite##_##name##_Test, suite);                                      \
    [[maybe_unused]] static const bool                                                      \
        RUNNER_GTEST_NAME_(runner_gtest_pattern_##suite##_##name##_, __LINE__) =            \
            ::runner::gtest::ParamSuite<suite>::instance().add_pattern(                     \
                #suite, #name, &::runner::gtest::make_test<suite##_##name##_Test>,          \
                ::runner::gtest::suite_hooks<suite##_##name##_Test>(), __FILE__, __LINE__); \
    void suite##_##name##_Test::TestBody()

// The generator and the optional name generator are evaluated when the run begins.
#define INSTANTIATE_TEST_SUITE_P(prefix, suite, ...)                                        \
    [[maybe_unused]] static const bool                                                      \
        RUNNER_GTEST_NAME_(runner_gtest_instantiation_##suite##_, __LINE__) =               \
            ::runner::gtest::ParamSuite<suite>::instance().add_instantiation(               \
                #prefix, #suite, __FILE__, __LINE__,                                        \
                [] { return ::runner::gtest::instantiation_args(__VA_ARGS__); })

// The types, then an optional name generator. A C++17 macro call may not leave `...` empty, so
// the two are taken apart from one list, a `void` added at its end (typed.hpp's NameGenerator).
#define RUNNER_GTEST_FIRST_(first, ...) first
// With `Types, void` the first part is `Types` and the rest `void`; with `Types, Names, void` the
// rest is `Names, void`. Angle brackets do not shield commas from the preprocessor, so a list of
// several types needs an alias: written out, `Types<int, char>` would be cut after `int`.
#define RUNNER_GTEST_AFTER_FIRST_(first, ...) __VA_ARGS__

// Only declares two aliases, which TYPED_TEST looks up by suite name, so this must come before the
// suite's first TYPED_TEST.
#define TYPED_TEST_SUITE(suite, ...)                                                        \
    using gtest_type_params_##suite##_ =                                                    \
        ::runner::gtest::TypeList<RUNNER_GTEST_FIRST_(__VA_ARGS__, void)>::type;            \
    using gtest_type_names_##suite##_ =                                                     \
        ::runner::gtest::NameGenerator<RUNNER_GTEST_AFTER_FIRST_(__VA_ARGS__, void)>::type

// The class template itself is the template argument, and the type list travels as the type of the
// last function argument. As the base class depends on gtest_TypeParam_, the body must reach
// fixture members through `this->` or `TestFixture::`.
#define TYPED_TEST(suite, name)                                                             \
    RUNNER_GTEST_TYPED_CLASS_(suite##_##name##_Test, suite);                                \
    [[maybe_unused]] static const bool                                                      \
        RUNNER_GTEST_NAME_(runner_gtest_typed_##suite##_##name##_, __LINE__) =              \
            ::runner::gtest::register_typed_test<suite##_##name##_Test,                     \
                                                 gtest_type_names_##suite##_>(              \
                #suite, #name, __FILE__, __LINE__, gtest_type_params_##suite##_());         \
    template <typename gtest_TypeParam_>                                                    \
    void suite##_##name##_Test<gtest_TypeParam_>::TestBody()

// The static_assert takes the semicolon written after the macro.
#define TYPED_TEST_SUITE_P(suite)                                                           \
    namespace gtest_suite_##suite##_ {}                                                     \
    static_assert(true)

// The class is called just `name`, inside the suite's own namespace, so two suites may share a
// test name and the registration can list bare names. The body is defined outside that namespace,
// through the qualified name.
#define TYPED_TEST_P(suite, name)                                                           \
    namespace gtest_suite_##suite##_ {                                                      \
    RUNNER_GTEST_TYPED_CLASS_(name, suite);                                                 \
    }                                                                                       \
    template <typename gtest_TypeParam_>                                                    \
    void gtest_suite_##suite##_::name<gtest_TypeParam_>::TestBody()

// Must follow the TYPED_TEST_P of each test listed, since the names are looked up as templates
// inside the suite's namespace. For tests A and B the string is "A, B", in the same order as the
// templates; a test left out of the list is in neither.
#define REGISTER_TYPED_TEST_SUITE_P(suite, ...)                                             \
    namespace gtest_suite_##suite##_ {                                                      \
    using gtest_AllTests_ = ::runner::gtest::Templates<__VA_ARGS__>;                        \
    }                                                                                       \
    [[maybe_unused]] static const char* const gtest_registered_test_names_##suite##_ =      \
        #__VA_ARGS__

// The variable's name holds the suite and the line but not the prefix, so two instantiations of
// one suite in the same scope must stand on different lines.
#define INSTANTIATE_TYPED_TEST_SUITE_P(prefix, suite, ...)                                  \
    [[maybe_unused]] static const bool                                                      \
        RUNNER_GTEST_NAME_(runner_gtest_typed_instance_##suite##_, __LINE__) =              \
            ::runner::gtest::register_typed_suite<                                          \
                gtest_suite_##suite##_::gtest_AllTests_,                                    \
                ::runner::gtest::NameGenerator<RUNNER_GTEST_AFTER_FIRST_(__VA_ARGS__,       \
                                                                         void)>::type>(     \
                #prefix, #suite, gtest_registered_test_names_##suite##_, __FILE__, __LINE__, \
                ::runner::gtest::TypeList<RUNNER_GTEST_FIRST_(__VA_ARGS__, void)>::type())

// The older spellings.
#define INSTANTIATE_TEST_CASE_P INSTANTIATE_TEST_SUITE_P
#define TYPED_TEST_CASE TYPED_TEST_SUITE
#define TYPED_TEST_CASE_P TYPED_TEST_SUITE_P
#define REGISTER_TYPED_TEST_CASE_P REGISTER_TYPED_TEST_SUITE_P
#define INSTANTIATE_TYPED_TEST_CASE_P INSTANTIATE_TYPED_TEST_SUITE_P

// Befriends a non-template class of the innermost enclosing namespace, so the test must be defined
// in the same namespace as the class granting access. The friendship covers that one test's class,
// not its fixture or the suite's other tests.
#define FRIEND_TEST(suite, name) friend class suite##_##name##_Test
// clang-format on
