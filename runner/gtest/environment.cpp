#include "runner/gtest/environment.hpp"

#include <mutex>
#include <string_view>
#include <vector>

#include "runner/gtest/failures.hpp"
#include "runner/gtest/registry.hpp"

namespace runner::gtest {
namespace {

struct Environments {
    std::mutex mutex;
    std::vector<::testing::Environment*> added;
    std::size_t set_up = 0;
};

// Where GoogleTest says an exception of an environment's hook was thrown.
constexpr std::string_view ENVIRONMENT_HOOK =
    "auxiliary test code (environments or event listeners)";

Environments& environments() {
    // Never destroyed, nor are the environments: a test that the run abandoned may still use
    // one.
    static auto* const instance = new Environments();
    return *instance;
}

}  // namespace

bool set_up_environments() {
    Environments& all = environments();
    std::vector<::testing::Environment*> added;
    {
        const std::lock_guard lock(all.mutex);
        added = all.added;
        all.set_up = added.size();
    }
    // The failures and skips of the set-ups count for this record, not for a test.
    TestRecord record;
    const RecordScope scope(record);
    // An exception ends the set-ups, as GoogleTest's: the later environments are not set up,
    // though all are torn down.
    try {
        for (::testing::Environment* environment : added) {
            environment->SetUp();
        }
    } catch (...) {
        report_hook_exception(ENVIRONMENT_HOOK);
    }
    return record.fatal > 0 || record.skipped;
}

void tear_down_environments() {
    Environments& all = environments();
    std::vector<::testing::Environment*> set_up;
    {
        const std::lock_guard lock(all.mutex);
        set_up.assign(all.added.begin(),
                      all.added.begin() + static_cast<std::ptrdiff_t>(all.set_up));
        all.set_up = 0;
    }
    TestRecord record;
    const RecordScope scope(record);
    try {
        for (auto environment = set_up.rbegin(); environment != set_up.rend(); ++environment) {
            (*environment)->TearDown();
        }
    } catch (...) {
        report_hook_exception(ENVIRONMENT_HOOK);
    }
}

}  // namespace runner::gtest

namespace testing {

Environment* AddGlobalTestEnvironment(Environment* environment) {
    auto& all = ::runner::gtest::environments();
    const std::lock_guard lock(all.mutex);
    all.added.push_back(environment);
    return environment;
}

}  // namespace testing
