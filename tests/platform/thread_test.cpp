/*
 * Checks the life of a spawned thread: its names, its stack size, the reports it writes, how it
 * ends and which processors it may use. Most tests start a thread through spawn_or_fail, let its
 * body write into locals of the test, and read these only after join, which makes that safe
 * without locks. Captures are set on the test's own thread before the spawn, because the new
 * thread inherits them, and are taken off again at the end.
 */
#include "runner/runtime/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <iostream>
#include <source_location>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"

namespace {

// Linux keeps 15 bytes of a thread's name plus the closing null, so the system sees only
// "a_thread_name_l" of these 39.
constexpr const char* LONG_NAME = "a_thread_name_longer_than_fifteen_bytes";
const std::string NOTE =
    "note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace with each panic "
    "report\n";

// Throws because a fatal gtest assertion can only stand in a function that returns void; gtest
// reports the exception as a failure of the calling test.
platform::Thread spawn_or_fail(std::string name, std::function<void()> body,
                               std::size_t stack_size = platform::DEFAULT_MIN_STACK_SIZE) {
    auto thread = platform::spawn_thread(std::move(name), stack_size, std::move(body));
    if (!thread) {
        throw std::runtime_error("spawn failed: " + thread.error().describe());
    }
    return std::move(*thread);
}

TEST(Thread, CarriesItsFullNameAndTheCutSystemName) {
    std::string recorded;
    char system_name[64] = {};
    auto thread = spawn_or_fail(LONG_NAME, [&] {
        recorded = platform::current_thread_name();
        ::pthread_getname_np(::pthread_self(), system_name, sizeof system_name);
    });
    EXPECT_FALSE(thread.join());
    EXPECT_EQ(recorded, LONG_NAME);
    EXPECT_STREQ(system_name, "a_thread_name_l");
}

// One way for a body to end. The flag is true for whatever exception leaves the body, not just for
// a panic.
struct EndCase {
    const char* label;
    std::function<void()> body;
    bool panicked;
};

TEST(Thread, JoinTellsWhetherTheBodyEndedByAnException) {
    const auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(buffer);  // keeps the panic report off the test's output
    const std::vector<EndCase> cases = {
        {"returns", [] {}, false},
        {"panics", [] { platform::panic("boom"); }, true},
        {"throws a std exception", [] { throw std::logic_error("bad"); }, true},
        {"throws a non-std value", [] { throw 42; }, true},
    };
    for (const auto& end : cases) {
        // The body is copied out of the const table. The label in the next check tells the cases
        // apart, as the threads share one name.
        auto thread = spawn_or_fail("ending", end.body);
        EXPECT_EQ(thread.join(), end.panicked) << end.label;
    }
    platform::set_thread_capture(nullptr);
}

TEST(Thread, PanicReportLandsWholeInTheInheritedBuffer) {
    const auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(buffer);
    long id = 0;
    // Taken once and handed to panic, so that the expected report below can be built from the very
    // same place.
    const auto location = std::source_location::current();
    auto thread = spawn_or_fail(LONG_NAME, [&] {
        id = platform::current_thread_id();
        platform::panic("the message", location);
    });
    EXPECT_TRUE(thread.join());
    platform::set_thread_capture(nullptr);

    EXPECT_NE(id, platform::current_thread_id());
    const std::string report =
        platform::panic_report(LONG_NAME, id, platform::format_location(location), "the message");
    const std::string contents = buffer->contents();
    ASSERT_TRUE(contents.starts_with(report)) << contents;
    // The note about backtraces may follow the report or be absent, but no other text may, and the
    // report itself must not be cut.
    const std::string rest = contents.substr(report.size());
    EXPECT_TRUE(rest.empty() || rest == NOTE) << rest;
}

TEST(Thread, ConcurrentPanicReportsStayWhole) {
    constexpr int THREADS = 6;
    platform::install_capturing_streams();
    const auto buffer = std::make_shared<platform::CaptureBuffer>();
    platform::set_thread_capture(buffer);
    // Sized before the first spawn: each thread writes its own element, and the vector never moves
    // while they run.
    std::vector<long> ids(THREADS);
    std::vector<platform::Thread> threads;
    const auto location = std::source_location::current();
    for (int t = 0; t < THREADS; ++t) {
        // The index is captured by value, since the loop changes its variable while the threads
        // run.
        threads.push_back(spawn_or_fail("panicker_" + std::to_string(t), [&ids, t, location] {
            ids[static_cast<std::size_t>(t)] = platform::current_thread_id();
            std::cout << "before " + std::to_string(t) + "\n";  // one write, kept whole
            platform::panic("message " + std::to_string(t), location);
        }));
    }
    for (auto& thread : threads) {
        EXPECT_TRUE(thread.join());
    }
    platform::set_thread_capture(nullptr);
    const std::string contents = buffer->contents();
    for (int t = 0; t < THREADS; ++t) {
        const std::string name = "panicker_" + std::to_string(t);
        // The expected message is rebuilt from the name: "panicker_" has nine characters, so
        // substr(9) of "panicker_4" gives "4".
        const std::string report = platform::panic_report(name, ids[static_cast<std::size_t>(t)],
                                                          platform::format_location(location),
                                                          "message " + name.substr(9));
        // Searched for instead of compared, because the order in which the threads write is open.
        // A report torn by another thread's output would not be found in one piece.
        EXPECT_NE(contents.find(report), std::string::npos) << report;
        EXPECT_NE(contents.find("before " + std::to_string(t) + "\n"), std::string::npos);
    }
}

TEST(Thread, RaisesATooSmallStackAndKeepsALargeOne) {
    struct StackCase {
        std::size_t requested;
        std::size_t at_least;
    };
    // A request of 1 byte must be raised to the system's minimum. The other, 8 MiB plus one byte,
    // is no multiple of a page, so it may be rounded up but never down.
    const std::vector<StackCase> cases = {
        {1, static_cast<std::size_t>(PTHREAD_STACK_MIN)},
        {8 * 1024 * 1024 + 1, 8 * 1024 * 1024 + 1},
    };
    for (const auto& stack : cases) {
        std::size_t actual = 0;
        auto thread = spawn_or_fail(
            "stack",
            [&] {
                pthread_attr_t attributes;
                ASSERT_EQ(::pthread_getattr_np(::pthread_self(), &attributes), 0);
                ::pthread_attr_getstacksize(&attributes, &actual);
                ::pthread_attr_destroy(&attributes);
            },
            stack.requested);
        EXPECT_FALSE(thread.join());
        EXPECT_GE(actual, stack.at_least) << stack.requested;
    }
}

TEST(Thread, ATimedJoinWaitsNoLaterThanItsDeadline) {
    std::atomic<bool> release{false};
    auto thread = spawn_or_fail("waits", [&release] {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    // False from join_until means that the deadline came first, whereas false from join means that
    // the body ended without an exception.
    EXPECT_FALSE(thread.join_until(start + std::chrono::milliseconds(50)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // A deadline already past also gives false, and the thread can still be joined afterwards.
    EXPECT_FALSE(thread.join_until(start));
    release.store(true);
    EXPECT_TRUE(thread.join_until(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    // Joined once: the plain join only tells how it ended.
    EXPECT_FALSE(thread.join());
}

TEST(Thread, UnjoinedThreadRunsToItsEnd) {
    std::promise<void> release;
    std::promise<void> ended;
    auto ended_future = ended.get_future();
    {
        // The handle goes out of scope while the body still waits for the release, so a destructor
        // that joined would hang here. The future is shared because std::function needs a body
        // that can be copied, and a plain std::future cannot be.
        auto thread = spawn_or_fail("detached", [&, released = release.get_future().share()] {
            released.wait();
            ended.set_value();
        });
    }
    release.set_value();
    // The bound makes a thread that was stopped with its handle fail the test instead of blocking
    // it.
    EXPECT_EQ(ended_future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(Thread, MovedThreadJoinsOnceThroughItsNewOwner) {
    std::atomic<int> runs{0};
    auto first = spawn_or_fail("first", [&] { ++runs; });
    // The handle moves while the thread may still be running, so the join must work through the
    // new owner.
    platform::Thread moved(std::move(first));
    EXPECT_FALSE(moved.join());
    EXPECT_FALSE(moved.join());  // a second join reports the same end
    auto second = spawn_or_fail("second", [&] { ++runs; });
    // Assigns over a handle that has already been joined; the next join must then wait for the
    // second thread, or the count of 2 could be missed.
    moved = std::move(second);
    EXPECT_FALSE(moved.join());
    EXPECT_EQ(runs.load(), 2);
}

// The description is the system's text for the code with the Linux error number behind it, as in
// EAGAIN and 11.
struct FailureCase {
    int code;
    bool would_block;
    const char* description;
};

// Of these codes only EAGAIN, a shortage that may pass, counts as would-block; ENOMEM does not,
// although it is a shortage too.
TEST(Thread, SpawnFailureTellsWouldBlockApart) {
    const std::vector<FailureCase> cases = {
        {EAGAIN, true, "Resource temporarily unavailable (os error 11)"},
        {ENOMEM, false, "Cannot allocate memory (os error 12)"},
        {EPERM, false, "Operation not permitted (os error 1)"},
    };
    for (const auto& failure : cases) {
        const auto error = platform::SpawnError::from_code(failure.code);
        EXPECT_EQ(error.would_block, failure.would_block);
        EXPECT_EQ(error.code, failure.code);
        EXPECT_EQ(error.describe(), failure.description);
    }
}

// The processors that the calling thread may use.
std::vector<int> own_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The pthread calls return the error code themselves and do not set errno, so anything but 0
    // is a failure.
    if (::pthread_getaffinity_np(::pthread_self(), sizeof set, &set) != 0) {
        throw std::runtime_error("pthread_getaffinity_np failed");
    }
    std::vector<int> processors;
    // Counting upwards gives a sorted list without duplicates, so two such lists can be compared
    // directly.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            processors.push_back(cpu);
        }
    }
    return processors;
}

// Changes only the calling thread, but threads it creates later inherit the set. The set must not
// be empty, since the system refuses a set without a usable processor.
void confine_to(const std::vector<int>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : processors) {
        CPU_SET(cpu, &set);
    }
    if (::pthread_setaffinity_np(::pthread_self(), sizeof set, &set) != 0) {
        throw std::runtime_error("pthread_setaffinity_np failed");
    }
}

struct NearCreatorView {
    std::vector<int> processors;
    std::string name;
};

// What the body of a thread started near its creator sees, with its creator confined to
// `creator_processors` (as it is when empty).
NearCreatorView near_creator_view(const std::vector<int>& creator_processors) {
    NearCreatorView view;
    // The creator is a thread of its own, so the confinement ends with it and the test's thread
    // keeps its processors for the next case.
    std::thread creator([&] {
        if (!creator_processors.empty()) {
            confine_to(creator_processors);
        }
        auto thread = platform::spawn_thread_near_creator(
            "near_creator", platform::DEFAULT_MIN_STACK_SIZE, [&] {
                view.processors = own_processors();
                view.name = platform::current_thread_name();
            });
        if (!thread) {
            throw std::runtime_error("spawn failed: " + thread.error().describe());
        }
        // The body writes into view by reference, so the creator must wait for it before view is
        // returned.
        thread->join();
    });
    creator.join();
    return view;
}

TEST(Thread, ANearCreatorThreadRunsItsBodyOnItsCreatorsProcessors) {
    const std::vector<int> all = own_processors();
    if (all.size() < 3) {
        GTEST_SKIP() << "needs three processors to confine a creator to two";
    }
    // Leaves out the processor in between: from 0, 1, 2, 3 it takes 0 and 2, so neither the full
    // set nor a run of neighbours would pass for it.
    const std::vector<int> two = {all[0], all[2]};
    for (const std::vector<int>& creator : {std::vector<int>{}, two}) {
        const NearCreatorView view = near_creator_view(creator);
        // With an empty list the creator is not confined and has the set of the test's thread,
        // which is the full list.
        EXPECT_EQ(view.processors, creator.empty() ? all : creator);
        EXPECT_EQ(view.name, "near_creator");
    }
}

TEST(Thread, LogicalProcessorCountIsAtLeastOne) {
    // The standard library's own count may be 0 when it is unknown; this one must not be.
    EXPECT_GE(platform::logical_processor_count(), 1u);
}

}  // namespace
