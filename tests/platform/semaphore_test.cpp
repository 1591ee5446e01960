#include "platform/semaphore.hpp"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "thread_state.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using platform_test::thread_state;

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
    std::atomic<pid_t> waiter_tid{0};
    std::atomic<int> woken{-1};
    std::thread waiter([&] {
        waiter_tid.store(::gettid());
        woken.store(semaphore.wait_until(std::nullopt) ? 1 : 0);
    });
    // The post finds the waiter asleep in its wait, not on its way to it; the bound only keeps
    // a wait that never sleeps from hanging the test.
    const auto give_up = Clock::now() + std::chrono::seconds(30);
    while ((waiter_tid.load() == 0 || thread_state(waiter_tid.load()) != 'S') &&
           Clock::now() < give_up) {
        std::this_thread::yield();
    }
    ASSERT_EQ(thread_state(waiter_tid.load()), 'S');
    EXPECT_EQ(woken.load(), -1);
    semaphore.post();
    waiter.join();
    EXPECT_EQ(woken.load(), 1);
}

}  // namespace
