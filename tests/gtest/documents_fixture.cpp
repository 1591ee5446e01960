// GoogleTest's report and listing documents: one source built against the layer and against
// GoogleTest, whose XML and JSON documents the test compares.
#include <gtest/gtest.h>

#include <cstdio>

TEST(Basics, Passes) {
    EXPECT_EQ(1, 1);
}

TEST(Basics, Fails) {
    EXPECT_EQ(1, 2) << "one & <two>";
    ADD_FAILURE() << "second \"quoted\" ]]> 'end'\ttab";
}

TEST(Basics, Skips) {
    GTEST_SKIP() << "no server";
}

TEST(Basics, DISABLED_Grows) {}

TEST(Basics, Records) {
    RecordProperty("key", "va<l>");
    RecordProperty("count", 3);
    std::printf("some output\n");
}

TEST(Other, SkipsQuietly) {
    GTEST_SKIP();
}

TEST(Other, FailsFatally) {
    ASSERT_TRUE(false);
}

class Param : public ::testing::TestWithParam<int> {};

TEST_P(Param, Runs) {
    EXPECT_LT(GetParam(), 2);
}

INSTANTIATE_TEST_SUITE_P(Values, Param, ::testing::Values(1, 2));

template <typename T>
class Typed : public ::testing::Test {};

using TypedTypes = ::testing::Types<int, char>;
TYPED_TEST_SUITE(Typed, TypedTypes);

TYPED_TEST(Typed, Works) {}

TEST(DISABLED_Off, Never) {}
