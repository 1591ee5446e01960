// A suite in GoogleTest's idiom, built against the runner's GoogleTest layer by Bazel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

static_assert(__cplusplus == 201703L);

class Stack : public ::testing::Test {
  protected:
    void SetUp() override { items_ = {1, 2}; }
    std::vector<int> items_;
};

TEST_F(Stack, Pushes) {
    items_.push_back(3);
    EXPECT_EQ(items_.size(), 3u);
    const char* label = u8"caf\u00e9";
    EXPECT_EQ(std::strlen(label), 5u);
}

TEST_F(Stack, Pops) {
    items_.pop_back();
    ASSERT_EQ(items_.size(), 1u);
    RecordProperty("left", items_.front());
}

TEST_F(Stack, CountsWrongly) {
    EXPECT_EQ(items_.size(), 5u) << "two items";
}

TEST(Heap, NeedsAnAllocator) {
    GTEST_SKIP() << "no allocator here";
}

TEST(Heap, DISABLED_Grows) {}
