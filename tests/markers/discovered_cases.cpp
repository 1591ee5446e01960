// Cases and typed tests that CTest runs one by one through runner_discover_tests.
#include <cstdint>

#include "runner/test.hpp"

namespace shapes {

TC_CASES(area, (int width, int height, int area), (square, 2, 2, 4), (strip, 1, 5, 5)) {
    CHECK_EQ(width * height, area);
}

TC_TYPES(widths, T, (i16, std::int16_t), (i64, std::int64_t)) {
    CHECK(sizeof(T) >= 2);
}

TC_CASES(later, ([[maybe_unused]] int value), (one, 1), ignore("not yet")) {
    CHECK(false);
}

BM(fills) {
    bencher.iter([] { return 2 * 3; });
}

}  // namespace shapes
