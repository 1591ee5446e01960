#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runner/gtest/test.hpp"
#include "runner/test_descriptor.hpp"

// The layer's tests in GoogleTest's order, each with the runner's descriptor that runs it.
namespace runner::gtest {

using TestFactory = ::testing::Test* (*)();

template <typename Fixture>
::testing::Test* make_test() {
    return new Fixture;
}

struct SuiteHooks {
    void (*set_up)() = nullptr;
    void (*tear_down)() = nullptr;
};

// The suite hooks that RUNNER_GTEST_SUITE_HOOKS_ gave a test class.
template <typename Test>
SuiteHooks suite_hooks() {
    return {&Test::runner_gtest_set_up_suite_, &Test::runner_gtest_tear_down_suite_};
}

}  // namespace runner::gtest

// Inside each test class: its fixture's SetUpTestSuite and TearDownTestSuite (or the older
// names, or those of a class the fixture derives from), which the fixture may keep protected.
// clang-format off
#define RUNNER_GTEST_SUITE_HOOKS_(fixture)                                                  \
  public:                                                                                   \
    static void runner_gtest_set_up_suite_() {                                              \
        fixture::SetUpTestSuite();                                                          \
        fixture::SetUpTestCase();                                                           \
    }                                                                                       \
    static void runner_gtest_tear_down_suite_() {                                           \
        fixture::TearDownTestCase();                                                        \
        fixture::TearDownTestSuite();                                                       \
    }
// clang-format on

namespace runner::gtest {

// The fatal failures, the skip and the death statements reached of a test; the runner counts
// every failure itself.
struct TestRecord {
    std::atomic<std::size_t> fatal{0};
    std::atomic<std::size_t> death_statements{0};
    std::atomic<bool> skipped{false};
    // The first skip's message, set once under the mutex before `skipped`.
    std::mutex skip_mutex;
    std::string skip_message;
};

struct SuiteState {
    std::string name;
    SuiteHooks hooks;
    // Held by the test that sets the suite up, which the suite's other tests wait for; each run
    // of the tests sets it up again.
    std::mutex set_up_mutex;
    bool set_up_called = false;
    std::atomic<bool> set_up_done{false};
    // Tests of the suite that the run still calls; the last one to end tears the suite down,
    // or the run's end when --fail-fast left some uncalled.
    std::atomic<std::size_t> remaining{0};
    std::atomic<bool> torn_down{false};
};

class TestEntry final : public ::testing::TestInfo {
  public:
    struct Declaration {
        std::string suite_name;
        std::string name;
        std::optional<std::string> type_param;
        std::optional<std::string> value_param;
        std::shared_ptr<const void> param;
        const char* file;
        int line;
        TestFactory factory;
        SuiteHooks hooks;
    };

    TestEntry(Declaration declaration, SuiteState& suite);

    const std::string& full_name() const { return full_name_; }
    bool disabled() const { return disabled_; }
    const TestDescriptor& descriptor() const { return descriptor_; }
    const void* param() const { return param_.get(); }
    SuiteState& suite() const { return suite_; }
    TestFactory factory() const { return factory_; }

  private:
    std::string full_name_;
    bool disabled_;
    std::shared_ptr<const void> param_;
    TestFactory factory_;
    SuiteState& suite_;
    TestDescriptor descriptor_;
};

// Registers a test; the suite is made when its first test registers.
const ::testing::TestInfo* register_test(TestEntry::Declaration declaration);

// Something that makes its tests when the program's run begins: an instantiated suite.
class DeferredRegistration {
  public:
    virtual ~DeferredRegistration() = default;
    virtual void register_tests() = 0;
};

// Deferred registrations run in the order they were added, once, after every test of static
// initialisation registered.
void add_deferred(DeferredRegistration& registration);

// Every test: the deferred ones made first, the death-test suites (`*DeathTest`) before the
// others, suites in the order their first test registered, tests in the order they registered.
std::vector<const TestEntry*> ordered_tests();

// Counts, per suite, the tests the run calls, so that the last of them tears the suite down,
// and sets up the environments when the run calls any test.
void plan_run(const TestDescriptor* const* called, std::size_t count);

// After the run's last test, on the coordinating thread: tears down the suites that were set up
// and not torn down (tests that --fail-fast left uncalled), then the environments.
void end_run();

// The test that the current thread runs, null on a thread of no test.
const TestEntry* current_entry();
TestRecord* current_record();

// Makes `record` the current thread's record while alive, with no current test: what the
// failures and skips of an environment's hooks count for.
class RecordScope {
  public:
    explicit RecordScope(TestRecord& record);
    ~RecordScope();
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

  private:
    TestRecord* previous_;
};

// Runs one test of the layer on its thread: the suite's set-up once, a new fixture with
// SetUp, the body and TearDown, the fixture's end, and the suite's tear-down after the last.
TestResult run_entry(const void* entry);

class FixtureAccess {
  public:
    static void set_up(::testing::Test& test);
    static void test_body(::testing::Test& test);
    static void tear_down(::testing::Test& test);
};

}  // namespace runner::gtest
