#pragma once

// The markers by which a test is declared:
//
//     TC(name) { ... }                          a test taking no arguments
//     BM(name) { ... bencher.iter(...) ... }    a benchmark taking the timing handle `bencher`
//     TC(name, should_panic()) { ... }          passes only if the body panics
//     TC(name, should_panic("text")) { ... }    ... with a message containing "text"
//     TC(name, ignore()) { ... }                skipped unless --ignored or --include-ignored
//     TC(name, ignore("reason")) { ... }
//     TC(name, labels("slow", "db")) { ... }    labels for CTest (LABELS)
//     TC(name, timeout(30)) { ... }             a time limit of the test's own, in seconds
//     TC(name, exclusive()) { ... }             runs while no other test does
//
//     TC_CASES(name, (int in, int out), (zero, 0, 0), (two, 2, 4)) { ... in ... out ... }
//         one test per row, `name::zero` and `name::two`, each calling the body with its
//         row's values
//     TC_TYPES(name, T, (i32, std::int32_t), (i64, std::int64_t)) { ... T ... }
//         one test per row, `name::i32` and `name::i64`, each running the body with its type
//     TC_WITH(Fixture, name) { ... }
//         a test whose body is a member function of a class derived from Fixture: a fresh
//         Fixture per test, built before the body and destroyed after it on the test's thread,
//         with its `void tear_down()`, when it has one, called after the body however it ended
//
// TC_CASES and TC_TYPES take the modifiers after their rows, for all their cases; TC_WITH takes
// them after the name. A marker inside a namespace prefixes its tests' names with the namespace
// path (anonymous namespaces add nothing): `namespace parser { TC(zero) }` is the test
// `parser::zero`. Every test reports the position of the name as written in its marker.
//
// TC and BM define the function `name` and the descriptor `name_descriptor`, for a table of
// one's own, TC_WITH the descriptor only; every marker registers its tests for
// runner::test_main(). Other identifiers the markers generate start with RUNNER_. The build sets
// RUNNER_TEST_KIND (unit, integration, documentation_example or other) for the whole target; it
// defaults to unit.
//
// Each marker is also RUNNER_TC, RUNNER_BM, RUNNER_TC_CASES, RUNNER_TC_TYPES and RUNNER_TC_WITH;
// with RUNNER_NO_SHORT_NAMES defined before the first include, only those are defined.
//
// The markers are object-like macros, so that GCC and Clang both give the position of the
// marker's own name: every identifier TC, BM, TC_CASES, TC_TYPES and TC_WITH after this header
// is one.

#include <source_location>
#include <string_view>
#include <tuple>

#include "runner/bencher.hpp"
#include "runner/markers/case_call.hpp"
#include "runner/markers/declaration.hpp"
#include "runner/markers/fixture.hpp"
#include "runner/markers/modifiers.hpp"
#include "runner/markers/preprocessor_repetition.hpp"
#include "runner/markers/test_name.hpp"
#include "runner/registry.hpp"
#include "runner/table_check.hpp"
#include "runner/test_descriptor.hpp"

#ifndef RUNNER_TEST_KIND
#define RUNNER_TEST_KIND unit
#endif

// A typedef without its name, which carries the position of the marker's own name as a type. It
// is never used alone: the macro written right after it must begin with the typedef's name and
// a semicolon (RUNNER_TC_ begins with `RUNNER_tc_at_##name;`), which completes the declaration.
#define RUNNER_MARKER_AT_                                                         \
    typedef ::runner::markers::MarkerAt<::std::source_location::current().line(), \
                                        ::std::source_location::current().column()>

// RUNNER_MARKER_AT_ for a marker written with the prefix RUNNER_: the position GCC and Clang
// give is that of the prefix, and the name the marker reports (TC, BM, ...) begins after it.
#define RUNNER_PREFIXED_MARKER_AT_                                                   \
    typedef ::runner::markers::MarkerAt<::std::source_location::current().line(),    \
                                        ::std::source_location::current().column() + \
                                            (sizeof("RUNNER_") - 1)>

// Each marker is object-like and expands to its position's unnamed typedef followed by the
// name of its function-like part, which the arguments after the marker then call; that part
// names the typedef with its first token. RUNNER_TC, RUNNER_BM, RUNNER_TC_CASES, RUNNER_TC_TYPES
// and RUNNER_TC_WITH take the prefixed position; TC, BM, TC_CASES, TC_TYPES and TC_WITH the
// position as given.
#define RUNNER_TC RUNNER_PREFIXED_MARKER_AT_ RUNNER_TC_
#define RUNNER_BM RUNNER_PREFIXED_MARKER_AT_ RUNNER_BM_
#define RUNNER_TC_CASES RUNNER_PREFIXED_MARKER_AT_ RUNNER_TC_CASES_
#define RUNNER_TC_TYPES RUNNER_PREFIXED_MARKER_AT_ RUNNER_TC_TYPES_
#define RUNNER_TC_WITH RUNNER_PREFIXED_MARKER_AT_ RUNNER_TC_WITH_

