// 200 tests, each with a mock of its own, called on the test's thread and on a thread it starts;
// every tenth test makes one call that nothing expects, which must fail that test only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using ::testing::Return;

class Counter {
  public:
    virtual ~Counter() = default;
    virtual int add(int amount) = 0;
};

class MockCounter : public Counter {
  public:
    MOCK_METHOD(int, add, (int amount), (override));
};

void exercise(int id) {
    MockCounter counter;
    EXPECT_CALL(counter, add(id)).Times(3).WillRepeatedly(Return(id));
    std::thread worker([&counter, id] { counter.add(id); });
    worker.join();
    EXPECT_EQ(counter.add(id), id);
    std::this_thread::yield();
    counter.add(id);
    if (id % 10 == 7) {
        counter.add(id + 1000);
    }
}

#define PARALLEL_CASE(n)         \
    TEST(Parallel, Case##n) {    \
        exercise(std::atoi(#n)); \
    }
#define PARALLEL_TEN(d) \
    PARALLEL_CASE(d##0) \
    PARALLEL_CASE(d##1) \
    PARALLEL_CASE(d##2) \
    PARALLEL_CASE(d##3) \
    PARALLEL_CASE(d##4) \
    PARALLEL_CASE(d##5) \
    PARALLEL_CASE(d##6) \
    PARALLEL_CASE(d##7) \
    PARALLEL_CASE(d##8) \
    PARALLEL_CASE(d##9)

PARALLEL_TEN(10)
PARALLEL_TEN(11)
PARALLEL_TEN(12)
PARALLEL_TEN(13)
PARALLEL_TEN(14)
PARALLEL_TEN(15)
PARALLEL_TEN(16)
PARALLEL_TEN(17)
PARALLEL_TEN(18)
PARALLEL_TEN(19)
PARALLEL_TEN(20)
PARALLEL_TEN(21)
PARALLEL_TEN(22)
PARALLEL_TEN(23)
PARALLEL_TEN(24)
PARALLEL_TEN(25)
PARALLEL_TEN(26)
PARALLEL_TEN(27)
PARALLEL_TEN(28)
PARALLEL_TEN(29)

}  // namespace
