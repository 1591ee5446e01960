#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace runner {

class Bencher;

// Success, or a failure that carries a text. Test files of every standard build and return it,
// so it holds a flag and a string whatever the standard.
class TestResult {
  public:
    TestResult() = default;
    static TestResult failure(std::string text) {
        TestResult result;
        result.failed_ = true;
        result.text_ = std::move(text);
        return result;
    }

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    // The failure's text; empty for a success.
    const std::string& error() const& { return text_; }
    std::string& error() & { return text_; }

  private:
    bool failed_ = false;
    std::string text_;
};

// A test's labels: a pointer into constant program data and a count.
class TestLabels {
  public:
    constexpr TestLabels() = default;
    constexpr TestLabels(const std::string_view* items, std::size_t count)
        : items_(items), count_(count) {}
    template <typename Array, typename = decltype(std::declval<const Array&>().data())>
    constexpr TestLabels(const Array& items) : items_(items.data()), count_(items.size()) {}

    constexpr const std::string_view* data() const { return items_; }
    constexpr std::size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }
    constexpr const std::string_view* begin() const { return items_; }
    constexpr const std::string_view* end() const { return items_ + count_; }
    constexpr const std::string_view& operator[](std::size_t index) const { return items_[index]; }

  private:
    const std::string_view* items_ = nullptr;
    std::size_t count_ = 0;
};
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
    friend constexpr bool operator==(const ShouldPanic& a, const ShouldPanic& b) {
        return a.mode == b.mode && a.expected == b.expected;
    }
    friend constexpr bool operator!=(const ShouldPanic& a, const ShouldPanic& b) {
        return !(a == b);
    }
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
    TestLabels labels;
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