#ifndef RUNNER_NO_SHORT_NAMES
#define TC RUNNER_MARKER_AT_ RUNNER_TC_
#define BM RUNNER_MARKER_AT_ RUNNER_BM_
#define TC_CASES RUNNER_MARKER_AT_ RUNNER_TC_CASES_
#define TC_TYPES RUNNER_MARKER_AT_ RUNNER_TC_TYPES_
#define TC_WITH RUNNER_MARKER_AT_ RUNNER_TC_WITH_
#endif

// The namespace path comes from this function's __PRETTY_FUNCTION__, the test's name from
// the path and `name` (and `label`), and the name's position from the marker's.
#define RUNNER_SCOPE_PROBE_(probe)         \
    static constexpr const char* probe() { \
        return __PRETTY_FUNCTION__;        \
    }
#define RUNNER_NAME_PARTS_(probe, name, label) \
    ::runner::markers::NameParts {             \
        probe(), #probe, #name, label          \
    }
#define RUNNER_TEST_NAME_(variable, probe, name, label)                   \
    static constexpr auto variable =                                      \
        ::runner::markers::test_name<::runner::markers::test_name_length( \
            RUNNER_NAME_PARTS_(probe, name, label))>(RUNNER_NAME_PARTS_(probe, name, label))
#define RUNNER_NAME_POSITION_(at, opening, name)                                                  \
    ::runner::markers::NamePosition {                                                             \
        ::std::source_location::current().file_name(), at::line, at::column, sizeof(opening) - 1, \
            sizeof(#name) - 1                                                                     \
    }

// What TC, BM and TC_WITH declare after their function: the name, the modifiers, the descriptor
// `name_descriptor` and its registration. `opening` is the marker as written up to the name.
#define RUNNER_MARKED_TEST_(name, opening, test_fn, bench_fn, ...)                                \
    RUNNER_SCOPE_PROBE_(RUNNER_tc_scope_##name)                                                   \
    RUNNER_TEST_NAME_(RUNNER_tc_name_##name, RUNNER_tc_scope_##name, name, "");                   \
    RUNNER_MODIFIERS_(RUNNER_tc_modifiers_##name, __VA_ARGS__);                                   \
    [[maybe_unused]] static constexpr ::runner::TestDescriptor name##_descriptor =                \
        ::runner::markers::declare_marked(                                                        \
            {RUNNER_tc_name_##name.data(), RUNNER_tc_name_##name.size()},                         \
            RUNNER_NAME_POSITION_(RUNNER_tc_at_##name, opening, name),                            \
            ::runner::TestKind::RUNNER_TEST_KIND, test_fn, bench_fn, RUNNER_tc_modifiers_##name); \
    static const ::runner::TestRegistration RUNNER_tc_registration_##name{name##_descriptor};

// After RUNNER_MARKER_AT_: its first token names the position's typedef.
#define RUNNER_TC_(name, ...)               \
    RUNNER_tc_at_##name;                    \
    static void name();                     \
    RUNNER_MARKED_TEST_(                    \
        name, "TC(",                        \
        []() -> ::runner::TestResult {      \
            name();                         \
            return {};                      \
        },                                  \
        nullptr __VA_OPT__(, ) __VA_ARGS__) \
    static void name()

// After RUNNER_MARKER_AT_: its first token names the position's typedef.
#define RUNNER_BM_(name, ...)                                                   \
    RUNNER_tc_at_##name;                                                        \
    static void name(::runner::Bencher& bencher);                               \
    RUNNER_MARKED_TEST_(name, "BM(", nullptr, &name __VA_OPT__(, ) __VA_ARGS__) \
    static void name([[maybe_unused]] ::runner::Bencher& bencher)

// The body is a member function of a class of this file's own, derived from the fixture. After
// RUNNER_MARKER_AT_: its first token names the position's typedef.
#define RUNNER_TC_WITH_(fixture, name, ...)                                        \
    RUNNER_tc_at_##name;                                                           \
    namespace {                                                                    \
    struct RUNNER_fixture_##name final : ::runner::markers::FixtureTest<fixture> { \
        void runner_fixture_body();                                                \
    };                                                                             \
    }                                                                              \
    RUNNER_MARKED_TEST_(                                                           \
        name, "TC_WITH(" #fixture ", ",                                            \
        []() -> ::runner::TestResult {                                             \
            ::runner::markers::run_fixture_test<RUNNER_fixture_##name>();          \
            return {};                                                             \
        },                                                                         \
        nullptr __VA_OPT__(, ) __VA_ARGS__)                                        \
    void RUNNER_fixture_##name::runner_fixture_body()

// A marker's modifiers as a constant tuple of static storage, which its descriptors refer to;
// the modifiers' names are found in runner::markers.
#define RUNNER_MODIFIERS_(variable, ...) \
    RUNNER_MODIFIER_TUPLE_(variable, __VA_OPT__(, ) __VA_ARGS__)
// The modifiers after the first argument: nothing, or a comma and the modifiers.
#define RUNNER_MODIFIER_TUPLE_(variable, ...)                             \
    static constexpr auto variable = [] {                                 \
        using namespace ::runner::markers;                                \
        return ::std::tuple{::runner::markers::NoModifier{} __VA_ARGS__}; \
    }()

// The modifiers among the items of a table marker.
#define RUNNER_MODIFIERS_OF_(kind, name, ...)                \
    RUNNER_MODIFIER_TUPLE_(RUNNER_##kind##_modifiers_##name, \
                           RUNNER_PP_FOR_EACH(RUNNER_MODIFIER_ITEM_, ~, __VA_ARGS__))
#define RUNNER_MODIFIER_ITEM_(context, item) \
    RUNNER_PP_CAT(RUNNER_MODIFIER_ITEM_, RUNNER_PP_IS_ROW(item))(context, item)
#define RUNNER_MODIFIER_ITEM_0(context, modifier) , modifier
#define RUNNER_MODIFIER_ITEM_1(context, row)

// One case of a table marker: its name, descriptor and registration, named by a counter so
// that no two cases of a file share an identifier.
#define RUNNER_CASE_(kind, opening, name, id, label, call)                                    \
    RUNNER_TEST_NAME_(RUNNER_##kind##_name_##id, RUNNER_##kind##_scope_##name, name, #label); \
    static constexpr ::runner::TestDescriptor RUNNER_##kind##_case_##id =                     \
        ::runner::markers::declare_marked(                                                    \
            {RUNNER_##kind##_name_##id.data(), RUNNER_##kind##_name_##id.size()},             \
            RUNNER_NAME_POSITION_(RUNNER_##kind##_at_##name, opening, name),                  \
            ::runner::TestKind::RUNNER_TEST_KIND,                                             \
            []() -> ::runner::TestResult {                                                    \
                call;                                                                         \
                return {};                                                                    \
            },                                                                                \
            nullptr, RUNNER_##kind##_modifiers_##name);                                       \
    static const ::runner::TestRegistration RUNNER_##kind##_registration_##id{                \
        RUNNER_##kind##_case_##id};

// After RUNNER_MARKER_AT_: its first token names the position's typedef.
#define RUNNER_TC_CASES_(name, parameters, ...)                                       \
    RUNNER_cases_at_##name;                                                           \
    static void RUNNER_cases_body_##name parameters;                                  \
    static constexpr ::std::string_view RUNNER_cases_parameters_##name = #parameters; \
    static constexpr ::std::string_view RUNNER_cases_rows_##name = #__VA_ARGS__;      \
    RUNNER_SCOPE_PROBE_(RUNNER_cases_scope_##name)                                    \
    RUNNER_MODIFIERS_OF_(cases, name, __VA_ARGS__);                                   \
    RUNNER_PP_FOR_EACH(RUNNER_CASES_ITEM_, name, __VA_ARGS__)                         \
    static void RUNNER_cases_body_##name parameters
#define RUNNER_CASES_ITEM_(name, item) \
    RUNNER_PP_CAT(RUNNER_CASES_ITEM_, RUNNER_PP_IS_ROW(item))(name, item)
#define RUNNER_CASES_ITEM_0(name, modifier)
#define RUNNER_CASES_ITEM_1(name, row) \
    RUNNER_CASES_ROW_(name, __COUNTER__, RUNNER_PP_ROW_LABEL row, RUNNER_PP_ROW_VALUES row)
#define RUNNER_CASES_ROW_(name, id, label, values)                                                 \
    RUNNER_CASE_(                                                                                  \
        cases, "TC_CASES(", name, id, label,                                                       \
        ::runner::markers::call_case(                                                              \
            ::runner::markers::CaseTexts{RUNNER_cases_parameters_##name, RUNNER_cases_rows_##name, \
                                         RUNNER_PP_STRING(label)},                                 \
            &RUNNER_cases_body_##name RUNNER_PP_COMMA_VALUES values))

// After RUNNER_MARKER_AT_: its first token names the position's typedef.
#define RUNNER_TC_TYPES_(name, parameter, ...)                \
    RUNNER_types_at_##name;                                   \
    template <typename parameter>                             \
    static void RUNNER_types_body_##name();                   \
    RUNNER_SCOPE_PROBE_(RUNNER_types_scope_##name)            \
    RUNNER_MODIFIERS_OF_(types, name, __VA_ARGS__);           \
    RUNNER_PP_FOR_EACH(RUNNER_TYPES_ITEM_, name, __VA_ARGS__) \
    template <typename parameter>                             \
    static void RUNNER_types_body_##name()
#define RUNNER_TYPES_ITEM_(name, item) \
    RUNNER_PP_CAT(RUNNER_TYPES_ITEM_, RUNNER_PP_IS_ROW(item))(name, item)
#define RUNNER_TYPES_ITEM_0(name, modifier)
#define RUNNER_TYPES_ITEM_1(name, row) \
    RUNNER_TYPES_ROW_(name, __COUNTER__, RUNNER_PP_ROW_LABEL row, RUNNER_PP_ROW_VALUES row)
#define RUNNER_TYPES_ROW_(name, id, label, type)      \
    RUNNER_CASE_(types, "TC_TYPES(", name, id, label, \
                 RUNNER_types_body_##name<RUNNER_PP_UNPAREN type>())
