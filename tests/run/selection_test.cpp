/*
 * Checks which table entries survive a set of run options, and with which ignore flag and sequence
 * number. Each case passes its options and the same four-entry table to select_tests, and describe
 * flattens the result into one string, so a single comparison covers membership, order, flags and
 * numbering. The cases share only constant data, so none depends on an earlier one.
 */
#include "runner/run/selection.hpp"

#include <gtest/gtest.h>

#include <array>

namespace runner {
namespace {

void bench_body(Bencher&) {}

constexpr TestDescriptor make(std::string_view name, bool ignore, ShouldPanic should_panic,
                              bool bench) {
    TestDescriptor test;
    test.name = name;
    test.ignore = ignore;
    test.should_panic = should_panic;
    test.bench_fn = bench ? &bench_body : nullptr;
    return test;
}

constexpr ShouldPanic NO{};
constexpr ShouldPanic YES{ShouldPanic::Mode::yes, {}};

// Both alpha and beta occur inside alpha_beta, which is what separates substring from exact
// matching: the filter alpha finds two entries, or one when exact is set.
constexpr TestDescriptor ALPHA = make("alpha", false, NO, false);
constexpr TestDescriptor ALPHA_BETA = make("alpha_beta", true, NO, false);
constexpr TestDescriptor BETA = make("beta", false, YES, false);
constexpr TestDescriptor GAMMA = make("gamma", true, NO, true);
// The expected strings rely on this order, so moving or inserting an entry shifts their numbers.
// The entries have static storage, which a constexpr array of their addresses requires.
constexpr std::array<const TestDescriptor*, 4> TABLE = {&ALPHA, &ALPHA_BETA, &BETA, &GAMMA};

// "name" for a selected entry with ignore false, "name!" with ignore true, "#n" its sequence;
// the tests, then the benchmarks.
std::string describe(const std::vector<SelectedTest>& selection) {
    std::string text;
    auto add = [&](const char* list, bool benchmarks) {
        text += list;
        // Walks the selection once per group, keeping its order within each. Since the grouping
        // hides how tests and benchmarks were interleaved, the printed sequence number is what
        // still shows it.
        for (const SelectedTest& entry : selection) {
            if (entry.entry->is_benchmark() == benchmarks) {
                text += " " + std::string(entry.entry->name) + (entry.ignore ? "!" : "") + "#" +
                        std::to_string(entry.sequence);
            }
        }
    };
    add("tests:", false);
    add(" benches:", true);
    return text;
}

struct SelectionCase {
    const char* label;
    RunOptions options;
    const char* expected;
};

// Starts from default options, so a case spells out only the fields it changes and the rest follow
// the defaults.
RunOptions with(auto&& change) {
    RunOptions options;
    change(options);
    return options;
}

TEST(Selection, AppliesFiltersSkipsExclusionAndIgnoredPolicyInTableOrder) {
    // Numbers are given after selection, without gaps: skipping beta also removes alpha_beta, so
    // gamma moves from #3 to #1.
    const SelectionCase cases[] = {
        {"everything", {}, "tests: alpha#0 alpha_beta!#1 beta#2 benches: gamma!#3"},
        {"substring filter", with([](RunOptions& o) { o.filters = {"alpha"}; }),
         "tests: alpha#0 alpha_beta!#1 benches:"},
        {"exact filter", with([](RunOptions& o) {
             o.filters = {"alpha"};
             o.exact = true;
         }),
         "tests: alpha#0 benches:"},
        {"exact filter matching nothing", with([](RunOptions& o) {
             o.filters = {"alph"};
             o.exact = true;
         }),
         "tests: benches:"},
        {"any of several filters", with([](RunOptions& o) {
             // An entry needs to match just one filter, and the result follows the table rather
             // than the filter list: gamma comes last although its filter is first.
             o.filters = {"gam", "beta"};
         }),
         "tests: alpha_beta!#0 beta#1 benches: gamma!#2"},
        {"filter is case-sensitive", with([](RunOptions& o) { o.filters = {"ALPHA"}; }),
         "tests: benches:"},
        {"empty filter matches all", with([](RunOptions& o) { o.filters = {""}; }),
         "tests: alpha#0 alpha_beta!#1 beta#2 benches: gamma!#3"},
        {"skip", with([](RunOptions& o) { o.skip = {"beta"}; }),
         "tests: alpha#0 benches: gamma!#1"},
        {"exact skip", with([](RunOptions& o) {
             // The exact flag governs skips as well as filters, so alpha_beta stays here, unlike
             // in the plain skip case.
             o.skip = {"beta"};
             o.exact = true;
         }),
         "tests: alpha#0 alpha_beta!#1 benches: gamma!#2"},
        {"filter then skip", with([](RunOptions& o) {
             o.filters = {"alpha"};
             o.skip = {"beta"};
         }),
         "tests: alpha#0 benches:"},
        {"exclude should panic", with([](RunOptions& o) { o.exclude_should_panic = true; }),
         "tests: alpha#0 alpha_beta!#1 benches: gamma!#2"},
        {"include ignored clears ignore",
         with([](RunOptions& o) { o.ignored_policy = IgnoredPolicy::run_ignored_too; }),
         "tests: alpha#0 alpha_beta#1 beta#2 benches: gamma#3"},
        {"only ignored keeps and clears",
         with([](RunOptions& o) { o.ignored_policy = IgnoredPolicy::run_only_ignored; }),
         "tests: alpha_beta#0 benches: gamma#1"},
        {"only ignored after the filter", with([](RunOptions& o) {
             // The filter matches all four names and the skip drops gamma. Of the remaining three
             // only alpha_beta is marked ignored, so it alone is left, as #0 and with its flag
             // cleared.
             o.ignored_policy = IgnoredPolicy::run_only_ignored;
             o.filters = {"a"};
             o.skip = {"gamma"};
         }),
         "tests: alpha_beta#0 benches:"},
    };
    for (const SelectionCase& c : cases) {
        EXPECT_EQ(describe(select_tests(TABLE, c.options)), c.expected) << c.label;
    }
}

TEST(Selection, LeavesTheTableUntouched) {
    RunOptions options;
    // This policy clears the ignore flag in the selected entries, which carry their own flag apart
    // from the descriptor's.
    options.ignored_policy = IgnoredPolicy::run_ignored_too;
    (void)select_tests(TABLE, options);
    EXPECT_TRUE(ALPHA_BETA.ignore);
}

}  // namespace
}  // namespace runner
