/*
 * Sends listing events to the pretty and terse formatters over a fake terminal and compares the
 * complete text, so a stray or missing byte fails too. Both write one `name: test` line per listed
 * test; they differ in what the finishing event adds.
 */
#include <string>

#include <gtest/gtest.h>

#include "fake_console.hpp"
#include "runner/format/console/pretty_formatter.hpp"
#include "runner/format/console/terse_formatter.hpp"

namespace {

using format_test::FakeTerminal;
using format_test::suite_names;
using format_test::test_named;
using runner::console::ConsoleOutput;
using runner::console::PrettyFormatter;
using runner::console::TerseFormatter;

TEST(PrettyListing, TheEightTestsThenTheCounts) {
    FakeTerminal screen;
    PrettyFormatter pretty(ConsoleOutput(screen, nullptr, false), false, 0, std::nullopt);
    ASSERT_TRUE(pretty.on_listing_started());
    std::string expected;
    for (const std::string_view name : suite_names()) {
        ASSERT_TRUE(pretty.on_test_listed(report_fixtures::kept(test_named(name)), "test"));
        expected += std::string(name) + ": test\n";
    }
    ASSERT_TRUE(pretty.on_listing_finished({.tests = 8, .benchmarks = 0, .ignored = 0}));
    EXPECT_EQ(screen.text(), expected + "\n8 tests, 0 benchmarks\n");
}

TEST(PrettyListing, SummaryCounts) {
    struct Case {
        runner::ListingState state;
        const char* text;
    };
    // The leading blank line sets the counts apart from the names above, so it is dropped when
    // both counts are zero. A count of one takes the singular, as in `1 test, 0 benchmarks`, and
    // the ignored count does not appear in the text.
    const Case cases[] = {
        {{.tests = 0, .benchmarks = 0}, "0 tests, 0 benchmarks\n"},
        {{.tests = 1, .benchmarks = 0}, "\n1 test, 0 benchmarks\n"},
        {{.tests = 0, .benchmarks = 1}, "\n0 tests, 1 benchmark\n"},
        {{.tests = 3, .benchmarks = 2, .ignored = 1}, "\n3 tests, 2 benchmarks\n"},
    };
    for (const Case& c : cases) {
        FakeTerminal screen;
        PrettyFormatter pretty(ConsoleOutput(screen, nullptr, false), false, 0, std::nullopt);
        ASSERT_TRUE(pretty.on_listing_finished(c.state));
        EXPECT_EQ(screen.text(), c.text);
    }
}

TEST(TerseListing, WritesOnlyTheNames) {
    FakeTerminal screen;
    TerseFormatter terse(ConsoleOutput(screen, nullptr, false), false, 0);
    ASSERT_TRUE(terse.on_listing_started());
    std::string expected;
    for (const std::string_view name : suite_names()) {
        ASSERT_TRUE(terse.on_test_listed(report_fixtures::kept(test_named(name)), "test"));
        expected += std::string(name) + ": test\n";
    }
    // Eight tests are reported here, yet the terse form adds no counts, so the text must still
    // equal the name lines alone.
    ASSERT_TRUE(terse.on_listing_finished({.tests = 8}));
    EXPECT_EQ(screen.text(), expected);
}

}  // namespace
