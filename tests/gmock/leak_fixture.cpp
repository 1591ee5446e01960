// Mocks that a test never destroys: reported at the end of the run unless allowed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class MockGauge {
  public:
    MOCK_METHOD(int, read, (), ());
};

TEST(Leak, ExpectCall) {
    auto* gauge = new MockGauge;
    EXPECT_CALL(*gauge, read()).WillOnce(::testing::Return(1));
    EXPECT_EQ(gauge->read(), 1);
}

TEST(Leak, Allowed) {
    auto* gauge = new MockGauge;
    ON_CALL(*gauge, read()).WillByDefault(::testing::Return(2));
    ::testing::Mock::AllowLeak(gauge);
}

TEST(Leak, Destroyed) {
    MockGauge gauge;
    EXPECT_CALL(gauge, read()).WillOnce(::testing::Return(3));
    EXPECT_EQ(gauge.read(), 3);
}

}  // namespace
