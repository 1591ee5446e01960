// Every line form of GoogleTest's console: passing, failing and skipping tests with output,
// a disabled test and a suite of disabled tests only, value- and type-parameterized failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

TEST(Alpha, Passes) {
    std::cout << "written by a passing test\n";
}

TEST(Alpha, Fails) {
    EXPECT_EQ(1, 2);
    std::cout << "written after the failure\n";
}

TEST(Alpha, Skips) {
    GTEST_SKIP() << "no server";
}

TEST(Alpha, SkipsWithoutReason) {
    GTEST_SKIP();
}

TEST(Alpha, DISABLED_Off) {}

TEST(DISABLED_Beta, Off) {}

class Even : public ::testing::TestWithParam<int> {};

TEST_P(Even, IsEven) {
    EXPECT_EQ(GetParam() % 2, 0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Even, ::testing::Values(2, 3));

template <typename T>
class Small : public ::testing::Test {};

using SmallTypes = ::testing::Types<char, int>;
TYPED_TEST_SUITE(Small, SmallTypes);

TYPED_TEST(Small, FitsInAByte) {
    EXPECT_LT(sizeof(TypeParam), 2u);
}

TEST(Gamma, FailsFatally) {
    FAIL() << "boom";
}

TEST(Gamma, Passes) {}

// Ends the process in the middle of the run when asked to.
TEST(Hard, Exits) {
    std::cout << "written before the end\n";
    if (std::getenv("CONSOLE_FIXTURE_EXIT") != nullptr) {
        std::exit(3);
    }
}
