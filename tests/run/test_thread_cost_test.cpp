// What a test's own thread costs beyond the test: a passing test that writes nothing allocates
// nothing on its thread, and no test registers a thread-local destructor (registering one
// allocates, and the C++ runtime ends the process when it cannot). The binary puts itself in
// front of glibc's registration function and observes the global operator new (replaced by
// failing_allocation.cpp) to count what threads other than the main one do.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <new>
#include <vector>

#include "failing_allocation.hpp"
#include "recording_formatter.hpp"
#include "runner/run/run_tests.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"

namespace {

const pid_t MAIN_THREAD = ::getpid();
std::atomic<bool> counting{false};
// Counts on the main thread too: the coordinating thread's share.
std::atomic<bool> counting_main{false};
std::atomic<int> registrations{0};
std::atomic<int> allocations{0};

bool counts_here() noexcept {
    return counting.load() && (counting_main.load() || ::gettid() != MAIN_THREAD);
}

void count_allocation() noexcept {
    if (counts_here()) {
        ++allocations;
    }
}

using RegisterFunction = int (*)(void (*)(void*), void*, void*);

}  // namespace

extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* dso) {
    if (counts_here()) {
        ++registrations;
    }
    static const auto next =
        reinterpret_cast<RegisterFunction>(::dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
    return next(destructor, object, dso);
}

namespace runner {
namespace {

TestResult passes() {
    return {};
}
TestResult writes() {
    std::cout << "a line long enough to need memory of its own in the capture buffer\n";
    return {};
}
TestResult panics() {
    platform::panic("a failure with a message");
}
TestResult returns_failure() {
    return runner::TestResult::failure("returned text");
}

TestDescriptor entry(std::string_view name, TestFn function) {
    TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.test_fn = function;
    return descriptor;
}

struct Counts {
    int registrations;
    int allocations;
};

Counts run_counting(const std::vector<TestDescriptor>& tests, std::size_t threads,
                    ReportFormatter& formatter) {
    std::vector<const TestDescriptor*> table;
    for (const TestDescriptor& test : tests) {
        table.push_back(&test);
    }
    RunOptions options;
    RunSetup setup;
    setup.thread_count = threads;
    registrations = 0;
    allocations = 0;
    counting = true;
    const auto verdict = run_tests(table, options, setup, formatter);
    counting = false;
    EXPECT_TRUE(verdict.has_value());
    return {registrations.load(), allocations.load()};
}

Counts run_counting(const std::vector<TestDescriptor>& tests, std::size_t threads) {
    test_support::RecordingFormatter formatter;
    return run_counting(tests, threads, formatter);
}

std::vector<TestDescriptor> silent_passing_tests() {
    std::vector<TestDescriptor> tests;
    for (const char* name :
         {"a_passing_test_with_a_long_name_1", "a_passing_test_with_a_long_name_2",
          "a_passing_test_with_a_long_name_3", "a_passing_test_with_a_long_name_4"}) {
        tests.push_back(entry(name, &passes));
    }
    return tests;
}

// As the platform's start-up does: std::cout writes into the test's capture buffer.
[[maybe_unused]] const bool STREAMS_INSTALLED =
    (platform::install_capturing_streams(),
     ::test_support::set_allocation_observer(&count_allocation), true);

TEST(TestThreadCost, APassingSilentTestAllocatesNothingOnItsThread) {
    for (const std::size_t threads : {1U, 3U}) {
        SCOPED_TRACE(threads);
        const Counts counts = run_counting(silent_passing_tests(), threads);
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.registrations, 0);
    }
}

TEST(TestThreadCost, NoTestRegistersAThreadLocalDestructor) {
    const std::vector<TestDescriptor> tests = {
        entry("passes", &passes),
        entry("writes", &writes),
        entry("panics", &panics),
        entry("returns_failure", &returns_failure),
    };
    for (const std::size_t threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        const Counts counts = run_counting(tests, threads);
        EXPECT_EQ(counts.registrations, 0);
        // The check counts: writing and failing do allocate on the test's thread.
        EXPECT_GT(counts.allocations, 0);
    }
}

TEST(TestThreadCost, TheRunAllocatesNothingPerTestBeyondGrowingItsResults) {
    class Silent final : public ReportFormatter {};
    std::vector<TestDescriptor> many;
    for (int i = 0; i < 65; ++i) {
        many.push_back(entry("a_passing_test_with_a_long_name", &passes));
    }
    const std::vector<TestDescriptor> one(many.begin(), many.begin() + 1);
    counting_main = true;
    for (const std::size_t threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        Silent silent;
        const int for_one = run_counting(one, threads, silent).allocations;
        const int for_many = run_counting(many, threads, silent).allocations;
        // The run's vectors growing by doubling take a handful of allocations each; one
        // allocation per test would take 64.
        EXPECT_LT(for_many - for_one, 32);
    }
    counting_main = false;
}

}  // namespace
}  // namespace runner
