// The runner's header first, then the logging library's; the short names stay free for the
// program's own use.
#include <cstdint>
#include <utility>

#include "runner/test.hpp"
//
#include "tests/prefixed/glog_stand_in.hpp"

namespace {

enum class Step { TC, BM, EXPECT, EXPECT_EQ, CHECK_CONTEXT, TC_WITH };

}  // namespace

RUNNER_TC(short_names_are_free) {
    CHECK(Step::EXPECT != Step::TC);
    RUNNER_CHECK(Step::TC_WITH != Step::BM);
}

RUNNER_TC_CASES(doubles, (int input, int expected), (two, 2, 4), (three, 3, 6)) {
    RUNNER_CHECK_EQ(input * 2, expected);
}

RUNNER_TC_TYPES(sizes, T, (i32, std::int32_t), (pair, std::pair<int, int>)) {
    RUNNER_CHECK_GE(sizeof(T), 4u);
}

RUNNER_BM(adds) {
    bencher.iter([] { return 1 + 1; });
}
