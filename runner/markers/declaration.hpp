#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "runner/markers/modifiers.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

namespace markers {

// The line and column of a marker's own name (TC, BM, ...), taken by the marker's object-like
// macro, whose tokens GCC and Clang both place at that name, and carried to the rest of the
// marker as a type.
template <unsigned Line, unsigned Column>
struct MarkerAt {
    static constexpr std::size_t line = Line;
    static constexpr std::size_t column = Column;
};

// Where the name as written in the marker stands: `name_offset` characters after the marker's
// first character ("TC(" is 3), `name_length` characters long.
struct NamePosition {
    std::string_view source_path;
    std::size_t line;
    std::size_t marker_column;
    std::size_t name_offset;
    std::size_t name_length;
};

constexpr TestDescriptor declare(std::string_view name, NamePosition at, TestKind kind,
                                 TestFn test_fn, BenchFn bench_fn) {
    TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.source_path = at.source_path;
    descriptor.start_line = at.line;
    descriptor.start_col = at.marker_column + at.name_offset;
    descriptor.end_line = at.line;
    descriptor.end_col = descriptor.start_col + at.name_length;
    descriptor.test_kind = kind;
    descriptor.test_fn = test_fn;
    descriptor.bench_fn = bench_fn;
    return descriptor;
}

// `modifiers` is the marker's constant of static storage (a tuple), which the descriptor may
// refer to.
template <typename Modifiers>
constexpr TestDescriptor declare_marked(std::string_view name, NamePosition at, TestKind kind,
                                        TestFn test_fn, BenchFn bench_fn,
                                        const Modifiers& modifiers) {
    TestDescriptor descriptor = declare(name, at, kind, test_fn, bench_fn);
    std::apply([&descriptor](const auto&... modifier) { (apply(descriptor, modifier), ...); },
               modifiers);
    return descriptor;
}

}  // namespace markers

}  // namespace runner
