#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace runner {

class Bencher;

// Success, or a failure that carries a text.
using TestResult = std::expected<void, std::string>;
using TestFn = TestResult (*)();
// A test function that serves many tests, each telling it apart by its descriptor's context.
using ContextTestFn = TestResult (*)(const void* context);
using BenchFn = void (*)(Bencher&);

enum class TestKind { unit, integration, documentation_example, other };

struct ShouldPanic {
    enum class Mode { no, yes, yes_with_expected };
    Mode mode = Mode::no;
    // The text that the panic message must contain, for yes_with_expected.
    std::string_view expected;

    constexpr bool is_no() const { return mode == Mode::no; }
    friend constexpr bool operator==(const ShouldPanic&, const ShouldPanic&) = default;
};

// One entry of a test table. Descriptors are constant program data; a run refers to them.
struct TestDescriptor {
    std::string_view name;
    bool ignore = false;
    std::optional<std::string_view> ignore_message;
    std::string_view source_path;
    // 1-based position of the test's name; end_col is the column just past its last character.
    std::size_t start_line = 0;
    std::size_t start_col = 0;
    std::size_t end_line = 0;
    std::size_t end_col = 0;
    ShouldPanic should_panic;
    TestKind test_kind = TestKind::unit;
    TestFn test_fn = nullptr;
    // Set instead of test_fn for a benchmark, which takes the timing handle.
    BenchFn bench_fn = nullptr;
    // For CTest (LABELS), and for the test's own limit and its running alone.
    std::span<const std::string_view> labels;
    std::optional<std::uint64_t> timeout_seconds;
    bool exclusive = false;
    // Set instead of test_fn by a layer that makes its tests while the program runs (the
    // GoogleTest layer's instantiated tests): called with `context`.
    ContextTestFn context_fn = nullptr;
    const void* context = nullptr;
    // Set by a layer whose names carry their own JUnit class: the length of the name's class
    // part, which one separator character follows (GoogleTest's "Suite.Name"); 0 for the
    // kind's own rule.
    std::size_t junit_class_length = 0;

    constexpr bool is_benchmark() const { return bench_fn != nullptr; }
};

}  // namespace runner
