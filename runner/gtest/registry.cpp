#include "runner/gtest/registry.hpp"

#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/standard_streams.hpp"
#include "runner/gtest/captured_output.hpp"
#include "runner/gtest/environment.hpp"
#include "runner/gtest/failures.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/skip.hpp"

namespace runner::gtest {
namespace {

bool is_disabled_name(std::string_view name) {
    return name.starts_with("DISABLED_");
}

// A suite named `*DeathTest`, or an instance of one (`*DeathTest/*`): such suites list and run
// before all others, where GoogleTest puts them.
bool is_death_test_suite(std::string_view name) {
    constexpr std::string_view marker = "DeathTest";
    for (std::size_t at = name.find(marker); at != std::string_view::npos;
         at = name.find(marker, at + 1)) {
        const std::size_t end = at + marker.size();
        if (end == name.size() || name[end] == '/') {
            return true;
        }
    }
    return false;
}

struct Registry {
    std::mutex mutex;
    // Deques keep the addresses that descriptors and suites refer to.
    std::deque<TestEntry> entries;
    std::deque<SuiteState> suites;
    std::map<std::string, SuiteState*, std::less<>> suites_by_name;
    std::vector<DeferredRegistration*> deferred;
    bool deferred_done = false;
};

Registry& registry() {
    // Never destroyed: tests that a run abandons may still read their entries.
    static auto* const instance = new Registry();
    return *instance;
}

thread_local const TestEntry* running_entry = nullptr;
thread_local TestRecord* running_record = nullptr;

// While a single test runs, the one that failures on threads of no test count for.
std::atomic<std::size_t> tests_running{0};
std::atomic<TestRecord*> sole_record{nullptr};

// Sets the current test for the time of its run and tells whether it is the only one.
class RunningScope {
  public:
    RunningScope(const TestEntry& entry, TestRecord& record) {
        running_entry = &entry;
        running_record = &record;
        if (tests_running.fetch_add(1) == 0) {
            sole_record.store(&record);
        } else {
            sole_record.store(nullptr);
        }
    }
    ~RunningScope() {
        sole_record.store(nullptr);
        tests_running.fetch_sub(1);
        running_entry = nullptr;
        running_record = nullptr;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

// Inside a catch (...) around a suite's hook, which runs outside its test's scope: the fatal
// mark goes to a record of its own, never to another test that happens to run alone; the
// failure still counts for the test on whose thread the hook ran.
void report_suite_hook_exception(std::string_view hook) {
    TestRecord hook_record;
    const RecordScope scope(hook_record);
    report_hook_exception(hook);
}

// Tears a suite that was set up down once.
void tear_down_suite(SuiteState& suite) {
    if (suite.set_up_done && !suite.torn_down.exchange(true)) {
        // Also called from a destructor, which must not throw: an exception is a failure of the
        // test, or of the run, that tears the suite down.
        try {
            suite.hooks.tear_down();
        } catch (...) {
            report_suite_hook_exception("TearDownTestSuite()");
        }
    }
}

// Set by the environments' set-up: every test of the run skips.
std::atomic<bool> every_test_skips{false};

// The suite's tear-down once the last of its tests in the run has ended, the fixture gone.
class SuiteEnd {
  public:
    explicit SuiteEnd(SuiteState& suite) : suite_(suite) {}
    ~SuiteEnd() {
        if (suite_.remaining.fetch_sub(1) == 1) {
            tear_down_suite(suite_);
        }
    }
    SuiteEnd(const SuiteEnd&) = delete;
    SuiteEnd& operator=(const SuiteEnd&) = delete;

  private:
    SuiteState& suite_;
};

// Ends the stream captures that a test left running when its run ends, however it ends.
class CapturesEnd {
  public:
    CapturesEnd() = default;
    ~CapturesEnd() { end_captures(); }
    CapturesEnd(const CapturesEnd&) = delete;
    CapturesEnd& operator=(const CapturesEnd&) = delete;
};

}  // namespace

TestEntry::TestEntry(Declaration declaration, SuiteState& suite)
    : full_name_(declaration.suite_name + "." + declaration.name),
      disabled_(is_disabled_name(declaration.suite_name) || is_disabled_name(declaration.name)),
      param_(std::move(declaration.param)),
      factory_(declaration.factory),
      suite_(suite) {
    suite_name_ = std::move(declaration.suite_name);
    name_ = std::move(declaration.name);
    type_param_ = std::move(declaration.type_param);
    value_param_ = std::move(declaration.value_param);
    file_ = declaration.file;
    line_ = declaration.line;
    descriptor_.name = full_name_;
    descriptor_.ignore = disabled_;
    descriptor_.source_path = file_;
    descriptor_.start_line = static_cast<std::size_t>(line_);
    descriptor_.start_col = 1;
    descriptor_.end_line = descriptor_.start_line;
    descriptor_.end_col = 1;
    descriptor_.junit_class_length = suite_name_.size();
    descriptor_.context_fn = &run_entry;
    descriptor_.context = this;
}

const ::testing::TestInfo* register_test(TestEntry::Declaration declaration) {
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    auto found = all.suites_by_name.find(declaration.suite_name);
    if (found == all.suites_by_name.end()) {
        SuiteState& suite = all.suites.emplace_back();
        suite.name = declaration.suite_name;
        suite.hooks = declaration.hooks;
        found = all.suites_by_name.emplace(suite.name, &suite).first;
    }
    return &all.entries.emplace_back(std::move(declaration), *found->second);
}

void add_deferred(DeferredRegistration& registration) {
    Registry& all = registry();
    const std::lock_guard lock(all.mutex);
    all.deferred.push_back(&registration);
}

std::vector<const TestEntry*> ordered_tests() {
    Registry& all = registry();
    std::vector<DeferredRegistration*> deferred;
    {
        const std::lock_guard lock(all.mutex);
        if (!all.deferred_done) {
            deferred = all.deferred;
            all.deferred_done = true;
        }
    }
    for (DeferredRegistration* registration : deferred) {
        registration->register_tests();
    }
    const std::lock_guard lock(all.mutex);
    // Suites are in the order their first test registered.
    std::map<const SuiteState*, std::vector<const TestEntry*>> by_suite;
    std::vector<const SuiteState*> suite_order;
    for (const TestEntry& entry : all.entries) {
        auto& tests = by_suite[&entry.suite()];
        if (tests.empty()) {
            suite_order.push_back(&entry.suite());
        }
        tests.push_back(&entry);
    }
    // The death-test suites first, each part in its own order.
    std::vector<const SuiteState*> death_first;
    death_first.reserve(suite_order.size());
    for (const bool death_suites : {true, false}) {
        for (const SuiteState* suite : suite_order) {
            if (is_death_test_suite(suite->name) == death_suites) {
                death_first.push_back(suite);
            }
        }
    }
    std::vector<const TestEntry*> ordered;
    ordered.reserve(all.entries.size());
    for (const SuiteState* suite : death_first) {
        const auto& tests = by_suite[suite];
        ordered.insert(ordered.end(), tests.begin(), tests.end());
    }
    return ordered;
}

void plan_run(const TestDescriptor* const* called, std::size_t count) {
    for (SuiteState& suite : registry().suites) {
        suite.remaining.store(0);
        const std::lock_guard set_up_lock(suite.set_up_mutex);
        suite.set_up_called = false;
        suite.set_up_done = false;
        suite.torn_down = false;
    }
    for (const TestDescriptor* test : std::span(called, count)) {
        if (test->context_fn == &run_entry) {
            static_cast<const TestEntry*>(test->context)->suite().remaining.fetch_add(1);
        }
    }
    every_test_skips = count != 0 && set_up_environments();
}

void end_run() {
    for (SuiteState& suite : registry().suites) {
        if (suite.remaining > 0) {
            tear_down_suite(suite);
        }
    }
    tear_down_environments();
}

const TestEntry* current_entry() {
    return running_entry;
}

TestRecord* current_record() {
    return running_record != nullptr ? running_record : sole_record.load();
}

RecordScope::RecordScope(TestRecord& record) : previous_(running_record) {
    running_record = &record;
}

RecordScope::~RecordScope() {
    running_record = previous_;
}

const void* current_param() {
    return running_entry != nullptr ? running_entry->param() : nullptr;
}

void FixtureAccess::set_up(::testing::Test& test) {
    test.SetUp();
}

void FixtureAccess::test_body(::testing::Test& test) {
    test.TestBody();
}

void FixtureAccess::tear_down(::testing::Test& test) {
    test.TearDown();
}

TestResult run_entry(const void* context) {
    const auto& entry = *static_cast<const TestEntry*>(context);
    const CapturesEnd captures_end;
    TestRecord record;
    if (every_test_skips) {
        // An environment failed fatally or skipped: no suite is set up, no fixture made.
        entry.suite().remaining.fetch_sub(1);
        if (console_form()) {
            // GoogleTest's console shows the skip at the test's place, without a message.
            (void)platform::write_thread_output(
                platform::STDOUT_FD,
                std::string(entry.file()) + ":" + std::to_string(entry.line()) + ": Skipped\n\n");
        }
        skip();
    }
    {
        // The suite's set-up and tear-down run outside the test, as GoogleTest's do: no
        // current test info there; their failures still count for this test.
        SuiteState& suite = entry.suite();
        const SuiteEnd suite_end(suite);
        {
            const std::lock_guard set_up_lock(suite.set_up_mutex);
            if (!suite.set_up_called) {
                // A set-up that throws has failed as one that failed an assertion: the suite
                // is set up once all the same, and torn down.
                try {
                    suite.hooks.set_up();
                } catch (...) {
                    report_suite_hook_exception("SetUpTestSuite()");
                }
                suite.set_up_called = true;
                suite.set_up_done = true;
            }
        }
        const RunningScope running(entry, record);
        std::unique_ptr<::testing::Test> fixture;
        try {
            fixture.reset(entry.factory()());
        } catch (...) {
            report_hook_exception("the test fixture's constructor");
            return {};
        }
        FixtureAccess::set_up(*fixture);
        if (record.fatal == 0 && !record.skipped) {
            FixtureAccess::test_body(*fixture);
        }
        FixtureAccess::tear_down(*fixture);
    }
    // A failed assertion has been counted for the test, which fails it; a skip after one
    // leaves it failed.
    if (record.skipped) {
        if (record.skip_message.empty()) {
            skip();
        }
        skip(record.skip_message);
    }
    return {};
}

}  // namespace runner::gtest
