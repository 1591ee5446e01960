/*
 * Checks that shuffling gives a repeatable permutation that depends on both the seed and the test
 * names. Most tests go through order_after, which builds a fresh selection, shuffles it in place
 * and returns the names in their new order. The last one inspects the shuffled entries directly,
 * to see that each kept its number.
 */
#include "runner/run/shuffle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

namespace runner {
namespace {

// Must stay sorted and free of duplicates, because the permutation check sorts a shuffled order
// and compares it with this list.
const std::vector<std::string> NAMES = {"a", "b", "c", "d", "e", "f", "g", "h"};

// The entries stay for the whole program, as a table's do.
std::vector<SelectedTest> selected(const std::vector<std::string>& names) {
    // A deque leaves existing elements in place when it grows at the end, so references taken by
    // earlier calls stay valid; a vector could move them.
    static std::deque<TestDescriptor> entries;
    std::vector<SelectedTest> tests;
    for (std::size_t i = 0; i < names.size(); ++i) {
        TestDescriptor& test = entries.emplace_back();
        test.name = names[i];
        tests.push_back({TestRef::as_declared(test), i});
    }
    return tests;
}

std::vector<std::string> order_after(std::uint64_t seed, const std::vector<std::string>& names) {
    auto tests = selected(names);
    shuffle_tests(tests, seed);
    std::vector<std::string> order;
    for (const SelectedTest& test : tests) {
        order.emplace_back(test.entry->name);
    }
    return order;
}

TEST(Shuffle, SameSeedAndNamesGiveTheSameOrder) {
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        // Each call creates new descriptors at other addresses, so an order that depended on
        // addresses could differ here.
        EXPECT_EQ(order_after(seed, NAMES), order_after(seed, NAMES)) << seed;
    }
}

TEST(Shuffle, IsAPermutation) {
    auto order = order_after(42, NAMES);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, NAMES);
}

TEST(Shuffle, EverySeedMayReorderIncludingZero) {
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        EXPECT_NE(order_after(seed, NAMES), NAMES) << seed;
    }
}

TEST(Shuffle, DifferentSeedsGiveDifferentOrders) {
    std::set<std::vector<std::string>> orders;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        orders.insert(order_after(seed, NAMES));
    }
    // 8! orders: twenty seeds that collide on a few would mean the seed barely matters.
    EXPECT_GE(orders.size(), 18U);
}

TEST(Shuffle, DependsOnTheNames) {
    const std::vector<std::string> renamed = {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"};
    int same = 0;
    for (std::uint64_t seed = 0; seed < 10; ++seed) {
        auto order = order_after(seed, renamed);
        for (auto& name : order) {
            // Dropping the trailing 1 turns a1 back into a, so both orders can be compared
            // directly. If names had no influence, all ten seeds would match.
            name.pop_back();
        }
        same += order == order_after(seed, NAMES) ? 1 : 0;
    }
    EXPECT_LT(same, 3);
}

TEST(Shuffle, KeepsSequenceNumbersWithTheirTests) {
    auto tests = selected(NAMES);
    shuffle_tests(tests, 7);
    for (const SelectedTest& test : tests) {
        // The sequence was the index in NAMES before the shuffle, so it must still lead back to
        // the entry's own name.
        EXPECT_EQ(test.entry->name, NAMES[test.sequence]);
    }
}

}  // namespace
}  // namespace runner
