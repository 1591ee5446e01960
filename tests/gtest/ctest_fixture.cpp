// A passing, a failing and a skipping test, as CTest runs them one by one.
#include <gtest/gtest.h>

#include <iostream>

TEST(Probe, Passes) {
    std::cout << "a passing test's output\n";
}

TEST(Probe, Fails) {
    EXPECT_EQ(1, 2);
}

TEST(Probe, Skips) {
    GTEST_SKIP() << "not here";
}
