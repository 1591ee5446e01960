// Runs the suite's eight tests against one store, the real one or a deliberately broken copy
// (SUITE_STORE names it), and holds each outcome to what that store must produce: which tests
// fail, with which message, at which check.

#define REPOSITORY_PERSISTENCE_TESTS_NO_MAIN
#include "crates/service/tests/repository_persistence_tests.cpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "panic_recorder.hpp"

namespace {

// The panic one test must raise under a given store. The position leaves out the file, which the
// test puts in front.
struct ExpectedFailure {
    std::string_view test;
    std::string_view message;
    std::string_view position;  // "{line}:{column}"
};

// Keyed by the value of SUITE_STORE. A test that is not listed under a store must pass there, so
// "real" with its empty list demands that all pass, while "first_write_stamped_0" must fail two
// tests, at 62:5 and 79:5.
const std::map<std::string_view, std::vector<ExpectedFailure>> EXPECTED_FAILURES = {
    {"real", {}},
    {"deactivate_always_false",
     {{"deactivate_item_sets_is_active_false",
       "assertion failed: repo.deactivate_item(\"deact-item\")", "148:5"}}},
    {"first_write_stamped_0",
     {{"repository_conflict_detects_stale_versions",
       "assertion `left == right` failed\n  left: Updated { new_version: 0 }\n right: Updated { "
       "new_version: 1 }",
       "62:5"},
      {"repository_persistence_tests_persist_mixed_mapping_and_partial_data",
       "assertion `left == right` failed\n  left: Updated { new_version: 0 }\n right: Updated { "
       "new_version: 1 }",
       "79:5"}}},
    {"any_expected_version_accepted",
     {{"repository_conflict_detects_stale_versions",
       "assertion `left == right` failed\n  left: Updated { new_version: 2 }\n right: Conflict { "
       "expected: 0, actual: 1 }",
       "67:5"}}},
    {"aggregate_keeps_inactive_items",
     {{"load_recipient_aggregate_excludes_inactive_items",
       "assertion `left == right` failed\n  left: 2\n right: 1", "178:5"}}},
    {"deactivation_deletes_item",
     {{"deactivate_item_sets_is_active_false", "item should still exist", "149:46"}}},
    {"active_listing_returns_every_item",
     {{"load_all_active_items_returns_only_active",
       "assertion `left == right` failed\n  left: 2\n right: 1", "207:5"}}},
};

// A null result means the test must pass. `at` throws for an unknown store, so the caller checks
// the key first. The pointer leads into the constant map and stays valid.
const ExpectedFailure* expected_failure_of(std::string_view test) {
    for (const ExpectedFailure& failure : EXPECTED_FAILURES.at(SUITE_STORE)) {
        if (failure.test == test) {
            return &failure;
        }
    }
    return nullptr;
}

TEST(SuiteOutcome, OnlyTheNamedChecksFail) {
    ASSERT_TRUE(EXPECTED_FAILURES.contains(SUITE_STORE)) << SUITE_STORE;
    const std::string source = "crates/service/tests/repository_persistence_tests.cpp:";
    for (const runner::TestDescriptor* entry : TABLE) {
        SCOPED_TRACE(entry->name);
        // The returned value is dropped because the outcome is judged by the panic alone.
        const auto panic = suite_tests::panic_of([entry] { (void)entry->test_fn(); });
        const ExpectedFailure* expected = expected_failure_of(entry->name);
        if (expected == nullptr) {
            // The streamed part is evaluated only when the expectation fails, which is when
            // `panic` holds a value to dereference.
            EXPECT_FALSE(panic.has_value()) << panic->message << " at " << panic->location;
            continue;
        }
        // Has to end the test here, as the next lines dereference `panic`.
        ASSERT_TRUE(panic.has_value());
        EXPECT_EQ(panic->message, expected->message);
        // Also fails when the hook's report and the exception disagree, because `panic_of` then
        // puts a note in place of the location.
        EXPECT_EQ(panic->location, source + std::string(expected->position));
    }
}

}  // namespace
