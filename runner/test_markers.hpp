#pragma once

// The markers by which a test is declared:
//
//     TC(name) { ... }                          a test taking no arguments
//     BM(name) { ... bencher.iter(...) ... }    a benchmark taking the timing handle `bencher`
//     TC(name, should_panic()) { ... }          passes only if the body panics
//     TC(name, should_panic("text")) { ... }    ... with a message containing "text"
//     TC(name, ignore()) { ... }                skipped unless --ignored or --include-ignored
//     TC(name, ignore("reason")) { ... }
//
// Each marker defines the function `name` and the descriptor `name_descriptor`, which records
// the position of `name` in the source, and registers the descriptor for runner::test_main().
// The build sets RUNNER_TEST_KIND (unit, integration, documentation_example or other) for the
// whole target; it defaults to unit.

#include <source_location>
#include <string_view>

#include "runner/bencher.hpp"
#include "runner/registry.hpp"
#include "runner/table_check.hpp"
#include "runner/test_descriptor.hpp"

#ifndef RUNNER_TEST_KIND
#define RUNNER_TEST_KIND unit
#endif

namespace runner {

namespace markers {

struct ShouldPanicMarker {
    ShouldPanic value;
};

struct IgnoreMarker {
    std::optional<std::string_view> message;
};

constexpr ShouldPanicMarker should_panic() {
    return {ShouldPanic{ShouldPanic::Mode::yes, {}}};
}
constexpr ShouldPanicMarker should_panic(std::string_view expected) {
    return {ShouldPanic{ShouldPanic::Mode::yes_with_expected, expected}};
}
constexpr IgnoreMarker ignore() {
    return {std::nullopt};
}
constexpr IgnoreMarker ignore(std::string_view message) {
    return {message};
}

constexpr void apply(TestDescriptor& descriptor, ShouldPanicMarker marker) {
    descriptor.should_panic = marker.value;
}
constexpr void apply(TestDescriptor& descriptor, IgnoreMarker marker) {
    descriptor.ignore = true;
    descriptor.ignore_message = marker.message;
}

}  // namespace markers

// `marker_length` is the number of characters from the marker's first character to the name,
// "TC(" for example.
template <typename... Modifiers>
constexpr TestDescriptor declare_test(std::string_view name, std::source_location where,
                                      std::size_t marker_length, TestKind kind, TestFn test_fn,
                                      BenchFn bench_fn, Modifiers... modifiers) {
    TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.source_path = where.file_name();
    descriptor.start_line = where.line();
    descriptor.start_col = where.column() + marker_length;
    descriptor.end_line = where.line();
    descriptor.end_col = descriptor.start_col + name.size();
    descriptor.test_kind = kind;
    descriptor.test_fn = test_fn;
    descriptor.bench_fn = bench_fn;
    (markers::apply(descriptor, modifiers), ...);
    return descriptor;
}

}  // namespace runner

#define TC(name, ...)                                                                      \
    static void name();                                                                    \
    [[maybe_unused]] static constexpr ::runner::TestDescriptor name##_descriptor = [] {    \
        using namespace ::runner::markers;                                                 \
        return ::runner::declare_test(                                                     \
            #name, ::std::source_location::current(), sizeof("TC(") - 1,                   \
            ::runner::TestKind::RUNNER_TEST_KIND,                                          \
            []() -> ::runner::TestResult {                                                 \
                name();                                                                    \
                return {};                                                                 \
            },                                                                             \
            nullptr __VA_OPT__(, ) __VA_ARGS__);                                           \
    }();                                                                                   \
    static const ::runner::TestRegistration RUNNER_registration_##name{name##_descriptor}; \
    static void name()

#define BM(name, ...)                                                                              \
    static void name(::runner::Bencher& bencher);                                                  \
    [[maybe_unused]] static constexpr ::runner::TestDescriptor name##_descriptor = [] {            \
        using namespace ::runner::markers;                                                         \
        return ::runner::declare_test(#name, ::std::source_location::current(), sizeof("BM(") - 1, \
                                      ::runner::TestKind::RUNNER_TEST_KIND, nullptr,               \
                                      &name __VA_OPT__(, ) __VA_ARGS__);                           \
    }();                                                                                           \
    static const ::runner::TestRegistration RUNNER_registration_##name{name##_descriptor};         \
    static void name([[maybe_unused]] ::runner::Bencher& bencher)
