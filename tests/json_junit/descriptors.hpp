/*
 * Builds test descriptors by value: make_test gives a named one, and with_position and ignored
 * each take a descriptor, change it and return it, so that calls nest in a single constant
 * initializer.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "runner/test_descriptor.hpp"
#include "tests/support/finished_tests.hpp"

namespace json_junit_test {

// A descriptor with only what the formats read; the test functions stay unset.
inline runner::TestDescriptor make_test(std::string_view name,
                                        runner::TestKind kind = runner::TestKind::integration) {
    runner::TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.test_kind = kind;
    return descriptor;
}

inline runner::TestDescriptor with_position(runner::TestDescriptor descriptor,
                                            std::string_view source_path, std::size_t line,
                                            std::size_t start_col, std::size_t end_col) {
    descriptor.source_path = source_path;
    descriptor.start_line = line;
    descriptor.start_col = start_col;
    // The position stays on one line: `line` goes to both start_line and end_line, and only the
    // columns differ.
    descriptor.end_line = line;
    descriptor.end_col = end_col;
    return descriptor;
}

inline runner::TestDescriptor ignored(runner::TestDescriptor descriptor,
                                      std::optional<std::string_view> message) {
    descriptor.ignore = true;
    // The flag above is set for std::nullopt too, which gives an ignored test without a message.
    descriptor.ignore_message = message;
    return descriptor;
}

}  // namespace json_junit_test
