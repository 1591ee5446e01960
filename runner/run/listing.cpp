#include "runner/run/listing.hpp"

#include <algorithm>

#include "platform/propagate.hpp"
#include "runner/run/selection.hpp"

namespace runner {

IoResult list_tests(std::span<const TestDescriptor* const> table, const RunOptions& options,
                    ReportFormatter& outputs) {
    RETURN_IF_ERROR(outputs.on_listing_started());
    const Selection selection = select_tests(table, options);
    // Listed in selection order, tests and benchmarks interleaved as in the table.
    std::vector<const SelectedTest*> entries;
    for (const auto& test : selection.tests) {
        entries.push_back(&test);
    }
    for (const auto& bench : selection.benchmarks) {
        entries.push_back(&bench);
    }
    std::sort(entries.begin(), entries.end(), [](const SelectedTest* a, const SelectedTest* b) {
        return a->sequence < b->sequence;
    });

    ListingState state;
    for (const SelectedTest* entry : entries) {
        const TestDescriptor& test = entry->descriptor;
        const std::string_view kind = test.is_benchmark() ? "benchmark" : "test";
        ++(test.is_benchmark() ? state.benchmarks : state.tests);
        if (test.ignore) {
            ++state.ignored;
        }
        RETURN_IF_ERROR(outputs.on_test_listed(test, kind));
    }
    return outputs.on_listing_finished(state);
}

}  // namespace runner
