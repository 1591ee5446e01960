/*
 * Selects the entries, streams each one to the outputs while counting, and closes with the totals;
 * the first output error ends the listing.
 */
#include "runner/run/listing.hpp"

#include <vector>

#include "platform/propagate.hpp"
#include "runner/run/selection.hpp"

namespace runner {

IoResult list_tests(std::span<const TestDescriptor* const> table, const RunOptions& options,
                    ReportFormatter& outputs) {
    RUNNER_RETURN_IF_ERROR(outputs.on_listing_started());
    // Tests and benchmarks interleaved as in the table.
    const std::vector<SelectedTest> selection = select_tests(table, options);

    ListingState state;
    for (const SelectedTest& test : selection) {
        const bool benchmark = test.entry->is_benchmark();
        // The kinds are counted apart, and an ignored entry counts again below: one ignored
        // benchmark gives benchmarks 1, ignored 1, tests 0.
        ++(benchmark ? state.benchmarks : state.tests);
        if (test.ignore) {
            ++state.ignored;
        }
        RUNNER_RETURN_IF_ERROR(outputs.on_test_listed(test, benchmark ? "benchmark" : "test"));
    }
    return outputs.on_listing_finished(state);
}

}  // namespace runner
