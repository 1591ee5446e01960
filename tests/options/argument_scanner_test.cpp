/*
 * Feeds literal argument lists to scan_arguments and checks how they are sorted into free
 * arguments, given options and option values. A test that looks into the result gets it through
 * scan_ok, which reports a scan error as a failure and hands back an empty result. The scan takes
 * values by position and not by meaning, so "--list" is accepted here as the value of
 * --test-threads.
 */
#include "runner/options/argument_scanner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runner {
namespace {

using Args = std::vector<std::string>;

ScannedArguments scan_ok(const Args& args) {
    auto scanned = scan_arguments(args);
    if (!scanned) {
        // ADD_FAILURE fits here because the ASSERT macros need a function that returns void. The
        // caller runs on with an empty result, so its own expectations may fail as well.
        ADD_FAILURE() << "scan failed: " << scanned.error();
        return {};
    }
    return *scanned;
}

TEST(ArgumentScanner, FreeArgumentsKeepTheirOrderAmongOptions) {
    const auto scanned = scan_ok({"b", "--list", "-", "a", "--exact", "c"});
    EXPECT_EQ(scanned.free_arguments, (Args{"b", "-", "a", "c"}));
    EXPECT_TRUE(scanned.given(OptionId::list));
    EXPECT_TRUE(scanned.given(OptionId::exact));
}

TEST(ArgumentScanner, DoubleDashMakesEveryLaterArgumentFree) {
    const auto scanned = scan_ok({"x", "--", "--list", "-q", "--"});
    EXPECT_EQ(scanned.free_arguments, (Args{"x", "--list", "-q", "--"}));
    EXPECT_FALSE(scanned.given(OptionId::list));
    EXPECT_FALSE(scanned.given(OptionId::quiet));
}

TEST(ArgumentScanner, ValueOptionTakesTheNextArgumentWhateverItIs) {
    const auto scanned = scan_ok({"--test-threads", "--list", "--logfile", "--", "--skip", "-q"});
    EXPECT_EQ(scanned.value(OptionId::test_threads), "--list");
    EXPECT_EQ(scanned.value(OptionId::logfile), "--");
    EXPECT_EQ(scanned.values(OptionId::skip), Args{"-q"});
    EXPECT_FALSE(scanned.given(OptionId::list));
    EXPECT_FALSE(scanned.given(OptionId::quiet));
    EXPECT_TRUE(scanned.free_arguments.empty());
}

TEST(ArgumentScanner, AttachedValueIsCutAtTheFirstEquals) {
    // "--color=" carries an empty value, which is not the same as a missing one: the scan
    // succeeds.
    const auto scanned = scan_ok({"--logfile=a=b", "--color=", "--skip=x", "--skip", "y"});
    EXPECT_EQ(scanned.value(OptionId::logfile), "a=b");
    EXPECT_EQ(scanned.value(OptionId::color), "");
    EXPECT_EQ(scanned.values(OptionId::skip), (Args{"x", "y"}));
}

TEST(ArgumentScanner, OneCharacterLongNamesAreLetters) {
    const auto scanned = scan_ok({"--q", "--Z=x", "--h"});
    EXPECT_TRUE(scanned.given(OptionId::quiet));
    EXPECT_TRUE(scanned.given(OptionId::help));
    EXPECT_EQ(scanned.value(OptionId::unstable), "x");
}

TEST(ArgumentScanner, ClusterValueIsTheRestOrTheNextArgument) {
    struct Case {
        Args args;
        std::string value;
        bool quiet;
    };
    const Case cases[] = {
        {{"-Zunstable-options"}, "unstable-options", false},
        {{"-Z", "unstable-options"}, "unstable-options", false},
        {{"-qZ", "v"}, "v", true},
        {{"-qZq"}, "q", true},
        {{"-Z", "-q"}, "-q", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto scanned = scan_ok(c.args);
        EXPECT_EQ(scanned.value(OptionId::unstable), c.value);
        EXPECT_EQ(scanned.given(OptionId::quiet), c.quiet);
        // The count catches what given() cannot: in "-qZq" the second q is the value of Z, and
        // reading it as a flag too would give two entries.
        EXPECT_EQ(scanned.values(OptionId::quiet).size(), c.quiet ? 1u : 0u);
    }
}

TEST(ArgumentScanner, ClusterOfFlagsSetsEach) {
    const auto scanned = scan_ok({"-qh"});
    EXPECT_TRUE(scanned.given(OptionId::quiet));
    EXPECT_TRUE(scanned.given(OptionId::help));
}

TEST(ArgumentScanner, RepeatableOptionMayRepeatButNoOtherMay) {
    const auto scanned = scan_ok({"--skip", "a", "--skip", "a"});
    EXPECT_EQ(scanned.values(OptionId::skip), (Args{"a", "a"}));
    // The two spellings do not count as one option given twice, so the scan accepts them together.
    EXPECT_TRUE(scan_arguments(Args{"--nocapture", "--no-capture"}).has_value());
}

}  // namespace
}  // namespace runner
