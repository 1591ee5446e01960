// A user's program of tests that skip themselves at run time, from the body, from a function
// it calls and from inside the throw checks, and the ways a skip does not make a test ignored.
#include <stdexcept>
#include <thread>

#include "runner/test.hpp"

namespace {

void needs_a_device() {
    runner::skip("no device here");
}

}  // namespace

TC(a_caught_skip_does_not_end_the_test) {
    try {
        runner::skip("swallowed");
    } catch (...) {
    }
}

TC(a_failed_check_on_its_thread_before_it_fails_the_test) {
    std::thread([] { CHECK_EQ(2 + 2, 5); }).join();
    runner::skip("too late");
}

TC(a_failed_expectation_before_it_fails_the_test) {
    EXPECT_EQ(1 + 1, 3);
    runner::skip("too late");
}

TC(from_a_function_it_calls) {
    needs_a_device();
    CHECK(false);
}

TC(no_handler_for_std_exception_catches_it) {
    try {
        runner::skip("not an exception");
    } catch (const std::exception&) {
        CHECK(false);
    }
}

TC(through_the_throw_checks) {
    CHECK_NOTHROW(CHECK_THROWS(EXPECT_THROWS(runner::skip("through three checks"))));
    CHECK(false);
}

TC(with_a_reason) {
    runner::skip("needs a server");
}

TC(without_a_reason) {
    runner::skip();
}
