/*
 * Settles which time limit applies to a test, how many overdue tests a run may leave behind, and
 * how an overdue test is described.
 */
#include "runner/run/time_limit.hpp"

#include <algorithm>
#include <cstdint>

namespace runner {

std::string time_limit_message(std::chrono::seconds limit) {
    return "test ran longer than " + std::to_string(limit.count()) + " s";
}

std::size_t abandon_limit(std::size_t thread_count) {
    return std::max<std::size_t>(thread_count, 4);
}

std::optional<std::chrono::seconds> time_limit_for(const SelectedTest& test,
                                                   std::optional<std::chrono::seconds> run_limit) {
    // A limit of 0 is still the test's own and overrides the run's.
    if (const std::optional<std::uint64_t> own = test.entry->timeout_seconds) {
        return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(*own));
    }
    return run_limit;
}

}  // namespace runner
