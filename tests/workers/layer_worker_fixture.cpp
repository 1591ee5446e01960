// A GoogleTest suite for runs in worker processes: a fixture whose static member is set once
// per process in SetUpTestSuite, and a death test whose child ends by SIGINT.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

int set_ups_here = 0;

class SharedConnection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ++set_ups_here;
        connection = new int(42);
    }
    static void TearDownTestSuite() {
        delete connection;
        connection = nullptr;
    }
    static int* connection;
};

int* SharedConnection::connection = nullptr;

}  // namespace

#define USES_CONNECTION(name)                                      \
    TEST_F(SharedConnection, name) {                               \
        ASSERT_NE(connection, nullptr);                            \
        EXPECT_EQ(*connection, 42);                                \
        EXPECT_EQ(set_ups_here, 1);                                \
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); \
    }
USES_CONNECTION(A)
USES_CONNECTION(B)
USES_CONNECTION(C)
USES_CONNECTION(D)
USES_CONNECTION(E)
USES_CONNECTION(F)
USES_CONNECTION(G)
USES_CONNECTION(H)

TEST(DeathInWorker, EndsBySigint) {
    EXPECT_EXIT(std::raise(SIGINT), ::testing::KilledBySignal(SIGINT), "");
}
