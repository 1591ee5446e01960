// The logging library's header first, then the runner's, whose names are all prefixed.
#include "tests/prefixed/glog_stand_in.hpp"
//
#include <optional>
#include <stdexcept>
#include <utility>

#include "runner/test.hpp"

namespace {

struct Account {
    int balance = 10;
    void tear_down() { RUNNER_EXPECT_GE(balance, 0); }
};

}  // namespace

RUNNER_TC(the_library_keeps_its_check) {
    // The counter is shared by the whole program, so the test compares with the count before its
    // own check rather than with 1.
    const int before = stand_in::checks_made;
    // Goes through the logging library's check, which adds one to checks_made; had the runner's
    // header taken over the name, the count would stay at before.
    CHECK_EQ(1 + 1, 2);
    RUNNER_CHECK_EQ(stand_in::checks_made, before + 1);
}

RUNNER_TC(every_check_has_its_prefixed_name) {
    RUNNER_CHECK(true);
    RUNNER_CHECK_NE(1, 2);
    RUNNER_CHECK_LT(1, 2);
    RUNNER_CHECK_LE(2, 2);
    RUNNER_CHECK_GT(3, 2);
    RUNNER_CHECK_GE(3, 3);
    // As doubles, 0.1 + 0.2 differs from 0.3 by about 5.6e-17, far inside the tolerance.
    RUNNER_CHECK_NEAR(0.1 + 0.2, 0.3, 1e-9);
    RUNNER_CHECK_THROWS(throw std::runtime_error("x"));
    RUNNER_CHECK_THROWS_AS(throw std::runtime_error("x"), std::runtime_error);
    RUNNER_CHECK_NOTHROW(static_cast<void>(0));
    RUNNER_CHECK_EQ(RUNNER_CHECK_SOME(std::optional<int>(4)), 4);
}

RUNNER_TC(every_expectation_has_its_prefixed_name) {
    RUNNER_EXPECT(true);
    RUNNER_EXPECT_EQ(1, 1);
    RUNNER_EXPECT_NE(1, 2);
    RUNNER_EXPECT_LT(1, 2);
    RUNNER_EXPECT_LE(2, 2);
    RUNNER_EXPECT_GT(3, 2);
    RUNNER_EXPECT_GE(3, 3);
    RUNNER_EXPECT_NEAR(0.1 + 0.2, 0.3, 1e-9);
    RUNNER_EXPECT_THROWS(throw std::runtime_error("x"));
    RUNNER_EXPECT_THROWS_AS(throw std::runtime_error("x"), std::runtime_error);
    RUNNER_EXPECT_NOTHROW(static_cast<void>(0));
}

RUNNER_TC_WITH(Account, a_fixture_test) {
    // Leaves balance at 10 - 20 = -10, for which the expectation in tear_down does not hold.
    balance -= 20;
}

RUNNER_TC(a_failing_prefixed_check) {
    const int attempt = 3;
    RUNNER_CHECK_CONTEXT(attempt);
    // With attempt at 3 both comparisons are false: 3 is not 4, and 3 is not below 2.
    RUNNER_EXPECT_EQ(attempt, 4);
    RUNNER_CHECK_LT(attempt, 2);
}
