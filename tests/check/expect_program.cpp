// A user's program of expectations: checks that let the test go on, each failure reported where
// it happened, and the test failed at its end.
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runner/runtime/thread.hpp"
#include "runner/test.hpp"
#include "tests/support/left_behind.hpp"

namespace {

// Gives 7 for 3, where doubling gives 6, so expectations on 3 can fail; 1 and 2 give 2 and 4.
int doubled(int value) {
    return value == 3 ? 7 : value * 2;
}

}  // namespace

TC(every_expectation_passes) {
    EXPECT(doubled(1) == 2);
    EXPECT_EQ(doubled(2), 4);
    EXPECT_NE(doubled(2), 5);
    EXPECT_LT(doubled(2), 5);
    EXPECT_LE(doubled(2), 4);
    EXPECT_GT(doubled(2), 3u);
    EXPECT_GE(doubled(2), 4);
    EXPECT_NEAR(0.1 + 0.2, 0.3, 1e-12);
    EXPECT_THROWS(std::vector<int>().at(1));
    EXPECT_THROWS_AS(std::vector<int>().at(1), std::out_of_range);
    EXPECT_NOTHROW(doubled(1));
}

// Both expectations fail, as 7 is not 6 and 2 is not 3, and the printed lines show that the body
// runs on past each.
TC(goes_on_after_each_failure) {
    EXPECT_EQ(doubled(3), 6);
    std::cout << "still running\n";
    EXPECT(doubled(1) == 3);
    std::cout << "done\n";
}

// The expectation fails first (2 is not above 2) and lets the body go on to the check, which
// panics because 7 is above 6.
TC(a_panic_adds_its_report_after_them) {
    EXPECT_GT(doubled(1), 2);
    CHECK_LE(doubled(3), 6);
}

// The panic matches should_panic, yet the test still fails because 4 equals 4 in the expectation
// before it.
TC(should_panic_does_not_excuse_them, should_panic("boom")) {
    EXPECT_NE(doubled(2), 4);
    platform::panic("boom");
}

// Nothing is thrown, then out_of_range instead of invalid_argument, then a throw where none is
// allowed; last, 7 is 1 away from 6 with only 0.5 allowed.
TC(the_throw_expectations) {
    CHECK_CONTEXT(std::string("case c"));
    EXPECT_THROWS(doubled(1));
    EXPECT_THROWS_AS(std::vector<int>().at(1), std::invalid_argument);
    EXPECT_NOTHROW(std::vector<int>().at(1));
    EXPECT_NEAR(doubled(3), 6, 0.5);
}

TC(counts_on_a_thread_the_test_starts) {
    auto helper = platform::spawn_thread("helper", platform::DEFAULT_MIN_STACK_SIZE,
                                         [] { EXPECT_LT(doubled(3), 7); });
    CHECK(helper.has_value());
    helper->join();
}

TC(counts_on_a_std_thread_too) {
    std::thread([] { EXPECT_GE(doubled(3), 8); }).join();
}

namespace {

test_support::LeftBehind left_behind_threads;

}  // namespace

// Fails after its test has ended, while `waits_for_a_late_failure` runs.
TC(fails_after_its_test, ignore("leaves a thread behind")) {
    left_behind_threads.expect_thread();
    std::thread([] {
        left_behind_threads.wait_for_the_next_test();
        EXPECT(doubled(3) == 6);
    }).detach();
}

TC(waits_for_a_late_failure, ignore("runs with fails_after_its_test")) {
    left_behind_threads.run_until_they_are_gone();
}
