#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/thread.hpp"

namespace {

struct ParseCase {
    const char* value;
    std::optional<std::size_t> size;
};

TEST(MinStackSize, AcceptsOnlyPlainDecimalBytes) {
    const std::vector<ParseCase> cases = {
        {"4194304", 4194304},
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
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

}  // namespace
