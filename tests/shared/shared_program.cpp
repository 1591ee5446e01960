// A user's program of tests that share resources: one built for fifteen tests that run at once,
// constructions that fail for every test that asks, destructors that run after the report.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "runner/test.hpp"

namespace {

// Written with write(2): a destructor runs after the run, when nothing is captured, and a
// constructor's line must not depend on which test's capture it lands in.
void say(std::string_view line) {
    const std::string text = std::string(line) + "\n";
    static_cast<void>(::write(STDOUT_FILENO, text.data(), text.size()));
}

std::atomic<int> pools_built{0};

class ConnectionPool {
  public:
    ConnectionPool() {
        // Long enough for the other tests to ask while it is being built.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ++pools_built;
        say("pool built");
    }
    ~ConnectionPool() { say("pool destroyed"); }

    int take() {
        const std::lock_guard lock(mutex_);
        return ++taken_;
    }

  private:
    std::mutex mutex_;
    int taken_ = 0;
};

struct First {
    First() { say("first built"); }
    ~First() { say("first destroyed"); }
};

struct Second {
    Second() { say("second built"); }
    ~Second() { say("second destroyed"); }
};

std::atomic<int> refusals{0};

struct RefusingServer {
    RefusingServer() {
        ++refusals;
        CHECK_EQ(refusals.load(), 0);
    }
};

struct ThrowingServer {
    ThrowingServer() { throw std::runtime_error("no database"); }
};

struct FailingTearDown {
    ~FailingTearDown() { EXPECT_EQ(open_files, 0); }
    int open_files = 2;
};

}  // namespace

TC_CASES(pool, (int), (t01, 1), (t02, 2), (t03, 3), (t04, 4), (t05, 5), (t06, 6), (t07, 7),
         (t08, 8), (t09, 9), (t10, 10), (t11, 11), (t12, 12), (t13, 13), (t14, 14), (t15, 15)) {
    ConnectionPool& pool = runner::shared<ConnectionPool>();
    CHECK_GE(pool.take(), 1);
    CHECK_EQ(pools_built.load(), 1);
}

TC(builds_two_in_order) {
    runner::shared<First>();
    runner::shared<Second>();
    CHECK_EQ(&runner::shared<First>(), &runner::shared<First>());
}

TC(refused_first) {
    runner::shared<RefusingServer>();
}

TC(refused_second) {
    runner::shared<RefusingServer>();
}

TC(refused_third) {
    runner::shared<RefusingServer>();
}

TC(throws_first) {
    runner::shared<ThrowingServer>();
}

TC(throws_second) {
    runner::shared<ThrowingServer>();
}

TC(fails_when_destroyed) {
    runner::shared<FailingTearDown>();
}

TC(ends_by_quick_exit) {
    runner::shared<First>();
    std::quick_exit(0);
}
