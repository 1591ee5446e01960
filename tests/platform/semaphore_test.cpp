/*
 * Checks that a post is consumed by one wait, that a wait gives up no earlier than its deadline,
 * and that a wait without a deadline lasts until another thread posts.
 */
#include "platform/semaphore.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

TEST(Semaphore, APostIsTakenOnceAndADeadlineEndsTheWait) {
    platform::Semaphore semaphore;
    semaphore.post();
    EXPECT_TRUE(semaphore.wait_until(Clock::now() + std::chrono::seconds(10)));
    const auto start = Clock::now();
    // The wait above consumed the only post, so this one can end only by its deadline.
    EXPECT_FALSE(semaphore.wait_until(start + std::chrono::milliseconds(50)));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(semaphore.wait_until(Clock::now() - std::chrono::seconds(1)));
}

TEST(Semaphore, APostFromAnotherThreadWakesAWaitWithoutDeadline) {
    platform::Semaphore semaphore;
    std::thread poster([&semaphore] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        semaphore.post();
    });
    EXPECT_TRUE(semaphore.wait_until(std::nullopt));
    poster.join();
}

}  // namespace
