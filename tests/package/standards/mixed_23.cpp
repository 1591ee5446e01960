// The C++23 file of the mixed program.
#include <gtest/gtest.h>

#include <expected>

// GCC 12 gives C++23 as 202100L, Clang 19 as 202302L.
static_assert(__cplusplus == 202100L || __cplusplus == 202302L);

class Shared : public ::testing::Test {
  protected:
    static int set_ups;
    static void SetUpTestSuite() { ++set_ups; }
};

TEST_F(Shared, SetUpOnceFromCpp23) {
    EXPECT_EQ(set_ups, 1);
}

TEST(Cpp23, SeesTheStandardLibraryOfItsOwn) {
    const std::expected<int, const char*> value = 4;
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 4);
}

TEST(Cpp23, FailsWithAMessage) {
    EXPECT_EQ(2 + 2, 5) << "from C++23";
}
