/*
 * Connects the GoogleTest-style classes to the runner: queries about failures, skips, properties
 * and the scratch directory are passed on, and no test state is kept here.
 */
#include "runner/gtest/test.hpp"

#include "runner/gtest/entry.hpp"
#include "runner/gtest/failures.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/gtest/skip.hpp"
#include "runner/temp_dir.hpp"
#include "runner/test_property.hpp"

namespace testing {

bool Test::HasFatalFailure() {
    return ::runner::gtest::has_fatal_failure();
}

bool Test::HasNonfatalFailure() {
    return ::runner::gtest::has_nonfatal_failure();
}

bool Test::HasFailure() {
    return ::runner::gtest::has_failure();
}

bool Test::IsSkipped() {
    return ::runner::gtest::is_skipped();
}

void Test::RecordProperty(const std::string& key, const std::string& value) {
    ::runner::record_property(key, value);
}

void Test::RecordProperty(const std::string& key, std::int64_t value) {
    ::runner::record_property(key, std::to_string(value));
}

// The slash lets a caller append a file name directly, as in TempDir() + "a.txt".
std::string TempDir() {
    return ::runner::temp_dir().string() + "/";
}

UnitTest* UnitTest::GetInstance() {
    static UnitTest instance;
    return &instance;
}

// Reads the calling thread's own entry, without the fallback to a sole running test that IsSkipped
// gets through current_record().
const TestInfo* UnitTest::current_test_info() const {
    return ::runner::gtest::current_entry();
}

int UnitTest::random_seed() const {
    return ::runner::gtest::run_random_seed();
}

}  // namespace testing
