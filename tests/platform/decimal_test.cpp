/*
 * Runs parse_decimal over a table of texts and upper limits and compares the number or the exact
 * error message. The type held in a row's expected outcome decides whether the loop demands a
 * value or an error.
 */
#include "platform/decimal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>

namespace platform {
namespace {

constexpr std::string_view EMPTY = "cannot parse integer from empty string";
constexpr std::string_view INVALID = "invalid digit found in string";
constexpr std::string_view TOO_LARGE = "number too large to fit in target type";

struct Case {
    std::string_view text;
    std::uint64_t maximum;
    // The number where parsing must succeed, the message where it must fail. Rows spell out
    // std::uint64_t{4} to give the variant the exact type of its first alternative.
    std::variant<std::uint64_t, std::string_view> expected;
};

// The limit is inclusive: with a maximum of 255, "255" gives 255 and "256" is too large. An empty
// text has its own message, but a lone "+" counts as an invalid digit.
TEST(ParseDecimal, AcceptsDigitsWithOnePlusAndReportsEachFault) {
    const Case cases[] = {
        {"0", UINT64_MAX, std::uint64_t{0}},
        {"42", UINT64_MAX, std::uint64_t{42}},
        {"+4", UINT64_MAX, std::uint64_t{4}},
        {"007", UINT64_MAX, std::uint64_t{7}},
        {"18446744073709551615", UINT64_MAX, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, TOO_LARGE},
        {"99999999999999999999999", UINT64_MAX, TOO_LARGE},
        {"256", 255, TOO_LARGE},
        {"255", 255, std::uint64_t{255}},
        {"", UINT64_MAX, EMPTY},
        {"+", UINT64_MAX, INVALID},
        {"-", UINT64_MAX, INVALID},
        {"-1", UINT64_MAX, INVALID},
        {"-0", UINT64_MAX, INVALID},
        {"++1", UINT64_MAX, INVALID},
        {" 1", UINT64_MAX, INVALID},
        {"1 ", UINT64_MAX, INVALID},
        {"1_000", UINT64_MAX, INVALID},
        {"0x10", UINT64_MAX, INVALID},
        {"abc", UINT64_MAX, INVALID},
        // A stray character wins over a value that would not fit.
        {"99999999999999999999999x", UINT64_MAX, INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto result = parse_decimal(c.text, c.maximum);
        if (const auto* value = std::get_if<std::uint64_t>(&c.expected)) {
            ASSERT_TRUE(result.has_value()) << result.error();
            EXPECT_EQ(*result, *value);
        } else {
            ASSERT_FALSE(result.has_value()) << *result;
            EXPECT_EQ(result.error(), std::get<std::string_view>(c.expected));
        }
    }
}

}  // namespace
}  // namespace platform
