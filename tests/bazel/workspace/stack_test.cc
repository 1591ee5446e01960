// A suite in GoogleTest's idiom, built against the runner's GoogleTest layer by Bazel.
#include <gtest/gtest.h>

#include <vector>

class Stack : public ::testing::Test {
  protected:
    void SetUp() override { items_ = {1, 2}; }
    std::vector<int> items_;
};

TEST_F(Stack, Pushes) {
    items_.push_back(3);
    EXPECT_EQ(items_.size(), 3u);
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
