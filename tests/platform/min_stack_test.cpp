/*
 * Checks how environment text becomes a minimum stack size and a choice about backtraces. The
 * parser is tested alone first, then through a fake environment, so that the process's real
 * variables play no part.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runner/runtime/panic.hpp"
#include "runner/runtime/thread.hpp"
#include "tests/support/fake_environment.hpp"
#include "tests/support/size_max_text.hpp"

namespace {

// An empty size means that the parser must refuse the text, which differs from accepting "0" as a
// size of zero.
struct ParseCase {
    std::string value;
    std::optional<std::size_t> size;
};

TEST(MinStackSize, AcceptsOnlyPlainDecimalBytes) {
    const std::vector<ParseCase> cases = {
        {"4194304", 4194304},
        {"0", 0},
        {"007", 7},
        {fakes::size_max_text(), SIZE_MAX},
        {fakes::past_size_max_text(), std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12k", std::nullopt},
        {"-1", std::nullopt},
        {"+1", 1},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& parse : cases) {
        EXPECT_EQ(platform::parse_min_stack_size(parse.value), parse.size)
            << '"' << parse.value << '"';
    }
}

TEST(MinStackSize, ComesFromTheEnvironmentOrTheDefault) {
    EXPECT_EQ(platform::min_stack_size_from(fakes::FakeEnvironment{}),
              platform::DEFAULT_MIN_STACK_SIZE);
    EXPECT_EQ(platform::min_stack_size_from(fakes::FakeEnvironment{{"RUNNER_MIN_STACK", "65536"}}),
              65536u);
    // Text the parser refuses falls back to the default, as an unset variable does.
    EXPECT_EQ(platform::min_stack_size_from(fakes::FakeEnvironment{{"RUNNER_MIN_STACK", "64k"}}),
              platform::DEFAULT_MIN_STACK_SIZE);
}

// The comparison is by text, not by number: "0" turns backtraces off but "00" does not. A variable
// set to an empty string counts as a request, unlike an unset one.
TEST(Backtraces, RequestedByAnyValueButZero) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"0", false}, {"1", true}, {"", true}, {"full", true}, {"00", true}};
    for (const auto& [value, requested] : cases) {
        fakes::FakeEnvironment env;
        if (value) {
            env.set("RUNNER_BACKTRACE", *value);
        }
        EXPECT_EQ(platform::backtraces_requested(env), requested) << value.value_or("<unset>");
    }
}

}  // namespace
