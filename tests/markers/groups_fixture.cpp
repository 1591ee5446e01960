// Tests in groups, tables of cases and typed tests, found by registration. The end-to-end
// script reads this file for the positions it expects, so the markers may move freely.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "runner/test.hpp"

// A list of rows kept in a macro, shared by two tables.
#define SMALL_NUMBERS (zero, 0), (one, 1), (two, 2)

// A failing case names each value by its parameter: `input = 3` for THREE.
#define THREE 3

namespace parser {

TC(accepts_empty_input) {}

TC_CASES(doubles, (int input, int expected), (zero, 0, 0), (two, 2, 4), (three, THREE, 7)) {
    CHECK_EQ(input * 2, expected);
}

namespace nested {
TC(deep) {}
}  // namespace nested

}  // namespace parser

namespace myparser {
TC(matches_the_group_filter_too) {}
}  // namespace myparser

namespace outer {
namespace {
namespace inner {
TC(skips_the_anonymous_namespace) {}
}  // namespace inner
}  // namespace
}  // namespace outer

TC_CASES(squares, (int value), SMALL_NUMBERS) {
    CHECK(value * value >= value);
}

TC_CASES(halves, ([[maybe_unused]] int value), SMALL_NUMBERS, ignore("halves come later")) {
    CHECK(false);
}

TC_CASES(rejects, (std::string_view text), (blank, ""), (space, " "), should_panic("empty")) {
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        platform::panic("empty input");
    }
}

// Values are evaluated when the case runs, and text keeps its commas and parentheses.
TC_CASES(texts, (const std::string& text, std::size_t size), (plain, "a, (b)", 6),
         (built, std::string(3, 'x'), 3), (wrong, std::string("a,b"), 4)) {
    CHECK_EQ(text.size(), size);
}

TC_TYPES(sizes, T, (i32, std::int32_t), (i64, std::int64_t), (pair, std::pair<int, int>)) {
    CHECK(sizeof(T) >= 4);
}

TC_TYPES(narrow, T, (i8, std::int8_t), (i16, std::int16_t), should_panic()) {
    CHECK(sizeof(T) >= 4);
}

// The cases of `doubles` above are `parser::doubles::zero` and the like: no identifier of
// theirs meets this test's.
TC(doubles_zero) {}

namespace bench_group {
BM(measures) {
    bencher.iter([] { return 1 + 1; });
}
}  // namespace bench_group
